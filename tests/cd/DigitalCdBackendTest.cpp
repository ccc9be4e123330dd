// DigitalCdBackend under CDdevice: play, pause and position go to the sound output, the disc and
// the tray stay with the drive, and the sound never outlives the disc or the drive it came from.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cd/CDdevice.h"
#include "cd/CdTestDrive.h"
#include "cd/DigitalCdBackend.h"
#include "cd/SimulatedCdBackend.h"
#include "platform/TickClock.h"

namespace sonarium::test {
namespace {

constexpr const char* kThreeTracks = "1 3 40000 150 15000 30000";

// A sound output that plays in real time on the test's clock and notes what it was asked.
class FakeOutput final : public CdAudioOutput {
 public:
  explicit FakeOutput(Clock& clock) : clock_(clock) {}

  CdError Play(const std::string& drive, const CdToc& toc, uint32_t from, uint32_t to) override {
    calls.push_back("play " + drive + " " + std::to_string(from) + "-" + std::to_string(to));
    if (fail) return CdError::Io;
    tracks = static_cast<int>(toc.tracks.size());
    from_ = from;
    to_ = to;
    startMs_ = clock_.NowMs();
    state_ = CdAudioState::Playing;
    return CdError::None;
  }
  CdError Pause() override {
    calls.push_back("pause");
    held_ = Frame();
    if (state_ == CdAudioState::Playing) state_ = CdAudioState::Paused;
    return CdError::None;
  }
  CdError Resume() override {
    calls.push_back("resume");
    from_ = held_;
    startMs_ = clock_.NowMs();
    state_ = CdAudioState::Playing;
    return CdError::None;
  }
  CdError Stop() override {
    calls.push_back("stop");
    held_ = Frame();
    state_ = CdAudioState::NoStatus;
    return CdError::None;
  }
  CdError Query(CdAudioState& state, uint32_t& frame) override {
    frame = Frame();
    state = state_;
    return CdError::None;
  }
  std::string LastErrorText() const override { return "The sound server refused to play."; }

  std::vector<std::string> calls;
  int tracks = 0;
  bool fail = false;
  bool frozen = false;  // the position stands still while playing (the server starts slowly)

 private:
  uint32_t Frame() {
    if (state_ != CdAudioState::Playing) return held_;
    if (frozen) return from_;
    const uint32_t frame = from_ + (clock_.NowMs() - startMs_) * kCdFramesPerSecond / 1000;
    if (frame < to_) return frame;
    state_ = CdAudioState::Completed;
    return held_ = to_;
  }

  Clock& clock_;
  CdAudioState state_ = CdAudioState::NoStatus;
  uint32_t from_ = 0;
  uint32_t to_ = 0;
  uint32_t held_ = 0;
  uint32_t startMs_ = 0;
};

struct DigitalDrive {
  ManualClock clock{1000};
  SimulatedCdBackend* drive;
  FakeOutput* output;
  DigitalCdBackend backend;
  CDdevice device{backend, clock};

  explicit DigitalDrive(const CdToc& toc)
      : drive(new SimulatedCdBackend(clock)),
        output(new FakeOutput(clock)),
        backend(std::unique_ptr<CdBackend>(drive), std::unique_ptr<CdAudioOutput>(output)) {
    drive->InsertDisc(toc);
    device.Open(std::string());
    device.Tracks();
  }
};

TEST(DigitalCdBackend, PlayPauseResumeAndSeekGoToTheOutputNotTheDrive) {
  DigitalDrive d(MakeToc(kThreeTracks));
  d.device.Play(2, 10);
  ASSERT_EQ(d.output->calls, std::vector<std::string>{"play simulated 15750-40000"});
  EXPECT_EQ(d.output->tracks, 3);
  EXPECT_EQ(d.drive->AudioState(), CdAudioState::NoStatus);  // the drive itself stays silent
  d.clock.Advance(4000);
  EXPECT_EQ(d.device.GetMode(), CdMode::Play);
  EXPECT_EQ(d.device.GetPosition(), WindowsMs(15750 + 4 * 75));

  d.device.Pause(2, 14);
  EXPECT_EQ(d.device.GetMode(), CdMode::Pause);
  d.clock.Advance(3000);
  // The same track and time resume the held sound without a seek.
  d.device.Play(2, 14);
  EXPECT_EQ(d.output->calls.back(), "resume");
  d.clock.Advance(1000);
  EXPECT_EQ(d.device.GetPosition(), WindowsMs(15750 + 5 * 75));
  // Another time is a seek.
  d.device.Pause(2, 14);
  d.device.Play(3, 2);
  EXPECT_EQ(d.output->calls.back(), "play simulated 30150-40000");

  d.device.Stop(3, 2);
  EXPECT_EQ(d.output->calls.back(), "stop");
  EXPECT_EQ(d.device.GetMode(), CdMode::Stop);
}

TEST(DigitalCdBackend, EndOfTheRangeIsCompletedAndADataTrackEndsIt) {
  DigitalDrive d(MakeToc(kThreeTracks, {3}));
  d.device.Play(2, 190);  // 10 seconds before the data track
  EXPECT_EQ(d.output->calls.back(), "play simulated 29250-30000");
  d.clock.Advance(11000);
  CdAudioState state = CdAudioState::NoStatus;
  uint32_t frame = 0;
  ASSERT_EQ(d.backend.QueryAudio(state, frame), CdError::None);
  EXPECT_EQ(state, CdAudioState::Completed);
  EXPECT_EQ(frame, 30000u);
  EXPECT_EQ(d.device.GetMode(), CdMode::Stop);
}

TEST(DigitalCdBackend, TheSoundNeverOutlivesTheDiscOrItsDrive) {
  DigitalDrive d(MakeToc(kThreeTracks));
  d.device.Play(1, 0);
  d.device.LoadEject();
  EXPECT_EQ(d.output->calls.back(), "stop");
  EXPECT_TRUE(d.drive->TrayOpen());
  // With the tray open the drive's answer counts, whatever the output believes.
  CdAudioState state = CdAudioState::NoStatus;
  uint32_t frame = 0;
  EXPECT_EQ(d.backend.QueryAudio(state, frame), CdError::NoDisc);

  DigitalDrive other(MakeToc(kThreeTracks));
  other.device.Play(1, 0);
  other.output->calls.clear();
  // Re-opening the same drive (the player does so when the position seems stuck) keeps the sound.
  other.device.RawOpen();
  EXPECT_TRUE(other.output->calls.empty());
  other.device.Open(std::string("another"));
  EXPECT_EQ(other.output->calls, std::vector<std::string>{"stop"});
}

TEST(DigitalCdBackend, AStartingServerIsNotMistakenForAStuckDrive) {
  DigitalDrive d(MakeToc(kThreeTracks));
  d.output->frozen = true;
  d.device.Play(1, 0);
  d.device.GetMode();
  for (int step = 0; step < 4; ++step) {
    d.clock.Advance(300);
    d.device.GetPosition();
  }
  EXPECT_GT(d.drive->OpenCount(), 1);  // the watchdog re-opened the drive ...
  EXPECT_EQ(d.output->calls, std::vector<std::string>{"play simulated 150-40000"});  // ... only
}

TEST(DigitalCdBackend, FailuresAreWordedByWhoFailed) {
  DigitalDrive d(MakeToc(kThreeTracks));
  d.output->fail = true;
  d.device.Play(1, 0);
  EXPECT_EQ(d.device.LastError(), CdError::Io);
  EXPECT_EQ(d.device.ErrorText(), "The sound server refused to play.");

  EXPECT_EQ(d.backend.Play(100, 200), CdError::Io);  // before the first track
  EXPECT_EQ(d.backend.LastErrorText(), "The CD drive cannot play from frame 100 to frame 200.");
  d.drive->TakeDiscOut();
  EXPECT_EQ(d.backend.Play(150, 200), CdError::NoDisc);
  EXPECT_EQ(d.backend.LastErrorText(), "There is no disc in the CD drive.");
}

TEST(DigitalCdBackend, OnlyAnalogChoosesTheDrivesOwnPlay) {
  for (const char* value : {"analog", "Analog", " ANALOG "})
    EXPECT_EQ(ParseCdPlayback(value), CdPlayback::Analog) << value;
  for (const char* value : {"", "digital", "analogue", "0"})
    EXPECT_EQ(ParseCdPlayback(value), CdPlayback::Digital) << value;
}

}  // namespace
}  // namespace sonarium::test
