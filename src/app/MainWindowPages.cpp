// TMainForm: page changes, the refresh of the active page, row counts, menus and toolbar states.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>

#include <cmath>

#include "app/IdleScheduler.h"
#include "app/MainWindow.h"
#include "platform/ui/QtText.h"
#include "views/PlaylistCommands.h"
#include "app/SplashWindow.h"
#include "widgets/ui/ControlUtilities.h"
#include "library/FieldFormats.h"
#include "library/LibraryDB.h"
#include "platform/TraceLogger.h"
#include "playlist/PlaylistDB.h"
#include "playlist/PlaylistSession.h"
#include "playlist/ui/PlaylistPage.h"
#include "views/ColumnLayout.h"
#include "views/FilterController.h"
#include "views/SortCommands.h"
#include "views/ui/ListGrid.h"
#include "views/ui/ListHeader.h"
#include "views/ui/ListModel.h"
#include "views/ui/QtTextMeasurer.h"

namespace sonarium {

// Only marks the active page as stale and wakes the scheduler when one is set. Refresh clears the
// flag again when it runs, so a request made before the scheduler exists is still kept.
void TMainForm::RequestRefresh() {
  refreshRequested_ = true;
  if (scheduler_) scheduler_->Request();
}

// The filter controller holds the request. As in RequestRefresh, the scheduler is only woken, and
// only when it exists.
void TMainForm::RequestFilter() {
  filters_->RequestFilter();
  if (scheduler_) scheduler_->Request();
}

// Setting the index that is already current changes nothing in the tab widget. PageShown is
// therefore called directly, so menus, status and page are brought up to date all the same.
void TMainForm::ShowPage(MainPage page) {
  const int index = static_cast<int>(page);
  if (tabs_->currentIndex() == index)
    PageShown(index);
  else
    tabs_->setCurrentIndex(index);
}

void TMainForm::StepPage(bool forward) {
  // The previous or next page, round the visible ones.
  int index = tabs_->currentIndex();
  // At most one full round. When every other tab is hidden, the loop ends back on the starting
  // index.
  for (int i = 0; i < tabs_->count(); ++i) {
    // Stepping back adds count - 1 so the remainder never goes negative. With 4 tabs, index 0
    // backwards gives (0 + 3) % 4 = 3, and index 3 forwards gives 0.
    index = (index + (forward ? 1 : tabs_->count() - 1)) % tabs_->count();
    if (tabs_->isTabVisible(index)) break;
  }
  ShowPage(static_cast<MainPage>(index));
  // activePage_ is the page PageShown last recorded; only list pages have a grid to take the
  // focus.
  if (IsListPage(activePage_)) Grid(activePage_).setFocus();
}

void TMainForm::PageShown(int tabIndex) {
  // A negative index, as a tab widget reports when it has no current tab, leaves the page and
  // menus as they were.
  if (tabIndex < 0) return;
  activePage_ = static_cast<MainPage>(tabIndex);
  // value() yields null for an index without a page menu item, so such a page only skips the check
  // mark.
  if (QAction* item = pageGroup_->actions().value(tabIndex)) item->setChecked(true);
  UpdateMenusForPage();
  CdPageShown();
  ClearStatus();
  RebuildSortingMenu();
  // The playlist's row count and state are refreshed when its page is shown, ahead of the idle
  // pass.
  if (activePage_ == MainPage::Playlist) {
    SetRowCount(MainPage::Playlist);
    playlistPage_->ShowState();
  }
  // Set directly rather than through RequestRefresh, because the idle pass below runs at once and
  // the scheduler need not be woken.
  refreshRequested_ = true;
  // The page is brought up to date before it is painted.
  RunIdlePass();
}

// Handles visibility only; UpdateCommandStates and UpdateRecordCommandStates decide which visible
// items are enabled. On the CD player page, for example, the CD menu shows and the Edit menu is
// hidden.
void TMainForm::UpdateMenusForPage() {
  using enum MainAction;
  const MainPage page = activePage_;
  const bool tracks = page == MainPage::Tracks, volumes = page == MainPage::Volumes;
  const bool contents = page == MainPage::VolumeContents, playlist = page == MainPage::Playlist;
  // Sorting items are built only for Tracks and Volumes, matching RebuildSortingMenu.
  sortingMenu_->menuAction()->setVisible(tracks || volumes);
  cdMenu_->menuAction()->setVisible(page == MainPage::CdPlayer);
  editMenu_->menuAction()->setVisible(page != MainPage::CdPlayer);
  Action(EditNewTrack)->setVisible(contents);
  for (MainAction edit : {EditModify, EditDelete, EditUndelete})
    Action(edit)->setVisible(volumes || contents);
  Action(EditFind)->setVisible(tracks || volumes);
  Action(EditMakeVolume)->setVisible(playlist);
  Action(EditReindex)->setVisible(volumes);
  Action(EditUnnumberTracks)->setVisible(contents);
  Action(EditRenumberTracks)->setVisible(contents);
  Action(EditUpdateAFLinks)->setVisible(tracks || contents);
  Action(FileSavePlaylist)->setVisible(playlist);
  Action(PopupMoveUp)->setVisible(playlist);
  Action(PopupMoveDown)->setVisible(playlist);
  Action(PopupMoveTop)->setVisible(playlist);
  Action(PopupMoveBottom)->setVisible(playlist);
  // Remove is offered on every page except Volumes.
  Action(PopupRemove)->setVisible(!volumes);
  Action(PopupPlayList)->setVisible(contents || playlist);
}

void TMainForm::RebuildSortingMenu() {
  // Clearing first means each page change gets a menu built only for the page now shown. Other
  // pages are left with an empty menu.
  sortingMenu_->clear();
  if (activePage_ != MainPage::Tracks && activePage_ != MainPage::Volumes) return;
  // The group is parented to the menu. Action groups are exclusive by default, so checking one
  // sort item unchecks the rest.
  auto* group = new QActionGroup(sortingMenu_);
  for (const SortMenuItem& item : SortingMenuItems(*columns_, ToListPage(activePage_))) {
    QAction* action = sortingMenu_->addAction(ToQString(item.caption));
    action->setCheckable(true);
    group->addAction(action);
    const SortKey key = item.key;
    // The key is copied per item, so each action keeps its own key after the loop moves on.
    connect(action, &QAction::triggered, this, [this, key] { ChooseSortItem(key); });
  }
}

// Relies on the menu holding one action per SortingMenuItems entry, in the same order
// RebuildSortingMenu adds them. An index that matches no action leaves every item unchecked.
void TMainForm::CheckSortingItem() {
  if (activePage_ != MainPage::Tracks && activePage_ != MainPage::Volumes) return;
  const auto items = SortingMenuItems(*columns_, ToListPage(activePage_));
  const int checked = CheckedSortItem(items, *library_, ToListPage(activePage_));
  const QList<QAction*> actions = sortingMenu_->actions();
  for (int i = 0; i < actions.size(); ++i) actions[i]->setChecked(i == checked);
}

void TMainForm::UpdateRecentFiles() {
  // The entries from the last call, separator included, are taken off the File menu and deleted
  // before the list is rebuilt.
  for (QAction* action : recentActions_) {
    fileMenu_->removeAction(action);
    delete action;
  }
  recentActions_.clear();
  const bool playlist = activePage_ == MainPage::Playlist;
  // The playlist page lists recent playlists; every other page lists the library's recent files.
  const std::vector<std::string>& items =
      playlist ? session_->RecentPlaylists() : files_->Recent().Items();
  const std::vector<std::string> captions = RecentMenuCaptions(items);
  // The separator is kept in recentActions_ too, so the next call removes it along with the
  // entries.
  if (!captions.empty()) recentActions_.push_back(fileMenu_->addSeparator());
  for (size_t i = 0; i < captions.size(); ++i) {
    QAction* action = fileMenu_->addAction(ToQString(captions[i]));
    // Object names count from 1 (FileRecent1, FileRecent2, ...), while the index passed to
    // OpenRecentEntry counts from 0.
    action->setObjectName(QStringLiteral("FileRecent%1").arg(i + 1));
    const int index = static_cast<int>(i);
    connect(action, &QAction::triggered, this, [this, index] { OpenRecentEntry(index); });
    recentActions_.push_back(action);
  }
  Action(MainAction::FileExportVolumes)->setVisible(activePage_ == MainPage::Volumes);
  exportTracksMenu_->menuAction()->setVisible(activePage_ != MainPage::Volumes &&
                                              IsListPage(activePage_));
  // Save Playlist is enabled only while the playlist has at least one entry.
  Action(MainAction::FileSavePlaylist)->setEnabled(playlist_->Count() > 0);
}

void TMainForm::UpdateCommandStates() {
  using enum MainAction;
  const MainPage page = activePage_;
  const bool filterPage = IsFilterPage(page);
  // Non-list pages count as having no rows, which disables Add in the popup below.
  const uint32_t rows = IsListPage(page) ? Model(page).ListRows() : 0;
  Action(FileSave)->setEnabled(library_->IsModified());
  setWindowModified(library_->IsModified());
  SetToolEnabled(Action(BtnFilters), filterPage);
  SetToolEnabled(Action(BtnAudFilesOnly), filterPage);
  Action(BtnSortAcross)->setEnabled(filterPage);
  SetToolEnabled(Action(BtnPlaylistOnly), filterPage && playlist_->Count() > 0);
  SetToolEnabled(Action(BtnAutoHide), page == MainPage::VolumeContents);
  // True when the filtered view's count differs from the library's. For example, 120 of 500 tracks
  // shown enables Remove Filters on a filter page.
  const bool filtered = library_->ViewTrackCount(kFiltered) != library_->TrackCount();
  Action(BtnRemoveFilters)->setEnabled(filterPage && filtered);
  // Remove Track Filters also needs the filter controller to report dropped volumes.
  Action(BtnRemoveTrackFilters)->setEnabled(filterPage && filtered && filters_->VolumesDropped());
  const bool steps = page == MainPage::VolumeContents && pages_->CanStepVolume();
  Action(BtnPrevVolume)->setEnabled(steps);
  Action(BtnNextVolume)->setEnabled(steps);
  Action(BtnSavePlaylist)->setEnabled(playlist_->IsModified());
  Action(ViewResetWidths)->setEnabled(IsListPage(page));

  const bool canRemove = playlistCommands_->CanRemove();
  // The playlist grid's selection drives the move commands, whatever page is active.
  const uint32_t selected = Grid(MainPage::Playlist).SelectedRow();
  Action(PopupAdd)->setEnabled(rows > 0);
  Action(PopupRemove)->setEnabled(canRemove);
  Action(PopupClear)->setEnabled(playlist_->Count() > 0);
  Action(PopupMoveUp)->setEnabled(playlist_->CanMoveUp(selected));
  Action(PopupMoveTop)->setEnabled(playlist_->CanMoveUp(selected));
  Action(PopupMoveDown)->setEnabled(playlist_->CanMoveDown(selected));
  Action(PopupMoveBottom)->setEnabled(playlist_->CanMoveDown(selected));
  Action(PopupGridLines)->setChecked(IsListPage(page) && Grid(page).showGrid());
  playlistPage_->UpdateButtons(canRemove, playlist_->Count() > 0, playlist_->CanMoveUp(selected),
                               playlist_->CanMoveDown(selected));
  // Record and play command states are derived afresh on every call, after the toolbar and popup
  // states above.
  UpdateRecordCommandStates();
  UpdatePlayCommandStates();
}

void TMainForm::UpdateTitle() {
  // "[*]": the desktop's mark for unsaved changes, shown while the window is marked modified.
  setWindowTitle(ToQString(files_->WindowTitle()) + QStringLiteral("[*]"));
  // Restated after the title is set, so the title's [*] mark follows the library's modified state.
  setWindowModified(library_->IsModified());
  SetFiltersShown(true);
  SONARIUM_TRACE("UpdateTitle");
}

void TMainForm::SetRowCount(MainPage page) {
  if (!IsListPage(page)) return;
  ListModel& model = Model(page);
  ListGrid& grid = Grid(page);
  // The count before syncing, compared below to tell whether the playlist's length changed.
  const uint32_t before = model.ListRows();
  SyncRowCount(model.Context(), ToListPage(page));
  if (page == MainPage::Playlist) {
    // The row-number column fits "99." for 10 to 99 entries; the Start template the last start.
    const uint32_t count = playlist_->Count();
    uint32_t nines = 9;
    while (nines < count && nines < 100000) nines = nines * 10 + 9;
    // Six pixels are added to the text's advance.
    const int width = grid.fontMetrics().horizontalAdvance(QStringLiteral("%1.").arg(nines)) + 6;
    // The header width and column layout are touched only when the width actually changes, since
    // ForceLayout redoes the columns.
    if (grid.verticalHeader()->width() != width) {
      grid.verticalHeader()->setFixedWidth(width);
      model.Columns().ForceLayout();
    }
    const std::string last = FormatDuration(playlist_->StartTime(count), 0, 0);
    const std::string pattern = "77777777:77:77";
    // Takes as many trailing characters of the pattern as the formatted last start has. A
    // 7-character time gives the last 7 characters; anything longer than 14 gives the whole
    // pattern.
    const std::string start =
        pattern.substr(pattern.size() - std::min(last.size(), pattern.size()));
    std::string& current = columns_->table[kColStart].widthTemplate;
    if (current != start) {
      current = start;
      model.Columns().ForceLayout();
    }
    // With the playlist-only filter on, a change in length alters which records pass, so every
    // record is marked again for the next filter run.
    if (filters_->PlaylistOnly() && before != count) {
      filters_->RequestRemarkAll();
      scheduler_->Request();
    }
  }
  grid.ReloadRows();
  // Tracks the lowest free physical memory seen, tracing each new low; a reading of 0 is skipped.
  const uint64_t freeKb = ReadMemoryStatus().availPhysKb;
  if (freeKb != 0 && freeKb < lowestFreeMemoryKb_) {
    lowestFreeMemoryKb_ = freeKb;
    SONARIUM_TRACE("High-water mark");
  }
}

void TMainForm::ReloadListsAfterFilter() {
  // Only the two pages that show the filtered view are recounted.
  SetRowCount(MainPage::Tracks);
  SetRowCount(MainPage::Volumes);
}

void TMainForm::Refresh() {
  // Cleared first, so a request made during this refresh asks for another one.
  refreshRequested_ = false;
  // Updates of the tab widget are turned on once, at the first refresh.
  if (!listsEnabled_) {
    listsEnabled_ = true;
    tabs_->setUpdatesEnabled(true);
  }
  // Whether the playlist tab shows depends on the Hide Playlist setting, the entry count and the
  // active page, through PlaylistTabHidden.
  tabs_->setTabVisible(static_cast<int>(MainPage::Playlist),
                       !PlaylistTabHidden(Action(MainAction::ViewHidePlaylist)->isChecked(),
                                          playlist_->Count(), activePage_));
  if (!IsListPage(activePage_)) return;
  ListGrid& grid = Grid(activePage_);
  // Gives the row to select, derived from the grid's current selection.
  const uint32_t row = pages_->Refresh(activePage_, grid.SelectedRow());
  if (activePage_ == MainPage::VolumeContents) {
    // The contents list is recounted only when another volume is shown or the library's change
    // count has moved since the last count.
    if (library_->ContentsVolume() != contentsShownFor_ ||
        library_->ChangeCount() != contentsChangeCount_) {
      contentsShownFor_ = library_->ContentsVolume();
      contentsChangeCount_ = library_->ChangeCount();
      SetRowCount(MainPage::VolumeContents);
    }
    contentsHeading_->setText(ToQString(pages_->ContentsHeading(kBannerText)));
  }
  // The row is selected first, so the status and command states below are computed from it;
  // repainting comes last.
  grid.SelectRow(row);
  ShowStatus(pages_->Status(activePage_, row));
  LayOutActiveGrid();
  UpdateCommandStates();
  grid.viewport()->update();
  grid.horizontalHeader()->viewport()->update();
}

void TMainForm::LayOutActiveGrid() {
  if (!IsListPage(activePage_)) return;
  ListGrid& grid = Grid(activePage_);
  // Auto-hide is applied to the contents grid before its columns are laid out.
  if (activePage_ == MainPage::VolumeContents) ApplyAutoHide();
  const QtTextMeasurer measurer(grid.font());
  const std::string prefix = WidestPrefix(*library_, measurer);
  ListIndexWidths widths;
  IndexWidths source;
  switch (activePage_) {
    case MainPage::Tracks:
    // Tracks and Volumes take index widths from the filtered view, and the contents page from the
    // whole library's view. The playlist page leaves source unused.
    case MainPage::Volumes: source = library_->View(kFiltered).widths; break;
    case MainPage::VolumeContents: source = library_->View(kWholeLibrary).widths; break;
    default: break;
  }
  if (activePage_ == MainPage::Playlist) {
    // The playlist supplies only the main widths; its alternate widths stay as ListIndexWidths
    // default-constructs them.
    widths.trackNumbers = playlist_->TrackNumberWidth();
    widths.volumeIndex = playlist_->IndexWidth();
  } else {
    widths.trackNumbers = source.trackNumbers;
    widths.volumeIndex = source.volumeIndex;
    widths.altTrackNumbers = source.altTrackNumbers;
    widths.altVolumeIndex = source.altVolumeIndex;
  }
  grid.LayOutColumns(prefix, widths);
}

void TMainForm::ShowStatus(const StatusTexts& texts) {
  statusPanels_[0]->setText(ToQString(texts.row));
  statusPanels_[1]->setText(ToQString(session_->StatusText()));
  const QString counts = ToQString(texts.counts);
  // The counts in the trace say what the user was shown, e.g. after a file was opened.
  if (statusPanels_[2]->text() != counts) SONARIUM_TRACE("ShowStatus: " + texts.counts);
  statusPanels_[2]->setText(counts);
}

void TMainForm::ClearStatus() {
  // Every status panel is emptied, as happens on a page change.
  for (QLabel* panel : statusPanels_) panel->clear();
}

}  // namespace sonarium
