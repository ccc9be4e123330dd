/*
 * Simulates a CD drive in memory for the CdBackend interface. A disc file's text becomes a CdToc
 * through ParseSimulatedDisc, and InsertDisc puts that table in the tray. Script calls such as
 * InsertDisc, TakeDiscOut, SetFault and SetStuck change the shared tray, disc and fault state, and
 * the overridden drive calls read that state. Open must succeed before any drive call other than
 * FindDrives, and the disc calls also need a disc with the tray closed. The play position is not
 * stored while playing: it is worked out from the injected clock each time it is asked for.
 */
#include "cd/SimulatedCdBackend.h"

#include <charconv>

#include "platform/TickClock.h"

namespace sonarium {
namespace {

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // A trailing CR is trimmed too, so disc files with CR LF line ends parse the same as LF ones.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

}  // namespace

// The table is parsed into a local CdToc, so 'out' is only written when the whole file is valid.
std::optional<std::string> ParseSimulatedDisc(std::string_view text, CdToc& out) {
  CdToc toc;
  bool haveToc = false;
  std::vector<int> dataTracks;
  int lineNumber = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Every line is counted, blank and comment lines included, so the reported number matches the
    // file in an editor.
    ++lineNumber;
    const size_t hash = line.find('#');
    line = TrimBlanks(line.substr(0, hash));
    if (line.empty()) continue;
    const std::string where = "Line " + std::to_string(lineNumber) + ": ";
    const size_t blank = line.find_first_of(" \t");
    const std::string_view word = line.substr(0, blank);
    const std::string_view rest =
        blank == std::string_view::npos ? std::string_view() : TrimBlanks(line.substr(blank));
    if (word == "toc") {
      if (haveToc) return where + "a second table of contents.";
      if (auto error = ParseTocText(rest, toc)) return where + *error;
      haveToc = true;
    } else if (word == "data") {
      int track = 0;
      // from_chars rejects empty text and trailing junk such as "3x"; a sign is accepted here and
      // then caught by the range check below.
      auto [next, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), track);
      if (ec != std::errc() || next != rest.data() + rest.size())
        return where + "'data' needs a track number.";
      dataTracks.push_back(track);
    } else {
      return where + "unknown word '" + std::string(word) + "'.";
    }
  }
  // The 'data' marks are applied only after the loop, so a 'data' line may come before the 'toc'
  // line.
  if (!haveToc) return "The disc file has no 'toc' line.";
  for (int track : dataTracks) {
    if (track < toc.firstTrack || track > toc.lastTrack)
      return "There is no track " + std::to_string(track) + " to mark as data.";
    // The tracks vector is indexed from the first track number: with first track 1, "data 3" marks
    // tracks[2].
    toc.tracks[static_cast<size_t>(track - toc.firstTrack)].data = true;
  }
  out = std::move(toc);
  return std::nullopt;
}

SimulatedCdBackend::SimulatedCdBackend(Clock& clock) : clock_(clock) {}

// Inserting a disc also closes the tray and forgets any earlier playback.
void SimulatedCdBackend::InsertDisc(const CdToc& toc) {
  disc_ = toc;
  trayOpen_ = false;
  audio_ = CdAudioState::NoStatus;
  pausedFrame_ = 0;
}

// The tray is left open, so QueryDrive reports TrayOpen rather than NoDisc.
void SimulatedCdBackend::TakeDiscOut() {
  disc_.reset();
  trayOpen_ = true;
  audio_ = CdAudioState::NoStatus;
}

std::vector<std::string> SimulatedCdBackend::FindDrives() {
  if (fault_ == Fault::Missing) return {};
  return {kDriveName};
}

CdError SimulatedCdBackend::Fail(CdError error, std::string text) {
  errorText_ = std::move(text);
  return error;
}

CdError SimulatedCdBackend::Open(const std::string& drive) {
  // A failed Open leaves the drive closed, even if it was open before.
  open_ = false;
  // An empty drive name stands for the one simulated drive.
  if (fault_ == Fault::Missing || (!drive.empty() && drive != kDriveName))
    return Fail(CdError::NoDrive,
                "No CD drive was found at " + (drive.empty() ? std::string(kDriveName) : drive) + ".");
  if (fault_ == Fault::Busy)
    return Fail(CdError::Busy, "The CD drive is busy: another program is using it.");
  if (fault_ == Fault::Denied)
    return Fail(CdError::Denied, "Permission to use the CD drive was denied.");
  open_ = true;
  // Only successful opens are counted.
  ++openCount_;
  return CdError::None;
}

CdError SimulatedCdBackend::NeedDisc() {
  if (!open_) return Fail(CdError::NotOpen, "The CD drive is not open.");
  // A disc that is still present but has its tray open counts as no disc; Eject relies on this.
  if (!disc_ || trayOpen_) return Fail(CdError::NoDisc, "There is no disc in the CD drive.");
  return CdError::None;
}

CdError SimulatedCdBackend::ReadToc(CdToc& toc) {
  if (CdError error = NeedDisc(); error != CdError::None) return error;
  // The override lets a test hand out a malformed table while the real disc still limits Play.
  toc = tocOverride_ ? *tocOverride_ : *disc_;
  return CdError::None;
}

CdError SimulatedCdBackend::QueryDrive(CdDriveState& state) {
  // Queries are counted even when they fail, so a test can see polling go on while the drive is
  // closed.
  ++statusQueries_;
  if (!open_) return Fail(CdError::NotOpen, "The CD drive is not open.");
  // Unlike the disc calls, this one needs no disc; it reports the tray and disc state that a real
  // drive would show.
  if (!trayKnown_)
    state = CdDriveState::Unknown;
  else if (trayOpen_)
    state = CdDriveState::TrayOpen;
  else
    state = disc_ ? CdDriveState::DiscOk : CdDriveState::NoDisc;
  return CdError::None;
}

// Completion is noticed only here: the state turns from Playing to Completed the first time a
// query finds the position at or past the end.
uint32_t SimulatedCdBackend::CurrentFrame() {
  if (audio_ != CdAudioState::Playing) return pausedFrame_;
  if (stuck_) return playFrom_;
  // The frame grows linearly with time, by kCdFramesPerSecond frames for every 1000 ms since Play.
  const uint64_t elapsed = clock_.NowMs() - playStartMs_;
  const uint64_t frame = playFrom_ + elapsed * kCdFramesPerSecond / 1000;
  if (frame >= playTo_) {
    audio_ = CdAudioState::Completed;
    pausedFrame_ = playTo_;
    return playTo_;
  }
  return static_cast<uint32_t>(frame);
}

CdError SimulatedCdBackend::QueryAudio(CdAudioState& state, uint32_t& frame) {
  ++statusQueries_;
  if (CdError error = NeedDisc(); error != CdError::None) return error;
  frame = CurrentFrame();
  state = audio_;
  return CdError::None;
}

CdError SimulatedCdBackend::Play(uint32_t fromFrame, uint32_t toFrame) {
  if (CdError error = NeedDisc(); error != CdError::None) return error;
  // The range must be non-empty, start no earlier than the first track and end no later than the
  // lead-out.
  if (fromFrame >= toFrame || fromFrame < disc_->tracks.front().startFrame ||
      toFrame > disc_->leadOutFrame)
    return Fail(CdError::Io, "The CD drive cannot play from frame " + std::to_string(fromFrame) +
                                 " to frame " + std::to_string(toFrame) + ".");
  playFrom_ = fromFrame;
  playTo_ = toFrame;
  playStartMs_ = clock_.NowMs();
  audio_ = CdAudioState::Playing;
  return CdError::None;
}

CdError SimulatedCdBackend::Pause() {
  if (CdError error = NeedDisc(); error != CdError::None) return error;
  if (audio_ == CdAudioState::Playing) {
    pausedFrame_ = CurrentFrame();
    // CurrentFrame may just have turned Playing into Completed; a finished play stays Completed
    // rather than Paused.
    if (audio_ == CdAudioState::Playing) audio_ = CdAudioState::Paused;
  }
  return CdError::None;
}

CdError SimulatedCdBackend::Stop() {
  if (CdError error = NeedDisc(); error != CdError::None) return error;
  // The position is kept, so a later QueryAudio reports where playback stopped.
  pausedFrame_ = CurrentFrame();
  audio_ = CdAudioState::NoStatus;
  return CdError::None;
}

CdError SimulatedCdBackend::Eject() {
  if (!open_) return Fail(CdError::NotOpen, "The CD drive is not open.");
  // The disc stays in disc_, so CloseTray brings the same disc back without a new InsertDisc.
  trayOpen_ = true;
  audio_ = CdAudioState::NoStatus;
  return CdError::None;
}

CdError SimulatedCdBackend::CloseTray() {
  if (!open_) return Fail(CdError::NotOpen, "The CD drive is not open.");
  trayOpen_ = false;
  return CdError::None;
}

}  // namespace sonarium
