/*
 * Drives a CD through a CdBackend: it opens the drive, reads and checks the disc's table of
 * contents, and turns frame positions into milliseconds with WindowsMs. It caches the drive's mode
 * and position for 200 ms on the Clock. Play, pause, stop and eject requests are stored as one
 * pending request that UpdateMode carries out. mediaId_ (0 means no disc) decides what GetMode
 * reports, and the 1-based trackStart_/trackLength_ tables and toc_ come from Tracks, so Open and
 * then Tracks must run before track positions or mPlay mean anything.
 */
#include "cd/CDdevice.h"

#include <algorithm>

#include "platform/Prompts.h"
#include "platform/TickClock.h"
#include "platform/TraceLogger.h"

namespace sonarium {
namespace {

// The drive's mode and position are asked at most once in this many milliseconds.
constexpr uint32_t kQueryCacheMs = 200;

// The message OpenDeviceWithReport shows when opening a named drive fails with CdError::Busy.
constexpr const char* kBusyDriveText =
    "Another player is using this CD-ROM device in non-shared mode.  If the other player has a "
    "\"share\" option, set it to enable sharing.  Otherwise, just turn off the other player.";

}  // namespace

CDdevice::CDdevice(CdBackend& backend, Clock& clock) : backend_(backend), clock_(clock) {}

CDdevice::~CDdevice() { Close(); }

// Every backend call passes through here, so lastError_ and ErrorText always describe the most
// recent call; the backend's text is fetched only on failure.
bool CDdevice::Check(CdError error) {
  lastError_ = error;
  lastErrorText_ = error == CdError::None ? std::string() : backend_.LastErrorText();
  return error == CdError::None;
}

std::string CDdevice::ErrorText() const { return lastError_ == CdError::None ? "" : lastErrorText_; }

// Clears every cached value except held_ and drive_, so the chosen drive and the held flag survive
// a reopen; trackCount_ drops to 0, so Tracks must be read again.
void CDdevice::ResetState() {
  const bool held = held_;
  const std::string drive = drive_;
  pending_ = Pending::None;
  lastError_ = openError_ = CdError::None;
  lastErrorText_.clear();
  reportedMode_ = deviceMode_ = CdMode::NotReady;
  modeTime_ = mediaId_ = position_ = previousPosition_ = positionTime_ = 0;
  requestedTrack_ = requestedSeconds_ = trackCount_ = 0;
  resumeTrack_ = resumeSeconds_ = currentTrack_ = 0;
  paused_ = pauseConfirmed_ = mediaIdRefreshPending_ = mediaIdEnabled_ = false;
  trackStart_.fill(0);
  trackLength_.fill(0);
  toc_ = CdToc();
  held_ = held;
  drive_ = drive;
}

// With no drive given, the drive of the previous Open is reused; the media id is read only when
// the open succeeded.
bool CDdevice::Open(const std::optional<std::string>& drive) {
  SONARIUM_TRACE("Open: entry");
  Close();
  if (drive) drive_ = *drive;
  ResetState();
  RawOpen();
  if (IsOpen()) {
    mediaIdEnabled_ = true;
    ReadMediaId();
  }
  SONARIUM_TRACE("Open: exit");
  return IsOpen();
}

// Reopens without resetting state, which is what GetPosition needs for a stuck drive. openError_
// keeps this result apart from lastError_, which later calls overwrite, so GetMediaId can still
// tell that the drive was busy.
void CDdevice::RawOpen() {
  SONARIUM_TRACE("RawOpen: entry");
  Close();
  Check(backend_.Open(drive_));
  openError_ = lastError_;
  SONARIUM_TRACE("RawOpen: exit");
}

// Closes only an open backend, so the destructor, Open and RawOpen can all call it in turn.
void CDdevice::Close() {
  SONARIUM_TRACE("Close");
  if (backend_.IsOpen()) backend_.Close();
}

std::vector<std::string> CDdevice::FindDrives() {
  SONARIUM_TRACE("FindDrives: entry");
  std::vector<std::string> drives = backend_.FindDrives();
  for (const std::string& drive : drives) SONARIUM_TRACE("FindDrives: add item " + drive);
  SONARIUM_TRACE("FindDrives: exit");
  return drives;
}

// On false, lastError_ says whether the backend failed or the table was rejected (BadToc), and toc
// must not be used.
bool CDdevice::ReadValidToc(CdToc& toc) {
  if (!Check(backend_.ReadToc(toc))) return false;
  // Nothing below may trust a table that a drive or a file made up.
  if (auto problem = ValidateToc(toc)) {
    lastError_ = CdError::BadToc;
    lastErrorText_ = "The table of contents of the disc cannot be used: " + *problem;
    SONARIUM_TRACE(lastErrorText_);
    return false;
  }
  return true;
}

// Numbers the audio tracks from 1, skipping data tracks, so slot 0 is unused. Each length is first
// counted in frames up to the next track or the lead-out; for example, a last track at 148275 with
// the lead-out at 170850 gives 22574 frames. On failure, trackCount_ stays 0 and toc_ keeps the
// previous table.
int CDdevice::Tracks() {
  SONARIUM_TRACE("Tracks: entry");
  trackCount_ = 0;
  CdToc toc;
  if (ReadValidToc(toc)) {
    int k = 0;
    for (size_t i = 0; i < toc.tracks.size(); ++i) {
      const CdTocTrack& track = toc.tracks[i];
      if (track.data) continue;
      ++k;
      const bool lastOnDisc = i + 1 == toc.tracks.size();
      const uint32_t next = lastOnDisc ? toc.leadOutFrame : toc.tracks[i + 1].startFrame;
      // The Windows driver reported the disc's last track one frame short; the disc id's
      // added frame makes up for exactly that.
      const uint32_t frames = next - track.startFrame - (lastOnDisc ? 1 : 0);
      trackStart_[static_cast<size_t>(k)] = WindowsMs(track.startFrame);
      trackLength_[static_cast<size_t>(k)] = WindowsMs(frames);
      // The earlier track's length is recomputed as the difference of the two starts in
      // milliseconds, so one track's start plus its length meets the next track's start exactly.
      if (k > 1)
        trackLength_[static_cast<size_t>(k - 1)] =
            trackStart_[static_cast<size_t>(k)] - trackStart_[static_cast<size_t>(k - 1)];
    }
    trackCount_ = k;
    toc_ = std::move(toc);
  }
  SONARIUM_TRACE("Tracks: exit");
  return trackCount_;
}

// Returns 0 for any n outside 1..trackCount_, including while no table has been read.
uint32_t CDdevice::TrackStart(int n) const {
  return n >= 1 && n <= trackCount_ ? trackStart_[static_cast<size_t>(n)] : 0;
}

uint32_t CDdevice::TrackLength(int n) const {
  return n >= 1 && n <= trackCount_ ? trackLength_[static_cast<size_t>(n)] : 0;
}

// A tray that is open or empty reads as Open. An audio query that fails with NoDisc also reads as
// Open, other failures read as NotReady, and any unlisted audio state counts as Stop.
CdMode CDdevice::QueryMode() {
  CdDriveState drive = CdDriveState::Unknown;
  if (!Check(backend_.QueryDrive(drive))) return CdMode::NotReady;
  if (drive == CdDriveState::TrayOpen || drive == CdDriveState::NoDisc) return CdMode::Open;
  if (drive == CdDriveState::NotReady) return CdMode::NotReady;
  CdAudioState audio = CdAudioState::NoStatus;
  uint32_t frame = 0;
  if (!Check(backend_.QueryAudio(audio, frame)))
    return lastError_ == CdError::NoDisc ? CdMode::Open : CdMode::NotReady;
  switch (audio) {
    case CdAudioState::Playing: return CdMode::Play;
    case CdAudioState::Paused: return CdMode::Pause;
    case CdAudioState::Error: return CdMode::NotReady;
    default: return CdMode::Stop;
  }
}

// modeTime_ is set only after a real drive query, and 0 means nothing is cached, so commands set
// it to 0 to force a fresh query. For example, after a query at 1000 ms, calls up to 1200 ms get
// the cached mode. The unsigned subtraction keeps working when the clock wraps.
CdMode CDdevice::GetMode() {
  const uint32_t now = clock_.NowMs();
  if (modeTime_ != 0 && now - modeTime_ <= kQueryCacheMs) return reportedMode_;
  if (mediaId_ == 0) {
    reportedMode_ = CdMode::Open;
  } else if (trackCount_ == 0) {
    reportedMode_ = CdMode::Stop;
  } else {
    const CdMode mode = QueryMode();
    deviceMode_ = reportedMode_ = mode;
    modeTime_ = now;
    // After a Pause request, a drive that reports Stop or Play is still shown as paused; otherwise
    // paused_ follows what the drive says.
    if ((mode == CdMode::Stop || mode == CdMode::Play) && paused_)
      reportedMode_ = CdMode::Pause;
    else
      paused_ = mode == CdMode::Pause;
  }
  return reportedMode_;
}

// Clearing the mode cache clears this cache too. If the drive is in Play and neither this reading
// nor the previous one moved, the drive is reopened. A paused, unmoving drive confirms the pause,
// and two advancing readings after that clear it. positionTime_ is set even when the query fails,
// so the old position is returned for the next 200 ms.
uint32_t CDdevice::GetPosition() {
  if (modeTime_ == 0) positionTime_ = 0;
  const uint32_t now = clock_.NowMs();
  if (positionTime_ != 0 && now - positionTime_ <= kQueryCacheMs) return position_;
  CdAudioState audio = CdAudioState::NoStatus;
  uint32_t frame = 0;
  if (Check(backend_.QueryAudio(audio, frame))) {
    const uint32_t value = WindowsMs(frame);
    const bool advancing = position_ < value;
    const bool wasAdvancing = position_ > previousPosition_;
    if (deviceMode_ == CdMode::Play) {
      if (!advancing && !wasAdvancing) {
        SONARIUM_TRACE("GetPosition: play position stuck, re-opening the drive");
        RawOpen();
      } else if (advancing && wasAdvancing && pauseConfirmed_) {
        pauseConfirmed_ = false;
        paused_ = false;
      }
    }
    if (!advancing && !wasAdvancing && paused_) pauseConfirmed_ = true;
    previousPosition_ = position_;
    position_ = value;
  }
  positionTime_ = now;
  return position_;
}

// Steps down from the last track until the track's start is at or before the position; with no
// tracks this gives 0. The result is also stored for GetTrackTime.
int CDdevice::GetCurrentTrack() {
  const uint32_t position = GetPosition();
  int track = trackCount_;
  while (track > 1 && position < TrackStart(track)) --track;
  currentTrack_ = track;
  return track;
}

// Measured from the track found by the last GetCurrentTrack call; a position before that track's
// start gives 0.
uint32_t CDdevice::GetTrackTime() {
  const uint32_t position = GetPosition();
  const uint32_t start = TrackStart(currentTrack_);
  return position > start ? position - start : 0;
}

// A drive that knows its state answers directly; only DiscOk counts as a disc.
bool CDdevice::IsMediaPresent() {
  CdDriveState drive = CdDriveState::Unknown;
  if (!Check(backend_.QueryDrive(drive))) return false;
  if (drive != CdDriveState::Unknown) return drive == CdDriveState::DiscOk;
  // A drive that cannot tell: a disc is there when it answers about one.
  CdAudioState audio = CdAudioState::NoStatus;
  uint32_t frame = 0;
  return Check(backend_.QueryAudio(audio, frame));
}

// mediaId_ becomes 0 when reading is disabled, the drive is closed, no disc is present or the
// table is rejected; paused_ is cleared only when there is no disc.
void CDdevice::ReadMediaId() {
  mediaIdRefreshPending_ = false;
  if (mediaIdEnabled_ && IsOpen() && IsMediaPresent()) {
    CdToc toc;
    mediaId_ = ReadValidToc(toc) ? MediaIdentity(toc) : 0;
  } else {
    mediaId_ = 0;
    paused_ = false;
  }
}

void CDdevice::EnableMediaId(bool enable) {
  mediaIdEnabled_ = enable;
  mediaIdRefreshPending_ = true;
  ReadMediaId();
}

// Returns the cached id. A reopen is tried only when the caller asks for it and the last open
// failed because the drive was busy.
uint32_t CDdevice::GetMediaId(bool reopen) {
  // The drive was held exclusively by another program when last tried: try again quietly.
  if (reopen && !IsOpen() && openError_ == CdError::Busy) Open(drive_);
  return mediaId_;
}

// Acts only when disc presence disagrees with mediaId_, so one disc swapped for another while the
// check is not running goes unnoticed here. Returns true when the id actually changed.
bool CDdevice::CheckMediaChange() {
  if (!IsOpen()) return false;
  const bool present = IsMediaPresent();
  if (present == (mediaId_ != 0)) return false;
  const uint32_t before = mediaId_;
  EnableMediaId(present);
  return mediaId_ != before;
}

// Play, Pause and Stop store the request and carry it out at once through UpdateMode.
void CDdevice::Play(int track, int seconds) {
  SONARIUM_TRACE("Play(" + std::to_string(track) + ", " + std::to_string(seconds) + ")");
  requestedTrack_ = track;
  requestedSeconds_ = seconds;
  pending_ = Pending::Play;
  UpdateMode();
}

void CDdevice::Pause(int track, int seconds) {
  SONARIUM_TRACE("Pause");
  requestedTrack_ = track;
  requestedSeconds_ = seconds;
  pending_ = Pending::Pause;
  UpdateMode();
}

void CDdevice::Stop(int track, int seconds) {
  SONARIUM_TRACE("Stop");
  requestedTrack_ = track;
  requestedSeconds_ = seconds;
  pending_ = Pending::Stop;
  UpdateMode();
}

void CDdevice::LoadEject() {
  SONARIUM_TRACE("LoadEject");
  GetMode();
  pending_ = Pending::EjectLoad;
  UpdateMode();
}

// Carries out the pending request once and then clears it. Each branch zeroes modeTime_, so the
// next GetMode asks the drive.
void CDdevice::UpdateMode() {
  switch (pending_) {
    case Pending::None:
      break;
    case Pending::Play: {
      SONARIUM_TRACE("UpdateMode: Play");
      std::optional<uint32_t> start;
      // A request that differs from the place saved by the last Pause or Stop starts at TrackStart
      // plus the seconds; for example, track 3 at 10 s gives TrackStart(3) + 10000 ms, capped at
      // UINT32_MAX. Negative seconds count as 0.
      if (requestedTrack_ != resumeTrack_ || requestedSeconds_ != resumeSeconds_) {
        const uint64_t offset = uint64_t(std::max(requestedSeconds_, 0)) * 1000;
        start = static_cast<uint32_t>(std::min<uint64_t>(TrackStart(requestedTrack_) + offset,
                                                         UINT32_MAX));
      } else {
        // Resume where the drive stands.
        CdAudioState audio = CdAudioState::NoStatus;
        uint32_t frame = 0;
        if (Check(backend_.QueryAudio(audio, frame))) start = WindowsMs(frame);
      }
      if (start) mPlay(*start);
      paused_ = false;
      modeTime_ = 0;
      break;
    }
    case Pending::Pause:
      SONARIUM_TRACE("UpdateMode: Pause");
      Check(backend_.Pause());
      resumeTrack_ = requestedTrack_;
      resumeSeconds_ = requestedSeconds_;
      paused_ = true;
      modeTime_ = 0;
      break;
    case Pending::Stop:
      SONARIUM_TRACE("UpdateMode: Stop");
      Check(backend_.Stop());
      resumeTrack_ = requestedTrack_;
      resumeSeconds_ = requestedSeconds_;
      paused_ = false;
      modeTime_ = 0;
      break;
    case Pending::EjectLoad: {
      SONARIUM_TRACE("UpdateMode: Eject/Load");
      // The tray's own state decides where the drive can tell it: an empty drive with a closed
      // tray must still open.
      CdDriveState drive = CdDriveState::Unknown;
      // When the drive cannot report its tray, the choice falls back on the disc: no media id
      // means the tray is closed.
      bool close = mediaId_ == 0;
      if (backend_.QueryDrive(drive) == CdError::None && drive != CdDriveState::Unknown)
        close = drive == CdDriveState::TrayOpen;
      Check(close ? backend_.CloseTray() : backend_.Eject());
      paused_ = false;
      modeTime_ = 0;
      break;
    }
  }
  pending_ = Pending::None;
}

// Plays from toc_ as Tracks left it; with no table the call fails as NoDisc.
bool CDdevice::mPlay(uint32_t startMs) {
  SONARIUM_TRACE("mPlay");
  if (toc_.tracks.empty()) return Check(CdError::NoDisc);
  const uint32_t from = FrameOfWindowsMs(startMs);
  // Play to the lead-out, or up to the next data track.
  uint32_t to = toc_.leadOutFrame;
  for (const CdTocTrack& track : toc_.tracks)
    if (track.data && track.startFrame > from) {
      to = track.startFrame;
      break;
    }
  return Check(backend_.Play(from, to));
}

// Only the first call succeeds. It runs a media-id read left pending by EnableMediaId and any
// pending request; held_ survives ResetState.
bool CDdevice::Acquire() {
  if (held_) return false;
  held_ = true;
  if (mediaIdRefreshPending_) ReadMediaId();
  UpdateMode();
  return true;
}

// Failures are reported only for an explicitly named drive: a busy drive gets the fixed text, any
// other failure gets the backend's text. Returns whether the drive is open.
bool OpenDeviceWithReport(CDdevice& device, const std::optional<std::string>& drive,
                          Prompts& prompts) {
  SONARIUM_TRACE("CDdeviceOpen: entry");
  device.Open(drive);
  if (drive && device.OpenError() != CdError::None) {
    if (device.OpenError() == CdError::Busy) {
      prompts.Fail("CD Device Error", kBusyDriveText);
    } else {
      const std::string text = device.ErrorText();
      SONARIUM_TRACE(text);
      prompts.Fail("CD Device Error", text);
    }
  }
  SONARIUM_TRACE("CDdeviceOpen: exit");
  return device.IsOpen();
}

}  // namespace sonarium
