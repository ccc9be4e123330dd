// The Linux drive against a stand-in kernel: device discovery, errno messages, the ioctl
// structures in both directions, and CDdevice on top of it.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <linux/cdrom.h>
#include <map>

#include "cd/CDdevice.h"
#include "cd/LinuxCdBackend.h"
#include "cd/CdTestDrive.h"

namespace sonarium::test {
namespace {

struct FakeMsf {
  uint8_t minute, second, frame;
};

// A kernel with one drive at /dev/sr0 holding a disc given as MSF addresses.
class FakeKernel final : public CdromIo {
 public:
  std::vector<std::string> sysBlock = {"sda", "sr10", "sr2", "sr", "srx", "sr0", "loop0"};
  int openErrno = 0;
  bool blockDevice = true;
  bool cdrom = true;
  int driveStatus = CDS_DISC_OK;
  int mediumErrno = 0;  // errno of TOC reads
  uint8_t first = 1, last = 3;
  std::map<int, std::pair<FakeMsf, bool>> entries = {
      {1, {{0, 2, 0}, false}},
      {2, {{3, 20, 0}, false}},
      {3, {{6, 40, 1}, true}},
      {CDROM_LEADOUT, {{8, 53, 25}, false}},
  };
  uint8_t audioStatus = CDROM_AUDIO_NO_STATUS;
  FakeMsf position{0, 0, 0};
  std::vector<unsigned long> requests;
  cdrom_msf lastPlay{};
  int openFlags = 0;

  int Open(const char* path, int flags) override {
    openFlags = flags;
    if (std::string(path) != "/dev/sr0") {
      errno = ENOENT;
      return -1;
    }
    if (openErrno != 0) {
      errno = openErrno;
      return -1;
    }
    return 7;
  }
  int Fstat(int, struct stat* info) override {
    *info = {};
    info->st_mode = blockDevice ? S_IFBLK : S_IFREG;
    return 0;
  }
  int Ioctl(int fd, unsigned long request, long) override {
    EXPECT_EQ(fd, 7);
    requests.push_back(request);
    if (request == CDROM_GET_CAPABILITY) return cdrom ? 0x7fff : (errno = ENOTTY, -1);
    if (request == CDROM_DRIVE_STATUS) return driveStatus;
    return 0;
  }
  int Ioctl(int fd, unsigned long request, void* argument) override {
    EXPECT_EQ(fd, 7);
    requests.push_back(request);
    if (request == CDROMREADTOCHDR || request == CDROMREADTOCENTRY) {
      if (mediumErrno != 0) return errno = mediumErrno, -1;
    }
    if (request == CDROMREADTOCHDR) {
      auto* header = static_cast<cdrom_tochdr*>(argument);
      header->cdth_trk0 = first;
      header->cdth_trk1 = last;
    } else if (request == CDROMREADTOCENTRY) {
      auto* entry = static_cast<cdrom_tocentry*>(argument);
      EXPECT_EQ(entry->cdte_format, CDROM_MSF);
      const auto found = entries.find(entry->cdte_track);
      if (found == entries.end()) return errno = EIO, -1;
      entry->cdte_addr.msf = {found->second.first.minute, found->second.first.second,
                              found->second.first.frame};
      entry->cdte_ctrl = found->second.second ? CDROM_DATA_TRACK : 0;
    } else if (request == CDROMSUBCHNL) {
      auto* channel = static_cast<cdrom_subchnl*>(argument);
      EXPECT_EQ(channel->cdsc_format, CDROM_MSF);
      channel->cdsc_audiostatus = audioStatus;
      channel->cdsc_absaddr.msf = {position.minute, position.second, position.frame};
    } else if (request == CDROMPLAYMSF) {
      lastPlay = *static_cast<cdrom_msf*>(argument);
    }
    return 0;
  }
  int Close(int) override { return 0; }
  std::vector<std::string> ListFolder(const std::string& folder) override {
    EXPECT_EQ(folder, "/sys-test/class/block");
    return sysBlock;
  }
};

struct LinuxDrive {
  FakeKernel kernel;
  LinuxCdBackend backend{kernel, "/sys-test/class/block"};
};

TEST(LinuxCdBackend, FindsSrDrivesInNumberOrder) {
  LinuxDrive drive;
  EXPECT_EQ(drive.backend.FindDrives(),
            (std::vector<std::string>{"/dev/sr0", "/dev/sr2", "/dev/sr10"}));
  drive.kernel.sysBlock = {"sda"};
  EXPECT_TRUE(drive.backend.FindDrives().empty());
  EXPECT_EQ(drive.backend.Open(""), CdError::NoDrive);
}

TEST(LinuxCdBackend, OpensTheFirstDriveReadOnlyAndNonBlocking) {
  LinuxDrive drive;
  drive.kernel.sysBlock = {"sr0"};
  ASSERT_EQ(drive.backend.Open(""), CdError::None);
  EXPECT_TRUE(drive.backend.IsOpen());
  EXPECT_EQ(drive.kernel.openFlags & O_ACCMODE, O_RDONLY);
  EXPECT_NE(drive.kernel.openFlags & O_NONBLOCK, 0);
}

TEST(LinuxCdBackend, OpenFailuresSayWhatToDo) {
  struct Case {
    int error;
    CdError expected;
    const char* says;
  };
  const Case cases[] = {
      {EACCES, CdError::Denied, "\"cdrom\" group"},
      {EBUSY, CdError::Busy, "busy"},
      {ENXIO, CdError::NoDrive, "No CD drive was found at /dev/sr0"},
      {EIO, CdError::Io, "/dev/sr0"},
  };
  for (const Case& c : cases) {
    LinuxDrive drive;
    drive.kernel.openErrno = c.error;
    EXPECT_EQ(drive.backend.Open("/dev/sr0"), c.expected) << c.error;
    EXPECT_NE(drive.backend.LastErrorText().find(c.says), std::string::npos)
        << drive.backend.LastErrorText();
    EXPECT_FALSE(drive.backend.IsOpen());
  }
  LinuxDrive missing;
  EXPECT_EQ(missing.backend.Open("/dev/sr9"), CdError::NoDrive);

  LinuxDrive file;
  file.kernel.blockDevice = false;
  EXPECT_EQ(file.backend.Open("/dev/sr0"), CdError::NotCdDrive);
  LinuxDrive disk;
  disk.kernel.cdrom = false;
  EXPECT_EQ(disk.backend.Open("/dev/sr0"), CdError::NotCdDrive);
  EXPECT_FALSE(disk.backend.IsOpen());
}

TEST(LinuxCdBackend, ReadsTheTableOfContentsInFrames) {
  LinuxDrive drive;
  ASSERT_EQ(drive.backend.Open("/dev/sr0"), CdError::None);
  CdToc toc;
  ASSERT_EQ(drive.backend.ReadToc(toc), CdError::None);
  EXPECT_EQ(toc.firstTrack, 1);
  EXPECT_EQ(toc.lastTrack, 3);
  ASSERT_EQ(toc.tracks.size(), 3u);
  EXPECT_EQ(toc.tracks[0].startFrame, 150u);
  EXPECT_EQ(toc.tracks[1].startFrame, 15000u);
  EXPECT_EQ(toc.tracks[2].startFrame, 30001u);
  EXPECT_FALSE(toc.tracks[1].data);
  EXPECT_TRUE(toc.tracks[2].data);
  EXPECT_EQ(toc.leadOutFrame, (8u * 60 + 53) * 75 + 25);

  drive.kernel.entries[2].first.second = 60;  // not an MSF address
  EXPECT_EQ(drive.backend.ReadToc(toc), CdError::BadToc);
  drive.kernel.mediumErrno = ENOMEDIUM;
  EXPECT_EQ(drive.backend.ReadToc(toc), CdError::NoDisc);
  drive.kernel.mediumErrno = 0;
  drive.kernel.last = 120;
  EXPECT_EQ(drive.backend.ReadToc(toc), CdError::BadToc);
}

TEST(LinuxCdBackend, ReportsDriveAndAudioStates) {
  LinuxDrive drive;
  ASSERT_EQ(drive.backend.Open("/dev/sr0"), CdError::None);
  const std::pair<int, CdDriveState> drives[] = {
      {CDS_NO_INFO, CdDriveState::Unknown},      {CDS_NO_DISC, CdDriveState::NoDisc},
      {CDS_TRAY_OPEN, CdDriveState::TrayOpen},   {CDS_DRIVE_NOT_READY, CdDriveState::NotReady},
      {CDS_DISC_OK, CdDriveState::DiscOk},
  };
  for (auto [status, expected] : drives) {
    drive.kernel.driveStatus = status;
    CdDriveState state{};
    ASSERT_EQ(drive.backend.QueryDrive(state), CdError::None);
    EXPECT_EQ(state, expected) << status;
  }
  const std::pair<uint8_t, CdAudioState> audio[] = {
      {CDROM_AUDIO_PLAY, CdAudioState::Playing},    {CDROM_AUDIO_PAUSED, CdAudioState::Paused},
      {CDROM_AUDIO_COMPLETED, CdAudioState::Completed}, {CDROM_AUDIO_ERROR, CdAudioState::Error},
      {CDROM_AUDIO_NO_STATUS, CdAudioState::NoStatus},  {CDROM_AUDIO_INVALID, CdAudioState::NoStatus},
  };
  drive.kernel.position = {1, 2, 3};
  for (auto [status, expected] : audio) {
    drive.kernel.audioStatus = status;
    CdAudioState state{};
    uint32_t frame = 0;
    ASSERT_EQ(drive.backend.QueryAudio(state, frame), CdError::None);
    EXPECT_EQ(state, expected);
    EXPECT_EQ(frame, (1u * 60 + 2) * 75 + 3);
  }
}

TEST(LinuxCdBackend, SendsPlayAndTrayCommands) {
  LinuxDrive drive;
  ASSERT_EQ(drive.backend.Open("/dev/sr0"), CdError::None);
  ASSERT_EQ(drive.backend.Play(15000 + 75 * 61 + 4, 39975), CdError::None);
  EXPECT_EQ(drive.kernel.lastPlay.cdmsf_min0, 4);
  EXPECT_EQ(drive.kernel.lastPlay.cdmsf_sec0, 21);
  EXPECT_EQ(drive.kernel.lastPlay.cdmsf_frame0, 4);
  EXPECT_EQ(drive.kernel.lastPlay.cdmsf_min1, 8);
  EXPECT_EQ(drive.kernel.lastPlay.cdmsf_sec1, 53);
  EXPECT_EQ(drive.kernel.lastPlay.cdmsf_frame1, 0);
  EXPECT_EQ(drive.backend.Play(500, 400), CdError::Io);
  drive.kernel.requests.clear();
  drive.backend.Pause();
  drive.backend.Stop();
  drive.backend.Eject();
  drive.backend.CloseTray();
  EXPECT_EQ(drive.kernel.requests, (std::vector<unsigned long>{CDROMPAUSE, CDROMSTOP, CDROMEJECT,
                                                               CDROMCLOSETRAY}));
  drive.backend.Close();
  EXPECT_EQ(drive.backend.Eject(), CdError::NotOpen);
}

TEST(LinuxCdBackend, CarriesCDdevice) {
  LinuxDrive drive;
  ManualClock clock(1000);
  CDdevice device(drive.backend, clock);
  ASSERT_TRUE(device.Open(std::string("/dev/sr0")));
  EXPECT_EQ(device.GetMediaId(false), 0x000200u + 0x031400u + 0x062801u);
  EXPECT_EQ(device.Tracks(), 2);
  EXPECT_EQ(device.TrackStart(2), WindowsMs(15000));
  // An open tray: the eject button closes it.
  drive.kernel.driveStatus = CDS_TRAY_OPEN;
  drive.kernel.requests.clear();
  device.LoadEject();
  EXPECT_EQ(drive.kernel.requests.back(), static_cast<unsigned long>(CDROMCLOSETRAY));
}

}  // namespace
}  // namespace sonarium::test
