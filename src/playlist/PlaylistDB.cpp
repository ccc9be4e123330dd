/*
 * Keeps an ordered playlist of library tracks in fixed arrays numbered 1 to count_, and derives
 * per-entry start times, repeat numbers and intervals since a track's previous playing. Lock
 * raises playlistCount on the track and its volume for each entry added, and Unlock lowers both on
 * removal. Appending, removing, moving and setting the gap each end by calling Recalculate, which
 * borrows each track's playlistPass and playlistTime fields as scratch. Clear runs from the
 * destructor and zeroes those counts.
 */
#include "playlist/PlaylistDB.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "library/LibraryDB.h"

namespace sonarium {

// Slot 0 of every array stays 0 / null so that entry numbers index them directly.
struct PlaylistDB::Slots {
  std::array<uint32_t, kCapacity + 1> startTime{};
  std::array<uint32_t, kCapacity + 1> repeatNumber{};
  std::array<int32_t, kCapacity + 1> sincePrevious{};
  std::array<DTrec*, kCapacity + 1> entries{};
};

PlaylistDB::PlaylistDB(LibraryDB& library) : library_(library), slots_(std::make_unique<Slots>()) {}

PlaylistDB::~PlaylistDB() { Clear(); }

void PlaylistDB::Lock(DTrec* track) {
  ++track->playlistCount;
  MeasureTrackIndex(track->index, trackNumberWidth_);
  if (DVrec* volume = library_.VolumeById(track->volumeId)) {
    ++volume->playlistCount;
    MeasureVolumeIndex(volume->location, indexWidth_);
  }
}

void PlaylistDB::Unlock(DTrec* track) {
  // A count already at 0 is left as it is rather than wrapping.
  if (track->playlistCount == 0) return;
  --track->playlistCount;
  DVrec* volume = library_.VolumeById(track->volumeId);
  if (volume != nullptr && volume->playlistCount > 0) --volume->playlistCount;
}

bool PlaylistDB::AppendTrack(DTrec* track) {
  DTrec* const one[] = {track};
  return AppendTracks(one) == 1;
}

uint32_t PlaylistDB::AppendTracks(std::span<DTrec* const> tracks) {
  uint32_t added = 0;
  for (DTrec* track : tracks) {
    // Tracks beyond capacity are dropped and null pointers skipped; the return value counts only
    // those stored.
    if (count_ >= kCapacity) break;
    if (track == nullptr) continue;
    slots_->entries[++count_] = track;
    Lock(track);
    ++added;
  }
  if (added > 0) modified_ = true;
  Recalculate();
  return added;
}

uint32_t PlaylistDB::FindEntry(const DTrec* track, uint32_t hint) const {
  if (track == nullptr) return 0;
  // The hint is the entry number the caller expects; otherwise the search runs from the last
  // entry, so the latest of several entries of the track is found.
  if (hint >= 1 && hint <= count_ && slots_->entries[hint] == track) return hint;
  for (uint32_t i = count_; i >= 1; --i)
    if (slots_->entries[i] == track) return i;
  return 0;
}

bool PlaylistDB::RemoveTrack(DTrec* track, uint32_t hint) {
  const uint32_t n = FindEntry(track, hint);
  if (n == 0) {
    Recalculate();
    return false;
  }
  modified_ = true;
  auto& entries = slots_->entries;
  // Shifts entries n+1..count_ down one place; the old last slot is then set to null.
  std::copy(entries.begin() + n + 1, entries.begin() + count_ + 1, entries.begin() + n);
  entries[count_--] = nullptr;
  Unlock(track);
  if (count_ == 0) modified_ = false;  // an emptied playlist has nothing to save
  Recalculate();
  return true;
}

void PlaylistDB::Clear() {
  for (uint32_t i = 1; i <= count_; ++i) {
    DTrec* track = slots_->entries[i];
    // Counts are set to 0 instead of stepping down once per entry.
    track->playlistCount = 0;
    if (DVrec* volume = library_.VolumeById(track->volumeId)) volume->playlistCount = 0;
    slots_->entries[i] = nullptr;
  }
  modified_ = false;
  count_ = 0;
  totalTime_ = 0;
  trackNumberWidth_ = {};
  indexWidth_ = 0;
}

DTrec* PlaylistDB::TrackAt(uint32_t entry) const {
  return entry >= 1 && entry <= count_ ? slots_->entries[entry] : nullptr;
}

void PlaylistDB::SetGapTime(int32_t seconds) {
  gapTime_ = seconds;
  Recalculate();
}

uint32_t PlaylistDB::StartTime(uint32_t entry) const {
  return entry >= 1 && entry <= count_ ? slots_->startTime[entry] : 0;
}

uint32_t PlaylistDB::RepeatNumber(uint32_t entry) const {
  return entry >= 1 && entry <= count_ ? slots_->repeatNumber[entry] : 0;
}

int32_t PlaylistDB::TimeSincePrevious(uint32_t entry) const {
  return entry >= 1 && entry <= count_ ? slots_->sincePrevious[entry] : 0;
}

void PlaylistDB::Recalculate() {
  Slots& s = *slots_;
  // Pass 1: start times. A non-positive step (a gap overlapping a short track) adds nothing, so
  // time never runs backwards. At most 20000 × (65535 + 99) s, well inside 32 bits.
  int64_t sum = 0;
  for (uint32_t i = 1; i <= count_; ++i) {
    s.startTime[i] = static_cast<uint32_t>(sum);
    DTrec* track = s.entries[i];
    // The last entry adds no gap, so the total is the track times plus one gap per boundary
    // between entries.
    const int64_t step = int64_t{track->time} + (i < count_ ? gapTime_ : 0);
    if (step > 0) sum += step;
    track->playlistPass = track->playlistCount;
    track->playlistTime = 0;
  }
  totalTime_ = static_cast<uint32_t>(sum);
  // Pass 2: each track's pass counts down from its playlistCount, so count − pass is the number
  // of its earlier entries; playlistTime holds the end of its previous playing.
  for (uint32_t i = 1; i <= count_; ++i) {
    DTrec* track = s.entries[i];
    // E.g. track A (100 s) at entries 1 and 3, track B (50 s) at 2, gap 5: starts are 0, 105, 160,
    // total 260; at entry 3 A's pass is 1, so repeat is 2 − 1 = 1 and sincePrevious is 160 − 100 =
    // 60.
    const uint32_t repeat = track->playlistCount - track->playlistPass;
    s.repeatNumber[i] = repeat;
    s.sincePrevious[i] =
        repeat != 0 ? static_cast<int32_t>(int64_t{s.startTime[i]} - track->playlistTime) : 0;
    track->playlistTime = s.startTime[i] + track->time;
    if (track->playlistPass > 0) --track->playlistPass;
  }
}

void PlaylistDB::Swap(uint32_t a, uint32_t b) { std::swap(slots_->entries[a], slots_->entries[b]); }

uint32_t PlaylistDB::MoveUp(uint32_t entry) {
  if (!CanMoveUp(entry)) return entry;
  Swap(entry, entry - 1);
  modified_ = true;
  Recalculate();
  return entry - 1;
}

uint32_t PlaylistDB::MoveDown(uint32_t entry) {
  if (!CanMoveDown(entry)) return entry;
  Swap(entry, entry + 1);
  modified_ = true;
  Recalculate();
  return entry + 1;
}

uint32_t PlaylistDB::MoveToTop(uint32_t entry) {
  if (!CanMoveUp(entry)) return entry;
  auto first = slots_->entries.begin() + 1;
  // Rotating entries 1..entry brings the moved one to the front and shifts those above it down
  // one, e.g. a b c with entry 3 gives c a b.
  std::rotate(first, first + (entry - 1), first + entry);
  modified_ = true;
  Recalculate();
  return 1;
}

uint32_t PlaylistDB::MoveToBottom(uint32_t entry) {
  if (!CanMoveDown(entry)) return entry;
  auto at = slots_->entries.begin() + entry;
  // Moves the entry to count_ and shifts those after it up one place.
  std::rotate(at, at + 1, slots_->entries.begin() + count_ + 1);
  modified_ = true;
  Recalculate();
  return count_;
}

std::string PlaylistStatusText(uint32_t totalTime, uint32_t nominalMinutes) {
  if (totalTime == 0) return {};
  const char* word = "total";
  uint32_t shown = totalTime;
  if (nominalMinutes != 0) {
    // E.g. 60 nominal minutes and 3500 s give 100 s "remaining"; 3700 s give 100 s "OVERTIME".
    // Without nominal minutes the total itself is shown.
    const int64_t difference = int64_t{nominalMinutes} * 60 - totalTime;
    word = difference < 0 ? "OVERTIME" : "remaining";
    shown = static_cast<uint32_t>(std::min<int64_t>(std::llabs(difference), UINT32_MAX));
  }
  return std::string("Playlist ") + word + " = " + FormatDuration(shown, 0, 0);
}

}  // namespace sonarium
