// The CD player page's sequencer on a manual clock: discs arriving and leaving, the player buttons,
// the time display, pause blinking, seeking, the end of the disc, a held or busy drive, the hidden
// page, the typing pause, and the entry saved before a disc goes.
#include <gtest/gtest.h>

#include <filesystem>

#include "cd/CdPageRig.h"
#include "cd/CdPlayerIni.h"

namespace sonarium::test {
namespace {

// Two tracks of 1:40 and 1:30 (frames at 75 per second).
constexpr const char* kShortDisc = "1 2 14400 150 7650";

struct PlayerRig : PageRig {
  PlayerRig() {
    prompts.Answer(PromptAnswer::No);  // no server for discs not known locally
  }
  bool Enabled(CdControl control) const { return view.On(control); }
  std::string Buttons() const {
    std::string text;
    text += Enabled(CdControl::Play) ? "P" : "-";
    text += Enabled(CdControl::Pause) ? "A" : "-";
    text += Enabled(CdControl::Stop) ? "S" : "-";
    return text;
  }
};

TEST(CdSequencer, InsertPlayPauseStopEject) {
  PlayerRig rig;
  rig.Start();
  rig.Run(1500);
  EXPECT_EQ(rig.view.mainStatus, "No CD present");
  EXPECT_EQ(rig.Buttons(), "---");

  rig.backend.InsertDisc(MakeToc(kShortDisc));
  rig.Run(1500);
  EXPECT_EQ(rig.view.mainStatus, "Total CD time = 03:10");
  EXPECT_EQ(rig.Buttons(), "P--");
  EXPECT_EQ(rig.view.gridRows, 2);
  EXPECT_TRUE(rig.view.On(CdControl::DiscFields));

  rig.sequencer.OnPlay();
  rig.Run(3000);
  EXPECT_EQ(rig.Buttons(), "-AS");
  EXPECT_EQ(rig.view.playerTrack, "1");
  EXPECT_GE(rig.view.playerTime, "00:02");
  EXPECT_EQ(rig.sequencer.TimeColour(), cd_colour::kLightAmber);

  rig.sequencer.OnStop();
  rig.Run(1000);
  EXPECT_EQ(rig.Buttons(), "P--");
  EXPECT_EQ(rig.view.slider, 0);
  EXPECT_EQ(rig.view.playerTime, "00:00");
  rig.sequencer.OnRowClicked(2);
  EXPECT_EQ(rig.view.playerTrack + " " + rig.view.playerTime, "2 00:00");
  EXPECT_EQ(rig.sequencer.TimeColour(), cd_colour::kDarkAmber);

  rig.sequencer.OnEject();
  EXPECT_TRUE(rig.backend.TrayOpen());
  rig.Run(1500);
  EXPECT_EQ(rig.view.mainStatus, "No CD present");
  EXPECT_EQ(rig.Buttons(), "---");
  EXPECT_TRUE(rig.view.On(CdControl::Eject));
  EXPECT_EQ(rig.info.MediaId(), 0u);
  EXPECT_EQ(rig.view.playerTrack + " " + rig.view.playerTime, "1 00:00");
}

TEST(CdSequencer, PausedTimeBlinksThreeTenthsDarkAndHalfASecondLight) {
  PlayerRig rig;
  rig.backend.InsertDisc(MakeToc(kShortDisc));
  rig.Start();
  rig.Run(1500);
  rig.sequencer.OnPlay();
  rig.Run(2000);
  rig.sequencer.OnPause();
  rig.Run(1000);
  EXPECT_EQ(rig.Buttons(), "P-S");
  std::string pattern;
  for (int i = 0; i < 16; ++i) {
    rig.Run(100);
    pattern += rig.view.timeColours.back() == cd_colour::kDarkAmber ? 'd' : 'L';
  }
  // Dark for three ticks, light for five: whichever phase the test started in.
  EXPECT_NE((pattern + pattern).find("dddLLLLLdddLLLLL"), std::string::npos) << pattern;
  rig.sequencer.OnPlay();
  rig.Run(1200);
  EXPECT_EQ(rig.view.timeColours.back(), cd_colour::kLightAmber);
}

TEST(CdSequencer, SeekingNeedsTwoSecondsBackOrThreeForward) {
  struct Case {
    int moveBy;
    bool seeks;
  };
  const Case cases[] = {{+2, false}, {+3, true}, {-1, false}, {-2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moveBy);
    PlayerRig rig;
    rig.backend.InsertDisc(MakeToc(kShortDisc));
    rig.Start();
    rig.Run(1500);
    rig.sequencer.OnPlay();
    rig.Run(10000);
    const uint32_t playFrom = rig.backend.PlayFrom();
    const int shown = rig.sequencer.SliderPosition();
    rig.view.sliderHeld = true;
    rig.sequencer.OnSliderMoved(shown + c.moveBy, true);
    rig.Run(100);
    EXPECT_EQ(rig.backend.PlayFrom(), playFrom);  // nothing while the mouse holds it
    rig.view.sliderHeld = false;
    rig.Run(100);
    if (c.seeks)
      EXPECT_EQ(rig.backend.PlayFrom(), 150u + static_cast<uint32_t>((shown + c.moveBy) * 75));
    else
      EXPECT_EQ(rig.backend.PlayFrom(), playFrom);
  }
}

TEST(CdSequencer, EndOfDiscStopsThePlayer) {
  PlayerRig rig;
  rig.backend.InsertDisc(MakeToc(kShortDisc));
  rig.Start();
  rig.Run(1500);
  rig.sequencer.PlayTrack(2);
  EXPECT_EQ(rig.sequencer.CurrentTrack(), 2);
  rig.Run(80000);
  EXPECT_EQ(rig.view.playerTrack, "2");
  EXPECT_EQ(rig.Buttons(), "-AS");
  rig.Run(15000);
  EXPECT_EQ(rig.Buttons(), "P--");
  EXPECT_EQ(rig.sequencer.TimeColour(), cd_colour::kDarkAmber);
}

TEST(CdSequencer, AHeldDriveIsLeftAloneABusyOneIsWaitedFor) {
  PlayerRig rig;
  rig.backend.InsertDisc(MakeToc(kShortDisc));
  rig.Start();
  ASSERT_TRUE(rig.device.Acquire());  // a long library operation
  rig.Run(3000);
  EXPECT_EQ(rig.backend.StatusQueries(), 0);
  EXPECT_EQ(rig.info.MediaId(), 0u);
  rig.device.Release();
  rig.Run(1500);
  EXPECT_NE(rig.info.MediaId(), 0u);

  PlayerRig busy;
  busy.backend.InsertDisc(MakeToc(kShortDisc));
  busy.backend.SetFault(SimulatedCdBackend::Fault::Busy);
  busy.Start();
  busy.Run(1500);
  EXPECT_EQ(busy.view.mainStatus, CdSequencer::kWaitingForDrive);
  EXPECT_EQ(busy.Boxes(), std::vector<std::string>{"CD Device Error"});  // once, not per retry
  busy.Run(5000);
  EXPECT_EQ(busy.Boxes().size(), 1u);
  busy.backend.SetFault(SimulatedCdBackend::Fault::None);
  busy.Run(2500);
  EXPECT_NE(busy.info.MediaId(), 0u);
  EXPECT_EQ(busy.view.mainStatus, "Total CD time = 03:10");
}

TEST(CdSequencer, AHiddenPageComesUpForADiscInsertedLater) {
  for (const bool insertLater : {false, true}) {
    SCOPED_TRACE(insertLater);
    PlayerRig rig;
    rig.view.visible = false;
    rig.host.autoDetect = true;
    if (!insertLater) rig.backend.InsertDisc(MakeToc(kShortDisc));
    rig.Start();
    rig.Run(6000);
    if (insertLater) rig.backend.InsertDisc(MakeToc(kShortDisc));
    rig.Run(2000);
    EXPECT_NE(rig.info.MediaId(), 0u);
    EXPECT_EQ(rig.host.showPage > 0, insertLater);
  }
  PlayerRig off;  // without auto-detection a hidden page leaves the drive alone
  off.view.visible = false;
  off.backend.InsertDisc(MakeToc(kShortDisc));
  off.Start();
  off.Run(8000);
  EXPECT_EQ(off.backend.StatusQueries(), 0);
  EXPECT_EQ(off.host.showPage, 0);
}

TEST(CdSequencer, TypingIsCommittedAfterAPauseAndSavedBeforeTheDiscGoes) {
  PlayerRig rig;
  rig.WriteIni(IniSectionHeader(DiscIds(kShortDisc).first) +
               "\r\nARTIST=Ini Artist\r\nTITLE=Old\r\nNUMTRACKS=2\r\n0=One\r\n1=Two\r\n");
  rig.backend.InsertDisc(MakeToc(kShortDisc));
  rig.Start();
  rig.Run(1500);
  ASSERT_EQ(rig.info.Title(), "Old");
  rig.controller.OnFieldEdited(CdField::Title, "New");
  rig.Run(200);
  EXPECT_EQ(rig.info.Title(), "Old");
  rig.Run(100);
  EXPECT_EQ(rig.info.Title(), "New");

  // Typed and gone at once: the text still reaches the settings file before the display clears.
  rig.controller.OnFieldEdited(CdField::Title, "Newest");
  rig.backend.TakeDiscOut();
  rig.Run(1000);
  EXPECT_EQ(rig.info.MediaId(), 0u);
  const std::string ini = ReadFileOrDie(rig.IniPath());
  EXPECT_NE(ini.find("TITLE=Newest"), std::string::npos) << ini;
  EXPECT_EQ(rig.view.Field(CdField::Title), "");
}

TEST(CdSequencer, AHiddenPageSaysOnceThatItsSettingsFileCannotBeSaved) {
  PlayerRig rig;
  const std::string entry =
      IniSectionHeader(DiscIds(kShortDisc).first) +
      "\r\nARTIST=Ini Artist\r\nTITLE=Old\r\nNUMTRACKS=2\r\n0=One\r\n1=Two\r\n";
  rig.WriteIni(entry);
  rig.backend.InsertDisc(MakeToc(kShortDisc));
  rig.Start();
  rig.Run(1500);
  ASSERT_EQ(rig.info.Title(), "Old");
  rig.prompts.Forget();
  const auto failures = [&] {
    int count = 0;
    for (const ShownPrompt& shown : rig.prompts.Shown())
      count += shown.title == "CD Player Settings File" ? 1 : 0;
    return count;
  };
  // An edit to save, and a folder where the file was: every save of the hidden page fails (the
  // entry stays unsaved, so each step tries again); one box says so.
  rig.controller.OnFieldLeft(CdField::Title, "New");
  rig.view.visible = false;
  std::filesystem::remove(rig.IniPath());
  std::filesystem::create_directory(rig.IniPath());
  rig.Run(5000);
  EXPECT_EQ(failures(), 1);
  // Once a save works again, a new failure is said again.
  std::filesystem::remove(rig.IniPath());
  rig.WriteIni(entry);
  rig.Run(1500);
  EXPECT_EQ(failures(), 1);
  EXPECT_NE(ReadFileOrDie(rig.IniPath()).find("TITLE=New"), std::string::npos);
  std::filesystem::remove(rig.IniPath());
  std::filesystem::create_directory(rig.IniPath());
  rig.controller.OnFieldLeft(CdField::Title, "Newer");
  rig.Run(3000);
  EXPECT_EQ(failures(), 2);
}

}  // namespace
}  // namespace sonarium::test
