// The CD player page and the library: the disc's volume (looked up again only when the library
// changed), filling the entry from it, and adding or updating it through the volume dialog.
#include <algorithm>

#include "cd/CDdevice.h"
#include "cd/CDinfo.h"
#include "cd/CdPageController.h"
#include "cd/DiscInDriveOf.h"
#include "cd/XmcdText.h"
#include "dialogs/DiscInDrive.h"
#include "library/LibraryDB.h"
#include "platform/AsciiText.h"
#include "platform/Prompts.h"
#include "platform/TraceLogger.h"

namespace sonarium {

// Returns the library's volume for the disc in the drive, cached. The lookup runs again only when
// the cache was never filled or the library's change count has moved since the last lookup. A
// media id of 0 gives null without asking the library, and that null is cached like a found
// volume.
DVrec* CdPageController::LibraryVolume() {
  const uint32_t changes = library_.ChangeCount();
  if (!cacheValid_ || changes != cacheChangeCount_) {
    libraryVolume_ =
        info_.MediaId() != 0 ? library_.FindVolumeByIds(info_.MediaId(), info_.DiscId()) : nullptr;
    cacheChangeCount_ = changes;
    cacheValid_ = true;
  }
  return libraryVolume_;
}

bool CdPageController::LibraryChangedSinceLookup() const {
  // Measured against what the fields show: the volume's own cache is brought up to date by every
  // step (the Add/Update caption), which would hide the change from the step that shows it.
  return !cacheValid_ || library_.ChangeCount() != filledChangeCount_;
}

bool CdPageController::FillFromLibrary() {
  SONARIUM_TRACE("FetchFromLibrary");
  DVrec* volume = LibraryVolume();
  if (volume == nullptr) return false;
  // Taken before the fields are filled, so that LibraryChangedSinceLookup reports false until the
  // library changes again after this fill.
  filledChangeCount_ = library_.ChangeCount();
  info_.ResetEntry();
  sVolumeRec record;
  library_.ReadVolume(volume, record);
  // A year of 0 is shown and stored as an empty text rather than "0".
  const std::string year = record.year != 0 ? std::to_string(record.year) : std::string();
  const std::string notes = UnescapeXmcd(record.notes);
  view_.SetFieldText(CdField::Genre, record.category);
  view_.SetFieldText(CdField::Year, year);
  view_.SetFieldText(CdField::Artist, record.artist);
  view_.SetFieldText(CdField::Title, record.title);
  view_.SetFieldText(CdField::DiscNotes, notes);
  // The server's category that the library's category text names, else "Misc".
  const std::string lowerCategory = ascii::ToLower(record.category);
  std::string category = "Misc";
  int index = -1;
  // The loop does not stop at a match, so the last category item whose lower-case text occurs in
  // the record's category wins. With items "Blues" and "Rock" and a record category "Blues Rock",
  // index ends at 1 and category is "Rock".
  for (size_t i = 0; i < categoryItems_.size(); ++i) {
    if (lowerCategory.find(ascii::ToLower(categoryItems_[i])) != std::string::npos) {
      index = static_cast<int>(i);
      category = categoryItems_[i];
    }
  }
  // No item matched: select the last item that equals "misc" in any letter case. If there is none,
  // index stays -1 and the list selects nothing, while the entry's category is still "Misc".
  if (index < 0) {
    for (size_t i = 0; i < categoryItems_.size(); ++i)
      if (ascii::ToLower(categoryItems_[i]) == "misc") index = static_cast<int>(i);
  }
  view_.SelectCategory(index);
  info_.SetCategory(category);
  info_.SetGenre(record.category);
  info_.SetYear(year);
  info_.SetArtist(record.artist);
  info_.SetTitle(record.title);
  info_.SetExtendedData(notes);

  std::vector<sTrackRec> tracks;
  for (const DTrec* track = volume->firstTrack; track != nullptr; track = track->nextInVolume) {
    tracks.emplace_back();
    library_.ReadTrack(track, tracks.back());
  }
  // Stable sort by the raw index, so records with equal index keep the order of the volume's track
  // chain.
  std::stable_sort(tracks.begin(), tracks.end(),
                   [](const sTrackRec& a, const sTrackRec& b) { return a.index < b.index; });
  for (const sTrackRec& track : tracks) {
    // The track number is bits 2 to 15 of the record's index. For example, an index of 20 gives 20
    // >> 2 = 5, which is track 5.
    const int n = static_cast<int>((track.index >> 2) & 0x3FFF);
    // Numbers outside 1..TrackCount are dropped. A track that already has a title keeps it, so
    // among records with the same number the one sorted first fills it.
    if (n < 1 || n > info_.TrackCount() || !info_.TrackTitle(n).empty()) continue;
    info_.SetTrackTitle(n,
                        track.subtitle.empty() ? track.title : track.title + ": " + track.subtitle);
    info_.SetTrackArtist(n, track.artist);
    info_.SetTrackExtra(n, UnescapeXmcd(track.notes));
  }
  RefreshGrid();
  return true;
}

// The button stays enabled while the entry is incomplete; readiness only changes how its caption
// is shown. The caption is "Update" only when there are tracks and the library already has this
// disc.
void CdPageController::UpdateAddButton() {
  const bool tracks = HasTracks();
  addReady_ = info_.ValidateEntry({.allowMissingDiscTexts = true});
  view_.SetEnabled(CdControl::AddCd, tracks && !dialogOpen_);
  view_.SetReady(CdControl::AddCd, addReady_);
  view_.SetCaption(CdControl::AddCd, tracks && LibraryVolume() != nullptr ? "Update" : "Add");
}

void CdPageController::OnAddCdClicked() {
  // Disabled while the click is handled. The last line re-enables it by the same rule
  // UpdateAddButton uses.
  view_.SetEnabled(CdControl::AddCd, false);
  addReady_ = info_.ValidateEntry({.allowMissingDiscTexts = true});
  const bool present = info_.MediaId() != 0;
  if (addReady_ && present) {
    AddToLibrary();
  } else if (!present) {
    prompts_.Warn("Nothing to Add!", "No CD detected.");
  } else if (!HasTracks()) {
    prompts_.Warn("Nothing to Add!", "CD contains no audio tracks.");
  } else if (info_.Title().empty() && LibraryVolume() == nullptr) {
    if (prompts_.AskYesNo("New CD Entry",
                          "Would you like to create a new entry using the \"Add New CD\" dialog?"))
      AddToLibrary();
  } else {
    prompts_.Warn("Incomplete CD Data", std::string("Check for one or more blank Track Title ") +
                                            (info_.IsVariousArtists() ? "or Track Artist " : "") +
                                            "entries.");
  }
  // If AddToLibrary opened the dialog, dialogOpen_ keeps the button disabled until the dialog's
  // done callback runs UpdateAddButton.
  view_.SetEnabled(CdControl::AddCd, HasTracks() && !dialogOpen_);
}

void CdPageController::AddToLibrary() {
  // The entry is saved before the dialog is opened on the disc.
  SaveEntry(true);
  SONARIUM_TRACE("DoAddCDdialog");
  // The dialog reads the drive's disc; the player leaves the drive alone until it is closed.
  if (!device_.Acquire()) return;
  // Set only after the drive was acquired. If acquiring fails, nothing opens and the button's
  // state is left to the caller.
  dialogOpen_ = true;
  DVrec* volume = LibraryVolume();
  // A volume id of 0 asks the dialog to add a new volume, otherwise to update that one. The
  // callback may run before OpenVolumeDialog returns, so dialogOpen_ must already be set here.
  host_.OpenVolumeDialog(DiscInDriveOf(info_), volume != nullptr ? volume->volumeId : 0, [this] {
    dialogOpen_ = false;
    device_.Release();
    UpdateAddButton();
  });
}

}  // namespace sonarium
