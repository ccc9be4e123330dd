// TMainForm: the recent-file entries and the playlist file commands; the list appearance commands.
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QHeaderView>
#include <QMenu>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

#include "app/IdleScheduler.h"
#include "app/MainWindow.h"
#include "widgets/ui/ControlUtilities.h"
#include "library/LibraryDB.h"
#include "playlist/PlaylistDB.h"
#include "playlist/PlaylistSession.h"
#include "playlist/ui/PlaylistPage.h"
#include "views/ColumnLayout.h"
#include "views/ui/FilterPanel.h"
#include "views/ui/ListGrid.h"
#include "views/ui/ListModel.h"

namespace sonarium {
namespace {

// Two fonts alike in what the configuration keeps of a font.
bool SameFace(const QFont& a, const QFont& b) {
  return a.family() == b.family() && a.pointSizeF() == b.pointSizeF() &&
         a.pixelSize() == b.pixelSize() && a.bold() == b.bold() && a.italic() == b.italic();
}

}  // namespace

void TMainForm::OpenRecentEntry(int index) {
  if (activePage_ == MainPage::Playlist) {
    const std::vector<std::string>& recent = session_->RecentPlaylists();
    if (index < 0 || static_cast<size_t>(index) >= recent.size()) return;
    const std::string path = recent[static_cast<size_t>(index)];
    session_->RecallFile(path);
    PlaylistChanged();
    ShowPage(MainPage::Playlist);
    return;
  }
  const std::vector<std::string>& recent = files_->Recent().Items();
  if (index < 0 || static_cast<size_t>(index) >= recent.size()) return;
  const std::string path = recent[static_cast<size_t>(index)];
  files_->OpenRecent(path);
}

void TMainForm::SavePlaylistCommand() {
  session_->SaveCommand();
  PlaylistChanged();
}

void TMainForm::RecallPlaylistCommand() {
  if (session_->RecallCommand()) {
    PlaylistChanged();
    ShowPage(MainPage::Playlist);
  } else {
    PlaylistChanged();
  }
}

void TMainForm::ShowListPopup(QWidget* target, const QPoint& globalPosition) {
  popupTarget_ = target;
  UpdateCommandStates();
  listPopup_->popup(globalPosition);
  for (QAction* action : listPopup_->actions())
    if (action->isVisible() && action->isEnabled() && !action->isSeparator()) {
      listPopup_->setActiveAction(action);
      break;
    }
}

void TMainForm::ChooseFont(QWidget* target) {
  if (target == nullptr) return;
  bool ok = false;
  const QFont font = QFontDialog::getFont(&ok, target->font(), this);
  if (!ok) return;
  target->setFont(font);
  // A list lays its columns out anew for the font; a heading's layout follows its size hint.
  if (auto* grid = qobject_cast<ListGrid*>(target)) grid->FontChanged();
  RequestRefresh();
}

void TMainForm::ChooseTabsFont() {
  bool ok = false;
  const QFont font = QFontDialog::getFont(&ok, tabs_->tabBar()->font(), this);
  if (ok) tabs_->tabBar()->setFont(font);
}

void TMainForm::ChooseBackground(QWidget* target) {
  if (target == nullptr) return;
  QWidget* painted = target;
  if (auto* grid = qobject_cast<ListGrid*>(target)) painted = grid->viewport();
  // The dialog starts at the colour the control paints: base or window colour.
  const QColor colour =
      QColorDialog::getColor(painted->palette().color(painted->backgroundRole()), this);
  if (!colour.isValid()) return;
  QPalette palette = target->palette();
  palette.setColor(QPalette::Base, colour);
  palette.setColor(QPalette::Window, colour);
  target->setPalette(palette);
}

void TMainForm::ToggleGridLines() {
  if (!IsListPage(activePage_)) return;
  ListGrid& grid = Grid(activePage_);
  grid.SetGridLines(!grid.showGrid());
  grid.Model().Columns().ForceLayout();
  RequestRefresh();
}

void TMainForm::ResetColumnWidths() {
  columns_->table.ResetWidths();
  for (GridColumns& page : columns_->pages) {
    page.widths.fill(-1);
    page.ForceLayout();
  }
  RequestRefresh();
}

void TMainForm::ApplyAutoHide() {
  GridColumns& page = columns_->Page(ListPage::VolumeContents);
  const auto before = page.ids;
  const int mainBefore = page.mainCount;
  sonarium::ApplyAutoHide(page, ToolDown(Action(MainAction::BtnAutoHide)),
                          library_->SameArtistAsVolume());
  if (page.ids != before || page.mainCount != mainBefore)
    Grid(MainPage::VolumeContents).ColumnsChanged();
}

void TMainForm::ApplyDialogFont() {
  // "Light Dialog Fonts": the window's own texts (status bar, filter panels, the pages' captions
  // and buttons) are in the desktop's face, bold unless the option is on. The lists and the two
  // headings keep the fonts the user gave them.
  QFont font = QApplication::font();
  font.setBold(!Action(MainAction::ViewLightFonts)->isChecked());
  statusBar()->setFont(font);
  for (int page = 0; page < kListPageCount; ++page) tabs_->widget(page)->setFont(font);
  // The tabs follow unless the user gave them a font of their own ("Tabs Font...").
  if (SameFace(tabs_->tabBar()->font(), dialogFont_)) tabs_->tabBar()->setFont(font);
  dialogFont_ = font;
  trackFilters_->ShowTexts();
  volumeFilters_->ShowTexts();
  ApplyLookToCdPage();
}

QColor TMainForm::EntryBoxColour() const {
  return Action(MainAction::ViewCustomColour)->isChecked()
             ? customEntryColour_
             : QApplication::palette().color(QPalette::Base);
}

void TMainForm::ApplyEntryColour() {
  const QColor colour = EntryBoxColour();
  ApplyEntryColours(trackFilters_, colour);
  ApplyEntryColours(volumeFilters_, colour);
  ApplyEntryColours(&playlistPage_->BottomBar(), colour);
  trackFilters_->ShowTexts();
  volumeFilters_->ShowTexts();
  ApplyLookToCdPage();
}

void TMainForm::ChooseCustomEntryColour() {
  const QColor colour = QColorDialog::getColor(customEntryColour_, this);
  if (colour.isValid()) customEntryColour_ = colour;
  ApplyEntryColour();
}

}  // namespace sonarium
