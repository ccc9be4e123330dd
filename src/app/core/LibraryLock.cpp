#include "app/core/LibraryLock.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/AtomicFile.h"
#include "platform/TraceLogger.h"

namespace sonarium {
namespace {

// "1234\nhost\n"; anything else is no lock a copy of the program wrote.
std::optional<LockHolder> ReadLock(const std::string& lockPath) {
  std::string bytes;
  if (ReadWholeFile(lockPath, bytes, 4096)) return std::nullopt;
  const size_t end = bytes.find('\n');
  if (end == std::string::npos || end == 0) return std::nullopt;
  char* stop = nullptr;
  const long pid = std::strtol(bytes.c_str(), &stop, 10);
  if (stop != bytes.c_str() + end || pid <= 0) return std::nullopt;
  std::string host = bytes.substr(end + 1);
  if (!host.empty() && host.back() == '\n') host.pop_back();
  return LockHolder{pid, host};
}

std::string LockText(const LockHolder& holder) {
  return std::to_string(holder.pid) + "\n" + holder.host + "\n";
}

}  // namespace

LockHolder ProcessProbe::Self() {
  char host[HOST_NAME_MAX + 1] = {};
  if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  return {static_cast<long>(::getpid()), host};
}

bool ProcessProbe::IsRunning(long pid) {
  // EPERM: the process runs under another user.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

ProcessProbe& ProcessProbe::System() {
  static ProcessProbe probe;
  return probe;
}

std::string LockFilePath(const std::string& libraryPath) {
  const size_t slash = libraryPath.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  return libraryPath.substr(0, nameStart) + "." + libraryPath.substr(nameStart) + ".lock";
}

std::optional<LockHolder> LibraryLock::OtherHolder(const std::string& libraryPath) const {
  const auto holder = ReadLock(LockFilePath(libraryPath));
  if (!holder) return std::nullopt;
  const LockHolder self = probe_.Self();
  if (*holder == self) return std::nullopt;
  // Only a process of this host can be asked whether it still runs.
  if (holder->host == self.host && !probe_.IsRunning(holder->pid)) return std::nullopt;
  return holder;
}

bool LibraryLock::Acquire(const std::string& libraryPath) {
  Release();
  if (OtherHolder(libraryPath)) return false;
  const std::string lockPath = LockFilePath(libraryPath);
  // What is there now is stale, ours or no lock at all.
  ::unlink(lockPath.c_str());
  const int fd = ::open(lockPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    SONARIUM_TRACE("LibraryLock: not locked: " + lockPath);
    return false;
  }
  const std::string text = LockText(probe_.Self());
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  if (!written) {
    ::unlink(lockPath.c_str());
    return false;
  }
  locked_ = libraryPath;
  return true;
}

void LibraryLock::Release() {
  if (locked_.empty()) return;
  const std::string lockPath = LockFilePath(locked_);
  locked_.clear();
  // A copy that took the lock over (ours looked stale to it) keeps it.
  if (ReadLock(lockPath) == probe_.Self()) ::unlink(lockPath.c_str());
}

}  // namespace sonarium
