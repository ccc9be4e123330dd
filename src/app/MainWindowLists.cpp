// TMainForm: what the lists' keys, clicks and gestures do, header sorting and column moves, the
// previous/next volume buttons and the playlist commands.
#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTabWidget>

#include "app/IdleScheduler.h"
#include "platform/ui/QtText.h"
#include "views/ListKeys.h"
#include "app/MainWindow.h"
#include "views/PlaylistCommands.h"
#include "app/WaitCursor.h"
#include "widgets/ui/ControlUtilities.h"
#include "library/LibraryDB.h"
#include "platform/Beeper.h"
#include "platform/Prompts.h"
#include "playlist/PlaylistDB.h"
#include "playlist/PlaylistSession.h"
#include "playlist/ui/PlaylistPage.h"
#include "views/CellText.h"
#include "views/FilterController.h"
#include "views/SortCommands.h"
#include "views/ui/ListGrid.h"
#include "views/ui/ListHeader.h"
#include "views/ui/ListModel.h"
#include "views/ui/QtTextMeasurer.h"

namespace sonarium {
namespace {

bool IsEnter(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

}  // namespace

// Returns true when the key was handled here, and false to leave it to the grid's own handling.
bool TMainForm::ListKeyPressed(MainPage page, QKeyEvent* event) {
  ListGrid& grid = Grid(page);
  // The keypad modifier is dropped, so keypad keys compare like the main keys.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if (IsEnter(event)) {
    const uint32_t row = grid.SelectedRow();
    // A selected row of 0 is treated as none and is not chosen, but the double-click action still
    // runs.
    if (row != 0) RowChosen(page, row);
    RowDoubleClicked(page, row);
    return true;
  }
  if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
    const bool right = event->key() == Qt::Key_Right;
    if (mods & Qt::ControlModifier) {
      // One column sideways.
      QHeaderView* header = grid.horizontalHeader();
      QScrollBar* bar = grid.horizontalScrollBar();
      // The step is the width of the column at the left edge when going right, and of the column
      // before it when going left, with index 0 as the floor. With column 3 at the edge, Right
      // scrolls by column 3's width and Left by column 2's width.
      const int at = header->logicalIndexAt(0);
      const int step = header->sectionSize(std::max(right ? at : at - 1, 0));
      bar->setValue(bar->value() + (right ? step : -step));
    } else {
      // Without Ctrl, Left and Right step between pages.
      StepPage(right);
    }
    return true;
  }
  if (page == MainPage::Playlist && (mods & Qt::AltModifier)) {
    const uint32_t row = grid.SelectedRow();
    // The codes 1 up, 2 down, 3 to top and 4 to bottom are the ones MovePlaylistEntry takes. A key
    // is claimed only when the playlist allows that move for the selected row.
    int how = 0;
    if (event->key() == Qt::Key_Up && playlist_->CanMoveUp(row)) how = 1;
    if (event->key() == Qt::Key_Down && playlist_->CanMoveDown(row)) how = 2;
    if (event->key() == Qt::Key_Home && playlist_->CanMoveUp(row)) how = 3;
    if (event->key() == Qt::Key_End && playlist_->CanMoveDown(row)) how = 4;
    if (how == 0) return false;  // the list's own handling
    MovePlaylistEntry(how);
    return true;
  }
  if (event->key() == Qt::Key_Insert || event->key() == Qt::Key_Delete) {
    const bool insert = event->key() == Qt::Key_Insert;
    switch (page) {
      case MainPage::Volumes:
      case MainPage::VolumeContents: {
        const MainAction add =
            page == MainPage::Volumes ? MainAction::EditNewVolume : MainAction::EditNewTrack;
        if (!insert) {
          DeleteCommand();  // says why when it cannot delete
          break;
        }
        // Insert triggers the page's New command while it is enabled; otherwise it beeps.
        if (Action(add)->isEnabled())
          Action(add)->trigger();
        else
          beeper_->Beep(BeepKind::Exclamation);
        break;
      }
      case MainPage::Playlist:
        if (insert)
          beeper_->Beep(BeepKind::Exclamation);
        else
          RemoveFromPlaylist(grid.SelectedRow());
        break;
      default: beeper_->Beep(BeepKind::Exclamation); break;
    }
    return true;
  }
  // Only plain typed, printable characters go on. ClassifyListKey decides from the page, the text,
  // and whether type-ahead is idle.
  if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const QString text = event->text();
  if (text.isEmpty() || !text.at(0).isPrint()) return false;
  const ListKey key = ClassifyListKey(page, ToUtf8(text), typeAhead_->Idle());
  if (key == ListKey::None) return false;
  ListCommand(page, key, text);
  return true;
}

void TMainForm::ListCommand(MainPage page, ListKey key, const QString& text) {
  switch (key) {
    case ListKey::AddToPlaylist: AddToPlaylist(); break;
    case ListKey::RemoveFromPlaylist:
      RemoveFromPlaylist(Grid(MainPage::Playlist).SelectedRow());
      break;
    case ListKey::ShowContents:
      if (Model(page).ListRows() > 0) ShowPage(MainPage::VolumeContents);
      break;
    case ListKey::Play: PlaySelected(); break;
    case ListKey::UpdateDetails: UpdateDetails(); break;
    case ListKey::MoveToTop: MovePlaylistEntry(3); break;
    case ListKey::MoveToBottom: MovePlaylistEntry(4); break;
    // The gap setting receives the first typed character as a Latin-1 byte.
    case ListKey::GapDigit: playlistPage_->SetGapDigit(text.at(0).toLatin1()); break;
    case ListKey::Search: {
      const uint32_t row = typeAhead_->Search(*library_, page, ToUtf8(text), *beeper_);
      // The search returns 0 when nothing matches; the selection then stays unchanged.
      if (row != 0) {
        Grid(page).SelectRow(row);
        pages_->RowChosen(page, row);
        RequestRefresh();
      }
      break;
    }
    case ListKey::Beep: beeper_->Beep(BeepKind::Exclamation); break;
    case ListKey::None: break;
  }
}

void TMainForm::RowChosen(MainPage page, uint32_t row) {
  pages_->RowChosen(page, row);
  RequestRefresh();
}

// The row is ignored; the action depends only on the page and the current selection.
void TMainForm::RowDoubleClicked(MainPage page, uint32_t) {
  switch (page) {
    case MainPage::Tracks:
    case MainPage::Volumes:
      if (Model(page).ListRows() > 0) ShowPage(MainPage::VolumeContents);
      break;
    case MainPage::VolumeContents:
      // The contents page receives the deferred-refilter flag. The jump that clears filters also
      // resets the flag, then clears and refilters before showing Tracks.
      switch (pages_->ContentsDoubleClick(idle_.deferredRefilter, *prompts_)) {
        case ContentsJump::ShowTracksClearingFilters:
          idle_.deferredRefilter = false;
          filters_->RequestClearAll();
          filters_->RequestFilter();
          ShowPage(MainPage::Tracks);
          break;
        case ContentsJump::ShowTracks: ShowPage(MainPage::Tracks); break;
        case ContentsJump::Stay: break;
      }
      break;
    case MainPage::Playlist: UpdateDetails(); break;
    case MainPage::CdPlayer: break;
  }
}

void TMainForm::ListReleased(MainPage page) {
  // A released empty list can offer the getting-started question or clear the filters, as
  // EmptyListCheck decides for the page.
  switch (pages_->EmptyListCheck(page)) {
    case EmptyListAction::AskGettingStarted: AskGettingStarted(kGettingStartedQuestion); break;
    case EmptyListAction::ClearFilters: ClearAllFilters(); break;
    case EmptyListAction::None: break;
  }
}

bool TMainForm::AskGettingStarted(std::string_view question) {
  // The question leads to New Volume; without that command there is nothing to offer.
  QAction* newVolume = Action(MainAction::EditNewVolume);
  if (!newVolume->isEnabled()) return false;
  if (!prompts_->AskYesNo(kGettingStartedTitle, question)) return false;
  newVolume->trigger();
  return true;
}

// A swipe on Volumes opens the contents whatever its direction. On other pages the row is chosen
// first; a positive dx adds it to the playlist, and zero or negative removes the selected playlist
// row.
void TMainForm::RowSwiped(MainPage page, uint32_t row, int dx) {
  if (page == MainPage::Volumes) {
    ShowPage(MainPage::VolumeContents);
    return;
  }
  pages_->RowChosen(page, row);
  if (dx > 0) {
    AddToPlaylist();
  } else {
    RemoveFromPlaylist(Grid(MainPage::Playlist).SelectedRow());
  }
}

void TMainForm::HeaderSortClicked(MainPage page, int position) {
  // Header sorting applies only to Tracks and Volumes. When HeaderClick reports nothing done, no
  // repaint or refresh happens, and the wait cursor ends with its scope.
  if (page != MainPage::Tracks && page != MainPage::Volumes) return;
  {
    TWaitCursor wait;
    if (!HeaderClick(*library_, *columns_, ToListPage(page), position)) return;
  }
  Model(page).Repaint();
  RequestRefresh();
}

void TMainForm::ChooseSortItem(SortKey key) {
  if (!IsFilterPage(activePage_)) return;
  {
    TWaitCursor wait;
    ChooseSortKey(*library_, ToListPage(activePage_), key);
  }
  Model(activePage_).Repaint();
  RequestRefresh();
}

void TMainForm::SortAcrossCommand() {
  if (!IsFilterPage(activePage_)) return;
  {
    TWaitCursor wait;
    SortAcross(*library_, *columns_, ToListPage(activePage_));
  }
  Model(activePage_).Repaint();
  RequestRefresh();
}

void TMainForm::ColumnDragged(MainPage page, int from, int to) {
  GridColumns& grid = Model(page).Columns();
  // A drag that DragColumn reports as true releases the Auto Hide button. The sorting menu is
  // rebuilt because the column order has changed.
  if (grid.DragColumn(from, to)) SetToolDown(Action(MainAction::BtnAutoHide), false);
  Grid(page).ColumnsChanged();
  RebuildSortingMenu();
  RequestRefresh();
}

void TMainForm::ColumnWidest(MainPage page, int position) {
  int width = 0;
  {
    TWaitCursor wait;
    // Cells are measured in the grid's current font, so the width fits the text as drawn.
    const QtTextMeasurer measurer(Grid(page).font());
    width = WidestCellWidth(Model(page).Context(), ToListPage(page), position, measurer);
  }
  Grid(page).horizontalHeader()->resizeSection(position, width);
  RequestRefresh();
}

void TMainForm::StepVolume(int delta) {
  if (!pages_->CanStepVolume()) return;
  pages_->StepVolume(delta);
  ShowPage(MainPage::VolumeContents);
}

void TMainForm::AddToPlaylist() {
  if (!IsListPage(activePage_)) return;
  const MainPage page = activePage_;
  ListGrid& grid = Grid(page);
  // A snapshot of the page, its selected row and its row count, taken before the playlist changes.
  const ActiveList list{page, grid.SelectedRow(), Model(page).ListRows()};
  const uint32_t count = playlist_->Count();
  const uint32_t row = playlistCommands_->Add(list);
  // An unchanged count means nothing was added, so nothing is refreshed. Otherwise the returned
  // row is selected and chosen when it differs from the old one.
  if (playlist_->Count() == count) return;
  PlaylistChanged();
  if (row != list.row) {
    Grid(page).SelectRow(row);
    pages_->RowChosen(page, row);
  }
}

void TMainForm::RemoveFromPlaylist(uint32_t playlistRowHint) {
  if (!IsListPage(activePage_)) return;
  const MainPage page = activePage_;
  // playlistRowHint goes to the playlist commands along with the snapshot of the active list.
  const ActiveList list{page, Grid(page).SelectedRow(), Model(page).ListRows()};
  const uint32_t count = playlist_->Count();
  const uint32_t row = playlistCommands_->Remove(list, playlistRowHint);
  if (playlist_->Count() == count) return;
  PlaylistChanged();
  Grid(page).SelectRow(row);
  // The returned row is always selected; on pages other than Playlist it is also chosen when it
  // moved.
  if (page != MainPage::Playlist && row != list.row) pages_->RowChosen(page, row);
}

void TMainForm::MovePlaylistEntry(int how) {
  ListGrid& grid = Grid(MainPage::Playlist);
  const uint32_t row = grid.SelectedRow();
  // An unknown code leaves the row where it was, but the playlist is still refreshed and the row
  // selected again.
  uint32_t moved = row;
  switch (how) {
    case 1: moved = playlistCommands_->MoveUp(row); break;
    case 2: moved = playlistCommands_->MoveDown(row); break;
    case 3: moved = playlistCommands_->MoveToTop(row); break;
    case 4: moved = playlistCommands_->MoveToBottom(row); break;
    default: break;
  }
  PlaylistChanged();
  grid.SelectRow(moved);
}

void TMainForm::ClearPlaylist() {
  session_->ClearCommand();
  PlaylistChanged();
}

void TMainForm::PlaylistChanged() {
  SetRowCount(MainPage::Playlist);
  // The check marks of the other lists follow the playlist.
  for (MainPage page : {MainPage::Tracks, MainPage::Volumes, MainPage::VolumeContents})
    Model(page).Repaint();
  playlistPage_->ShowState();
  // Status panel 1 shows the playlist session's status text.
  statusPanels_[1]->setText(ToQString(session_->StatusText()));
  UpdateCommandStates();
  RequestRefresh();
}

// Enter or a double click on the playlist, and the update key, all use the Modify action, so they
// follow its enabled state; a disabled action beeps.
void TMainForm::UpdateDetails() {
  QAction* details = Action(MainAction::EditModify);
  if (!details->isEnabled()) {
    beeper_->Beep(BeepKind::Exclamation);
    return;
  }
  details->trigger();
}

void TMainForm::ContentsHeadingClicked() {
  ShowPage(MainPage::Volumes);
  // The idle pass runs after the page change and before Modify, so Modify acts on the Volumes page
  // as it has just been set up.
  RunIdlePass();
  UpdateDetails();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  // "Hint Popups" off: no tooltips anywhere in the program.
  if (event->type() == QEvent::ToolTip && !Action(MainAction::ViewHints)->isChecked()) return true;
  if (watched == contentsHeading_ && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    ContentsHeadingClicked();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace sonarium
