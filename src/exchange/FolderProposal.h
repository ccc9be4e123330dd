#pragma once
// New Volume from Folder: which files of a folder are audio files, and the volume the volume
// dialog proposes from their tags (its folder mode), with every file that was left out or named
// from its file name said so.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/AudioFolder.h"

namespace sonarium {

class AudioTagReader;

inline constexpr std::string_view kVariousArtists = "Various Artists";
// Tag texts are cut to this many characters, as the dialogs cut the subtitles of disc tracks.
inline constexpr size_t kMaxTagChars = 500;
// The largest values a saved library keeps.
inline constexpr uint32_t kMaxFolderYear = 4095;
inline constexpr uint32_t kMaxFolderBpm = 511;
inline constexpr uint32_t kMaxFolderSeconds = 65535;

// The audio files of the folder (not of its subfolders; hidden files skipped), sorted by name.
// Empty for success, else why the folder cannot be read.
std::optional<std::string> ListAudioFiles(const std::string& folder,
                                          std::vector<std::string>& names);

// The volume of the named files of the folder, read through the reader.
AudioFolder ProposeAudioFolder(const std::string& folder, const std::vector<std::string>& names,
                               AudioTagReader& reader);

// Both steps; a folder without audio files is a failure with its message.
std::optional<std::string> ReadAudioFolder(const std::string& folder, AudioTagReader& reader,
                                           AudioFolder& out);

}  // namespace sonarium
