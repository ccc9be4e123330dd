// TMainForm: the recent-file entries and the playlist file commands; the list appearance commands.
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QStatusBar>
#include <QTabWidget>

#include "app/IdleScheduler.h"
#include "app/MainWindow.h"
#include "dialogs/ui/ControlUtilities.h"
#include "library/LibraryDB.h"
#include "playlist/PlaylistDB.h"
#include "playlist/PlaylistSession.h"
#include "playlist/ui/PlaylistPage.h"
#include "views/ColumnLayout.h"
#include "views/ui/FilterPanel.h"
#include "views/ui/ListGrid.h"
#include "views/ui/ListModel.h"

namespace sonarium {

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

void TMainForm::ChooseListFont(ListGrid* grid) {
  if (grid == nullptr) return;
  bool ok = false;
  const QFont font = QFontDialog::getFont(&ok, grid->font(), this);
  if (!ok) return;
  grid->setFont(font);
  grid->FontChanged();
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
  const QColor colour = QColorDialog::getColor(painted->palette().color(QPalette::Base), this);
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
  sonarium::ApplyAutoHide(page, ToolDown(Action("BtnAutoHide")), library_->SameArtistAsVolume());
  if (page.ids != before || page.mainCount != mainBefore) Grid(MainPage::VolumeContents).ColumnsChanged();
}

void TMainForm::ApplyDialogFont() {
  // "Light Dialog Fonts": the window's font is regular instead of bold.
  QFont font = QApplication::font();
  font.setBold(!Action("ViewLightFonts")->isChecked());
  statusBar()->setFont(font);
}

void TMainForm::ApplyEntryColour() {
  const bool custom = Action("ViewCustomColour")->isChecked();
  const QColor colour = custom ? customEntryColour_ : QApplication::palette().color(QPalette::Base);
  ApplyEntryColours(trackFilters_, colour);
  ApplyEntryColours(volumeFilters_, colour);
  ApplyEntryColours(&playlistPage_->BottomBar(), colour);
  trackFilters_->ShowTexts();
  volumeFilters_->ShowTexts();
}

void TMainForm::ChooseCustomEntryColour() {
  const QColor colour = QColorDialog::getColor(customEntryColour_, this);
  if (colour.isValid()) customEntryColour_ = colour;
  ApplyEntryColour();
}

void TMainForm::ShowAbout() {
  QMessageBox::about(this, QStringLiteral("About Sonarium"),
                     QStringLiteral("<b>Sonarium</b><p>Your music collection: %1 volumes, %2 tracks.</p>")
                         .arg(library_->VolumeCount())
                         .arg(library_->TrackCount()));
}

}  // namespace sonarium
