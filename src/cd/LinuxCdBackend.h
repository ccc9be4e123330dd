#pragma once
// The Linux CD drive: /dev/srN opened read-only and non-blocking, driven by the ioctls of
// linux/cdrom.h. Drives are found under /sys/class/block/sr* and named by their device path.
#include <string>
#include <sys/stat.h>
#include <vector>

#include "cd/CdBackend.h"

namespace sonarium {

// The system calls the back end makes, so tests can stand in for the kernel.
class CdromIo {
 public:
  virtual ~CdromIo() = default;
  virtual int Open(const char* path, int flags);
  virtual int Fstat(int fd, struct stat* info);
  virtual int Ioctl(int fd, unsigned long request, long argument);
  virtual int Ioctl(int fd, unsigned long request, void* argument);
  virtual int Close(int fd);
  // Entry names of a folder (without "." and ".."); empty when it cannot be read.
  virtual std::vector<std::string> ListFolder(const std::string& folder);
  static CdromIo& System();
};

class LinuxCdBackend final : public CdBackend {
 public:
  explicit LinuxCdBackend(CdromIo& io = CdromIo::System(),
                          std::string sysBlockFolder = "/sys/class/block");
  ~LinuxCdBackend() override;
  LinuxCdBackend(const LinuxCdBackend&) = delete;
  LinuxCdBackend& operator=(const LinuxCdBackend&) = delete;

  // /dev/srN for every srN under the sysfs block folder, in drive number order.
  std::vector<std::string> FindDrives() override;
  CdError Open(const std::string& drive) override;
  void Close() override;
  bool IsOpen() const override { return fd_ >= 0; }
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
  CdError FailErrno(const char* action, int error);
  CdError Simple(unsigned long request, const char* action);

  CdromIo& io_;
  std::string sysBlockFolder_;
  std::string path_;
  int fd_ = -1;
  std::string errorText_;
};

}  // namespace sonarium
