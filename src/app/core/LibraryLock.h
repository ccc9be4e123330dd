#pragma once
// The lock file beside a library that a copy of the program holds while the library is open for
// editing: it names the holder's process id and host, so a second copy can say who holds it and
// offer to open the library read-only. A lock whose process is gone (this host only) is stale.
#include <optional>
#include <string>

namespace sonarium {

struct LockHolder {
  long pid = 0;
  std::string host;
  bool operator==(const LockHolder&) const = default;
};

// This process and the processes of this host; a port so that tests can run two copies in one
// process.
class ProcessProbe {
 public:
  virtual ~ProcessProbe() = default;
  virtual LockHolder Self();
  virtual bool IsRunning(long pid);
  static ProcessProbe& System();
};

// ".Music.RLF.lock" beside "Music.RLF".
std::string LockFilePath(const std::string& libraryPath);

class LibraryLock {
 public:
  explicit LibraryLock(ProcessProbe& probe = ProcessProbe::System()) : probe_(probe) {}
  ~LibraryLock() { Release(); }
  LibraryLock(const LibraryLock&) = delete;
  LibraryLock& operator=(const LibraryLock&) = delete;

  // The other running copy that holds the library; none when the lock is missing, stale or ours.
  std::optional<LockHolder> OtherHolder(const std::string& libraryPath) const;
  // Locks the library for this copy (the lock held before goes first). A stale lock is taken over;
  // one that another running copy holds stays its own, and so does a folder that takes no files:
  // then nothing is locked and false is returned.
  bool Acquire(const std::string& libraryPath);
  // Removes this copy's lock file, if it still names this copy.
  void Release();
  // The library this copy has locked; empty when none.
  const std::string& Locked() const { return locked_; }

 private:
  ProcessProbe& probe_;
  std::string locked_;
};

}  // namespace sonarium
