/*
 * Derives the shown and enabled state of each record command from a RecordCommandFacts snapshot;
 * the popup starts from the Edit menu's states and only changes which items are shown. It also
 * carries out Delete and Undelete of volumes and tracks. The delete commands check that the record
 * exists and refuse with a Data Locked warning while the playlist refers to it. They then ask for
 * confirmation when requested and delete through LibraryDB. Finally they move the PageController
 * selection to a neighbour or to the restored record.
 */
#include "views/RecordCommands.h"

#include <string>

#include "library/LibraryDB.h"
#include "platform/Beeper.h"
#include "platform/Prompts.h"
#include "platform/TraceLogger.h"

namespace sonarium {
namespace {

bool IsRecordPage(MainPage page) {
  return page == MainPage::Volumes || page == MainPage::VolumeContents;
}

}  // namespace

bool CanEditLibrary(bool readOnlyFile, Prompts& prompts) {
  if (!readOnlyFile) return true;
  prompts.Inform(kReadOnlyTitle, kReadOnlyText);
  return false;
}

RecordCommandStates EditMenuStates(const RecordCommandFacts& facts) {
  const MainPage page = facts.page;
  const bool listed = facts.listRows > 0;
  const bool recordPage = IsRecordPage(page);
  RecordCommandStates s;
  // Each state is {shown, enabled}; New Volume and New Track are always shown and enabled.
  s.newVolume = {true, true};
  s.newTrack = {true, true};
  s.makeVolume = {page == MainPage::Playlist, page == MainPage::Playlist && listed};
  s.modify = {true, recordPage && facts.recordSelected};
  // Locked counts only when Modify is enabled, so a locked flag without a selected record on a
  // record page leaves it false.
  s.modifyLocked = s.modify.enabled && facts.recordLocked;
  // Unlike Modify, Remove is disabled for a record the playlist refers to.
  s.remove = {true, recordPage && facts.recordSelected && !facts.recordLocked};
  s.undelete = {true, recordPage && facts.deletedRecord};
  s.reindex = {page == MainPage::Volumes, page == MainPage::Volumes && listed};
  s.renumber = {page == MainPage::VolumeContents, page == MainPage::VolumeContents && listed};
  const bool linksPage = page == MainPage::Tracks || page == MainPage::VolumeContents;
  s.audioLinks = {linksPage, linksPage && listed};
  // An empty list copies its header line, as an export writes its header.
  s.copy = {true, IsListPage(page)};
  // Paste is shown on every page, but is enabled only with clipboard text and never on the
  // Playlist page.
  s.paste = {true, facts.clipboardHasText && page != MainPage::Playlist};
  s.copyLabeler = {facts.labelerAvailable, facts.labelerAvailable && listed};
  // An empty list exports its header; only the CD player has no list to export.
  s.exportList = {true, IsListPage(page)};
  return s;
}

RecordCommandStates PopupStates(const RecordCommandFacts& facts) {
  // The enabled states come unchanged from the Edit menu and only the shown flags are narrowed. On
  // the CD player page this hides New Volume, Copy, Paste and the labeler item.
  RecordCommandStates s = EditMenuStates(facts);
  const MainPage page = facts.page;
  const bool listPage = IsListPage(page);
  const bool recordPage = IsRecordPage(page);
  s.newVolume.shown = listPage;
  s.copy.shown = listPage;
  s.paste.shown = listPage;
  s.copyLabeler.shown = s.copyLabeler.shown && listPage;
  s.newTrack.shown = page == MainPage::VolumeContents;
  s.modify.shown = recordPage;
  s.remove.shown = recordPage;
  s.undelete.shown = recordPage;
  s.audioLinks.shown = false;  // an Edit menu command only
  s.exportList.shown = false;  // a File menu command only
  return s;
}

RecordCommands::RecordCommands(LibraryDB& library, PageController& pages, Prompts& prompts,
                               Beeper& beeper)
    : library_(library), pages_(pages), prompts_(prompts), beeper_(beeper) {}

bool RecordCommands::Confirm(std::string_view what) {
  return prompts_.AskYesNo(kConfirmDeleteTitle,
                           "Are you sure you want to delete the selected " + std::string(what));
}

bool RecordCommands::DeleteVolume(bool confirm) {
  const uint32_t volume = pages_.CurrentVolume();
  const DVrec* record = library_.VolumeById(volume);
  if (record == nullptr) {
    beeper_.Beep(BeepKind::Exclamation);
    return false;
  }
  // The lock check comes before the question, so a locked volume never asks for confirmation.
  if (record->playlistCount != 0) {
    prompts_.Warn(kDataLockedTitle, kDataLockedText);
    return false;
  }
  if (confirm && !Confirm("volume?")) return false;
  // The next volume of the list the user sees, else the one before it.
  const uint32_t position = library_.VolumePosition(volume, kFiltered);
  const DVrec* neighbour = nullptr;
  if (position != 0) {
    neighbour = library_.VolumeAt(position + 1, kFiltered);
    if (neighbour == nullptr && position > 1) neighbour = library_.VolumeAt(position - 1, kFiltered);
  }
  const uint32_t next = neighbour != nullptr ? neighbour->volumeId : 0;
  SONARIUM_TRACE("DeleteVolume: " + std::to_string(volume));
  if (!library_.DeleteVolume(volume, true)) {
    prompts_.Warn(kDataLockedTitle, kDataLockedText);
    return false;
  }
  // Dropping first leaves no track of the deleted volume current; when a neighbour exists, it then
  // becomes the current volume.
  pages_.DropSelection();
  if (next != 0) pages_.SelectVolume(next);
  return true;
}

bool RecordCommands::DeleteTrack(uint32_t selectedRow, bool confirm, uint32_t& rowAfter) {
  // rowAfter starts as the selected row, so every early return leaves the selection where it was.
  rowAfter = selectedRow;
  // The volume is captured before deleting and selected again afterwards, which rebuilds the
  // contents list that the new count is read from.
  const uint32_t volume = library_.ContentsVolume();
  DTrec* track = selectedRow != 0 ? library_.ContentsAt(selectedRow) : nullptr;
  if (track == nullptr) {
    beeper_.Beep(BeepKind::Exclamation);
    return false;
  }
  if (track->playlistCount != 0) {
    prompts_.Warn(kDataLockedTitle, kDataLockedText);
    return false;
  }
  if (confirm && !Confirm("track?")) return false;
  SONARIUM_TRACE("DeleteTrack: row " + std::to_string(selectedRow));
  if (!library_.DeleteTrack(track, true)) {
    prompts_.Warn(kDataLockedTitle, kDataLockedText);
    return false;
  }
  library_.SelectVolume(volume);
  const uint32_t count = library_.ContentsCount();
  // Deleting row 4 of 4 leaves count 3 and selects row 3. Deleting the only row keeps rowAfter at
  // 1 with count 0, so no row is chosen below.
  if (selectedRow > 1 && count < selectedRow) rowAfter = selectedRow - 1;
  pages_.SelectVolume(volume);
  if (rowAfter <= count) pages_.RowChosen(MainPage::VolumeContents, rowAfter);
  return true;
}

bool RecordCommands::UndeleteVolume() {
  if (!library_.HasDeletedVolume()) {
    beeper_.Beep(BeepKind::Exclamation);
    return false;
  }
  const uint32_t volume = library_.UndeleteVolume();
  // Zero from UndeleteVolume means nothing was restored.
  if (volume == 0) return false;
  pages_.DropSelection();
  pages_.SelectVolume(volume);
  return true;
}

bool RecordCommands::UndeleteTrack() {
  if (!library_.HasDeletedTrack()) {
    beeper_.Beep(BeepKind::Exclamation);
    return false;
  }
  DTrec* track = library_.UndeleteTrack();
  if (track == nullptr) return false;
  pages_.SelectTrack(track);
  // SelectTrack makes the track and its volume current; the library's contents list is then
  // pointed at that same volume.
  library_.SelectVolume(track->volumeId);
  return true;
}

}  // namespace sonarium
