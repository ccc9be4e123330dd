/*
 * Tracks the current volume and current track of the main pages, and turns chosen rows, refreshes
 * and commands into changes of that pair. The two stay in step: selecting a track makes its volume
 * current, selecting a volume drops a track from another volume, and volume number 0 means none.
 * Refresh runs the pending first-track selection and drops deleted records before each page's own
 * refresh returns the row to highlight. The other methods build status and heading texts, step
 * through the filtered volumes and decide what empty lists and double clicks lead to.
 */
#include "views/PageController.h"

#include <cstdio>

#include "library/FieldFormats.h"
#include "library/LibraryDB.h"
#include "platform/Beeper.h"
#include "platform/Prompts.h"
#include "playlist/PlaylistDB.h"

namespace sonarium {
namespace {

std::string Printf(const char* format, auto... values) {
  // snprintf cuts any output longer than the buffer to 127 characters.
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

std::string Hex(uint32_t value) { return Printf("%X", value); }

}  // namespace

PageController::PageController(LibraryDB& library, const PlaylistDB& playlist, Beeper& beeper)
    : library_(library), playlist_(playlist), beeper_(beeper) {}

DVrec* PageController::CurrentVolumeRecord() const {
  return currentVolume_ == 0 ? nullptr : library_.VolumeById(currentVolume_);
}

void PageController::SelectTrack(DTrec* track) {
  currentTrack_.Set(library_, track);
  // A track without a volume (volumeId 0) leaves the current volume as it was.
  if (track != nullptr && track->volumeId != 0) currentVolume_ = track->volumeId;
}

void PageController::SelectVolume(uint32_t volumeNumber) {
  currentVolume_ = volumeNumber;
  const DTrec* track = CurrentTrack();
  // A current track from another volume no longer fits the pair and is dropped.
  if (track != nullptr && track->volumeId != volumeNumber) currentTrack_.Drop();
}

void PageController::DropSelection() {
  currentVolume_ = 0;
  currentTrack_.Drop();
}

void PageController::LibraryOpened() {
  DropSelection();
  // The next Refresh selects the first filtered track.
  firstTrackDue_ = true;
}

void PageController::RowChosen(MainPage page, uint32_t row) {
  switch (page) {
    case MainPage::Tracks:
      if (DTrec* t = library_.GetTrack(row, kFiltered)) SelectTrack(t);
      break;
    case MainPage::Volumes:
      if (DVrec* v = library_.VolumeAt(row, kFiltered)) SelectVolume(v->volumeId);
      break;
    case MainPage::VolumeContents:
      // The contents list must belong to the current volume before a row of it is read.
      EnsureContents();
      if (DTrec* t = library_.ContentsAt(row)) SelectTrack(t);
      break;
    case MainPage::Playlist:
      if (DTrec* t = playlist_.TrackAt(row)) SelectTrack(t);
      break;
    case MainPage::CdPlayer:
      break;
  }
}

void PageController::EnsureContents() {
  // Reloads when the contents show another volume. With no current volume, the call runs every
  // time.
  if (library_.ContentsVolume() != currentVolume_ || currentVolume_ == 0)
    library_.SelectVolume(currentVolume_);
}

uint32_t PageController::Refresh(MainPage page, uint32_t selectedRow) {
  if (firstTrackDue_) {
    firstTrackDue_ = false;
    if (DTrec* first = library_.GetTrack(1, kFiltered)) SelectTrack(first);
  }
  // A volume deleted elsewhere is no longer current.
  if (currentVolume_ != 0 && library_.VolumeById(currentVolume_) == nullptr) currentVolume_ = 0;
  // A current track deleted elsewhere gives way to the Tracks page's first row, not to the first
  // track of its volume.
  const bool trackVanished = CurrentTrack() == nullptr && currentTrack_.Vanished();
  // On Volume Contents, and on Tracks unless the track vanished, a current volume without a track
  // gets its first contents track. Set is used because the volume is already current.
  if ((page == MainPage::VolumeContents || (page == MainPage::Tracks && !trackVanished)) &&
      currentVolume_ != 0 && CurrentTrack() == nullptr) {
    EnsureContents();
    if (DTrec* first = library_.ContentsAt(1)) currentTrack_.Set(library_, first);
  }
  switch (page) {
    case MainPage::Tracks: return RefreshTracks();
    case MainPage::Volumes: return RefreshVolumes();
    case MainPage::VolumeContents: return RefreshContents(selectedRow);
    case MainPage::Playlist: return RefreshPlaylist(selectedRow);
    case MainPage::CdPlayer: return 0;
  }
  return 0;
}

uint32_t PageController::RefreshTracks() {
  const DTrec* track = CurrentTrack();
  uint32_t row = track != nullptr ? library_.TrackPosition(track, kFiltered) : 0;
  // Row 0 means no current track, or one filtered out of kFiltered. The first row is then
  // selected; on an empty list 0 is returned and the selection is kept.
  if (row == 0) {
    DTrec* first = library_.GetTrack(1, kFiltered);
    if (first == nullptr) return 0;
    SelectTrack(first);
    row = 1;
  }
  return row;
}

uint32_t PageController::RefreshVolumes() {
  if (currentVolume_ == 0) {
    // Without a current volume, the track is dropped and the first filtered volume becomes
    // current.
    currentTrack_.Drop();
    if (const DVrec* first = library_.VolumeAt(1, kFiltered)) currentVolume_ = first->volumeId;
  }
  uint32_t row = currentVolume_ != 0 ? library_.VolumePosition(currentVolume_, kFiltered) : 0;
  // A current volume filtered out of the view gives way to the first row; SelectVolume then drops
  // a track from the old volume.
  if (row == 0) {
    const DVrec* first = library_.VolumeAt(1, kFiltered);
    if (first == nullptr) return 0;
    SelectVolume(first->volumeId);
    row = 1;
  }
  return row;
}

uint32_t PageController::RefreshContents(uint32_t selectedRow) {
  EnsureContents();
  const uint32_t count = library_.ContentsCount();
  if (count == 0) return 0;
  // A given row beyond the list counts as none. Example: selectedRow 5 with 3 tracks searches for
  // the current track, and falls back to row 1 when it is not among them.
  uint32_t row = selectedRow <= count ? selectedRow : 0;
  const DTrec* current = CurrentTrack();
  if (row == 0 || library_.ContentsAt(row) != current) {
    for (uint32_t r = 1; r <= count && current != nullptr; ++r) {
      if (library_.ContentsAt(r) == current) {
        row = r;
        break;
      }
    }
  }
  if (row == 0) row = 1;
  // The chosen row's track always becomes current, so the selection follows the contents list.
  SelectTrack(library_.ContentsAt(row));
  return row;
}

uint32_t PageController::RefreshPlaylist(uint32_t selectedRow) {
  const uint32_t count = playlist_.Count();
  if (count == 0) return 0;
  uint32_t row = selectedRow;
  // A row in range is kept even when another entry holds the current track.
  if (row == 0 || row > count) {
    const uint32_t entry = playlist_.FindEntry(CurrentTrack(), 0);
    // Otherwise the current track's entry is used, or the row is clamped: 0 gives 1, and 7 with 4
    // entries gives 4.
    row = entry != 0 ? entry : std::min<uint32_t>(std::max<uint32_t>(selectedRow, 1), count);
  }
  DTrec* track = playlist_.TrackAt(row);
  if (!currentTrack_.Is(track)) SelectTrack(track);
  return row;
}

std::string PageController::LocationText(const DVrec& volume) const {
  const uint32_t format = library_.MediaFormats().PositionOf(volume.mediaFormat);
  // The stored prefix is chosen by the format's position in the MediaFormats pool.
  return library_.StoredPrefix(format) + FormatVolumeIndexNumber(volume.location);
}

StatusTexts PageController::Status(MainPage page, uint32_t row) {
  StatusTexts s;
  switch (page) {
    case MainPage::Tracks: {
      s.counts =
          Printf("Tracks: %u / %u", library_.ViewTrackCount(kFiltered), library_.TrackCount());
      const DTrec* t = library_.GetTrack(row, kFiltered);
      const DVrec* v = t != nullptr ? library_.VolumeById(t->volumeId) : nullptr;
      if (v != nullptr) {
        const std::string category(library_.Categories().TextOf(t->category));
        const std::string number = FormatTrackIndex(t->index);
        // A volume without a location index has no location to show, not "-1".
        if (v->location == 0)
          s.row = category;
        else
          s.row = LocationText(*v) + (number.empty() ? std::string() : "-" + number) + " (" +
                  category + ")";
      }
      break;
    }
    case MainPage::Volumes: {
      s.counts =
          Printf("Volumes: %u / %u", library_.ViewVolumeCount(kFiltered), library_.VolumeCount());
      if (DVrec* v = library_.VolumeAt(row, kFiltered)) {
        s.row = std::string(library_.MediaFormats().TextOf(v->mediaFormat)) + " (" +
                FormatDuration(library_.TotalTimeOf(v), 0, 0) + ")";
        // A media ID of 0 is not shown; any other is added in uppercase hex within brackets.
        if (v->mediaId != 0) s.row += " [" + Hex(v->mediaId) + "]";
      }
      break;
    }
    case MainPage::VolumeContents: {
      EnsureContents();
      if (DVrec* v = CurrentVolumeRecord()) {
        const std::string format(library_.MediaFormats().TextOf(v->mediaFormat));
        const std::string total = FormatDuration(library_.TotalTimeOf(v), 0, 0);
        // Without a format text only the total time is shown. A format whose index text is empty
        // is shown without the location.
        if (format.empty()) {
          s.counts = total;
        } else {
          const std::string index = FormatVolumeIndexNumber(v->location);
          s.counts = (index.empty() ? format : LocationText(*v) + " - " + format) + " (" + total + ")";
        }
        if (v->mediaId != 0) s.counts += " [" + Hex(v->mediaId) + "]";
      }
      if (const DTrec* t = library_.ContentsAt(row))
        s.row = std::string(library_.Categories().TextOf(t->category));
      break;
    }
    case MainPage::Playlist: {
      s.counts = Printf("Tracks: %d", static_cast<int>(playlist_.Count()));
      const DTrec* t = playlist_.TrackAt(row);
      if (t == nullptr) break;
      const std::string category(library_.Categories().TextOf(t->category));
      // Entries with a nonzero RepeatNumber show the time since the previous entry instead of
      // lead-in and tempo.
      if (playlist_.RepeatNumber(row) != 0) {
        const int32_t since = playlist_.TimeSincePrevious(row);
        // The negation runs in 64 bits so that even the most negative int32 value has a positive
        // counterpart.
        const std::string time = since < 0 ? "-" + FormatDuration(static_cast<uint32_t>(-int64_t{since}), 0, 0)
                                           : FormatDuration(static_cast<uint32_t>(since), 0, 0);
        s.row = category + " (" + time + " since previous)";
      } else {
        s.row = category;
        if (t->leadIn != 0) s.row += " (" + FormatDuration(t->leadIn, 1, 0) + ")";
        if (t->bpm != 0) s.row += Printf(", %u bpm", static_cast<unsigned>(t->bpm));
      }
      break;
    }
    case MainPage::CdPlayer:
      break;
  }
  return s;
}

std::string PageController::ContentsHeading(std::string_view banner) const {
  const DVrec* v = CurrentVolumeRecord();
  if (v == nullptr) return std::string(banner);
  return std::string(library_.Artists().TextOf(v->artist)) + ": " +
         std::string(library_.VolumeTitles().TextOf(v->title));
}

bool PageController::CanStepVolume() const { return library_.ViewVolumeCount(kFiltered) > 1; }

void PageController::StepVolume(int delta) {
  const int64_t count = library_.ViewVolumeCount(kFiltered);
  if (count < 1) return;
  const uint32_t current =
      currentVolume_ != 0 ? library_.VolumePosition(currentVolume_, kFiltered) : 0;
  // Position is 0 when no volume is current or the volume is filtered out. A step outside 1..count
  // goes to the other end and beeps. Example: with 5 volumes, current 5 and delta +1 gives 6, so 1
  // and a beep; with none current, -1 gives 5, also beeping.
  int64_t position = int64_t{current} + delta;
  bool wrapped = false;
  if (position < 1) {
    position = count;
    wrapped = true;
  } else if (position > count) {
    position = 1;
    wrapped = true;
  }
  if (wrapped) beeper_.Beep(BeepKind::Default);
  if (const DVrec* v = library_.VolumeAt(static_cast<uint32_t>(position), kFiltered))
    SelectVolume(v->volumeId);
}

EmptyListAction PageController::EmptyListCheck(MainPage page) const {
  // No volumes, or no tracks on any page but Volumes, means the list is empty whatever the filter.
  if (library_.VolumeCount() == 0 || (library_.TrackCount() == 0 && page != MainPage::Volumes))
    return EmptyListAction::AskGettingStarted;
  if ((page == MainPage::Tracks && library_.ViewTrackCount(kFiltered) == 0) ||
      (page == MainPage::Volumes && library_.ViewVolumeCount(kFiltered) == 0))
    return EmptyListAction::ClearFilters;
  return EmptyListAction::None;
}

ContentsJump PageController::ContentsDoubleClick(bool deferredRefilterPending, Prompts& prompts) {
  const DTrec* track = CurrentTrack();
  if (track == nullptr) return ContentsJump::Stay;
  if (deferredRefilterPending) return ContentsJump::ShowTracksClearingFilters;
  if (library_.TrackPosition(track, kFiltered) != 0) return ContentsJump::ShowTracks;
  if (library_.TrackCount() == 0) return ContentsJump::Stay;
  // Only a track hidden by the filter, in a non-empty library, asks whether to clear the filters.
  return prompts.AskYesNo(kTrackFilteredOutTitle, kTrackFilteredOutQuestion)
             ? ContentsJump::ShowTracksClearingFilters
             : ContentsJump::Stay;
}

}  // namespace sonarium
