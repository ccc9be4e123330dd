#pragma once
// A CD drive in memory: a disc described in a small text file, insert and eject driven by a
// script, play position moved by an injected clock, and faults on demand. It serves the tests, the
// demo mode and screenshots.
//
// Disc file: '#' starts a comment; "toc FIRST LAST LEADOUT OFFSET1 ... OFFSETN" (frames, as CD
// tools print it) gives the table of contents; "data K" marks track K as a data track.
//   toc 1 3 40000 150 15000 30000
//   data 3
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cd/CdBackend.h"

namespace sonarium {

class Clock;

// Reads a disc file's text. Returns the problem with its line number.
std::optional<std::string> ParseSimulatedDisc(std::string_view text, CdToc& out);

class SimulatedCdBackend final : public CdBackend {
 public:
  enum class Fault { None, Busy, Denied, Missing };

  static constexpr const char* kDriveName = "simulated";

  explicit SimulatedCdBackend(Clock& clock);

  // Script of the person at the drive.
  void InsertDisc(const CdToc& toc);  // puts a disc in and closes the tray
  void TakeDiscOut();                 // opens the tray and takes the disc away
  void SetFault(Fault fault) { fault_ = fault; }  // how the next Open fails
  void SetStuck(bool stuck) { stuck_ = stuck; }   // the play position stops moving
  void SetTrayStateKnown(bool known) { trayKnown_ = known; }  // like drives that cannot tell
  void SetTocOverride(std::optional<CdToc> toc) { tocOverride_ = std::move(toc); }  // a bad TOC

  bool TrayOpen() const { return trayOpen_; }
  bool HasDisc() const { return disc_.has_value(); }
  int OpenCount() const { return openCount_; }
  // How often the drive was asked for its state or position.
  int StatusQueries() const { return statusQueries_; }
  CdAudioState AudioState() const { return audio_; }
  // The last play request, in frames.
  uint32_t PlayFrom() const { return playFrom_; }
  uint32_t PlayTo() const { return playTo_; }

  std::vector<std::string> FindDrives() override;
  CdError Open(const std::string& drive) override;
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  CdError ReadToc(CdToc& toc) override;
  CdError QueryDrive(CdDriveState& state) override;
  CdError QueryAudio(CdAudioState& state, uint32_t& frame) override;
  CdError Play(uint32_t fromFrame, uint32_t toFrame) override;
  CdError Pause() override;
  CdError Stop() override;
  CdError Eject() override;
  CdError CloseTray() override;
  std::string LastErrorText() const override { return errorText_; }

 private:
  CdError Fail(CdError error, std::string text);
  CdError NeedDisc();
  uint32_t CurrentFrame();

  Clock& clock_;
  std::optional<CdToc> disc_;   // the disc in the tray, loaded or not
  std::optional<CdToc> tocOverride_;
  bool trayOpen_ = false;
  bool trayKnown_ = true;
  bool open_ = false;
  bool stuck_ = false;
  Fault fault_ = Fault::None;
  int openCount_ = 0;
  int statusQueries_ = 0;
  CdAudioState audio_ = CdAudioState::NoStatus;
  uint32_t playFrom_ = 0;
  uint32_t playTo_ = 0;
  uint32_t playStartMs_ = 0;
  uint32_t pausedFrame_ = 0;
  std::string errorText_;
};

}  // namespace sonarium
