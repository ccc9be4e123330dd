#pragma once
// The sound output of a CD player that reads the disc's audio digitally: it plays a drive's audio
// from one absolute frame up to another through the desktop's sound server, and reports its state
// and position in frames. DigitalCdBackend puts it behind the drive port.
#include <cstdint>
#include <string>

#include "cd/CdBackend.h"
#include "cd/CdToc.h"

namespace sonarium {

class CdAudioOutput {
 public:
  virtual ~CdAudioOutput() = default;

  // Starts (or moves) playback of the disc in drive from one absolute frame up to, not including,
  // another; toc is the disc's table, for the addresses of its tracks.
  virtual CdError Play(const std::string& drive, const CdToc& toc, uint32_t fromFrame,
                       uint32_t toFrame) = 0;
  virtual CdError Pause() = 0;
  // Goes on from where Pause held the sound.
  virtual CdError Resume() = 0;
  // Ends playback and lets the drive go; the position stays where the sound stopped.
  virtual CdError Stop() = 0;
  // Playing, Paused, Completed (the end frame was reached), Error, or NoStatus (stopped or never
  // started), and the absolute frame the listener hears.
  virtual CdError Query(CdAudioState& state, uint32_t& frame) = 0;

  virtual std::string LastErrorText() const = 0;
};

}  // namespace sonarium
