#pragma once
// CdSequencer: the CD player page's heartbeat. The page calls Tick() every 100 ms; the sequencer
// watches the drive for discs arriving and leaving (by polling it: Linux sends no media-change
// message), keeps the player buttons, the play position and the time display current, commits
// typed text after a pause, and drives the lookup of a new disc. It never waits: slow steps are
// spread over ticks on the injected clock. It also carries out the player buttons and the slider.
#include <cstdint>
#include <string>

#include "cd/CdPageView.h"
#include "widgets/ControlRules.h"

namespace sonarium {

class CDdevice;
class CDinfo;
class CdPageController;
class Clock;
class Prompts;

struct CdSequencerParts {
  CdPageController& controller;
  CDdevice& device;
  CDinfo& info;
  Prompts& prompts;
  Clock& clock;
  CdPageView& view;
  CdPageHost& host;
};

class CdSequencer {
 public:
  static constexpr const char* kWaitingForDrive = "Waiting for drive to become available...";

  explicit CdSequencer(const CdSequencerParts& parts);
  CdSequencer(const CdSequencer&) = delete;
  CdSequencer& operator=(const CdSequencer&) = delete;

  // Starts watching the drive: the named drive, or the first one when it is not among 'drives'.
  void EnablePolling(const std::string& drive);
  void DisablePolling() {
    slowInterval_ = 0;
    polling_ = false;
  }
  // The page's 100 ms timer.
  void Tick();
  // The page was shown: the next step refreshes the player buttons; the controller may connect.
  void PageShown();
  // "Refresh (read CD again)": the next step opens the drive again and re-reads the disc.
  void Reopen() { reopen_ = true; }

  // --- The player buttons, the slider and the grid ---
  void OnPlay();
  void OnPause();
  void OnStop();
  void OnEject();
  // The slider moved; byUser for the user's moves (a seek is carried out after the move).
  void OnSliderMoved(int seconds, bool byUser);
  // A press on a track number cell, or Enter in the grid.
  void PlayTrack(int n);
  // A click on a grid row.
  void OnRowClicked(int row);

  int CurrentTrack() const { return currentTrack_; }
  int SliderPosition() const { return sliderPosition_; }
  Rgb TimeColour() const { return shownTimeColour_; }
  const std::string& StatusText() const { return statusText_; }

 private:
  void DiscCheck(uint32_t now);
  void VisibleUpkeep();
  void SlowStep(uint32_t now);
  void ShowPlayerState(bool wasNewDisc, uint32_t now);
  void SetCurrentTrack(int n);
  void ShowPosition(int seconds);
  void SetSlider(int seconds);
  void ShowColours();

  CdPageController& controller_;
  CDdevice& device_;
  CDinfo& info_;
  Prompts& prompts_;
  Clock& clock_;
  CdPageView& view_;
  CdPageHost& host_;

  std::string drive_;
  bool polling_ = false;
  uint32_t slowInterval_ = 0;
  uint32_t lastSlowStep_ = 0;
  uint32_t lastHalfSecond_ = 0;
  uint32_t pollingStart_ = 0;
  uint32_t detectTick_ = 0;
  bool reopen_ = false;
  bool running_ = false;  // a tick is in progress: a box it shows must not start another
  uint32_t knownMediaId_ = 0;
  int lastMode_ = -1;
  int currentTrack_ = 1;
  int previousTrack_ = 1;
  int sliderPosition_ = 0;
  int pausedTrack_ = 0;  // where Pause stopped the player (0: not paused by it)
  int pausedSeconds_ = 0;
  int shownPosition_ = -1;
  uint32_t seekTick_ = 0;
  bool playingTrack_ = false;
  int sharingRetries_ = 0;
  int blinkCounter_ = 0;
  Rgb timeColour_ = cd_colour::kDarkAmber;
  Rgb shownTimeColour_ = cd_colour::kDarkAmber;
  std::string statusText_;
  std::string shownStatus_;
  // The play position read in this step and when.
  bool positionRead_ = false;
  uint32_t positionMs_ = 0;
  uint32_t positionTick_ = 0;
};

}  // namespace sonarium
