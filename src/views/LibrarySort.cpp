#include "views/LibrarySort.h"

#include <algorithm>
#include <array>

#include "views/ColumnSort.h"
#include "views/SortKeyReaders.h"

namespace sonarium {
namespace {

using History = std::array<uint8_t, 32>;

constexpr std::string_view kKeyNames[kLastSortKey + 1] = {
    "Nothing",      "Artist",       "Composer",      "Track Title",     "Track Subtitle",
    "Category",     "Index",        "Track Notes",   "BPM",             "Time",
    "Group Time",   "Intro",        "Year",          "Folder",          "File Name",
    "Volume Artist", "Volume Title", "Media Format", "Volume Index",    "Volume Notes",
    "Volume Category", "Volume Time", "Volume Year", "Disc ID",         "Media ID"};

constexpr std::string_view kVolumeKeyNames[kLastSortKey + 1 - kFirstVolumeKey] = {
    "Artist", "Title", "Media Format", "Index", "Notes", "Category", "Total Time", "Year",
    "Disc ID", "Media ID"};

// Entries before the terminating 0.
size_t HistoryLength(const History& history) {
  return static_cast<size_t>(std::find(history.begin(), history.end(), uint8_t{0}) - history.begin());
}

// 1-based place of the key, 0 when absent.
size_t PlaceOf(const History& history, uint8_t key) {
  if (key == 0) return 0;
  const size_t n = HistoryLength(history);
  const auto* at = std::find(history.begin(), history.begin() + n, key);
  return at == history.begin() + n ? 0 : static_cast<size_t>(at - history.begin()) + 1;
}

// Moves the key to the front; false when it is not in the history.
bool MoveToFront(History& history, uint8_t key) {
  const size_t place = PlaceOf(history, key);
  if (place == 0) return false;
  std::rotate(history.begin(), history.begin() + place - 1, history.begin() + place);
  return true;
}

// The history's front after arranging the keys (history order unless keepGivenOrder), moved to
// the front one by one from the last; false when the history already began with them.
bool ReorderHistory(History& history, std::span<const uint8_t> keys, bool keepGivenOrder) {
  std::vector<uint8_t> wanted(keys.begin(), keys.end());
  if (!keepGivenOrder) {
    std::stable_sort(wanted.begin(), wanted.end(), [&](uint8_t a, uint8_t b) {
      const size_t pa = PlaceOf(history, a), pb = PlaceOf(history, b);
      return (pa == 0 ? SIZE_MAX : pa) < (pb == 0 ? SIZE_MAX : pb);
    });
  }
  if (wanted.size() <= history.size() && std::equal(wanted.begin(), wanted.end(), history.begin()))
    return false;
  for (auto key = wanted.rbegin(); key != wanted.rend(); ++key) MoveToFront(history, *key);
  return true;
}

// Whether a key's field has exactly one text selected in the view's set, so it orders nothing.
bool SingleSelection(const LibraryDB& library, uint8_t key, uint32_t view, bool forTracks) {
  const StringList* pool = nullptr;
  switch (key) {
    case 1: pool = forTracks ? &library.Artists() : nullptr; break;
    case 2: pool = forTracks ? &library.Composers() : nullptr; break;
    case 3: pool = forTracks ? &library.TrackTitles() : nullptr; break;
    case 4: pool = forTracks ? &library.Subtitles() : nullptr; break;
    case 5: pool = forTracks ? &library.Categories() : nullptr; break;
    case 7: pool = forTracks ? &library.TrackNotes() : nullptr; break;
    case 15: pool = &library.Artists(); break;
    case 16: pool = &library.VolumeTitles(); break;
    case 17: pool = &library.MediaFormats(); break;
    case 19: pool = &library.VolumeNotes(); break;
    default: break;
  }
  return pool != nullptr && pool->Count(view) == 1;
}

uint8_t EffectiveKey(const LibraryDB& library, const History& history, uint32_t view,
                     bool forTracks) {
  for (size_t i = 0, n = HistoryLength(history); i < n; ++i)
    if (!SingleSelection(library, history[i], view, forTracks)) return history[i];
  return 0;
}

}  // namespace

std::string_view TrackKeyName(uint8_t key) { return key <= kLastSortKey ? kKeyNames[key] : ""; }

std::string_view VolumeKeyName(uint8_t key) {
  if (key >= kFirstVolumeKey && key <= kLastSortKey) return kVolumeKeyNames[key - kFirstVolumeKey];
  return TrackKeyName(key);
}

void SortTracks(LibraryDB& library, uint8_t key, bool toggle, bool rebuild) {
  SortState& state = library.Helper().sort;
  if (key != state.primaryTrackKey) {
    state.primaryTrackKey = key;
    state.tracksDescending = false;
  } else if (toggle) {
    state.tracksDescending = !state.tracksDescending;
  }
  const bool found = MoveToFront(state.trackKeys, key);
  if (!rebuild) return;
  std::vector<DTrec*>& sorted = library.View(3).tracks;
  sorted = library.View(1).tracks;
  if (found && sorted.size() >= 2) TrackOrder(library).Sort(sorted);
}

void SortVolumes(LibraryDB& library, uint8_t key, bool toggle, bool rebuild) {
  SortState& state = library.Helper().sort;
  if (key != state.primaryVolumeKey) {
    state.primaryVolumeKey = key;
    state.volumesDescending = false;
  } else if (toggle) {
    state.volumesDescending = !state.volumesDescending;
  }
  const bool found = MoveToFront(state.volumeKeys, key);
  if (!rebuild) return;
  std::vector<DVrec*>& sorted = library.View(2).volumes;
  sorted = library.View(1).volumes;
  if (found && sorted.size() >= 2) VolumeOrder(library).Sort(sorted);
}

void SetTrackKeyOrder(LibraryDB& library, std::span<const uint8_t> keys, bool keepGivenOrder) {
  SortState& state = library.Helper().sort;
  if (ReorderHistory(state.trackKeys, keys, keepGivenOrder))
    SortTracks(library, state.trackKeys[0], false, true);
}

void SetVolumeKeyOrder(LibraryDB& library, std::span<const uint8_t> keys, bool keepGivenOrder) {
  SortState& state = library.Helper().sort;
  if (ReorderHistory(state.volumeKeys, keys, keepGivenOrder))
    SortVolumes(library, state.volumeKeys[0], false, true);
}

uint32_t TrackKeyRank(const LibraryDB& library, uint8_t key) {
  const size_t place = PlaceOf(library.Helper().sort.trackKeys, key);
  return place == 0 ? kKeyNotRanked : static_cast<uint32_t>(place);
}

uint32_t VolumeKeyRank(const LibraryDB& library, uint8_t key) {
  const size_t place = PlaceOf(library.Helper().sort.volumeKeys, key);
  return place == 0 ? kKeyNotRanked : static_cast<uint32_t>(place);
}

uint8_t EffectiveTrackKey(const LibraryDB& library, uint32_t view) {
  const SortState& state = library.Helper().sort;
  if (view == 0) return state.primaryTrackKey;
  return EffectiveKey(library, state.trackKeys, view, true);
}

uint8_t EffectiveVolumeKey(const LibraryDB& library, uint32_t view) {
  const SortState& state = library.Helper().sort;
  if (view == 0) return state.primaryVolumeKey;
  return EffectiveKey(library, state.volumeKeys, view, false);
}

TrackOrder::TrackOrder(LibraryDB& library) : library_(library) {}

int TrackOrder::Compare(const DTrec* a, const DTrec* b) const {
  return CompareByColumns(a, b, TrackKeyReader(library_));
}

void TrackOrder::Sort(std::vector<DTrec*>& tracks) const {
  SortByColumns(tracks, TrackKeyReader(library_));
}

VolumeOrder::VolumeOrder(LibraryDB& library) : library_(library) {}

int VolumeOrder::Compare(const DVrec* a, const DVrec* b) const {
  return CompareByColumns(a, b, VolumeKeyReader(library_));
}

void VolumeOrder::Sort(std::vector<DVrec*>& volumes) const {
  SortByColumns(volumes, VolumeKeyReader(library_));
}

}  // namespace sonarium
