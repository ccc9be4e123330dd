/*
 * Keeps two key histories in the shared SortState, one for tracks and one for volumes, and
 * rebuilds the sorted views from view kFiltered. Each history is ordered most recently chosen
 * first, and a None entry ends its used part. SortTracks and SortVolumes set the primary key and
 * direction, move the key to the history's front and, when asked, copy and sort the filtered list.
 * SetTrackKeyOrder and SetVolumeKeyOrder reorder several keys and then go through them. Ranks and
 * effective keys read the same histories, and TrackOrder and VolumeOrder compare records under
 * them.
 */
#include "views/LibrarySort.h"

#include <algorithm>
#include <array>

#include "library/LibraryDB.h"
#include "views/ColumnSort.h"
#include "views/SortKeyReaders.h"

namespace sonarium {
namespace {

using History = SortState::History;

constexpr size_t Index(SortKey key) { return static_cast<size_t>(key); }

constexpr std::string_view kKeyNames[Index(kLastSortKey) + 1] = {
    "Nothing",      "Artist",       "Composer",      "Track Title",     "Track Subtitle",
    "Category",     "Index",        "Track Notes",   "BPM",             "Time",
    "Group Time",   "Intro",        "Year",          "Folder",          "File Name",
    "Volume Artist", "Volume Title", "Media Format", "Volume Index",    "Volume Notes",
    "Volume Category", "Volume Time", "Volume Year", "Disc ID",         "Media ID"};

// Short captions for the volume list, indexed from kFirstVolumeKey, so the volume keys lose their
// "Volume" prefix here: VolumeArtist shows as "Artist".
constexpr std::string_view kVolumeKeyNames[Index(kLastSortKey) + 1 - Index(kFirstVolumeKey)] = {
    "Artist", "Title", "Media Format", "Index", "Notes", "Category", "Total Time", "Year",
    "Disc ID", "Media ID"};

// Entries before the terminating 0.
size_t HistoryLength(const History& history) {
  // Without a None entry, the whole array counts as used.
  const auto end = std::find(history.begin(), history.end(), SortKey::None);
  return static_cast<size_t>(end - history.begin());
}

// 1-based place of the key, 0 when absent.
size_t PlaceOf(const History& history, SortKey key) {
  // None is never ranked, even though it marks the end of the history.
  if (key == SortKey::None) return 0;
  const size_t n = HistoryLength(history);
  const auto* at = std::find(history.begin(), history.begin() + n, key);
  return at == history.begin() + n ? 0 : static_cast<size_t>(at - history.begin()) + 1;
}

// Moves the key to the front; false when it is not in the history.
bool MoveToFront(History& history, SortKey key) {
  const size_t place = PlaceOf(history, key);
  if (place == 0) return false;
  // Rotating the first `place` entries brings the key to the front and shifts the entries before
  // it back by one, leaving the rest where they are: history A B C D with key C gives C A B D.
  std::rotate(history.begin(), history.begin() + place - 1, history.begin() + place);
  return true;
}

// The history's front after arranging the keys (history order unless keepGivenOrder), moved to
// the front one by one from the last; false when the history already began with them.
bool ReorderHistory(History& history, std::span<const SortKey> keys, bool keepGivenOrder) {
  std::vector<SortKey> wanted(keys.begin(), keys.end());
  if (!keepGivenOrder) {
    // Keys go in their current history order. Absent keys count as SIZE_MAX and so go last, in the
    // given order, because the sort is stable.
    std::stable_sort(wanted.begin(), wanted.end(), [&](SortKey a, SortKey b) {
      const size_t pa = PlaceOf(history, a), pb = PlaceOf(history, b);
      return (pa == 0 ? SIZE_MAX : pa) < (pb == 0 ? SIZE_MAX : pb);
    });
  }
  // The size check keeps std::equal from reading past the end of the history.
  if (wanted.size() <= history.size() && std::equal(wanted.begin(), wanted.end(), history.begin()))
    return false;
  // Moving from the last wanted key to the first leaves the first one at the front: A B C D with
  // wanted B D gives D A B C, then B D A C. Keys absent from the history are skipped, not
  // inserted.
  for (auto key = wanted.rbegin(); key != wanted.rend(); ++key) MoveToFront(history, *key);
  return true;
}

// Whether a key's field has exactly one text selected in the view's set, so it orders nothing.
bool SingleSelection(const LibraryDB& library, SortKey key, uint32_t view, bool forTracks) {
  const StringList* pool = nullptr;
  // Track-only fields count only for the track list. The volume fields always have a pool, and the
  // volume artist reads the same Artists pool as track artists. Any other key has no pool, so it
  // is never skipped.
  switch (key) {
    case SortKey::Artist: pool = forTracks ? &library.Artists() : nullptr; break;
    case SortKey::Composer: pool = forTracks ? &library.Composers() : nullptr; break;
    case SortKey::TrackTitle: pool = forTracks ? &library.TrackTitles() : nullptr; break;
    case SortKey::TrackSubtitle: pool = forTracks ? &library.Subtitles() : nullptr; break;
    case SortKey::Category: pool = forTracks ? &library.Categories() : nullptr; break;
    case SortKey::TrackNotes: pool = forTracks ? &library.TrackNotes() : nullptr; break;
    case SortKey::VolumeArtist: pool = &library.Artists(); break;
    case SortKey::VolumeTitle: pool = &library.VolumeTitles(); break;
    case SortKey::MediaFormat: pool = &library.MediaFormats(); break;
    case SortKey::VolumeNotes: pool = &library.VolumeNotes(); break;
    default: break;
  }
  return pool != nullptr && pool->Count(view) == 1;
}

SortKey EffectiveKey(const LibraryDB& library, const History& history, uint32_t view,
                     bool forTracks) {
  // Returns the first key in rank order that is not pinned to a single text, or None when every
  // key is.
  for (size_t i = 0, n = HistoryLength(history); i < n; ++i)
    if (!SingleSelection(library, history[i], view, forTracks)) return history[i];
  return SortKey::None;
}

}  // namespace

std::string_view TrackKeyName(SortKey key) {
  return key <= kLastSortKey ? kKeyNames[Index(key)] : "";
}

std::string_view VolumeKeyName(SortKey key) {
  if (key >= kFirstVolumeKey && key <= kLastSortKey)
    return kVolumeKeyNames[Index(key) - Index(kFirstVolumeKey)];
  return TrackKeyName(key);
}

void SortTracks(LibraryDB& library, SortKey key, SortOptions options) {
  SortState& state = library.Sort();
  // A new primary key always starts ascending; the direction flips only when the same key is
  // chosen again with toggle.
  if (key != state.primaryTrackKey) {
    state.primaryTrackKey = key;
    state.tracksDescending = false;
  } else if (options.toggle) {
    state.tracksDescending = !state.tracksDescending;
  }
  // The history moves even without rebuild. A key missing from the history leaves the history
  // unchanged and found false.
  const bool found = MoveToFront(state.trackKeys, key);
  if (!options.rebuild) return;
  std::vector<DTrec*>& sorted = library.View(kSortedTracks).tracks;
  sorted = library.View(kFiltered).tracks;
  // The sorted view starts as a copy of the filtered list, so when the key is not found the
  // filtered order stays.
  if (found && sorted.size() >= 2) TrackOrder(library).Sort(sorted);
}

void SortVolumes(LibraryDB& library, SortKey key, SortOptions options) {
  SortState& state = library.Sort();
  if (key != state.primaryVolumeKey) {
    state.primaryVolumeKey = key;
    state.volumesDescending = false;
  } else if (options.toggle) {
    state.volumesDescending = !state.volumesDescending;
  }
  const bool found = MoveToFront(state.volumeKeys, key);
  if (!options.rebuild) return;
  std::vector<DVrec*>& sorted = library.View(kSortedVolumes).volumes;
  sorted = library.View(kFiltered).volumes;
  if (found && sorted.size() >= 2) VolumeOrder(library).Sort(sorted);
}

void SetTrackKeyOrder(LibraryDB& library, std::span<const SortKey> keys, bool keepGivenOrder) {
  SortState& state = library.Sort();
  // Runs only when the history changed, with its new first key. The direction is kept when that
  // key already was primary, and kSortedTracks is rebuilt.
  if (ReorderHistory(state.trackKeys, keys, keepGivenOrder))
    SortTracks(library, state.trackKeys[0], {.rebuild = true});
}

void SetVolumeKeyOrder(LibraryDB& library, std::span<const SortKey> keys, bool keepGivenOrder) {
  SortState& state = library.Sort();
  if (ReorderHistory(state.volumeKeys, keys, keepGivenOrder))
    SortVolumes(library, state.volumeKeys[0], {.rebuild = true});
}

uint32_t TrackKeyRank(const LibraryDB& library, SortKey key) {
  const size_t place = PlaceOf(library.Sort().trackKeys, key);
  return place == 0 ? kKeyNotRanked : static_cast<uint32_t>(place);
}

uint32_t VolumeKeyRank(const LibraryDB& library, SortKey key) {
  const size_t place = PlaceOf(library.Sort().volumeKeys, key);
  return place == 0 ? kKeyNotRanked : static_cast<uint32_t>(place);
}

SortKey EffectiveTrackKey(const LibraryDB& library, uint32_t view) {
  const SortState& state = library.Sort();
  // For kWholeLibrary no key is skipped: the primary key is returned as set.
  if (view == kWholeLibrary) return state.primaryTrackKey;
  return EffectiveKey(library, state.trackKeys, view, true);
}

SortKey EffectiveVolumeKey(const LibraryDB& library, uint32_t view) {
  const SortState& state = library.Sort();
  if (view == kWholeLibrary) return state.primaryVolumeKey;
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
