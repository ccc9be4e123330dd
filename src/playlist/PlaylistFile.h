#pragma once
// Playlist files (.snp): a title line, then one line per entry naming its track by location and
// by signature ("CD0012.3-7 0x1A2B3C4D"), CR LF line ends. Writing and recalling, GUI-free.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/TextCodec.h"

namespace sonarium {

class LibraryDB;
class PlaylistDB;
struct DTrec;

// The playlist's default heading; a file whose title is this (or empty) is recalled under it.
inline constexpr std::string_view kDefaultPlaylistTitle = "Playlist Contents";

// The entry line of a track without its line end: the location ("CD0012.3-7 ") when both the
// volume's index and the track's number have a text, then "0x" and the signature in 8 upper-case
// hexadecimal digits. Empty when the track's volume is missing (no line is written for it).
std::string PlaylistEntryLine(LibraryDB& library, DTrec* track);

// The whole file: the title's first line (as UTF-8), then the entry lines.
std::string PlaylistFileText(const PlaylistDB& playlist, std::string_view title);

// Writes the file through the atomic writer: on any failure the old file stays and the message
// (naming the file and the reason) comes back. The modified flag is left to the caller.
std::optional<std::string> WritePlaylistFile(const std::string& path, const PlaylistDB& playlist,
                                             std::string_view title,
                                             FileOps& ops = FileOps::System());

// The lines of a file: every CR dropped, lines end at LF, a Ctrl-Z ends the file; each line is
// decoded on its own (valid UTF-8 stays, anything else is the legacy code page).
struct PlaylistFileLines {
  bool hasTitle = false;   // false for an empty file
  std::string title;       // the first line; an empty one reads as the default title
  std::vector<std::string> entries;  // the further lines
};
PlaylistFileLines SplitPlaylistFile(std::string_view bytes, const text::CodePage& page = {});

// What a recall did.
struct RecallSummary {
  bool hasTitle = false;
  std::string title;
  uint32_t lines = 0;  // entry lines in the file, blank ones not counted
  uint32_t added = 0;  // entries appended
};

// Matches every entry line to a library track (see TrackFinder) and appends the matched tracks
// in file order; lines that match nothing, and entries beyond the capacity, are dropped.
RecallSummary RecallPlaylistText(std::string_view bytes, PlaylistDB& playlist,
                                 const text::CodePage& page = {});

}  // namespace sonarium
