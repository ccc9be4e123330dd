#pragma once
// Sorting the library's lists: the track and volume key histories (most recently chosen first),
// the comparisons that walk them, and the sorted views 3 (tracks) and 2 (volumes).
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace sonarium {

class LibraryDB;
struct DTrec;
struct DVrec;

inline constexpr uint8_t kFirstVolumeKey = 15;
inline constexpr uint8_t kLastSortKey = 24;
inline constexpr uint8_t kLocationKey = 18;
inline constexpr uint32_t kKeyNotRanked = 99;

// Names of the keys as the captions show them ("Nothing" for 0, empty beyond 24).
std::string_view TrackKeyName(uint8_t key);
std::string_view VolumeKeyName(uint8_t key);

// Makes key the primary key (ascending when it was not; toggle reverses the direction when it
// was) and the front of the history; with rebuild, view 3 becomes view 1's tracks in that order.
void SortTracks(LibraryDB& library, uint8_t key, bool toggle, bool rebuild);
// The same for volumes and view 2.
void SortVolumes(LibraryDB& library, uint8_t key, bool toggle, bool rebuild);

// Makes the keys the front of the history (in history order unless keepGivenOrder) and sorts
// again by the new first key when that changed anything.
void SetTrackKeyOrder(LibraryDB& library, std::span<const uint8_t> keys, bool keepGivenOrder);
void SetVolumeKeyOrder(LibraryDB& library, std::span<const uint8_t> keys, bool keepGivenOrder);

// 1-based place of the key in the history; kKeyNotRanked when absent.
uint32_t TrackKeyRank(const LibraryDB& library, uint8_t key);
uint32_t VolumeKeyRank(const LibraryDB& library, uint8_t key);

// The first key of the history that still tells records of the view apart: keys on a field whose
// filter selects exactly one text are skipped. View 0 gives the primary key.
uint8_t EffectiveTrackKey(const LibraryDB& library, uint32_t view);
uint8_t EffectiveVolumeKey(const LibraryDB& library, uint32_t view);

// The comparisons under the current histories and directions: negative when a comes first, 0 for
// records equal under every key. Each call reads the histories and pools as they are then.
class TrackOrder {
 public:
  explicit TrackOrder(LibraryDB& library);
  int Compare(const DTrec* a, const DTrec* b) const;
  // Orders the tracks; records equal under every key end in any relative order.
  void Sort(std::vector<DTrec*>& tracks) const;

 private:
  LibraryDB& library_;
};

class VolumeOrder {
 public:
  explicit VolumeOrder(LibraryDB& library);
  int Compare(const DVrec* a, const DVrec* b) const;
  void Sort(std::vector<DVrec*>& volumes) const;

 private:
  LibraryDB& library_;
};

}  // namespace sonarium
