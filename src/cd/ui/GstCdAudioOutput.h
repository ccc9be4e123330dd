#pragma once
// The CD's sound through GStreamer: cdparanoiasrc reads the disc's audio digitally and the sink
// (the desktop's sound server by default) plays it; for the simulated drive a quiet tone stands in
// for the disc through the same control code. Everything runs on the caller's thread without a
// GLib main loop: the pipeline's messages are read when the state is asked for, and nothing waits
// for the sound server.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "cd/CdAudioOutput.h"

namespace sonarium {

class Clock;

class GstCdAudioOutput final : public CdAudioOutput {
 public:
  enum class Source {
    Disc,  // the drive's audio, read by cdparanoiasrc
    Tone,  // a quiet tone at the disc's positions (the simulated drive)
  };

  // sink: a GStreamer description of where the sound goes, such as "autoaudiosink" or, in tests,
  // "fakesink sync=true".
  explicit GstCdAudioOutput(Source source, std::string sink = "autoaudiosink");
  ~GstCdAudioOutput() override;
  GstCdAudioOutput(const GstCdAudioOutput&) = delete;
  GstCdAudioOutput& operator=(const GstCdAudioOutput&) = delete;

  // Whether GStreamer starts and has every element this source and sink need; else the problem.
  static bool Available(Source source, const std::string& sink = "autoaudiosink",
                        std::string* problem = nullptr);

  CdError Play(const std::string& drive, const CdToc& toc, uint32_t fromFrame,
               uint32_t toFrame) override;
  CdError Pause() override;
  CdError Resume() override;
  CdError Stop() override;
  CdError Query(CdAudioState& state, uint32_t& frame) override;
  std::string LastErrorText() const override { return errorText_; }

 private:
  struct Pipeline;

  CdError Fail(std::string text);
  bool Build(const std::string& drive);
  void TearDown();
  void ReadMessages();
  uint32_t HeardFrame();

  Source source_;
  std::string sink_;
  std::unique_ptr<Pipeline> pipeline_;
  std::string drive_;
  uint32_t baseFrame_ = 0;  // the stream's time 0: the disc's first audio track
  uint32_t fromFrame_ = 0;
  uint32_t toFrame_ = 0;
  uint32_t frame_ = 0;  // the last frame known to be heard
  CdAudioState state_ = CdAudioState::NoStatus;
  bool settling_ = false;         // a start or seek has not yet reached the sink
  bool errorUnreported_ = false;  // a failure the caller has not been told of yet
  std::string errorText_;
};

// The drive the CD player uses, by the user configuration's playback choice (ParseCdPlayback):
// digital playback wraps the drive (the simulated drive plays a tone) whenever GStreamer and its
// elements are there; otherwise, and for "analog", the drive plays by itself.
std::unique_ptr<CdBackend> CreatePlayerCdBackend(Clock& clock, std::string_view playbackSetting);

}  // namespace sonarium
