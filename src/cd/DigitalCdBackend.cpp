#include "cd/DigitalCdBackend.h"

#include <utility>

#include "platform/AsciiText.h"

namespace sonarium {

CdPlayback ParseCdPlayback(std::string_view value) {
  return ascii::EqualsNoCase(ascii::Trim(value), "analog") ? CdPlayback::Analog
                                                           : CdPlayback::Digital;
}

DigitalCdBackend::DigitalCdBackend(std::unique_ptr<CdBackend> drive,
                                   std::unique_ptr<CdAudioOutput> output)
    : drive_(std::move(drive)), output_(std::move(output)) {}

DigitalCdBackend::~DigitalCdBackend() { output_->Stop(); }

CdError DigitalCdBackend::FromDrive(CdError error) {
  if (error != CdError::None) errorText_ = drive_->LastErrorText();
  return error;
}

CdError DigitalCdBackend::FromOutput(CdError error) {
  if (error != CdError::None) errorText_ = output_->LastErrorText();
  return error;
}

CdError DigitalCdBackend::Open(const std::string& drive) {
  std::string name = drive;
  if (name.empty()) {
    const std::vector<std::string> drives = drive_->FindDrives();
    if (!drives.empty()) name = drives.front();
  }
  // Another drive: the sound of the previous one must not go on under the new one's display.
  if (!driveName_.empty() && name != driveName_) output_->Stop();
  driveName_ = name;
  return FromDrive(drive_->Open(drive));
}

CdError DigitalCdBackend::QueryAudio(CdAudioState& state, uint32_t& frame) {
  // The drive answers whether there is a disc to play at all; the output what is heard.
  CdAudioState driveState = CdAudioState::NoStatus;
  uint32_t driveFrame = 0;
  if (CdError error = drive_->QueryAudio(driveState, driveFrame); error != CdError::None)
    return FromDrive(error);
  return FromOutput(output_->Query(state, frame));
}

CdError DigitalCdBackend::Play(uint32_t fromFrame, uint32_t toFrame) {
  CdAudioState state = CdAudioState::NoStatus;
  uint32_t frame = 0;
  // Play at the paused position is a resume: no seek, so no gap or click.
  if (toFrame == playTo_ && output_->Query(state, frame) == CdError::None &&
      state == CdAudioState::Paused && frame == fromFrame)
    return FromOutput(output_->Resume());
  CdToc toc;
  if (CdError error = drive_->ReadToc(toc); error != CdError::None) return FromDrive(error);
  if (fromFrame >= toFrame || toc.tracks.empty() || fromFrame < toc.tracks.front().startFrame ||
      toFrame > toc.leadOutFrame) {
    errorText_ = "The CD drive cannot play from frame " + std::to_string(fromFrame) + " to frame " +
                 std::to_string(toFrame) + ".";
    return CdError::Io;
  }
  playTo_ = toFrame;
  return FromOutput(output_->Play(driveName_, toc, fromFrame, toFrame));
}

CdError DigitalCdBackend::Eject() {
  // The output reads from the drive; it lets go before the tray opens.
  output_->Stop();
  return FromDrive(drive_->Eject());
}

}  // namespace sonarium
