#include "cd/SitesLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace sonarium {

SitesLog::~SitesLog() { Close(); }

bool SitesLog::Open(const std::string& path) {
  Close();
  // A log, like the trace file: appended line by line as the conversation goes, so it is written in
  // place rather than replaced; losing it costs nothing of the user's data.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd_ >= 0) path_ = path;
  return fd_ >= 0;
}

void SitesLog::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void SitesLog::Write(std::string_view text) {
  while (fd_ >= 0 && !text.empty()) {
    const ssize_t n = ::write(fd_, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Close();  // a full disk ends the log, not the conversation
      return;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace sonarium
