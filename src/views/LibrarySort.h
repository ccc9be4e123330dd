#pragma once
// Sorting the library's lists: the track and volume key histories (most recently chosen first),
// the comparisons that walk them, and the sorted views kSortedTracks and kSortedVolumes.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "library/SortState.h"

namespace sonarium {

class LibraryDB;
struct DTrec;
struct DVrec;

inline constexpr uint32_t kKeyNotRanked = 99;

// Names of the keys as the captions show them ("Nothing" for None, empty for a key that names
// no field).
std::string_view TrackKeyName(SortKey key);
std::string_view VolumeKeyName(SortKey key);

// What a sort command does besides making its key primary.
struct SortOptions {
  bool toggle = false;   // choosing the primary key again reverses the direction
  bool rebuild = false;  // the sorted view is made again from view kFiltered, in the new order
};

// Makes key the primary key (ascending when it was not; toggle reverses the direction when it
// was) and the front of the history; with rebuild, kSortedTracks becomes kFiltered's tracks in
// that order.
void SortTracks(LibraryDB& library, SortKey key, SortOptions options);
// The same for volumes and kSortedVolumes.
void SortVolumes(LibraryDB& library, SortKey key, SortOptions options);

// Makes the keys the front of the history (in history order unless keepGivenOrder) and sorts
// again by the new first key when that changed anything.
void SetTrackKeyOrder(LibraryDB& library, std::span<const SortKey> keys, bool keepGivenOrder);
void SetVolumeKeyOrder(LibraryDB& library, std::span<const SortKey> keys, bool keepGivenOrder);

// 1-based place of the key in the history; kKeyNotRanked when absent.
uint32_t TrackKeyRank(const LibraryDB& library, SortKey key);
uint32_t VolumeKeyRank(const LibraryDB& library, SortKey key);

// The first key of the history that still tells records of the view apart: keys on a field whose
// filter selects exactly one text are skipped. kWholeLibrary gives the primary key.
SortKey EffectiveTrackKey(const LibraryDB& library, uint32_t view);
SortKey EffectiveVolumeKey(const LibraryDB& library, uint32_t view);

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
