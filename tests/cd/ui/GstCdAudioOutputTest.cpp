// The CD's sound through GStreamer, with the simulated drive's tone into a fake sink that keeps
// real time: play, pause, resume, seek within and across tracks, stop, the end of the range, and
// failures reported with their reason. Each test runs for well under two seconds.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "cd/CDdevice.h"
#include "cd/CdTestDrive.h"
#include "cd/DigitalCdBackend.h"
#include "cd/SimulatedCdBackend.h"
#include "cd/ui/GstCdAudioOutput.h"
#include "platform/TickClock.h"

namespace sonarium::test {
namespace {

constexpr const char* kFakeSink = "fakesink sync=true";
// Track 1 at 150, track 2 at 15000, track 3 at 30000, lead-out at 40000.
constexpr const char* kThreeTracks = "1 3 40000 150 15000 30000";

struct Heard {
  CdAudioState state = CdAudioState::NoStatus;
  uint32_t frame = 0;
  CdError error = CdError::None;
};

Heard Ask(CdAudioOutput& output) {
  Heard heard;
  heard.error = output.Query(heard.state, heard.frame);
  return heard;
}

// Asks the output every 10 ms until the condition holds or two seconds have passed.
Heard AskUntil(CdAudioOutput& output, const std::function<bool(const Heard&)>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  Heard heard = Ask(output);
  while (!condition(heard) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    heard = Ask(output);
  }
  return heard;
}

void Wait(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class GstCdAudioOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string problem;
    if (!GstCdAudioOutput::Available(GstCdAudioOutput::Source::Tone, kFakeSink, &problem))
      FAIL() << problem;
  }
  GstCdAudioOutput output{GstCdAudioOutput::Source::Tone, kFakeSink};
  CdToc toc = MakeToc(kThreeTracks);
};

TEST_F(GstCdAudioOutputTest, PlayAdvancesPauseHoldsAndResumeGoesOn) {
  const uint32_t from = 15000 + 10 * 75;
  ASSERT_EQ(output.Play("simulated", toc, from, 40000), CdError::None);
  Heard heard = AskUntil(output, [&](const Heard& h) { return h.frame >= from + 8; });
  EXPECT_EQ(heard.state, CdAudioState::Playing);
  ASSERT_GE(heard.frame, from + 8);  // a tenth of a second in
  EXPECT_LT(heard.frame, from + 4 * 75);  // from where it was asked, with room for a busy machine

  ASSERT_EQ(output.Pause(), CdError::None);
  const Heard paused = Ask(output);
  EXPECT_EQ(paused.state, CdAudioState::Paused);
  Wait(1000);
  EXPECT_EQ(Ask(output).frame, paused.frame);
  EXPECT_EQ(Ask(output).state, CdAudioState::Paused);

  ASSERT_EQ(output.Resume(), CdError::None);
  heard = AskUntil(output, [&](const Heard& h) { return h.frame >= paused.frame + 8; });
  EXPECT_EQ(heard.state, CdAudioState::Playing);
  EXPECT_GE(heard.frame, paused.frame + 8);
  // Resumed, not run on: a second of pause is not a second of sound (75 frames).
  EXPECT_LT(heard.frame, paused.frame + 8 + 40);
}

TEST_F(GstCdAudioOutputTest, PlayFromANewFrameSeeksForwardBackwardAndAcrossTracks) {
  ASSERT_EQ(output.Play("simulated", toc, 150, 40000), CdError::None);
  AskUntil(output, [](const Heard& h) { return h.frame > 150; });
  for (uint32_t target : {30000u + 20 * 75, 15000u - 75, 200u}) {
    ASSERT_EQ(output.Play("simulated", toc, target, 40000), CdError::None);
    const Heard heard = AskUntil(output, [&](const Heard& h) { return h.frame > target + 3; });
    EXPECT_EQ(heard.state, CdAudioState::Playing) << target;
    EXPECT_GT(heard.frame, target + 3) << target;
    EXPECT_LT(heard.frame, target + 75) << target;
  }
  // While paused too.
  ASSERT_EQ(output.Pause(), CdError::None);
  ASSERT_EQ(output.Play("simulated", toc, 20000, 40000), CdError::None);
  const Heard heard = AskUntil(output, [](const Heard& h) { return h.frame > 20003; });
  EXPECT_EQ(heard.state, CdAudioState::Playing);
  EXPECT_GT(heard.frame, 20003u);
}

TEST_F(GstCdAudioOutputTest, TheEndFrameIsCompletedAndStopKeepsThePosition) {
  // A third of a second up to the start of track 3.
  ASSERT_EQ(output.Play("simulated", toc, 30000 - 25, 30000), CdError::None);
  Heard heard = AskUntil(output, [](const Heard& h) { return h.state != CdAudioState::Playing; });
  EXPECT_EQ(heard.state, CdAudioState::Completed);
  EXPECT_EQ(heard.frame, 30000u);
  Wait(100);
  EXPECT_EQ(Ask(output).state, CdAudioState::Completed);

  // After the end, play starts afresh; stop holds the position it reached.
  ASSERT_EQ(output.Play("simulated", toc, 150, 40000), CdError::None);
  heard = AskUntil(output, [](const Heard& h) { return h.frame >= 160; });
  ASSERT_EQ(output.Stop(), CdError::None);
  const Heard stopped = Ask(output);
  EXPECT_EQ(stopped.state, CdAudioState::NoStatus);
  EXPECT_GE(stopped.frame, heard.frame);
  EXPECT_LT(stopped.frame, 150u + 75);
  Wait(100);
  EXPECT_EQ(Ask(output).frame, stopped.frame);
}

TEST_F(GstCdAudioOutputTest, TheSimulatedDriveIsHeardThroughThePlayer) {
  // Everything above the drive port stays as it is: CDdevice plays, pauses and reads the position.
  auto* drive = new SimulatedCdBackend(SystemClock());
  drive->InsertDisc(toc);
  DigitalCdBackend backend(
      std::unique_ptr<CdBackend>(drive),
      std::make_unique<GstCdAudioOutput>(GstCdAudioOutput::Source::Tone, kFakeSink));
  CDdevice device(backend, SystemClock());
  ASSERT_TRUE(device.Open(std::string()));
  ASSERT_EQ(device.Tracks(), 3);
  device.Play(3, 5);
  EXPECT_EQ(device.LastError(), CdError::None) << device.ErrorText();
  // The position the player reads moves on (the sound server may take a moment to start).
  const uint32_t start = WindowsMs(30000 + 5 * 75);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  uint32_t position = device.GetPosition();
  while (position <= start + 100 && std::chrono::steady_clock::now() < deadline) {
    Wait(20);
    position = device.GetPosition();
  }
  EXPECT_EQ(device.GetMode(), CdMode::Play);
  EXPECT_GT(position, start + 100);
  EXPECT_LT(position, start + 1000);
  EXPECT_EQ(device.GetCurrentTrack(), 3);
  device.Pause(3, 5);
  EXPECT_EQ(device.GetMode(), CdMode::Pause);
  device.Stop(3, 5);
  Wait(210);
  EXPECT_EQ(device.GetMode(), CdMode::Stop);
}

TEST(GstCdAudioOutput, FailuresAreReportedWithTheirReason) {
  std::string problem;
  EXPECT_FALSE(GstCdAudioOutput::Available(GstCdAudioOutput::Source::Tone, "nosuchsink", &problem));
  EXPECT_NE(problem.find("nosuchsink"), std::string::npos) << problem;

  GstCdAudioOutput missingSink(GstCdAudioOutput::Source::Tone, "nosuchsink");
  const CdToc toc = MakeToc(kThreeTracks);
  EXPECT_EQ(missingSink.Play("simulated", toc, 150, 40000), CdError::Io);
  EXPECT_NE(missingSink.LastErrorText().find("nosuchsink"), std::string::npos)
      << missingSink.LastErrorText();

  // A drive that is not there: the reading source fails when it starts.
  GstCdAudioOutput noDrive(GstCdAudioOutput::Source::Disc, kFakeSink);
  const CdError started = noDrive.Play("/nonexistent/sr9", toc, 150, 40000);
  Heard heard = AskUntil(noDrive, [](const Heard& h) { return h.state != CdAudioState::Playing; });
  EXPECT_TRUE(started == CdError::Io || heard.error == CdError::Io);
  EXPECT_NE(noDrive.LastErrorText(), "");
  EXPECT_NE(Ask(noDrive).state, CdAudioState::Playing);
}

}  // namespace
}  // namespace sonarium::test
