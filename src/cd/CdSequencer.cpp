/*
 * Drives the CD page from its periodic Tick. On each tick where the drive can be acquired, a disc
 * check compares the current media id with the last known one and resets the controller and disc
 * info on a change. Upkeep then runs while the page is visible, and a slow step runs once its
 * interval has passed. The slow step holds slowInterval_ at 0 while it runs and picks the next
 * interval at its end, so neither re-entry from a shown box nor PlayTrack starts another step.
 * Button, slider and grid callbacks change the track, the slider and the paused place, and the
 * steps then mirror these to the view; setting lastMode_ to -1 makes the next step recompute the
 * Play, Stop and Pause buttons.
 */
#include "cd/CdSequencer.h"

#include <algorithm>
#include <cstdio>

#include "cd/CDdevice.h"
#include "cd/CDinfo.h"
#include "cd/CdPageController.h"
#include "platform/Prompts.h"
#include "platform/TickClock.h"
#include "platform/TraceLogger.h"

namespace sonarium {
namespace {

// A disc detected within this many ms of EnablePolling does not open the page by itself; SlowStep
// compares detectTick_ - pollingStart_ against it.
constexpr uint32_t kAutoDetectGraceMs = 5000;  // discs already in the drive at start-up
// A released slider moves the player only when it lands at least 2 s before or 3 s after the shown
// position: shown 40 and slider 38 gives -2 and seeks, while slider 42 gives +2 and does not.
constexpr int kSeekBackSeconds = 2;
constexpr int kSeekForwardSeconds = 3;

// Formats seconds as MM:SS with at least two digits each: 125 gives "02:05", and minutes are not
// capped, so 6000 gives "100:00".
std::string MinutesSeconds(uint32_t seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%02u:%02u", seconds / 60, seconds % 60);
  return text;
}

bool Playing(CdMode mode) { return mode == CdMode::Play; }
bool PlayingOrPaused(CdMode mode) { return mode == CdMode::Play || mode == CdMode::Pause; }

}  // namespace

CdSequencer::CdSequencer(const CdSequencerParts& parts)
    : controller_(parts.controller),
      device_(parts.device),
      info_(parts.info),
      prompts_(parts.prompts),
      clock_(parts.clock),
      view_(parts.view),
      host_(parts.host) {}

// Only the first call after DisablePolling picks the drive and restarts the step clocks; every
// call sets the slow interval to 100 ms so the next slow step comes soon.
void CdSequencer::EnablePolling(const std::string& drive) {
  if (!polling_) {
    const std::vector<std::string> drives = device_.FindDrives();
    // The named drive is kept when the device lists it, or when no drive was found at all;
    // otherwise the first listed drive is used.
    drive_ = std::find(drives.begin(), drives.end(), drive) != drives.end() || drives.empty()
                 ? drive
                 : drives.front();
    SONARIUM_TRACE("EnablePolling: start timer");
    const uint32_t now = clock_.NowMs();
    // The half-second work, the slow steps and the auto-detect grace period are all measured from
    // this call.
    lastSlowStep_ = lastHalfSecond_ = pollingStart_ = now;
    // Makes the next DiscCheck open the drive and run the full disc reset, even when the media id
    // has not changed.
    reopen_ = true;
    polling_ = true;
  }
  slowInterval_ = 100;
}

void CdSequencer::PageShown() {
  // -1 matches no CdMode, so the next ShowPlayerState enables the player buttons afresh.
  lastMode_ = -1;
  controller_.OnPageShown();
}

void CdSequencer::Tick() {
  // A box shown by a step runs its own event loop, from which the timer can fire again.
  if (running_) return;
  running_ = true;
  const uint32_t now = clock_.NowMs();
  // Unsigned subtraction keeps these interval checks right across the wrap of the 32-bit
  // millisecond clock.
  if (now - lastHalfSecond_ >= 500) {
    lastHalfSecond_ = now;
    controller_.ListArtistsWhenMissing();
  }
  const bool visible = view_.IsPageVisible();
  // The drive is polled only while a disc is known, the page is visible or the host auto-detects
  // CDs; when Acquire fails, the tick does only the half-second work.
  const bool wanted = info_.MediaId() != 0 || visible || host_.AutoDetectCds();
  if (wanted && device_.Acquire()) {
    // due stays false while slowInterval_ is 0, which holds during a SlowStep or PlayTrack and
    // after DisablePolling.
    const bool due = slowInterval_ != 0 && now - lastSlowStep_ >= slowInterval_;
    // While a lookup is busy the disc check is skipped, so a disc change is picked up on a later
    // tick. The check runs before SlowStep so that the step sees the new disc state.
    if (due && !controller_.LookupBusy()) DiscCheck(now);
    if (visible) VisibleUpkeep();
    if (due) SlowStep(now);
    // Release pairs with the successful Acquire above, so the drive is handed back on every tick
    // that took it.
    controller_.EnableFields(true);
    device_.Release();
  }
  running_ = false;
}

void CdSequencer::DiscCheck(uint32_t now) {
  bool reopened = false;
  if (reopen_) {
    reopen_ = false;
    reopened = true;
    // A successful open stores, as the drive setting, the drive name the device reports.
    if (OpenDeviceWithReport(device_, drive_, prompts_))
      host_.StoreSetting(cd_setting::kDrive, device_.Drive());
  }
  // While the drive is busy the status cycles over three checks: retries 0 and 1 show the waiting
  // text, and retry 2 shows "...".
  if (device_.OpenError() == CdError::Busy) {
    statusText_ = sharingRetries_ == 2 ? "..." : kWaitingForDrive;
    sharingRetries_ = (sharingRetries_ + 1) % 3;
  }
  device_.CheckMediaChange();
  // A media id counts only in Play, Stop or Pause mode; any other mode reads as 0, meaning no
  // disc.
  auto mediaId = [this] {
    const uint32_t id = device_.GetMediaId(true);
    const CdMode mode = device_.GetMode();
    return mode == CdMode::Play || mode == CdMode::Stop || mode == CdMode::Pause ? id : 0;
  };
  uint32_t newId = mediaId();
  // The id is unchanged and no reopen was asked for, so nothing is reset.
  if (!reopened && newId == knownMediaId_) return;
  if (newId != knownMediaId_) {
    // On a change the drive is opened again and the id is read afresh, so knownMediaId_ holds the
    // id seen after reopening.
    device_.Open(drive_);
    newId = mediaId();
    char trace[48];
    std::snprintf(trace, sizeof trace, "CD media ID is now 0x%08X", newId);
    SONARIUM_TRACE(trace);
  }
  // Flags a new disc for SlowStep, drops any local lookup and library volume, and saves the old
  // disc's entry before its info is reset.
  controller_.SetNewDisc(true);
  controller_.SetLocalLookup(false);
  controller_.ForgetLibraryVolume();
  // What was typed for the disc that went is part of its entry.
  controller_.CommitTypingPause(now, true);
  controller_.SaveEntry(true);
  info_.ResetMedia();
  controller_.ClearDisplay(true);
  // Disc info is read only when a disc is present; with id 0 it stays reset.
  if (newId != 0) {
    info_.ReadDisc();
    info_.ReloadSection();
  }
  knownMediaId_ = newId;
  // SlowStep uses this time to tell a disc found at start-up from one inserted later.
  detectTick_ = now;
}

void CdSequencer::VisibleUpkeep() {
  controller_.CommitTypingPause(clock_.NowMs(), false);
  controller_.ApplyPendingEmail(false);
  // seekTick_ is set by OnSliderMoved for a user move; the seek is carried out only once the
  // slider is no longer held.
  if (seekTick_ != 0 && !view_.IsSliderHeld()) {
    seekTick_ = 0;
    const int moved = sliderPosition_ - shownPosition_;
    if (moved <= -kSeekBackSeconds || moved >= kSeekForwardSeconds) {
      if (Playing(device_.GetMode())) {
        // The buttons are disabled during the jump, and lastMode_ is reset so that the next step
        // re-enables them from the drive's new mode.
        lastMode_ = -1;
        for (CdControl control : {CdControl::Play, CdControl::Pause, CdControl::Stop})
          view_.SetEnabled(control, false);
        device_.Play(device_.GetCurrentTrack(), sliderPosition_);
      }
      // shownPosition_ follows the slider even when stopped or paused; a move under the thresholds
      // leaves it unchanged.
      shownPosition_ = sliderPosition_;
    }
  }
  // While paused the time blinks over an 8-tick cycle (0.8 s at 100 ms ticks): dark amber from
  // count 1 and light amber from count 4. Leaving pause restores timeColour_ once.
  if (device_.IsOpen() && device_.GetMode() == CdMode::Pause) {
    blinkCounter_ = (blinkCounter_ + 1) % 8;
    if (blinkCounter_ == 1) shownTimeColour_ = cd_colour::kDarkAmber;
    if (blinkCounter_ == 4) shownTimeColour_ = cd_colour::kLightAmber;
    ShowColours();
  } else if (blinkCounter_ != 0) {
    blinkCounter_ = 0;
    shownTimeColour_ = timeColour_;
    ShowColours();
  }
}

// With slowInterval_ at 0 and controller polling suspended, a box opened during the step cannot
// start another step. The next interval defaults to 400 ms, becomes 1000 ms with no request
// running or 200 ms after opening the page, and is aligned to the play position when one was read.
void CdSequencer::SlowStep(uint32_t now) {
  uint32_t next = 400;
  slowInterval_ = 0;
  controller_.SetPollingSuspended(true);
  positionRead_ = false;
  const bool hasDisc = info_.MediaId() != 0;
  // A box of the page may be open (this step runs in its event loop): the lookup waits for it.
  const bool busy = controller_.LookupBusy();
  if (!controller_.RequestRunning()) next = 1000;
  if (!busy) {
    // Access is on while the status reads off line, so access is switched off to match.
    if (controller_.AccessOn() && controller_.StatusText() == CdPageController::kOffLine)
      controller_.SwitchAccess(false);
    if (controller_.NewDisc() && hasDisc) controller_.ClearQueryDone();
  }
  if (!view_.IsPageVisible()) {
    controller_.SaveEntry(false);
    // A new disc opens the page only when auto-detect is on and the disc was detected more than 5
    // s after polling began.
    if (controller_.NewDisc() && hasDisc && detectTick_ - pollingStart_ > kAutoDetectGraceMs &&
        host_.AutoDetectCds()) {
      host_.ShowCdPage();
      next = 200;
    }
  } else {
    // When a lookup is busy the new-disc flag is left set, so the reset below happens on a later
    // step.
    const bool wasNewDisc = controller_.NewDisc() && !busy;
    if (wasNewDisc) {
      controller_.SetNewDisc(false);
      lastMode_ = -1;
      view_.SetEnabled(CdControl::Eject, device_.IsOpen());
      timeColour_ = cd_colour::kDarkAmber;
      // The same disc looked up again (server access switched on) keeps its place.
      if (!PlayingOrPaused(device_.GetMode())) SetSlider(0);
      view_.SetEnabled(CdControl::Slider, false);
      if (!hasDisc) {
        // With no disc, selection, title and player buttons are disabled, and row 1, track 1 and
        // position 0 are shown.
        for (CdControl control : {CdControl::SourceSelect, CdControl::TitleSelect, CdControl::Play,
                                  CdControl::Stop, CdControl::Pause})
          view_.SetEnabled(control, false);
        statusText_ = "No CD present";
        controller_.OnRowSelected(1);
        SetCurrentTrack(1);
        ShowPosition(0);
      } else {
        controller_.CompleteTitleList();
        view_.SetEnabled(CdControl::SourceSelect, true);
        view_.SetEnabled(CdControl::TitleSelect, true);
      }
    }
    if (hasDisc) ShowPlayerState(wasNewDisc, now);
    // The status line is only sent to the view when its text has changed.
    if (statusText_ != shownStatus_) {
      shownStatus_ = statusText_;
      view_.SetMainStatus(statusText_);
    }
    controller_.UpdateAddButton();
    controller_.UpdateSubmitButton();
    if (hasDisc) {
      // A new disc starts the server request when access is on; otherwise a library that changed
      // since the lookup, with a volume present, triggers a local lookup.
      if (wasNewDisc && controller_.AccessOn()) {
        controller_.NextRequest();
      } else if (controller_.LibraryChangedSinceLookup() &&
                 controller_.Source() == CdSource::Library &&
                 controller_.LibraryVolume() != nullptr) {
        controller_.SetLocalLookup(true);
      }
    }
    if (controller_.LocalLookup() && !busy) controller_.RunLocalLookup();
  }
  // A request that cannot connect is given up by the server client on its own clock.
  if (positionRead_) next = 1010 - ((now - positionTick_) + positionMs_) % 1000;
  slowInterval_ = next;
  controller_.SetPollingSuspended(false);
  // Deferred access clicks run only after polling has resumed and the next interval is set.
  controller_.RunDeferredAccessClick();
  lastSlowStep_ = now;
}

void CdSequencer::ShowPlayerState(bool wasNewDisc, uint32_t now) {
  const CdMode mode = device_.GetMode();
  const bool tracks = info_.TrackCount() > 0;
  if (wasNewDisc) {
    // The disc's total time is shown once, on the step that handles the new disc.
    statusText_ = "Total CD time = " + MinutesSeconds(info_.PlayingSeconds());
    // Without server access, a disc with a known length is looked up locally and the grid is
    // refreshed.
    if (!controller_.AccessOn() && info_.PlayingSeconds() != 0) controller_.SetLocalLookup(true);
    if (!controller_.AccessOn()) controller_.RefreshGrid();
  }
  // Button states are recomputed only when the mode changes or lastMode_ was reset to -1.
  if (static_cast<int>(mode) != lastMode_) {
    view_.SetEnabled(CdControl::Play, tracks && (mode == CdMode::Pause || mode == CdMode::Stop));
    view_.SetEnabled(CdControl::Stop, tracks && PlayingOrPaused(mode));
    view_.SetEnabled(CdControl::Pause, tracks && Playing(mode));
    lastMode_ = static_cast<int>(mode);
    timeColour_ = PlayingOrPaused(mode) ? cd_colour::kLightAmber : cd_colour::kDarkAmber;
  }
  // This is skipped while PlayTrack runs, so the track and slider it sets are not overwritten.
  if (!playingTrack_) {
    if (PlayingOrPaused(mode)) SetCurrentTrack(device_.GetCurrentTrack());
    // The position is not read while a seek is pending, so the slider the user holds is not moved.
    if (seekTick_ == 0 && Playing(mode)) {
      positionMs_ = device_.GetTrackTime();
      positionTick_ = now;
      positionRead_ = true;
      // Rounds to the nearest second: 12499 ms gives 12 and 12500 gives 13. The time turns dark
      // red when the position went backwards and light amber when it advanced or is 0.
      const int s = static_cast<int>((positionMs_ + 500) / 1000);
      if (s == 0 || shownPosition_ < s)
        timeColour_ = cd_colour::kLightAmber;
      else if (shownPosition_ > s)
        timeColour_ = cd_colour::kDarkRed;
      if (s != sliderPosition_) SetSlider(s);
      if (s != shownPosition_) ShowPosition(s);
    }
  }
  // During a blink the blink owns the colour; a changed colour is shown once the blink has ended.
  if (blinkCounter_ == 0 && !(timeColour_ == shownTimeColour_)) {
    shownTimeColour_ = timeColour_;
    ShowColours();
  }
}

void CdSequencer::ShowColours() {
  // The track number is lime while the time is light amber, and green otherwise.
  view_.SetPlayerColours(
      shownTimeColour_ == cd_colour::kLightAmber ? cd_colour::kLime : cd_colour::kGreen,
      shownTimeColour_);
}

void CdSequencer::ShowPosition(int seconds) {
  shownPosition_ = seconds;
  view_.SetPlayerTexts(std::to_string(currentTrack_),
                       MinutesSeconds(static_cast<uint32_t>(seconds)));
}

void CdSequencer::SetSlider(int seconds) {
  sliderPosition_ = seconds;
  view_.SetSlider(static_cast<int>(info_.TrackSeconds(currentTrack_)), seconds);
}

// A new track repaints the grid's track numbers and drops a pending seek, whose position belonged
// to the old track.
void CdSequencer::SetCurrentTrack(int n) {
  currentTrack_ = n;
  if (n != previousTrack_) {
    previousTrack_ = n;
    view_.RepaintTrackNumbers();
    seekTick_ = 0;
  }
  // The track hints name the track only when a disc with tracks is known; otherwise generic hints
  // are shown.
  const bool tracks = info_.MediaId() != 0 && info_.TrackCount() > 0;
  view_.SetEnabled(CdControl::Slider, tracks);
  if (tracks) {
    std::string hint = "Track " + std::to_string(n);
    if (!info_.TrackTitle(n).empty()) hint += " - " + info_.TrackTitle(n);
    view_.SetHint(CdControl::PlayerTrack, hint);
    view_.SetHint(CdControl::PlayerTime, hint);
  } else {
    view_.SetHint(CdControl::PlayerTrack, "Displays currently playing track number");
    view_.SetHint(CdControl::PlayerTime, "Displays currently playing track number and time");
  }
  // The slider range becomes the new track's length, while the slider keeps its current position.
  view_.SetSlider(static_cast<int>(info_.TrackSeconds(n)), sliderPosition_);
}

void CdSequencer::OnSliderMoved(int seconds, bool byUser) {
  sliderPosition_ = seconds;
  // While a step runs the slider is being reset; a stale position would flash up.
  if (slowInterval_ != 0 || seconds == 0)
    view_.SetPlayerTexts(std::to_string(currentTrack_),
                         MinutesSeconds(static_cast<uint32_t>(seconds)));
  if (byUser) {
    // Marks a pending seek, which VisibleUpkeep carries out once the slider is released.
    seekTick_ = clock_.NowMs();
    pausedTrack_ = 0;  // the user chose another place
  }
}

void CdSequencer::OnPlay() {
  lastMode_ = -1;
  view_.SetEnabled(CdControl::Play, false);
  if (device_.GetMode() == CdMode::Pause && pausedTrack_ != 0) {
    // Where it paused: the track and slider may have been reset meanwhile (a lookup resets the
    // display), the place on the disc was not.
    SetCurrentTrack(pausedTrack_);
    SetSlider(pausedSeconds_);
  }
  // Plays from the current track and slider position; for a stopped player that is where the user
  // left the row or slider.
  device_.Play(currentTrack_, sliderPosition_);
}

void CdSequencer::OnPause() {
  lastMode_ = -1;
  view_.SetEnabled(CdControl::Pause, false);
  // Pausing records the place for OnPlay; Pause on a paused or stopped player acts as Play.
  if (Playing(device_.GetMode())) {
    pausedTrack_ = currentTrack_;
    pausedSeconds_ = sliderPosition_;
    device_.Pause(currentTrack_, sliderPosition_);
  } else {
    OnPlay();
  }
}

void CdSequencer::OnStop() {
  lastMode_ = -1;
  view_.SetEnabled(CdControl::Stop, false);
  view_.SetEnabled(CdControl::Pause, false);
  device_.Stop(currentTrack_, sliderPosition_);
  // After stopping, both the slider and the time display return to 0.
  SetSlider(0);
  ShowPosition(0);
}

void CdSequencer::OnEject() {
  // Eject is disabled during LoadEject and enabled again afterwards, whatever the outcome.
  view_.SetReady(CdControl::AddCd, false);
  lastMode_ = -1;
  for (CdControl control :
       {CdControl::Play, CdControl::Pause, CdControl::Stop, CdControl::Eject, CdControl::Submit})
    view_.SetEnabled(control, false);
  device_.LoadEject();
  view_.SetEnabled(CdControl::Eject, true);
}

void CdSequencer::PlayTrack(int n) {
  // playingTrack_ and a zero slowInterval_ keep steps from reading the drive during the change.
  // Asking for the track already playing does not restart it.
  playingTrack_ = true;
  const uint32_t interval = slowInterval_;
  slowInterval_ = 0;
  if (!(n == currentTrack_ && Playing(device_.GetMode()))) {
    SetSlider(0);
    SetCurrentTrack(n);
    device_.Play(n, 0);
  }
  // Polling is resumed only when it was on at entry, so PlayTrack after DisablePolling leaves it
  // off.
  if (interval != 0) {
    // Give the drive half a second to start before the next step asks it.
    slowInterval_ = 500;
    lastSlowStep_ = clock_.NowMs();
  }
  playingTrack_ = false;
}

void CdSequencer::OnRowClicked(int row) {
  controller_.OnRowSelected(row);
  // While playing, a click only selects the row; otherwise the player moves to that track at
  // position 0 and forgets its paused place.
  if (!Playing(device_.GetMode())) {
    pausedTrack_ = 0;  // the user chose another track
    SetSlider(0);
    SetCurrentTrack(row);
    ShowPosition(0);
  }
}

}  // namespace sonarium
