// The main window's side of the audio player bridge: the player itself (found on the session bus
// when first needed), the volume dialog's playlist import, and Update Audio File Links.
#include <QDBusConnection>

#include "app/MainWindow.h"
#include "app/WaitCursor.h"
#include "exchange/AudioFileLinks.h"
#include "exchange/PlayerPlaylist.h"
#include "exchange/PlaylistImport.h"
#include "exchange/ui/DesktopPlayer.h"
#include "library/LibraryDB.h"
#include "platform/Prompts.h"
#include "platform/TraceLogger.h"
#include "playlist/PlaylistDB.h"

namespace sonarium {

PlayerControl& TMainForm::Player() {
  if (player_ == nullptr) {
    if (ownPlayer_ == nullptr)
      ownPlayer_ = std::make_unique<DesktopPlayer>(QDBusConnection::sessionBus());
    player_ = ownPlayer_.get();
  }
  return *player_;
}

PlayerPlaylist& TMainForm::ImportPlayer() {
  if (playerPlaylist_ == nullptr) {
    if (ownPlayer_ == nullptr)
      ownPlayer_ = std::make_unique<DesktopPlayer>(QDBusConnection::sessionBus());
    playerPlaylist_ = &ownPlayer_->Audacious();
  }
  return *playerPlaylist_;
}

bool TMainForm::PlaylistImportAvailable() { return ImportPlayer().IsAvailable(); }

bool TMainForm::PlaylistImportReady() {
  PlayerPlaylist& player = ImportPlayer();
  if (player.IsRunning()) return true;
  const std::string name = player.Name();
  prompts_->Inform(name + " Not Active", "This function needs " + name + " to be running first.");
  return false;
}

void TMainForm::ImportPlayerPlaylistInto(uint32_t volume) {
  if (!CanEdit()) return;
  {
    // Reading the player's playlist is a call per field of every entry. Its boxes get the arrow
    // and are answered during the wait.
    const TWaitCursor wait;
    ImportPlayerPlaylist(*library_, volume, ImportPlayer(), *prompts_);
  }
  idle_.deferredRefilter = true;
}

void TMainForm::UpdateAudioFileLinksCommand() {
  if (!CanEdit()) return;
  std::vector<DTrec*> shown;
  if (activePage_ == MainPage::Tracks) {
    const uint32_t rows = library_->ViewTrackCount(kFiltered);
    shown.reserve(rows);
    for (uint32_t row = 1; row <= rows; ++row) shown.push_back(library_->GetTrack(row, kFiltered));
  } else if (activePage_ == MainPage::VolumeContents && pages_->CurrentVolume() != 0) {
    library_->SelectVolume(pages_->CurrentVolume());
    for (uint32_t position = 1; position <= library_->ContentsCount(); ++position)
      shown.push_back(library_->ContentsAt(position));
  }
  {
    const TWaitCursor wait;
    UpdateAudioFileLinks(*library_, *playlist_, shown);
  }
  RecordsChanged();
  PlaylistChanged();
}

}  // namespace sonarium
