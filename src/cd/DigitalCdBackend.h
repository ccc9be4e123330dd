#pragma once
// A CD drive whose audio is read digitally and played through the desktop's sound server: the
// table of contents, the drive's state, the tray and the drive list come from the drive itself;
// play, pause, stop and the play position from a CdAudioOutput. Most drives sold today have no
// analog cable to the sound card, so the drive's own play command would be silent.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cd/CdAudioOutput.h"
#include "cd/CdBackend.h"

namespace sonarium {

// How the CD player plays a disc: digitally through the sound server (the default), or by the
// drive's own play command, which sounds only through an analog cable to the sound card.
enum class CdPlayback { Digital, Analog };
// The user configuration's value naming the choice: "digital" or "analog".
inline constexpr const char* kCdPlaybackSetting = "CDplayback";
// "analog" in any letter case chooses the drive's play command; anything else is digital.
CdPlayback ParseCdPlayback(std::string_view value);

class DigitalCdBackend final : public CdBackend {
 public:
  DigitalCdBackend(std::unique_ptr<CdBackend> drive, std::unique_ptr<CdAudioOutput> output);
  ~DigitalCdBackend() override;
  DigitalCdBackend(const DigitalCdBackend&) = delete;
  DigitalCdBackend& operator=(const DigitalCdBackend&) = delete;

  CdBackend& Drive() { return *drive_; }
  CdAudioOutput& Output() { return *output_; }

  std::vector<std::string> FindDrives() override { return drive_->FindDrives(); }
  CdError Open(const std::string& drive) override;
  // Leaves the sound playing: the player re-opens a drive whose position seems stuck, and the
  // sound server may take a moment to start.
  void Close() override { drive_->Close(); }
  bool IsOpen() const override { return drive_->IsOpen(); }
  CdError ReadToc(CdToc& toc) override { return FromDrive(drive_->ReadToc(toc)); }
  CdError QueryDrive(CdDriveState& state) override { return FromDrive(drive_->QueryDrive(state)); }
  CdError QueryAudio(CdAudioState& state, uint32_t& frame) override;
  CdError Play(uint32_t fromFrame, uint32_t toFrame) override;
  CdError Pause() override { return FromOutput(output_->Pause()); }
  CdError Stop() override { return FromOutput(output_->Stop()); }
  CdError Eject() override;
  CdError CloseTray() override { return FromDrive(drive_->CloseTray()); }
  std::string LastErrorText() const override { return errorText_; }

 private:
  CdError FromDrive(CdError error);
  CdError FromOutput(CdError error);

  std::unique_ptr<CdBackend> drive_;
  std::unique_ptr<CdAudioOutput> output_;
  std::string driveName_;  // the drive opened last, by the name the drive list gives
  uint32_t playTo_ = 0;    // the end frame of the last play request
  std::string errorText_;
};

}  // namespace sonarium
