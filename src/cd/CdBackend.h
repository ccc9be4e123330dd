#pragma once
// The CD drive as a port: what CDdevice needs from a drive, in frames. The Linux drive and the
// simulated drive implement it; a player that reads audio digitally can take its place later,
// because play, pause, stop and the play position belong here.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cd/CdToc.h"

namespace sonarium {

class Clock;

enum class CdError {
  None,
  NoDrive,     // nothing at that path, or no drive in the machine
  NotCdDrive,  // the path is not a CD drive
  Busy,        // another program holds the drive exclusively
  Denied,      // no permission (the user is not in the cdrom group)
  NotOpen,     // the drive is not open
  NoDisc,
  NotReady,
  BadToc,      // the disc's table of contents makes no sense
  Io,          // any other failure
};

enum class CdDriveState { Unknown, NoDisc, TrayOpen, NotReady, DiscOk };
enum class CdAudioState { NoStatus, Playing, Paused, Completed, Error };

class CdBackend {
 public:
  virtual ~CdBackend() = default;

  // The drives this back end offers, by the name Open takes (device paths for the Linux drive).
  virtual std::vector<std::string> FindDrives() = 0;
  // Opens a drive; an empty name opens the first drive found.
  virtual CdError Open(const std::string& drive) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;

  virtual CdError ReadToc(CdToc& toc) = 0;
  virtual CdError QueryDrive(CdDriveState& state) = 0;
  // The audio status and the absolute play position in frames.
  virtual CdError QueryAudio(CdAudioState& state, uint32_t& frame) = 0;
  // Plays audio from one absolute frame up to (not including) another.
  virtual CdError Play(uint32_t fromFrame, uint32_t toFrame) = 0;
  virtual CdError Pause() = 0;
  virtual CdError Stop() = 0;
  virtual CdError Eject() = 0;
  virtual CdError CloseTray() = 0;

  // The text of the most recent failure, for the user: what went wrong and what to do.
  virtual std::string LastErrorText() const = 0;
};

// The environment variable that selects the simulated drive (demo mode, screenshots): its value
// names a disc file for SimulatedCdBackend, or is empty for a drive without a disc.
inline constexpr const char* kSimulatedCdVariable = "SONARIUM_SIMULATED_CD";

// The Linux drive, or the simulated drive when the environment asks for it.
std::unique_ptr<CdBackend> CreateCdBackend(Clock& clock);

}  // namespace sonarium
