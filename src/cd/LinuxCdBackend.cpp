/*
 * Controls a Linux CD drive through the kernel's cdrom ioctls, with every system call going
 * through a CdromIo whose System instance calls the real functions. FindDrives lists sr block
 * devices from the given folder. Open picks a drive, checks it and keeps its descriptor in fd_,
 * which ReadToc, QueryDrive, QueryAudio, Play and the simple commands need; each returns NotOpen
 * without it. Failures go through Fail, which keeps a message for the user in errorText_, and
 * FailErrno turns errno values into CdError kinds. Positions travel as absolute frames, converted
 * to and from the minute, second and frame form the ioctls use.
 */
#include "cd/LinuxCdBackend.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace sonarium {

// Each wrapper returns the system call's result as it is and leaves errno for the caller.
int CdromIo::Open(const char* path, int flags) { return ::open(path, flags); }
int CdromIo::Fstat(int fd, struct stat* info) { return ::fstat(fd, info); }
// The long overload passes a plain number; the pointer overload passes a structure the kernel
// reads or fills.
int CdromIo::Ioctl(int fd, unsigned long request, long argument) {
  return ::ioctl(fd, request, argument);
}
int CdromIo::Ioctl(int fd, unsigned long request, void* argument) {
  return ::ioctl(fd, request, argument);
}
int CdromIo::Close(int fd) { return ::close(fd); }

std::vector<std::string> CdromIo::ListFolder(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  // An unreadable folder gives no names; the other names come in readdir's order, unsorted.
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

CdromIo& CdromIo::System() {
  // One shared instance, built on first use.
  static CdromIo io;
  return io;
}

namespace {

uint32_t FrameOfMsf(const cdrom_msf0& msf) {
  // The absolute frame is (minute * 60 + second) * kCdFramesPerSecond + frame.
  return (uint32_t{msf.minute} * 60 + msf.second) * kCdFramesPerSecond + msf.frame;
}

// ReadToc refuses a table holding a position outside these bounds; QueryAudio reports frame 0 for
// it.
bool IsMsf(const cdrom_msf0& msf) { return msf.second < 60 && msf.frame < 75; }

// The inverse of FrameOfMsf; minute is narrowed to 8 bits, so Play bounds toFrame by kCdMaxFrame
// before converting.
void ToMsf(uint32_t frame, uint8_t& minute, uint8_t& second, uint8_t& part) {
  minute = static_cast<uint8_t>(frame / (60 * kCdFramesPerSecond));
  second = static_cast<uint8_t>(frame / kCdFramesPerSecond % 60);
  part = static_cast<uint8_t>(frame % kCdFramesPerSecond);
}

}  // namespace

LinuxCdBackend::LinuxCdBackend(CdromIo& io, std::string sysBlockFolder)
    : io_(io), sysBlockFolder_(std::move(sysBlockFolder)) {}

LinuxCdBackend::~LinuxCdBackend() { Close(); }

std::vector<std::string> LinuxCdBackend::FindDrives() {
  std::vector<std::pair<unsigned long, std::string>> found;
  for (const std::string& name : io_.ListFolder(sysBlockFolder_)) {
    // Only "sr" followed by digits counts: sr0 and sr12 do, while sr, srx and sda do not.
    if (name.size() < 3 || name.compare(0, 2, "sr") != 0) continue;
    if (!std::all_of(name.begin() + 2, name.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    if (name.size() > 8) continue;  // no machine has that many drives; keeps stoul in range
    found.emplace_back(std::stoul(name.substr(2)), "/dev/" + name);
  }
  // Sorted by number, not by text, so sr2 comes before sr10.
  std::sort(found.begin(), found.end());
  std::vector<std::string> drives;
  for (auto& [number, path] : found) drives.push_back(std::move(path));
  return drives;
}

CdError LinuxCdBackend::Fail(CdError error, std::string text) {
  // errorText_ holds the message of the last failure; a later success does not clear it.
  errorText_ = std::move(text);
  return error;
}

CdError LinuxCdBackend::FailErrno(const char* action, int error) {
  // error is the errno the caller captured right after the failed call.
  const std::string reason = std::strerror(error);
  switch (error) {
    case ENOMEDIUM:
      return Fail(CdError::NoDisc, "There is no disc in the CD drive " + path_ + ".");
    case EBUSY:
      return Fail(CdError::Busy, "The CD drive " + path_ +
                                     " is busy: another program is using it.  Close that "
                                     "program, or wait until it is done, then try again.");
    case EACCES:
    case EPERM:
      return Fail(CdError::Denied,
                  "You are not allowed to use the CD drive " + path_ +
                      ".  Ask for your user to be added to the \"cdrom\" group (for example "
                      "\"sudo adduser $USER cdrom\"), then log out and in again.");
    case ENOENT:
    case ENXIO:
    case ENODEV:
      return Fail(CdError::NoDrive, "No CD drive was found at " + path_ + ".");
    default:
      return Fail(CdError::Io, std::string("The CD drive ") + path_ + " failed to " + action +
                                   ": " + reason + ".");
  }
}

CdError LinuxCdBackend::Open(const std::string& drive) {
  // Any drive already open is closed first, so a failed Open leaves none open.
  Close();
  // path_ is set before opening, so each failure message names the drive tried; an empty name
  // picks the lowest-numbered drive FindDrives finds.
  path_ = drive;
  if (path_.empty()) {
    const std::vector<std::string> drives = FindDrives();
    if (drives.empty()) return Fail(CdError::NoDrive, "This computer has no CD drive.");
    path_ = drives.front();
  }
  // Non-blocking, so that an empty drive or an open tray still opens.
  const int fd = io_.Open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return FailErrno("open", errno);
  struct stat info {};
  // The path must be a block device that answers CDROM_GET_CAPABILITY; otherwise the descriptor is
  // closed here and fd_ stays -1.
  if (io_.Fstat(fd, &info) != 0 || !S_ISBLK(info.st_mode) ||
      io_.Ioctl(fd, CDROM_GET_CAPABILITY, 0L) < 0) {
    io_.Close(fd);
    return Fail(CdError::NotCdDrive, path_ + " is not a CD drive.");
  }
  fd_ = fd;
  return CdError::None;
}

void LinuxCdBackend::Close() {
  if (fd_ >= 0) io_.Close(fd_);
  fd_ = -1;
}

CdError LinuxCdBackend::ReadToc(CdToc& toc) {
  if (fd_ < 0) return Fail(CdError::NotOpen, "The CD drive is not open.");
  cdrom_tochdr header{};
  if (io_.Ioctl(fd_, CDROMREADTOCHDR, &header) < 0) return FailErrno("read the disc", errno);
  CdToc result;
  result.firstTrack = header.cdth_trk0;
  result.lastTrack = header.cdth_trk1;
  // Track numbers must start at 1 or above and run up to at most kCdMaxTracks.
  if (result.firstTrack < 1 || result.lastTrack < result.firstTrack ||
      result.lastTrack > kCdMaxTracks)
    return Fail(CdError::BadToc, "The disc in " + path_ + " has an unreadable table of contents.");
  // The loop reads one entry past the last track, the lead-out: for tracks 1 to 3 it reads 1, 2, 3
  // and then CDROM_LEADOUT.
  for (int number = result.firstTrack; number <= result.lastTrack + 1; ++number) {
    const bool leadOut = number > result.lastTrack;
    cdrom_tocentry entry{};
    entry.cdte_track = static_cast<uint8_t>(leadOut ? CDROM_LEADOUT : number);
    entry.cdte_format = CDROM_MSF;
    if (io_.Ioctl(fd_, CDROMREADTOCENTRY, &entry) < 0) return FailErrno("read the disc", errno);
    if (!IsMsf(entry.cdte_addr.msf))
      return Fail(CdError::BadToc,
                  "The disc in " + path_ + " has an unreadable table of contents.");
    const uint32_t frame = FrameOfMsf(entry.cdte_addr.msf);
    // The lead-out gives the disc's end frame; each track records its start frame and whether the
    // data bit of its control field is set.
    if (leadOut)
      result.leadOutFrame = frame;
    else
      result.tracks.push_back({number, frame, (entry.cdte_ctrl & CDROM_DATA_TRACK) != 0});
  }
  // toc is assigned only here, so on any failure the caller's table is left as it was.
  toc = std::move(result);
  return CdError::None;
}

CdError LinuxCdBackend::QueryDrive(CdDriveState& state) {
  if (fd_ < 0) return Fail(CdError::NotOpen, "The CD drive is not open.");
  // The ioctl's result is the drive status itself, not only a success flag.
  const int status = io_.Ioctl(fd_, CDROM_DRIVE_STATUS, static_cast<long>(CDSL_CURRENT));
  if (status < 0) return FailErrno("report its state", errno);
  switch (status) {
    case CDS_NO_DISC: state = CdDriveState::NoDisc; break;
    case CDS_TRAY_OPEN: state = CdDriveState::TrayOpen; break;
    case CDS_DRIVE_NOT_READY: state = CdDriveState::NotReady; break;
    case CDS_DISC_OK: state = CdDriveState::DiscOk; break;
    // Any other code, such as CDS_NO_INFO, is Unknown.
    default: state = CdDriveState::Unknown; break;
  }
  return CdError::None;
}

CdError LinuxCdBackend::QueryAudio(CdAudioState& state, uint32_t& frame) {
  if (fd_ < 0) return Fail(CdError::NotOpen, "The CD drive is not open.");
  cdrom_subchnl channel{};
  channel.cdsc_format = CDROM_MSF;
  if (io_.Ioctl(fd_, CDROMSUBCHNL, &channel) < 0) return FailErrno("report its position", errno);
  switch (channel.cdsc_audiostatus) {
    case CDROM_AUDIO_PLAY: state = CdAudioState::Playing; break;
    case CDROM_AUDIO_PAUSED: state = CdAudioState::Paused; break;
    case CDROM_AUDIO_COMPLETED: state = CdAudioState::Completed; break;
    case CDROM_AUDIO_ERROR: state = CdAudioState::Error; break;
    default: state = CdAudioState::NoStatus; break;
  }
  // The position is absolute on the disc; an invalid position reads as frame 0.
  frame = IsMsf(channel.cdsc_absaddr.msf) ? FrameOfMsf(channel.cdsc_absaddr.msf) : 0;
  return CdError::None;
}

CdError LinuxCdBackend::Play(uint32_t fromFrame, uint32_t toFrame) {
  if (fd_ < 0) return Fail(CdError::NotOpen, "The CD drive is not open.");
  // An empty or backward range, or an end past kCdMaxFrame, is refused before the drive is asked.
  if (fromFrame >= toFrame || toFrame > kCdMaxFrame)
    return Fail(CdError::Io, "The CD drive " + path_ + " cannot play from frame " +
                                 std::to_string(fromFrame) + " to frame " +
                                 std::to_string(toFrame) + ".");
  cdrom_msf range{};
  ToMsf(fromFrame, range.cdmsf_min0, range.cdmsf_sec0, range.cdmsf_frame0);
  ToMsf(toFrame, range.cdmsf_min1, range.cdmsf_sec1, range.cdmsf_frame1);
  if (io_.Ioctl(fd_, CDROMPLAYMSF, &range) < 0) return FailErrno("play", errno);
  return CdError::None;
}

// For commands that take no argument: 0 is passed as the long argument.
CdError LinuxCdBackend::Simple(unsigned long request, const char* action) {
  if (fd_ < 0) return Fail(CdError::NotOpen, "The CD drive is not open.");
  if (io_.Ioctl(fd_, request, 0L) < 0) return FailErrno(action, errno);
  return CdError::None;
}

CdError LinuxCdBackend::Pause() { return Simple(CDROMPAUSE, "pause"); }
CdError LinuxCdBackend::Stop() { return Simple(CDROMSTOP, "stop"); }
CdError LinuxCdBackend::Eject() { return Simple(CDROMEJECT, "open its tray"); }
CdError LinuxCdBackend::CloseTray() { return Simple(CDROMCLOSETRAY, "close its tray"); }

}  // namespace sonarium
