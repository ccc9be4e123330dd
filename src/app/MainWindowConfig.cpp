// TMainForm: the user configuration read at start-up and written back at exit.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QScreen>

#include "app/MainWindow.h"
#include "platform/SettingsStore.h"
#include "playlist/PlaylistSession.h"

namespace sonarium {

void TMainForm::LoadConfiguration() {
  customEntryColour_ = QApplication::palette().color(QPalette::Button);
  for (const char* name : {"ViewSplash", "ViewHints", "ViewConfirmDelete", "ViewPrintPreview", "ViewAutoDetect"})
    Action(name)->setChecked(true);
  if (settings_ != nullptr) {
    if (auto mru = settings_->ReadList("LibraryMRU")) files_->Recent().Assign(*mru);
    if (auto mru = settings_->ReadList("PlaylistMRU")) session_->SetRecentPlaylists(*mru);
  }
  idle_.configSaveAllowed = true;
  splashWanted_ = Action("ViewSplash")->isChecked();
}

void TMainForm::SaveConfiguration() {
  if (!idle_.configSaveAllowed || settings_ == nullptr) return;
  settings_->WriteList("LibraryMRU", files_->Recent().Items());
  settings_->WriteList("PlaylistMRU", session_->RecentPlaylists());
}

void TMainForm::ApplyPlacement() {
  // The work area shrunk by a 64th of its width on every side.
  const QScreen* screen = QApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const int margin = area.width() / 64;
  setGeometry(area.adjusted(margin, margin, -margin, -margin));
}

void TMainForm::CapturePlacement() {}

uint8_t TMainForm::StartingViewFromOptions() const {
  if (Action("StartVolumes")->isChecked()) return 1;
  if (Action("StartMostRecent")->isChecked()) return pageAtExit_ == 1 ? 1 : 0;
  return 0;
}

}  // namespace sonarium
