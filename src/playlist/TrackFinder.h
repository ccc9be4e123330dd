#pragma once
// Finds the library tracks that playlist file lines name, by signature and by location. The
// lookups are built once, on first use, so recalling a long file never scans the track table once
// per line. Build it after the library's last change: it keeps pointers into the tables.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace sonarium {

class LibraryDB;
struct DTrec;
struct DVrec;

// What one line of a playlist file says about its track.
struct PlaylistLineKey {
  uint32_t signature = 0;    // 0: none
  std::string prefix;        // media format location prefix ("CD")
  uint32_t location = 0;     // location index code; 0: none
  uint32_t trackIndex = 0;   // track index code; 0: none
  bool hasLocation = false;  // the line holds a '-'
};

// Reads a line: the hexadecimal number after its first "0x" (blanks skipped, up to the first
// non-hexadecimal character, FFFFFFFF when too large) and the location text around its first '-'.
PlaylistLineKey ParsePlaylistLine(std::string_view line);

class TrackFinder {
 public:
  explicit TrackFinder(LibraryDB& library);

  // The track a line names: among the tracks with its signature the one at its location, else the
  // first of them in the track table; without a signature match, the track at its location.
  DTrec* Match(const PlaylistLineKey& key);

  // Tracks whose SignatureOf is the value, in track-table order.
  std::vector<DTrec*> BySignature(uint32_t signature);
  // The first media format (1-based position) whose prefix is exactly the text; 0 when none.
  uint32_t FormatByPrefix(std::string_view prefix);
  // The first track in the track table on the first volume of the volume table with that format
  // and location, with that track index; null when none.
  DTrec* ByLocation(uint32_t formatPosition, uint32_t location, uint32_t trackIndex);

 private:
  // Sorted keys: a value in the high 32 bits, a track-table position in the low 32 bits, so equal
  // values keep table order and the first of them is the first in the table.
  using Keys = std::vector<uint64_t>;
  std::span<const uint64_t> Range(const Keys& keys, uint32_t value) const;
  void BuildSignatures();
  void BuildPrefixes();
  void BuildLocations();
  bool IsAt(const DTrec* track, const PlaylistLineKey& key);

  LibraryDB& library_;
  bool signaturesBuilt_ = false;
  Keys bySignature_;
  bool prefixesBuilt_ = false;
  std::vector<std::string> prefixes_;  // by format position; [0] unused
  std::unordered_map<std::string, uint32_t> formatByPrefix_;
  bool locationsBuilt_ = false;
  std::unordered_map<uint64_t, const DVrec*> volumeByLocation_;  // format << 32 | location
  // Tracks with an index: (volume number << 32 | index, table position), sorted.
  std::vector<std::pair<uint64_t, uint32_t>> byIndex_;
};

}  // namespace sonarium
