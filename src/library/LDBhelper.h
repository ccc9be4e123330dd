#pragma once
// PRIVATE to library/: not part of the library's interface. The state of the library, seen by
// LibraryDB and the file formats only; code outside library/ uses LibraryDB's public members
// (tests/architecture checks that nothing outside includes this header).
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "library/LibraryDB.h"
#include "library/RecordArena.h"
#include "library/SortState.h"
#include "platform/TextCodec.h"

namespace sonarium {

// A deleted volume, kept for undelete with its deleted tracks.
struct DeletedVolume {
  sVolumeRec record;
  std::vector<sTrackRec> tracks;
};

// How many records refer to each entry of a pool, indexed by reference id.
class UseCounts {
 public:
  void Add(TextRef ref) {
    if (!ref) return;
    if (ref.id >= counts_.size()) counts_.resize(std::max<size_t>(ref.id + 1 + ref.id / 4, 32), 0);
    ++counts_[ref.id];
  }
  // Returns the uses left.
  uint32_t Release(TextRef ref) {
    if (!ref || ref.id >= counts_.size() || counts_[ref.id] == 0) return 0;
    return --counts_[ref.id];
  }
  uint32_t Of(TextRef ref) const { return ref.id < counts_.size() ? counts_[ref.id] : 0; }
  void Clear() { counts_.clear(); }
  void Forget(TextRef ref) {
    if (ref.id < counts_.size()) counts_[ref.id] = 0;
  }

 private:
  std::vector<uint32_t> counts_;
};

class LDBhelper {
 public:
  LDBhelper(Prompts& prompts, Clock& clock, std::string programFolder);

  // The private state of a library, for the file formats and the other code of library/.
  static LDBhelper& Of(const LibraryDB& library) { return library.Helper(); }

  Prompts& prompts;
  Clock& clock;
  std::string programFolder;

  std::array<std::unique_ptr<StringList>, kPoolCount> pools;
  StringList& P(Pool pool) { return *pools[static_cast<int>(pool)]; }

  // Records refer to pool entries; these counts tell when an entry falls out of use.
  std::array<UseCounts, kPoolCount> uses;
  UseCounts artistVolumeUses;    // volumes among the artist's users
  UseCounts categoryVolumeUses;  // volumes among the category's users

  RecordArena<DVrec> volumeStore;
  RecordArena<DTrec> trackStore;

  // The volume table, kept in volume order lazily: added or changed volumes mark it unsorted.
  // Added volumes go to the end, behind the volumesInOrder that are known to be in order, so that
  // putting a few new ones in place does not sort forty thousand volumes again.
  std::vector<DVrec*> volumes;
  bool volumesSorted = true;
  size_t volumesInOrder = 0;
  // Both sized to the highest number handed out since the last reset (plus one), so an empty
  // library costs nothing to make or to reset; numbers beyond the size are free.
  std::vector<DVrec*> byNumber;           // volume number -> volume
  std::vector<uint16_t> positionOfNumber;  // volume number -> position (valid when sorted)
  uint32_t numberSearchStart = 1;
  uint32_t highestNumber = 0;
  uint32_t insertionCounter = 0;

  std::vector<DTrec*> tracks;  // the track table
  uint32_t lastTrackSerial = 0;  // of the newest track; kept across Reset (DTrec::serial)

  std::array<LibraryView, LibraryDB::kViewCount + 1> views;

  // Location prefix per media format, indexed by the format's reference id.
  std::vector<std::string> prefixes;
  std::string& PrefixOf(TextRef mediaFormat) {
    if (mediaFormat.id >= prefixes.size()) prefixes.resize(mediaFormat.id + 1);
    return prefixes[mediaFormat.id];
  }

  uint32_t contentsVolume = 0;
  std::vector<DTrec*> contents;
  bool sameArtist = false;

  bool modified = false;
  uint32_t changeCount = 0;
  SortState sort;
  std::vector<DeletedVolume> deletedVolumes;  // the last deleted at the back
  uint32_t limitMessageClosedAt = 0;
  bool limitMessageShown = false;

  // The legacy code page of 8-bit text in library files (a user setting).
  text::CodePage codePage;
  // Files (canonical paths) that did not load cleanly in this session: saving over one of them
  // must not make it the backup copy. Kept across Reset; a successful save over one removes it.
  std::vector<std::string> filesNotLoadedCleanly;

  // --- Pools (LibraryPools.cpp) ---
  // Interns a text for a record field, applying the pool's size limit.
  TextRef Intern(Pool pool, std::string_view text);
  // A record field now refers to / no longer refers to the entry; releasing the last use removes
  // the entry (and its volume filter twin or location prefix).
  void Hold(Pool pool, TextRef ref);
  void Release(Pool pool, TextRef ref);
  void HoldVolumeArtist(TextRef ref);
  void ReleaseVolumeArtist(TextRef ref);
  void HoldVolumeCategory(TextRef ref);
  void ReleaseVolumeCategory(TextRef ref);
  void RemoveIfUnused(Pool pool, TextRef ref);
  void HoldTrackTexts(const DTrec& t);
  void ReleaseTrackTexts(const DTrec& t);
  // Deleting tracks (LibraryTracks.cpp): a track's bookkeeping in its volume, the contents links
  // and its texts, kept for Undelete when asked; then, for any number of tracks at once, their
  // removal from the track table and every view (one pass each) and the freeing of their records.
  void DetachTrack(LibraryDB& library, DTrec* track, bool keepForUndelete);
  void RemoveTracks(std::vector<DTrec*> tracks);
  void HoldVolumeTexts(const DVrec& v);
  void ReleaseVolumeTexts(const DVrec& v);
  void LimitReached(std::string_view text);
  // The path code of a track with a folder and a file name (none otherwise), interned.
  TextRef PathCodeFor(const DTrec& t);

  // Puts a new volume into the volume table and gives it the next free number.
  uint32_t AdoptVolume(DVrec* v);
  // Puts a filled-in new track into the track table and at the head of its volume's track chain,
  // with its path code and the uses of its texts.
  void AdoptTrack(DVrec& v, DTrec* t);

  // Puts the volume table in volume order and maps numbers to positions, when needed.
  void SortVolumesIfNeeded();
  bool VolumeOrderLess(const DVrec* a, const DVrec* b);
  void MarkVolumesUnsorted() {
    volumesSorted = false;
    volumesInOrder = 0;
  }
  void InvalidateViews();
  // Exchanges the records, pools, views and their state with other's. The pools, views and sort
  // state stay where they are (windows keep their addresses); only their contents change.
  void SwapContents(LDBhelper& other);
};

}  // namespace sonarium
