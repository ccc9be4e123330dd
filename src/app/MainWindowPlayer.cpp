// The main window's play commands: Play Selected (".", the Play Audio File(s) button) and Play
// List hand the linked audio files of the active list to the audio player port.
#include "app/MainWindow.h"
#include "app/WaitCursor.h"
#include "exchange/PlayTracks.h"
#include "exchange/PlayerControl.h"
#include "library/LibraryDB.h"
#include "platform/Beeper.h"
#include "playlist/PlaylistDB.h"
#include "views/ui/ListModel.h"

namespace sonarium {

void TMainForm::PlaySelected() {
  const MainPage page = activePage_;
  const bool listed = IsListPage(page) && Model(page).ListRows() > 0;
  if (!listed) {
    beeper_->Beep(BeepKind::Exclamation);
    return;
  }
  const auto tracks =
      SelectedTracksToPlay(*library_, page, pages_->CurrentVolume(), pages_->CurrentTrack());
  TWaitCursor wait;
  PlayTracks(*library_, tracks, Player(), *beeper_, *prompts_);
}

void TMainForm::PlayList() {
  const auto tracks =
      ListedTracksToPlay(*library_, *playlist_, activePage_, pages_->CurrentVolume());
  TWaitCursor wait;
  PlayTracks(*library_, tracks, Player(), *beeper_, *prompts_);
}

void TMainForm::UpdatePlayCommandStates() {
  using enum MainAction;
  const MainPage page = activePage_;
  const bool listed = IsListPage(page) && Model(page).ListRows() > 0;
  const DVrec* volume = pages_->CurrentVolumeRecord();
  const bool selected = listed && CanPlaySelected(*library_, page, volume, pages_->CurrentTrack());
  const bool list = CanPlayList(*library_, *playlist_, page, volume);
  Action(BtnPlay)->setEnabled(selected);
  Action(PopupPlay)->setEnabled(selected);
  Action(BtnPlayList)->setEnabled(list);
  Action(PopupPlayList)->setEnabled(list);
}

}  // namespace sonarium
