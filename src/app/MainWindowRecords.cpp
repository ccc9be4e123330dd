// TMainForm: the record commands of the Edit menu and the lists' popup, and the two detail dialogs
// they open (created once and reused).
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTimer>

#include <optional>
#include <string>

#include "app/IdleScheduler.h"
#include "app/MainWindow.h"
#include "app/SonariumApplication.h"
#include "app/WaitCursor.h"
#include "dialogs/ui/TNewTrackDialog.h"
#include "dialogs/ui/TNewVolumeDialog.h"
#include "dialogs/ui/TResequenceDlg.h"
#include "library/LibraryDB.h"
#include "library/Reindex.h"
#include "platform/Beeper.h"
#include "platform/Prompts.h"
#include "platform/TraceLogger.h"
#include "playlist/PlaylistDB.h"
#include "playlist/PlaylistSession.h"
#include "printing/CdLabel.h"
#include "views/FilterController.h"
#include "views/RecordCommands.h"
#include "views/ui/ListGrid.h"
#include "views/ui/ListModel.h"

namespace sonarium {
namespace {

// Delay in milliseconds between a completed delete and its confirming beep.
constexpr int kDeleteBeepMs = 200;

// The first line of the playlist heading: the title of a volume made from the playlist.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find_first_of("\r\n")); }

// Each record command's item in the Edit menu and in the lists' popup, and the rule that decides
// its state; an item whose command is not built yet keeps its place but stays disabled.
struct RecordActionRow {
  MainAction edit;
  MainAction popup;
  // The member of RecordCommandStates that decides this row's items. Renumber and Unnumber share
  // one, as do the four copy commands.
  CommandState RecordCommandStates::*state;
  // When false, the items keep their visibility but stay disabled; every row in the table below
  // has it true.
  bool built;
};
// UpdateRecordCommandStates applies each row to both the Edit menu item and the popup item.
constexpr RecordActionRow kRecordActions[] = {
    {MainAction::EditNewVolume, MainAction::PopupNewVolume, &RecordCommandStates::newVolume, true},
    {MainAction::EditNewTrack, MainAction::PopupNewTrack, &RecordCommandStates::newTrack, true},
    {MainAction::EditMakeVolume, MainAction::PopupMakeVolume, &RecordCommandStates::makeVolume,
     true},
    {MainAction::EditModify, MainAction::PopupModify, &RecordCommandStates::modify, true},
    {MainAction::EditDelete, MainAction::PopupDelete, &RecordCommandStates::remove, true},
    {MainAction::EditUndelete, MainAction::PopupUndelete, &RecordCommandStates::undelete, true},
    {MainAction::EditReindex, MainAction::PopupReindex, &RecordCommandStates::reindex, true},
    {MainAction::EditRenumberTracks, MainAction::PopupRenumberTracks,
     &RecordCommandStates::renumber, true},
    {MainAction::EditUnnumberTracks, MainAction::PopupUnnumberTracks,
     &RecordCommandStates::renumber, true},
    {MainAction::EditCopyMainAsNormalText, MainAction::PopupCopyMainAsNormalText,
     &RecordCommandStates::copy, true},
    {MainAction::EditCopyMainAsSpreadsheet, MainAction::PopupCopyMainAsSpreadsheet,
     &RecordCommandStates::copy, true},
    {MainAction::EditCopyAsNormalText, MainAction::PopupCopyAsNormalText,
     &RecordCommandStates::copy, true},
    {MainAction::EditCopyAsSpreadsheet, MainAction::PopupCopyAsSpreadsheet,
     &RecordCommandStates::copy, true},
    {MainAction::EditPaste, MainAction::PopupPaste, &RecordCommandStates::paste, true},
    {MainAction::EditCopyCDLabeler, MainAction::PopupCopyCDLabeler,
     &RecordCommandStates::copyLabeler, true},
};

}  // namespace

void TMainForm::CreateRecordDialogs() {
  // The record commands and the three dialogs are built once. The dialogs and the timer are
  // children of the window, which deletes them.
  records_ = std::make_unique<RecordCommands>(*library_, *pages_, *prompts_, *beeper_);
  volumeDialog_ = new TNewVolumeDialog(*library_, *playlist_, *prompts_, *clock_, this);
  trackDialog_ = new TNewTrackDialog(*library_, *prompts_, *beeper_, *clock_, this);
  resequenceDialog_ = new TResequenceDlg(this);
  deleteBeep_ = new QTimer(this);
  // Single shot, so each start gives one beep. DeleteCommand stops it before deleting, so deletes
  // in quick succession beep once, after the last.
  deleteBeep_->setSingleShot(true);
  deleteBeep_->setInterval(kDeleteBeepMs);
  // Each completed delete is confirmed audibly, a moment after the list has changed.
  connect(deleteBeep_, &QTimer::timeout, this, [this] { beeper_->Beep(BeepKind::Information); });
}

// A read-only file refuses edits, with the prompt CanEditLibrary gives.
bool TMainForm::CanEdit() { return CanEditLibrary(files_->ReadOnlyFile(), *prompts_); }

void TMainForm::RecordsChanged() {
  // New pool entries start unselected: every field is read again by the next filter run.
  filters_->RequestRemarkAll();
  RequestFilter();
  RequestRefresh();
}

void TMainForm::NewVolumeCommand() {
  if (!CanEdit()) return;
  SONARIUM_TRACE("EditNewVolumeClick: entry");
  EditVolume(false, false, std::string(), pages_->CurrentVolume());
  // Marked again after the dialog, so records it stored are read by the next filter run.
  filters_->RequestRemarkAll();
  SONARIUM_TRACE("EditNewVolumeClick: exit");
}

void TMainForm::NewTrackCommand(bool automatic) {
  if (!CanEdit()) return;
  // With no volume a track has nowhere to go, so the volume dialog opens instead, with no current
  // volume.
  if (library_->VolumeCount() == 0) {
    EditVolume(false, false, std::string(), 0);
    return;
  }
  EditTrack(false, automatic);
}

void TMainForm::MakeVolumeCommand() {
  if (!CanEdit()) return;
  // The title is preset from the playlist heading, so the Volumes page is not forced. An empty
  // heading shows the Volumes page, as a manual new volume does.
  EditVolume(true, false, FirstLine(session_->Heading()), 0);
}

void TMainForm::ModifyCommand() {
  // Refused before the dialog opens: its edits could not be kept.
  if (!CanEdit()) return;
  // The item's state, set by UpdateRecordCommandStates, is checked again, so a call that arrives
  // while it is disabled beeps instead.
  if (!Action(MainAction::EditModify)->isEnabled()) {
    beeper_->Beep(BeepKind::Exclamation);
    return;
  }
  if (activePage_ == MainPage::Volumes)
    EditVolume(false, true, std::string(), pages_->CurrentVolume());
  else if (activePage_ == MainPage::VolumeContents)
    EditTrack(true, false);
}

void TMainForm::EditVolume(bool fromPlaylist, bool modify, const std::string& title,
                           uint32_t volume, const DiscInDrive* disc) {
  VolumeDialogRequest request;
  request.source = fromPlaylist ? VolumeSource::Playlist : VolumeSource::Manual;
  request.modify = modify;
  request.presetTitle = title;
  request.volumeNumber = volume;
  // A disc overrides the playlist or manual source.
  if (disc != nullptr) {
    request.source = VolumeSource::Disc;
    request.disc = *disc;
  }
  // The player-playlist import is offered only for a new, manually entered volume, and only when
  // the import is available.
  request.winampAvailable =
      !modify && request.source == VolumeSource::Manual && PlaylistImportAvailable();
  // Called when the dialog asks, not now, so the player's state is read at that moment.
  request.importReady = [this] { return PlaylistImportReady(); };
  // With no preset title, the Volumes page is shown before the dialog.
  RunVolumeDialog(request, title.empty());
}

void TMainForm::RunVolumeDialog(const VolumeDialogRequest& request, bool volumesPage) {
  // Guards against re-entry; Done resets the flag on every return below, early or not.
  if (editingRecord_) return;
  editingRecord_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{editingRecord_};
  if (volumesPage) ShowPage(MainPage::Volumes);
  const uint32_t volumesBefore = library_->VolumeCount();
  // An invalid QColor is passed when the custom colour is off.
  volumeDialog_->SetEntryColour(Action(MainAction::ViewCustomColour)->isChecked()
                                    ? customEntryColour_
                                    : QColor());
  // Editing rights are checked again after the dialog and before anything is stored.
  if (!volumeDialog_->Execute(request) || !CanEdit()) return;
  uint32_t stored = 0;
  {
    const TWaitCursor wait;
    stored = volumeDialog_->AddVolume(files_->LegacyFile());
  }
  // A stored id of 0 means nothing was stored; only a stored volume replaces the selection.
  if (stored != 0) {
    pages_->DropSelection();
    pages_->SelectVolume(stored);
  }
  // The import goes only into the volume just stored.
  if (stored != 0 && volumeDialog_->WinampImport()) ImportPlayerPlaylistInto(stored);
  RecordsChanged();
  const bool fromDisc = request.source == VolumeSource::Disc;
  // Stops when nothing was stored, or when a manual or playlist volume did not raise the count, as
  // when a volume was modified. A disc volume always continues.
  if (stored == 0 || (!fromDisc && library_->VolumeCount() <= volumesBefore)) return;
  // A volume without tracks: New Track follows once this command is over.
  if (const DVrec* added = library_->VolumeById(stored); added != nullptr && added->firstTrack == nullptr)
    QTimer::singleShot(0, this, [this] { RunReported([this] { NewTrackCommand(true); }); });
  ShowPage(MainPage::VolumeContents);
  // The eject waits for the idle pass, when the dialog has let go of the drive.
  if (fromDisc && volumeDialog_->AutoEject()) {
    idle_.pendingFocus = IdlePass::kEjectDisc;
    scheduler_->Request();
  }
}

void TMainForm::EditTrack(bool modify, bool automatic) {
  const uint32_t volume = pages_->CurrentVolume();
  // A current volume is required. The flag is set only after this check, so an early return leaves
  // it untouched.
  if (editingRecord_ || volume == 0) return;
  editingRecord_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{editingRecord_};
  TrackEntryRequest request;
  request.volume = volume;
  request.track = pages_->CurrentTrack();
  request.modify = modify;
  request.legacy = files_->LegacyFile();
  request.canEditLibrary = [this] { return CanEdit(); };
  const TrackEntryResult result = trackDialog_->Execute(request);
  // Only a dialog that stored at least one track moves the selection to the last one stored and
  // schedules a refilter.
  if (result.stored > 0 && result.lastTrack != nullptr) {
    pages_->SelectTrack(result.lastTrack);
    library_->SelectVolume(volume);
    idle_.deferredRefilter = true;
    RecordsChanged();
  }
  const DVrec* record = library_->VolumeById(volume);
  // An automatic New Track that leaves the volume still empty, for example a cancelled one,
  // returns to the Volumes page.
  if (automatic && record != nullptr && record->firstTrack == nullptr) ShowPage(MainPage::Volumes);
}

void TMainForm::DeleteCommand() {
  if (!CanEdit()) return;
  const bool confirm = Action(MainAction::ViewConfirmDelete)->isChecked();
  deleteBeep_->stop();
  bool deleted = false;
  if (activePage_ == MainPage::Volumes) {
    const TWaitCursor wait;
    deleted = records_->DeleteVolume(confirm);
  } else if (activePage_ == MainPage::VolumeContents) {
    uint32_t row = 0;
    {
      const TWaitCursor wait;
      // row receives the row to select after the delete, used once the list is recounted.
      deleted = records_->DeleteTrack(Grid(MainPage::VolumeContents).SelectedRow(), confirm, row);
    }
    if (deleted) {
      SetRowCount(MainPage::VolumeContents);
      Grid(MainPage::VolumeContents).SelectRow(row);
      idle_.deferredRefilter = true;
    }
  } else {
    // Other pages have nothing to delete.
    beeper_->Beep(BeepKind::Exclamation);
  }
  if (!deleted) return;
  RecordsChanged();
  deleteBeep_->start();
}

void TMainForm::UndeleteCommand() {
  if (!CanEdit()) return;
  bool restored = false;
  {
    const TWaitCursor wait;
    if (activePage_ == MainPage::Volumes) restored = records_->UndeleteVolume();
    else if (activePage_ == MainPage::VolumeContents) restored = records_->UndeleteTrack();
  }
  if (!restored) return;
  // Only the contents list is recounted directly; the other lists follow the filter run that
  // RecordsChanged requests.
  if (activePage_ == MainPage::VolumeContents) {
    SetRowCount(MainPage::VolumeContents);
    idle_.deferredRefilter = true;
  }
  RecordsChanged();
}

void TMainForm::ReindexCommand() {
  if (!CanEdit()) return;
  // No value means the dialog was cancelled.
  const std::optional<uint32_t> start = resequenceDialog_->Execute();
  if (!start) return;
  std::optional<std::string> error;
  {
    const TWaitCursor wait;
    error = ReindexVolumes(*library_, *start);
  }
  // Nothing was changed when the numbers ran out.
  if (error) {
    prompts_->Warn("Re-index Volumes", *error);
    return;
  }
  RecordsChanged();
}

void TMainForm::RenumberCommand(bool sequentially) {
  if (!CanEdit()) return;
  const uint32_t volume = library_->ContentsVolume();
  // With no contents volume, there is nothing to renumber.
  if (volume == 0) return;
  {
    const TWaitCursor wait;
    if (sequentially) RenumberTracks(*library_, volume);
    else UnnumberTracks(*library_, volume);
  }
  SetRowCount(MainPage::VolumeContents);
  idle_.deferredRefilter = true;
  RecordsChanged();
}

void TMainForm::UpdateRecordCommandStates() {
  using enum MainAction;
  RecordCommandFacts facts;
  facts.page = activePage_;
  facts.listRows = IsListPage(activePage_) ? Model(activePage_).ListRows() : 0;
  if (activePage_ == MainPage::Volumes) {
    const DVrec* volume = pages_->CurrentVolumeRecord();
    facts.recordSelected = volume != nullptr && Grid(activePage_).SelectedRow() != 0;
    // A record the playlist refers to counts as locked.
    facts.recordLocked = volume != nullptr && volume->playlistCount != 0;
    facts.deletedRecord = library_->HasDeletedVolume();
  } else if (activePage_ == MainPage::VolumeContents) {
    const uint32_t row = Grid(activePage_).SelectedRow();
    // Rows count from 1; row 0 means nothing is selected.
    const DTrec* track = row != 0 ? library_->ContentsAt(row) : nullptr;
    facts.recordSelected = track != nullptr;
    facts.recordLocked = track != nullptr && track->playlistCount != 0;
    facts.deletedRecord = library_->HasDeletedTrack();
  }
  const QMimeData* clipboard = QApplication::clipboard()->mimeData();
  facts.clipboardHasText = clipboard != nullptr && clipboard->hasText();
  facts.labelerAvailable = !ConfiguredLabelerCommand().empty();

  // Visibility follows the state alone; enabling also needs the command built.
  const auto apply = [this](MainAction action, CommandState state, bool built = true) {
    Action(action)->setVisible(state.shown);
    Action(action)->setEnabled(state.enabled && built);
  };
  // The Edit menu and the popup each get their own states from the same facts.
  const RecordCommandStates edit = EditMenuStates(facts);
  const RecordCommandStates popup = PopupStates(facts);
  for (const RecordActionRow& row : kRecordActions) {
    apply(row.edit, edit.*row.state, row.built);
    apply(row.popup, popup.*row.state, row.built);
  }
  // The Renumber submenus show and hide together with their items.
  editRenumber_->menuAction()->setVisible(edit.renumber.shown);
  popupRenumber_->menuAction()->setVisible(popup.renumber.shown);
  apply(EditNewVolumeFromFolder, edit.newVolume);
  apply(EditUpdateAFLinks, edit.audioLinks);
  // Printing with the labeler needs what copying for it needs.
  apply(FileCdLabeler, edit.copyLabeler);
  for (MainAction command :
       {FileExportVolumes, FileExportCsv, FileExportDeckmate, FileExportSetcrafter})
    Action(command)->setEnabled(edit.exportList.enabled);
  // A record the playlist refers to can be looked at, not changed: the item says so.
  Action(EditModify)->setData(edit.modifyLocked ? 1 : 0);
}

}  // namespace sonarium
