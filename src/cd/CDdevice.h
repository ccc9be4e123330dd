#pragma once
// CDdevice: the program's one way to an audio CD drive. It reads the table of contents into
// millisecond tables as the Windows driver reported them, reports the drive's mode and play
// position (each cached for 200 ms), plays from a track and time, pauses, stops, ejects and
// loads, and computes the disc's media identity. The drive itself is a CdBackend.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cd/CdBackend.h"

namespace sonarium {

class Clock;
class Prompts;

enum class CdMode { NotReady, Open, Stop, Play, Pause };

class CDdevice {
 public:
  CDdevice(CdBackend& backend, Clock& clock);
  ~CDdevice();
  CDdevice(const CDdevice&) = delete;
  CDdevice& operator=(const CDdevice&) = delete;

  // Opens a drive (a name from FindDrives; none keeps the stored one, empty means the first
  // drive) and reads the media identity. Forgets everything else about the previous disc.
  bool Open(const std::optional<std::string>& drive = std::nullopt);
  // Re-opens the stored drive without forgetting anything.
  void RawOpen();
  void Close();
  bool IsOpen() const { return backend_.IsOpen(); }
  CdError OpenError() const { return openError_; }
  CdError LastError() const { return lastError_; }
  // The text of the last failure, empty when the last command succeeded.
  std::string ErrorText() const;
  const std::string& Drive() const { return drive_; }
  std::vector<std::string> FindDrives();

  // Re-reads the table of contents; returns the number of audio tracks. Data tracks are skipped,
  // so the tables are numbered 1..count in disc order.
  int Tracks();
  int TrackCount() const { return trackCount_; }
  // Start and length of audio track n (1..count) in milliseconds from the start of the disc;
  // 0 outside that range.
  uint32_t TrackStart(int n) const;
  uint32_t TrackLength(int n) const;

  CdMode GetMode();
  uint32_t GetPosition();
  int GetCurrentTrack();
  uint32_t GetTrackTime();
  bool IsPaused() const { return paused_; }

  bool IsMediaPresent();
  void ReadMediaId();
  void EnableMediaId(bool enable);
  uint32_t GetMediaId(bool reopen);
  // The Linux stand-in for the system's media-change message: when the drive now has a disc
  // and no media id is known, or has none and one is known, re-reads the media id. Returns
  // whether it changed.
  bool CheckMediaChange();

  void Play(int track, int seconds);
  void Pause(int track, int seconds);
  void Stop(int track, int seconds);
  // Opens the tray, or closes it when it is open.
  void LoadEject();
  void UpdateMode();

  // Long library operations hold the drive; the player then leaves it alone.
  bool Acquire();
  void Release() { held_ = false; }
  bool IsHeld() const { return held_; }

 private:
  enum class Pending { None, Play, Pause, Stop, EjectLoad };

  bool Check(CdError error);
  bool ReadValidToc(CdToc& toc);
  CdMode QueryMode();
  bool mPlay(uint32_t startMs);
  void ResetState();

  CdBackend& backend_;
  Clock& clock_;
  std::string drive_;
  Pending pending_ = Pending::None;
  CdError lastError_ = CdError::None;
  CdError openError_ = CdError::None;
  std::string lastErrorText_;
  CdMode reportedMode_ = CdMode::NotReady;
  CdMode deviceMode_ = CdMode::NotReady;
  uint32_t modeTime_ = 0;
  uint32_t mediaId_ = 0;
  uint32_t position_ = 0;
  uint32_t previousPosition_ = 0;
  uint32_t positionTime_ = 0;
  int requestedTrack_ = 0;
  int requestedSeconds_ = 0;
  int trackCount_ = 0;
  int resumeTrack_ = 0;
  int resumeSeconds_ = 0;
  int currentTrack_ = 0;
  bool held_ = false;
  bool paused_ = false;
  bool pauseConfirmed_ = false;
  bool mediaIdRefreshPending_ = false;
  bool mediaIdEnabled_ = false;
  std::array<uint32_t, kCdMaxTracks + 1> trackStart_{};
  std::array<uint32_t, kCdMaxTracks + 1> trackLength_{};
  CdToc toc_;  // the table the millisecond tables came from; play stops before data tracks
};

// Opens the drive and, when a drive was named and the open failed, tells the user why in a
// "CD Device Error" box.
bool OpenDeviceWithReport(CDdevice& device, const std::optional<std::string>& drive,
                          Prompts& prompts);

}  // namespace sonarium
