/*
 * ApplyFilter rebuilds one view's track and volume lists in three passes. First, volumes are
 * tested on their own fields. Then tracks are tested, and each passing track in a passing volume
 * is listed and marks that volume. Last, volumes are listed and their viewFlags bit is set or
 * cleared. SetFilter copies FilterRanges into the view and then calls ApplyFilter. Only view
 * kFiltered is re-sorted afterwards.
 */
#include "views/LibraryFilter.h"

#include <span>
#include <vector>

#include "library/LibraryDB.h"
#include "views/LibrarySort.h"

namespace sonarium {
namespace {

// A pool's selection under one mask, read once per run so that the record passes cost one byte
// lookup per field; a complete selection costs nothing at all.
class PoolSelection {
 public:
  // Complete means every entry is in the set and the empty TextRef is selected too; otherwise one
  // byte per ref up to RefLimit is stored.
  PoolSelection(const StringList& pool, uint8_t mask) : pool_(pool), mask_(mask) {
    const uint32_t set = SetOf(mask);
    all_ = pool.Count(set) == pool.Count() && pool.IsSelectedRef(TextRef{}, mask);
    if (all_) return;
    selected_.resize(pool.RefLimit());
    for (uint32_t id = 0; id < selected_.size(); ++id)
      selected_[id] = pool.IsSelectedRef(TextRef{id}, mask) ? 1 : 0;
  }
  bool All() const { return all_; }
  bool Test(TextRef ref) const {
    if (all_) return true;
    // A ref at or beyond the table size falls back to the pool's own query.
    return ref.id < selected_.size() ? selected_[ref.id] != 0 : pool_.IsSelectedRef(ref, mask_);
  }

 private:
  // Turns a one-bit mask into its 1-based set number: mask 1 gives 1, 4 gives 3, 8 gives 4; it is
  // the inverse of maskOf in ApplyFilter.
  static uint32_t SetOf(uint8_t mask) {
    uint32_t set = 1;
    while (mask > 1) {
      mask >>= 1;
      ++set;
    }
    return set;
  }
  const StringList& pool_;
  uint8_t mask_;
  bool all_ = false;
  std::vector<uint8_t> selected_;
};

// Both ends are inclusive; from above to matches nothing.
bool InRange(uint32_t value, uint16_t from, uint16_t to) { return value >= from && value <= to; }

struct VolumeTests {
  PoolSelection format, category, title, notes, artist;
  // Format, title and notes use the view's mask m; category and artist use mv.
  VolumeTests(LibraryDB& db, uint8_t m, uint8_t mv)
      : format(db.MediaFormats(), m), category(db.Categories(), mv), title(db.VolumeTitles(), m),
        notes(db.VolumeNotes(), m), artist(db.Artists(), mv) {}
};

bool VolumePasses(LibraryDB& db, DVrec& v, const LibraryView& view, const VolumeTests& tests) {
  // The switches are 0 or 1, so these tests ask for at least one playlist entry or one file track
  // only when a switch is on.
  if (v.playlistCount < view.playlistOnly || v.fileTrackCount < view.audioOnly) return false;
  // The derived year and category count as the volume's own once known; asking for them here
  // makes the result independent of whether anything asked before.
  if (!InRange(db.YearOf(&v), view.volumeYearFrom, view.volumeYearTo)) return false;
  // The index is the location divided by 10; for example, location 1234 reads as 123.
  if (!InRange(v.location / 10, view.indexFrom, view.indexTo)) return false;
  return tests.format.Test(v.mediaFormat) && tests.category.Test(db.CategoryOf(&v)) &&
         tests.title.Test(v.title) && tests.notes.Test(v.notes) && tests.artist.Test(v.artist);
}

struct TrackTests {
  PoolSelection category, composer, artist, title, notes;
  TrackTests(LibraryDB& db, uint8_t m)
      : category(db.Categories(), m), composer(db.Composers(), m), artist(db.Artists(), m),
        title(db.TrackTitles(), m), notes(db.TrackNotes(), m) {}
};

bool TrackPasses(const DTrec& t, const LibraryView& view, const TrackTests& tests) {
  if (t.playlistCount < view.playlistOnly) return false;
  // With Audio Only on, a track needs a file name.
  if (view.audioOnly != 0 && !t.fileName) return false;
  if (!InRange(t.time, view.timeFrom, view.timeTo) || !InRange(t.year, view.yearFrom, view.yearTo) ||
      !InRange(t.bpm, view.tempoFrom, view.tempoTo))
    return false;
  return tests.category.Test(t.category) && tests.composer.Test(t.composer) &&
         tests.artist.Test(t.artist) && tests.title.Test(t.title) && tests.notes.Test(t.notes);
}

}  // namespace

bool SetFilter(LibraryDB& library, uint32_t view, const FilterRanges& r) {
  // The whole-library view and numbers beyond kViewCount are refused, and nothing is written.
  if (view == kWholeLibrary || view > LibraryDB::kViewCount) return false;
  LibraryView& v = library.View(view);
  v.timeFrom = r.timeFrom;
  v.timeTo = r.timeTo;
  v.yearFrom = r.yearFrom;
  v.yearTo = r.yearTo;
  v.volumeYearFrom = r.volumeYearFrom;
  v.volumeYearTo = r.volumeYearTo;
  v.tempoFrom = r.tempoFrom;
  v.tempoTo = r.tempoTo;
  v.indexFrom = r.indexFrom;
  v.indexTo = r.indexTo;
  v.playlistOnly = r.playlistOnly ? 1 : 0;
  v.audioOnly = r.audioOnly ? 1 : 0;
  return ApplyFilter(library, view);
}

bool ApplyFilter(LibraryDB& library, uint32_t viewNumber) {
  if (viewNumber == kWholeLibrary || viewNumber > LibraryDB::kViewCount) return false;
  LibraryView& view = library.View(viewNumber);
  // Set 1 gives mask 1, and set 4 gives mask 8.
  auto maskOf = [](uint32_t set) { return static_cast<uint8_t>(1u << (set - 1)); };
  const uint8_t m = maskOf(viewNumber);
  // View 1 tests volume artists and categories against set 4: the Volumes page's fields, kept
  // apart from the Tracks page's in the pools both share.
  const uint8_t mv = viewNumber == kFiltered ? maskOf(kVolumeFields) : m;
  view.tracks.clear();
  view.volumes.clear();
  view.widths = IndexWidths{};

  const std::span<DVrec* const> volumes = library.VolumeTable();  // in volume order
  // Indexed by volume number; volumes above kMaxVolumeNumber keep state 0 and are never listed.
  std::vector<uint8_t> volumeState(LibraryDB::kMaxVolumeNumber + 1, 0);  // 1 passed, 2 listed
  constexpr uint8_t kPassed = 1, kListed = 2;
  {
    // Scoped so the volume selections are freed before the track selections are built.
    const VolumeTests tests(library, m, mv);
    for (DVrec* v : volumes)
      if (v->volumeId <= LibraryDB::kMaxVolumeNumber && VolumePasses(library, *v, view, tests))
        volumeState[v->volumeId] = kPassed;
  }

  bool someTrackFailed = false;
  {
    const TrackTests tests(library, m);
    const std::span<DTrec* const> tracks(library.TrackTable(), library.TrackCount());
    view.tracks.reserve(tracks.size());
    for (DTrec* t : tracks) {
      if (!TrackPasses(*t, view, tests)) {
        someTrackFailed = true;
        continue;
      }
      // A track whose volume number is out of range is counted under volume 0.
      const uint32_t number = t->volumeId <= LibraryDB::kMaxVolumeNumber ? t->volumeId : 0;
      // A passing track in a failed volume is skipped without counting as failed.
      if (volumeState[number] == 0) continue;
      volumeState[number] = kListed;
      view.tracks.push_back(t);
      MeasureTrackIndex(t->index, view.widths.trackNumbers);
    }
  }

  bool dropped = false;
  view.volumes.reserve(volumes.size());
  for (DVrec* v : volumes) {
    const uint8_t state = v->volumeId <= LibraryDB::kMaxVolumeNumber ? volumeState[v->volumeId] : 0;
    // While every track passes, a volume that passed is listed even without tracks. Once any track
    // fails, a passing volume needs a listed track; otherwise it is dropped and reported.
    const bool listed = state == kListed || (state == kPassed && !someTrackFailed);
    if (state == kPassed && !listed) dropped = true;
    if (listed) {
      view.volumes.push_back(v);
      MeasureVolumeIndex(v->location, view.widths.volumeIndex);
      // Each view owns one bit of viewFlags, so other views' marks are kept.
      v->viewFlags |= m;
    } else {
      v->viewFlags &= static_cast<uint8_t>(~m);
    }
  }

  if (viewNumber == kFiltered) {
    // Volumes are sorted before tracks, and only for view kFiltered.
    SortVolumes(library, library.Sort().primaryVolumeKey, {.rebuild = true});
    SortTracks(library, library.Sort().primaryTrackKey, {.rebuild = true});
  }
  return dropped;
}

}  // namespace sonarium
