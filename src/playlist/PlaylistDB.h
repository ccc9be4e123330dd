#pragma once
// The one playlist: up to 20000 references to library tracks with their start times, repeats and
// the gap between entries; it keeps the playlistCount fields that lock tracks and volumes.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "library/FieldFormats.h"

namespace sonarium {

class LibraryDB;
struct DTrec;

class PlaylistDB {
 public:
  static constexpr uint32_t kCapacity = 20000;

  // The library must outlive the playlist: the destructor releases the locks on its records.
  // Entries point at library records, so the owner clears the playlist before the library drops
  // its records (a new library, opening another one).
  explicit PlaylistDB(LibraryDB& library);
  ~PlaylistDB();
  PlaylistDB(const PlaylistDB&) = delete;
  PlaylistDB& operator=(const PlaylistDB&) = delete;

  LibraryDB& Library() const { return library_; }

  // --- Entries (numbered from 1) ---
  // False when the track is null or the playlist is full.
  bool AppendTrack(DTrec* track);
  // Appends tracks in order until the playlist is full, recalculating once; returns how many
  // were added. Null tracks are skipped.
  uint32_t AppendTracks(std::span<DTrec* const> tracks);
  // The hint when it is in range and refers to the track; else the last entry of the track; 0
  // when the track is not listed.
  uint32_t FindEntry(const DTrec* track, uint32_t hint) const;
  // Removes the entry FindEntry gives; false when the track is not listed.
  bool RemoveTrack(DTrec* track, uint32_t hint);
  // Removes every entry and unlocks their records; the gap time stays.
  void Clear();

  uint32_t Count() const { return count_; }
  // The entry's track; null for 0 or beyond the count.
  DTrec* TrackAt(uint32_t entry) const;

  // --- Timing ---
  void SetGapTime(int32_t seconds);
  int32_t GapTime() const { return gapTime_; }
  uint32_t TotalTime() const { return totalTime_; }
  // Per-entry values; 0 for 0 or beyond the count.
  uint32_t StartTime(uint32_t entry) const;
  // Earlier entries of the same track: 0 for its first appearance.
  uint32_t RepeatNumber(uint32_t entry) const;
  // For a repeat, seconds from the end of the previous playing of the track to this entry's
  // start (may be 0 or negative, so it cannot tell a repeat from a first playing).
  int32_t TimeSincePrevious(uint32_t entry) const;
  // The test of a repeat: the repeat number, never the time since the previous playing.
  bool IsRepeat(uint32_t entry) const { return RepeatNumber(entry) != 0; }
  // Recomputes start times, total, repeats and times since previous. Every change calls it; the
  // owner calls it after changing a listed track's time.
  void Recalculate();

  // --- Moves: each returns the entry's new number (unchanged when not allowed) ---
  bool CanMoveUp(uint32_t entry) const { return entry >= 2 && entry <= count_; }
  bool CanMoveDown(uint32_t entry) const { return entry >= 1 && entry < count_; }
  uint32_t MoveUp(uint32_t entry);
  uint32_t MoveDown(uint32_t entry);
  uint32_t MoveToTop(uint32_t entry);
  uint32_t MoveToBottom(uint32_t entry);

  // --- Modified flag ---
  bool IsModified() const { return modified_; }
  void ClearModified() { modified_ = false; }
  // After a heading edit: modified when there is anything to save.
  void MarkModifiedIfNotEmpty() { modified_ = count_ > 0; }

  // --- Column width hints: the widest track number and location index among the entries added
  // since the last Clear (they never narrow on removal) ---
  TrackIndexWidths TrackNumberWidth() const { return trackNumberWidth_; }
  uint32_t IndexWidth() const { return indexWidth_; }

 private:
  struct Slots;
  void Lock(DTrec* track);
  void Unlock(DTrec* track);
  void Swap(uint32_t a, uint32_t b);

  LibraryDB& library_;
  std::unique_ptr<Slots> slots_;  // the per-entry arrays, allocated once
  uint32_t count_ = 0;
  int32_t gapTime_ = 0;
  uint32_t totalTime_ = 0;
  bool modified_ = false;
  TrackIndexWidths trackNumberWidth_;
  uint32_t indexWidth_ = 0;
};

// The playlist time of the status bar: "Playlist remaining = 1:02" (or "OVERTIME" past the nominal
// duration, or "total" without one); empty when the total is 0.
std::string PlaylistStatusText(uint32_t totalTime, uint32_t nominalMinutes);

}  // namespace sonarium
