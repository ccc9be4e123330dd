#pragma once
// The legacy library file (".LDB") of the earlier program: media formats with their location
// prefixes, categories, artists, volume and track titles, and 7-byte volume and 12-byte track
// records. Text is 8-bit in the legacy code page; loading switches to plain ASCII collation.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/AtomicFile.h"

namespace sonarium {

class LibraryDB;
class ProgressSink;

inline constexpr uint64_t kLegacyVolumeRecordSize = 7;
inline constexpr uint64_t kLegacyTrackRecordSize = 12;

// Replaces the library with the file's contents; messages as LoadNative gives them.
std::optional<std::string> LoadLegacy(LibraryDB& library, const std::string& path, bool& readOnly,
                                      ProgressSink* progress = nullptr);
// clean (optional) tells whether the file loaded without damage or repaired numbers.
std::optional<std::string> LoadLegacyBytes(LibraryDB& library, std::string_view bytes,
                                           ProgressSink* progress = nullptr, bool* clean = nullptr);

// Writes the library in the legacy format. When that would lose or change data, the user is told
// what and may cancel (the file is then left alone and a message says so).
std::optional<std::string> SaveLegacy(LibraryDB& library, const std::string& path,
                                      FileOps& ops = FileOps::System());

// The lines of the warning about what a legacy save loses or changes; empty when nothing.
std::string LegacyLossReport(LibraryDB& library);

inline constexpr const char* kLegacySaveCancelledMessage =
    "The library was not saved; the file was left as it is.";

}  // namespace sonarium
