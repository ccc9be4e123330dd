#pragma once
// Paste: tab-separated rows with a header row of column names (a spreadsheet's or our own copy)
// become volumes and tracks. Rows that cannot be used are counted and reported with the columns
// that were missing or not understood; the user is asked before duplicates are made.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sonarium {

class LibraryDB;
class ProgressSink;
class Prompts;

// What a row makes, by the list that has the focus.
enum class PasteMode : uint8_t {
  VolumesAndTracks = 0,  // the Tracks list
  TracksOfVolume = 1,    // the Volume Contents list: tracks of the current volume
  VolumesOnly = 2,       // the Volumes list
};

inline constexpr std::string_view kPasteStatusTitle = "Paste Status";
inline constexpr std::string_view kDuplicateVolumeTitle = "Duplicate Volume Index Detected";
inline constexpr std::string_view kDuplicateVolumeText =
    "Allow duplicate volume index entries? (If unsure, choose \"No\".)";
inline constexpr std::string_view kDuplicateTrackTitle = "Duplicate Track Entry Detected";
inline constexpr std::string_view kDuplicateTrackText =
    "Continuing this operation will result in at least one duplicate track entry.  Is that "
    "acceptable?";
inline constexpr std::string_view kPasteIncompleteTitle = "Paste Incomplete";
inline constexpr std::string_view kPasteSkippedTitle = "Warning";

// What a paste reads at most: a row makes at most one track, so rows beyond the tracks a library
// holds can never be used; 256 bytes a row on average covers a copy of every column of a full
// library. Text beyond either is refused before any row is read.
inline constexpr size_t kMaxPasteRows = 1000000;  // LibraryDB::kMaxTracks
inline constexpr size_t kMaxPasteBytes = kMaxPasteRows * 256;
// The message for clipboard text beyond those limits.
std::string PasteTooLargeText();
// Whether a text of that many bytes is beyond the limits (its rows counted only when it is not).
bool PasteTextTooLarge(std::string_view text);

struct PasteOutcome {
  uint32_t rows = 0;  // rows after the header
  uint32_t usedRows = 0;
  uint32_t skippedRows = 0;
  uint32_t firstSkipped = 0;  // as the user counts rows: the header is row 1
  uint32_t volumesAdded = 0;
  uint32_t tracksAdded = 0;
  bool halted = false;     // No to the duplicate track question
  bool cancelled = false;  // the progress window's cancel
  bool full = false;       // the library could take no more
  uint32_t stoppedAt = 0;  // the row the paste stopped at (halted, cancelled or full)
};

// The paste of the clipboard text into the library; currentVolume is the volume TracksOfVolume
// adds to. Shows the progress, the questions and the report; the volume filter pools are rebuilt
// afterwards. Records added before a stop stay, and the report says how many there are.
PasteOutcome Paste(LibraryDB& library, PasteMode mode, uint32_t currentVolume,
                   std::string_view clipboardText, Prompts& prompts, ProgressSink& progress);

}  // namespace sonarium
