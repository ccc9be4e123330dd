/*
 * Assembles the CD player page for tests with no widgets: PageRig wires a simulated drive, its
 * CDinfo, a library, a socket transport and scripted prompts into a CdPageController and a
 * CdSequencer. FakePageView and FakePageHost keep what they are told in public fields that tests
 * inspect. Time moves only through the ManualClock, which Run and RunUntil advance in steps of
 * 100; each step pumps the transport and then ticks the sequencer. The view's slider callback
 * feeds position changes back into the sequencer as non-user moves. DiscIds reads the ids a table
 * of contents produces on a separate drive.
 */
#pragma once
// The CD player page without widgets: the controller and the sequencer over the simulated drive,
// a library, a view and a main window that record what they are told, scripted message boxes, a
// manual clock and plain sockets (for FakeCddbServer on 127.0.0.1).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cd/CDdevice.h"
#include "cd/CDinfo.h"
#include "cd/CdPageController.h"
#include "cd/CdSequencer.h"
#include "cd/CdTestDrive.h"
#include "cd/CddbTestRig.h"
#include "cd/PosixTransport.h"
#include "cd/SimulatedCdBackend.h"
#include "dialogs/DiscInDrive.h"
#include "library/LibraryDB.h"
#include "platform/TickClock.h"
#include "support/RecordBuilder.h"
#include "support/TestSupport.h"

namespace sonarium::test {

// Each setter overwrites the latest value for its control or field, so a test sees only the last
// state. The exception is time colours, which pile up in timeColours so a blink can be read as a
// sequence.
class FakePageView final : public CdPageView {
 public:
  void SetFieldText(CdField field, std::string_view text) override { fields[field] = text; }
  void SetEnabled(CdControl control, bool on) override { enabled[control] = on; }
  void SetChecked(CdControl control, bool on) override { checked[control] = on; }
  void SetReady(CdControl control, bool on) override { ready[control] = on; }
  void SetCaption(CdControl control, std::string_view text) override { captions[control] = text; }
  void SetHint(CdControl control, std::string_view text) override { hints[control] = text; }
  void SetSiteItems(const std::vector<std::string>& items) override { sites = items; }
  void SetTitleItems(const std::vector<std::string>& items) override { titles = items; }
  void SelectTitle(int index) override { titleIndex = index; }
  void SetSource(int index) override { source = index; }
  void SetCategoryItems(const std::vector<std::string>& items) override { categories = items; }
  void SelectCategory(int index) override { categoryIndex = index; }
  // Only the row count and visibility are kept; the artists flag and the selected row are dropped.
  void RefreshGrid(int rows, bool show, bool artists, int selected) override {
    gridRows = rows;
    gridShown = show;
    (void)artists;
    (void)selected;
  }
  void RepaintTrackNumbers() override {}
  void SetStatus(std::string_view text) override { status = text; }
  void SetStatusColour(Rgb colour) override { statusColour = colour; }
  void SetMainStatus(std::string_view text) override { mainStatus = text; }
  void SetPlayerTexts(std::string_view track, std::string_view time) override {
    playerTrack = track;
    playerTime = time;
  }
  void SetPlayerColours(Rgb track, Rgb time) override {
    (void)track;
    timeColours.push_back(time);
  }
  // As the page's slider does: a change of position is reported back (not as the user's move).
  void SetSlider(int maximum, int position) override {
    sliderMax = maximum;
    // The position is held within 0 and the maximum, and a negative maximum counts as 0:
    // SetSlider(100, 150) stores 100, and SetSlider(-5, 3) stores 0.
    position = std::clamp(position, 0, std::max(maximum, 0));
    const bool moved = position != slider;
    slider = position;
    // The callback fires only when the clamped value differs from the stored one, so setting the
    // same position again does not re-enter the sequencer.
    if (moved && sliderMoved) sliderMoved(position);
  }
  bool IsPageVisible() const override { return visible; }
  bool IsSliderHeld() const override { return sliderHeld; }

  // Uses find rather than operator[], so a control that was never set reads as disabled and no
  // entry is added.
  bool On(CdControl control) const {
    const auto found = enabled.find(control);
    return found != enabled.end() && found->second;
  }
  // A field never set reads as an empty string.
  std::string Field(CdField field) const {
    const auto found = fields.find(field);
    return found == fields.end() ? std::string() : found->second;
  }

  std::map<CdField, std::string> fields;
  std::map<CdControl, bool> enabled, checked, ready;
  std::map<CdControl, std::string> captions, hints;
  std::vector<std::string> sites, titles, categories;
  // -1 means nothing has been selected or set yet.
  int titleIndex = -1, source = -1, categoryIndex = -1;
  int gridRows = 0;
  bool gridShown = false;
  std::string status, mainStatus, playerTrack, playerTime;
  Rgb statusColour;
  std::vector<Rgb> timeColours;
  int sliderMax = 0, slider = 0;
  // Tests flip these to play a hidden page or a mouse holding the slider; the sequencer reads them
  // through IsPageVisible and IsSliderHeld.
  bool visible = true;
  bool sliderHeld = false;
  // PageRig points this at CdSequencer::OnSliderMoved; while it is empty, slider changes go
  // nowhere.
  std::function<void(int)> sliderMoved;
};

// Each volume dialog request is stored with its completion callback, so a test can finish the
// dialog later by calling done itself. Settings and the server list are plain containers that read
// back what was stored.
class FakePageHost final : public CdPageHost {
 public:
  struct Opened {
    DiscInDrive disc;
    uint32_t volumeId = 0;
    std::function<void()> done;
  };
  void OpenVolumeDialog(const DiscInDrive& disc, uint32_t volumeId,
                        std::function<void()> done) override {
    dialogs.push_back({disc, volumeId, std::move(done)});
  }
  void ShowCdPage() override { ++showPage; }
  bool AutoDetectCds() const override { return autoDetect; }
  bool AutoConnect() const override { return autoConnect; }
  // A setting never stored reads as an empty string.
  std::string ReadSetting(std::string_view name) const override {
    const auto found = settings.find(std::string(name));
    return found == settings.end() ? std::string() : found->second;
  }
  void StoreSetting(std::string_view name, std::string_view value) override {
    settings[std::string(name)] = value;
  }
  std::vector<std::string> ReadServerList() const override { return servers; }
  void StoreServerList(const std::vector<std::string>& sites) override { servers = sites; }

  std::vector<Opened> dialogs;
  int showPage = 0;
  // Both options start off; tests turn on autoDetect to let a hidden page watch the drive.
  bool autoDetect = false;
  bool autoConnect = false;
  std::map<std::string, std::string> settings;
  std::vector<std::string> servers;
};

// The ids a disc with this table of contents gets.
inline std::pair<uint32_t, uint32_t> DiscIds(const char* toc) {
  // A separate drive and CDinfo read the disc, so the rig's clock and backend are not touched;
  // first is the media id, second the disc id.
  CdTestDrive drive(MakeToc(toc));
  CDinfo info(drive.device);
  info.ReadDisc();
  return {info.MediaId(), info.DiscId()};
}

// Members are built in declaration order: the clock before the backend and device, the library
// before the controller, and the controller before the sequencer that takes it. Reordering these
// fields would hand constructors references to members not yet built.
struct PageRig {
  TempDir dir;
  // The manual clock starts at 1000 and moves only when a test advances it.
  ManualClock clock{1000};
  SimulatedCdBackend backend{clock};
  CDdevice device{backend, clock};
  CDinfo info{device, CDinfoOptions{"Sonarium", "0.1.0", "test", "For problems, write us", {}, {}}};
  PosixTransport transport;
  ScriptedPrompts prompts;
  LibraryDB library{prompts, clock, dir.Path()};
  FakePageView view;
  FakePageHost host;
  std::map<std::string, std::string> environment;
  CdPageController controller{{device, info, transport, library, prompts, clock, view, host},
                              TestClientOptions(dir)};
  CdSequencer sequencer{{controller, device, info, prompts, clock, view, host}};

  explicit PageRig(const std::string& server = "127.0.0.1:9") {
    // Slider positions the sequencer sets through the view come back to it with false, as moves
    // not made by the user.
    view.sliderMoved = [this](int seconds) { sequencer.OnSliderMoved(seconds, false); };
    info.SetSettingsFile(IniPath(), SettingsFileEncoding::Utf8);
    // The server argument becomes the current-server setting the controller reads from the host.
    host.settings[cd_setting::kCurrentServer] = server;
    host.settings[cd_setting::kEmail] = "jane@example.org";
    // The controller's environment lookups see only the rig's map; any name not in it is absent.
    controller.SetEnvironment([this](const char* name) -> std::optional<std::string> {
      const auto found = environment.find(name);
      if (found == environment.end()) return std::nullopt;
      return found->second;
    });
    // The client's lookup returns nothing for every name, and its internet options are fixed, so
    // the process environment does not reach it.
    controller.Client().SetEnvironment([](const char*) { return std::optional<std::string>(); });
    controller.Client().InternetOptions().automatic = false;
    controller.Client().InternetOptions().http11 = true;
  }
  std::string IniPath() const { return dir.File("cdplayer.ini"); }

  // Creation of the page: the controller, then polling on the simulated drive.
  void Start() {
    controller.Start();
    sequencer.EnablePolling(SimulatedCdBackend::kDriveName);
  }
  // Moves time on in 100 ms ticks, letting the sockets deliver what arrived meanwhile.
  void Run(uint32_t ms) {
    // Counts in steps of 100, so a duration that is not a multiple rounds up: Run(150) advances
    // 200 and ticks twice, and Run(0) does nothing.
    for (uint32_t t = 0; t < ms; t += 100) {
      clock.Advance(100);
      transport.RunOnce(0);
      sequencer.Tick();
    }
  }
  // Ticks until the condition holds (the server answers in real time); false after 10 s.
  bool RunUntil(const std::function<bool()>& done) {
    // The 10 s limit is measured on the real steady clock rather than the manual one, since the
    // server answers in real time. Unlike Run, each step passes 5 instead of 0 to RunOnce.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // A condition that already holds returns true at once, without a tick.
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      clock.Advance(100);
      transport.RunOnce(5);
      sequencer.Tick();
    }
    return true;
  }
  // Titles of all prompts shown so far, in the order they appeared.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> titles;
    for (const ShownPrompt& shown : prompts.Shown()) titles.push_back(shown.title);
    return titles;
  }
  void WriteIni(const std::string& text) const { WriteFileOrDie(IniPath(), text); }
};

}  // namespace sonarium::test
