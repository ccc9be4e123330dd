// CDdevice over the simulated drive: the track tables, mode and position caching, play, pause
// and resume, the tray, faults and media changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "cd/CdTestDrive.h"
#include "support/TestSupport.h"

namespace sonarium::test {
namespace {

// Each test builds a CdTestDrive over a table of contents made by MakeToc and drives the CDdevice
// through its public calls. It then reads back the device's answers and the simulated backend's
// counters and state: play range, status queries, open count and tray. Time moves only through the
// test clock's Advance, so cache windows and play progress are exact. The second block checks the
// simulated disc file format and the environment variable that makes CreateCdBackend pick the
// simulated drive. As the assertions read this shared table, it holds tracks 1 to 3 at frames 150,
// 15000 and 30000, with the lead-out at frame 40000.
constexpr const char* kThreeTracks = "1 3 40000 150 15000 30000";

// WindowsMs gives the value the tables hold for a frame position. Track 1 runs up to the start of
// track 2, so its length is WindowsMs(15000) minus WindowsMs(150).
TEST(CDdevice, TablesHoldTheWindowsDriverValues) {
  CdTestDrive drive(MakeToc(kThreeTracks));
  ASSERT_EQ(drive.device.Tracks(), 3);
  EXPECT_EQ(drive.device.TrackStart(1), WindowsMs(150));
  EXPECT_EQ(drive.device.TrackStart(3), WindowsMs(30000));
  EXPECT_EQ(drive.device.TrackLength(1), WindowsMs(15000) - WindowsMs(150));
  // The disc's last track is one frame short, as the Windows driver reported it.
  EXPECT_EQ(drive.device.TrackLength(3), WindowsMs(40000 - 30000 - 1));
  // Track 0, one past the last track and a negative number all fall outside the table, and both
  // lookups answer 0 for them instead of failing.
  for (int outside : {0, 4, -1}) {
    EXPECT_EQ(drive.device.TrackStart(outside), 0u);
    EXPECT_EQ(drive.device.TrackLength(outside), 0u);
  }
}

// The second argument to MakeToc lists data tracks, here the disc's last one, track 3.
TEST(CDdevice, DataTrackAtTheEndIsSkippedAndTheLastAudioTrackKeepsItsLength) {
  CdTestDrive drive(MakeToc(kThreeTracks, {3}));
  ASSERT_EQ(drive.device.Tracks(), 2);
  // Track 2 is not the disc's last track: its full distance to the data track.
  EXPECT_EQ(drive.device.TrackLength(2), WindowsMs(30000 - 15000));
  // A data track drops out of the tables, so its number now reads as outside and its start is 0.
  EXPECT_EQ(drive.device.TrackStart(3), 0u);

  // With the data track first, the audio tracks are numbered from 1 again: table track 1 is the
  // disc's second track, at frame 15000.
  CdTestDrive dataFirst(MakeToc(kThreeTracks, {1}));
  ASSERT_EQ(dataFirst.device.Tracks(), 2);
  EXPECT_EQ(dataFirst.device.TrackStart(1), WindowsMs(15000));
}

TEST(CDdevice, ATableThatMakesNoSenseIsNoDisc) {
  CdTestDrive drive(MakeToc(kThreeTracks));
  EXPECT_NE(drive.device.GetMediaId(false), 0u);
  // The override changes the table the drive reports, with offsets going backwards (30000 then
  // 15000). ReadMediaId reads it again and then treats the drive as empty: media id 0, no tracks,
  // a BadToc error and text naming the table of contents.
  drive.backend.SetTocOverride(MakeToc("1 3 40000 150 30000 15000"));
  drive.device.ReadMediaId();
  EXPECT_EQ(drive.device.GetMediaId(false), 0u);
  EXPECT_EQ(drive.device.Tracks(), 0);
  EXPECT_EQ(drive.device.LastError(), CdError::BadToc);
  EXPECT_NE(drive.device.ErrorText().find("table of contents"), std::string::npos);
}

TEST(CDdevice, ModeAndPositionAreAskedAtMostOnceIn200Ms) {
  CdTestDrive drive(MakeToc(kThreeTracks));
  drive.device.Tracks();
  EXPECT_EQ(drive.device.GetMode(), CdMode::Stop);
  const int asked = drive.backend.StatusQueries();
  // Exactly 200 ms later still counts as inside the window, so the backend's query count stays the
  // same. One more millisecond, 201 ms in all, forces a fresh status query.
  drive.clock.Advance(200);
  EXPECT_EQ(drive.device.GetMode(), CdMode::Stop);
  EXPECT_EQ(drive.backend.StatusQueries(), asked);
  drive.clock.Advance(1);
  drive.device.GetMode();
  EXPECT_GT(drive.backend.StatusQueries(), asked);

  // GetPosition uses the same cache: 150 ms after it asked, a second call does not reach the
  // backend.
  drive.device.GetPosition();
  const int afterPosition = drive.backend.StatusQueries();
  drive.clock.Advance(150);
  drive.device.GetPosition();
  EXPECT_EQ(drive.backend.StatusQueries(), afterPosition);
}

TEST(CDdevice, NoDiscReadsAsAnOpenDrive) {
  CdTestDrive drive;
  // With no TOC the drive holds no disc. Open with an empty string still succeeds, and an empty
  // drive reports its mode as Open.
  drive.device.Open(std::string());
  EXPECT_TRUE(drive.device.IsOpen());
  EXPECT_EQ(drive.device.GetMediaId(false), 0u);
  EXPECT_EQ(drive.device.GetMode(), CdMode::Open);
}

TEST(CDdevice, PlayPauseAndResume) {
  CdTestDrive drive(MakeToc(kThreeTracks));
  drive.device.Tracks();
  // Track 2 from 10 seconds in starts at 15000 + 10 × 75 = 15750 frames, at 75 frames a second.
  // The range runs to the lead-out at 40000 because no data track follows.
  drive.device.Play(2, 10);
  EXPECT_EQ(drive.backend.AudioState(), CdAudioState::Playing);
  EXPECT_EQ(drive.backend.PlayFrom(), 15000u + 10 * 75);
  EXPECT_EQ(drive.backend.PlayTo(), 40000u);
  // 4000 ms of simulated play moves the drive from 10 s to 14 s into track 2, which GetMode and
  // GetCurrentTrack now report.
  drive.clock.Advance(4000);
  EXPECT_EQ(drive.device.GetMode(), CdMode::Play);
  EXPECT_EQ(drive.device.GetCurrentTrack(), 2);

  // Pause records track 2 and 30 s; a later Play is compared against these two values.
  drive.device.Pause(2, 30);
  EXPECT_EQ(drive.backend.AudioState(), CdAudioState::Paused);
  EXPECT_EQ(drive.device.GetMode(), CdMode::Pause);
  // The same track and time resume where the drive stands.
  drive.device.Play(2, 30);
  // The drive stands at 14 s, not 30 s: 15000 + 14 × 75 = 16050. The 30 s given to Pause is not
  // where playing resumes.
  EXPECT_EQ(drive.backend.PlayFrom(), 15000u + 14 * 75);
  // Another time starts there.
  drive.device.Pause(2, 30);
  // 31 s differs from the 30 s given to Pause, so Play starts from it: 15000 + 31 × 75 = 17325.
  drive.device.Play(2, 31);
  EXPECT_EQ(drive.backend.PlayFrom(), 15000u + 31 * 75);
}

TEST(CDdevice, PlayStopsBeforeADataTrack) {
  CdTestDrive drive(MakeToc(kThreeTracks, {3}));
  drive.device.Tracks();
  drive.device.Play(1, 0);
  EXPECT_EQ(drive.backend.PlayFrom(), 150u);
  // With track 3 marked as data, the range ends at frame 30000, the data track's start, so the
  // drive never plays into it.
  EXPECT_EQ(drive.backend.PlayTo(), 30000u);
}

TEST(CDdevice, CurrentTrackBeforeTheFirstTrackIsTrackOne) {
  // The first track starts at frame 9000, and the drive stands at frame 0, before it.
  CdTestDrive drive(MakeToc("1 2 40000 9000 20000"));
  drive.device.Tracks();
  // A position before track 1 is folded into track 1 at time 0.
  EXPECT_EQ(drive.device.GetCurrentTrack(), 1);
  EXPECT_EQ(drive.device.GetTrackTime(), 0u);
}

TEST(CDdevice, StuckPlayPositionReopensTheDrive) {
  CdTestDrive drive(MakeToc(kThreeTracks));
  drive.device.Tracks();
  drive.device.Play(1, 0);
  drive.device.GetMode();
  // After playing starts, SetStuck keeps the position the backend reports from moving.
  drive.backend.SetStuck(true);
  const int opened = drive.backend.OpenCount();
  // Three polls 300 ms apart each pass the 200 ms cache, so each one reads the same stuck
  // position. That is enough for the device to reopen the drive, as the open count shows.
  for (int step = 0; step < 3; ++step) {
    drive.clock.Advance(300);
    drive.device.GetPosition();
  }
  EXPECT_GT(drive.backend.OpenCount(), opened);

  CdTestDrive moving(MakeToc(kThreeTracks));
  moving.device.Tracks();
  moving.device.Play(1, 0);
  moving.device.GetMode();
  const int movingOpened = moving.backend.OpenCount();
  // The same polling against a moving position, five times over, leaves the open count unchanged:
  // only a position that fails to move leads to a reopen.
  for (int step = 0; step < 5; ++step) {
    moving.clock.Advance(300);
    moving.device.GetPosition();
  }
  EXPECT_EQ(moving.backend.OpenCount(), movingOpened);
}

TEST(CDdevice, EjectOpensAClosedEmptyTrayAndClosesAnOpenOne) {
  CdTestDrive drive(MakeToc(kThreeTracks));
  drive.device.LoadEject();  // with a disc: open
  EXPECT_TRUE(drive.backend.TrayOpen());
  drive.device.LoadEject();  // open tray: close, the disc comes back in
  EXPECT_FALSE(drive.backend.TrayOpen());

  // After TakeDiscOut this LoadEject leaves the tray closed. Only once ReadMediaId has seen the
  // empty drive does the next LoadEject open it.
  drive.backend.TakeDiscOut();
  drive.device.LoadEject();
  EXPECT_FALSE(drive.backend.TrayOpen());
  // A closed empty tray, no media id: the user still gets the tray out.
  drive.device.ReadMediaId();
  ASSERT_EQ(drive.device.GetMediaId(false), 0u);
  drive.device.LoadEject();
  EXPECT_TRUE(drive.backend.TrayOpen());
}

TEST(CDdevice, EjectFollowsTheMediaIdWhenTheDriveCannotTellItsTray) {
  CdTestDrive drive(MakeToc(kThreeTracks));
  // When the backend cannot tell its tray state, the device decides by the media id. With a disc
  // the tray opens; once ReadMediaId has read id 0 from the open drive, the next LoadEject closes
  // it.
  drive.backend.SetTrayStateKnown(false);
  drive.device.LoadEject();
  EXPECT_TRUE(drive.backend.TrayOpen());
  drive.device.ReadMediaId();
  EXPECT_EQ(drive.device.GetMediaId(false), 0u);
  drive.device.LoadEject();
  EXPECT_FALSE(drive.backend.TrayOpen());
}

TEST(CDdevice, InsertAndEjectChangeTheMediaId) {
  CdTestDrive drive;
  drive.device.Open(std::string());
  // CheckMediaChange answers true once per change: false with nothing changed, true after
  // InsertDisc, then false again on the next call.
  EXPECT_FALSE(drive.device.CheckMediaChange());
  drive.backend.InsertDisc(MakeToc(kThreeTracks));
  EXPECT_TRUE(drive.device.CheckMediaChange());
  const uint32_t first = drive.device.GetMediaId(false);
  // The id equals MediaIdentity of the same TOC, so tests can predict it.
  EXPECT_EQ(first, MediaIdentity(MakeToc(kThreeTracks)));
  EXPECT_FALSE(drive.device.CheckMediaChange());

  // Ejecting counts as a change and drops the id to 0 at once; a different disc then gets a
  // different id.
  drive.device.LoadEject();
  EXPECT_TRUE(drive.device.CheckMediaChange());
  EXPECT_EQ(drive.device.GetMediaId(false), 0u);
  drive.backend.TakeDiscOut();
  drive.backend.InsertDisc(MakeToc("1 2 30000 150 15000"));
  EXPECT_TRUE(drive.device.CheckMediaChange());
  EXPECT_NE(drive.device.GetMediaId(false), first);
}

TEST(CDdevice, BusyDriveIsReportedAndRetriedQuietly) {
  CdTestDrive drive;
  drive.backend.InsertDisc(MakeToc(kThreeTracks));
  // While the fault holds, the open fails and exactly one prompt explains that another player
  // holds the drive.
  drive.backend.SetFault(SimulatedCdBackend::Fault::Busy);
  ScriptedPrompts prompts;
  EXPECT_FALSE(OpenDeviceWithReport(drive.device, std::string(SimulatedCdBackend::kDriveName),
                                    prompts));
  ASSERT_EQ(prompts.Shown().size(), 1u);
  EXPECT_EQ(prompts.Shown()[0].title, "CD Device Error");
  EXPECT_EQ(prompts.Shown()[0].text,
            "Another player is using this CD-ROM device in non-shared mode.  If the other player "
            "has a \"share\" option, set it to enable sharing.  Otherwise, just turn off the "
            "other player.");
  // GetMediaId(true) retries the open for a drive that was busy. It still returns 0 while the
  // fault stays, and after the fault is cleared the retry opens the drive and reads the id.
  EXPECT_EQ(drive.device.GetMediaId(true), 0u);  // still busy
  drive.backend.SetFault(SimulatedCdBackend::Fault::None);
  EXPECT_NE(drive.device.GetMediaId(true), 0u);
  EXPECT_TRUE(drive.device.IsOpen());
}

TEST(CDdevice, DeniedAndMissingDrivesSayWhy) {
  // Both faults show the backend's own error text with an error icon, not a fixed message.
  for (auto fault : {SimulatedCdBackend::Fault::Denied, SimulatedCdBackend::Fault::Missing}) {
    CdTestDrive drive;
    drive.backend.SetFault(fault);
    ScriptedPrompts prompts;
    EXPECT_FALSE(OpenDeviceWithReport(drive.device, std::string(SimulatedCdBackend::kDriveName),
                                      prompts));
    ASSERT_EQ(prompts.Shown().size(), 1u);
    EXPECT_EQ(prompts.Shown()[0].icon, PromptIcon::Error);
    EXPECT_EQ(prompts.Shown()[0].text, drive.backend.LastErrorText());
    // A retry of the media id is only for a drive that was busy.
    drive.backend.SetFault(SimulatedCdBackend::Fault::None);
    EXPECT_EQ(drive.device.GetMediaId(true), 0u);
    EXPECT_FALSE(drive.device.IsOpen());
  }
  // Without a named drive the failure is left to the caller.
  CdTestDrive quiet;
  quiet.backend.SetFault(SimulatedCdBackend::Fault::Missing);
  ScriptedPrompts prompts;
  // With nullopt as the name the open still fails, but no prompt is shown.
  OpenDeviceWithReport(quiet.device, std::nullopt, prompts);
  EXPECT_TRUE(prompts.Shown().empty());
}

TEST(CDdevice, AcquireHoldsTheDriveUntilReleased) {
  CdTestDrive drive(MakeToc(kThreeTracks));
  // A second Acquire is refused until Release. Open in between keeps the hold.
  EXPECT_TRUE(drive.device.Acquire());
  EXPECT_FALSE(drive.device.Acquire());
  drive.device.Open(std::nullopt);
  EXPECT_TRUE(drive.device.IsHeld());
  drive.device.Release();
  EXPECT_TRUE(drive.device.Acquire());
}

}  // namespace
}  // namespace sonarium::test

namespace sonarium::test {
namespace {

TEST(SimulatedDisc, FileDescribesTheDisc) {
  CdToc toc;
  // ParseSimulatedDisc returns nullopt on success and an error text otherwise. Text after '#',
  // blank lines and leading spaces are skipped, and "data 3" flags the third track.
  ASSERT_EQ(ParseSimulatedDisc("# comment\n\n toc 1 3 40000 150 15000 30000 # tail\ndata 3\n", toc),
            std::nullopt);
  EXPECT_EQ(toc.tracks.size(), 3u);
  // The tracks vector counts from 0, so tracks[2] is track 3.
  EXPECT_TRUE(toc.tracks[2].data);
  EXPECT_FALSE(toc.tracks[1].data);
  // Each bad text is paired with a piece its error must contain. The cases are: no toc line, a
  // second toc line, data naming a track outside the table, data without a number, an unknown
  // first word, and a toc promising two tracks with one offset. Line numbers count from 1.
  const std::pair<const char*, const char*> bad[] = {
      {"data 1\n", "no 'toc' line"},
      {"toc 1 1 400 150\ntoc 1 1 400 150\n", "Line 2"},
      {"toc 1 1 400 150\ndata 2\n", "no track 2"},
      {"toc 1 1 400 150\ndata x\n", "Line 2"},
      {"tracks 1\n", "Line 1: unknown word 'tracks'"},
      {"toc 1 2 400 150\n", "Line 1"},
  };
  for (auto [text, says] : bad) {
    const auto error = ParseSimulatedDisc(text, toc);
    ASSERT_NE(error, std::nullopt) << text;
    EXPECT_NE(error->find(says), std::string::npos) << *error;
  }
}

TEST(SimulatedDisc, EnvironmentSelectsTheSimulatedDrive) {
  ManualClock clock;
  const std::string file = std::string(SONARIUM_TEST_DATA_DIR) + "/../cd/data/enhanced-cd.disc";
  // The variable is set only around CreateCdBackend and removed at once. The simulated drive is
  // still found afterwards, so the choice is made when the backend is created.
  setenv(kSimulatedCdVariable, file.c_str(), 1);
  std::unique_ptr<CdBackend> backend = CreateCdBackend(clock);
  unsetenv(kSimulatedCdVariable);
  EXPECT_EQ(backend->FindDrives(), std::vector<std::string>{SimulatedCdBackend::kDriveName});
  CDdevice device(*backend, clock);
  ASSERT_TRUE(device.Open(std::string()));
  EXPECT_NE(device.GetMediaId(false), 0u);
  EXPECT_EQ(device.Tracks(), 10);

  // An empty value still selects the simulated backend, but its drive holds no disc: Open succeeds
  // and the media id is 0.
  setenv(kSimulatedCdVariable, "", 1);
  std::unique_ptr<CdBackend> empty = CreateCdBackend(clock);
  unsetenv(kSimulatedCdVariable);
  CDdevice emptyDevice(*empty, clock);
  ASSERT_TRUE(emptyDevice.Open(std::string()));
  EXPECT_EQ(emptyDevice.GetMediaId(false), 0u);
}

}  // namespace
}  // namespace sonarium::test
