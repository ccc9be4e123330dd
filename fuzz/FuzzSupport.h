#pragma once
// Shared by the fuzz targets: a check that traps, a scratch folder on tmpfs when there is one, a
// library whose boxes go nowhere, and files kept in memory for saves that need no disk.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "library/LibraryDB.h"
#include "platform/AtomicFile.h"
#include "platform/Prompts.h"
#include "platform/TickClock.h"

namespace sonarium::fuzz {

inline void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// Answers every box with its affirmative button and shows nothing.
class SilentPrompts final : public Prompts {
 public:
  PromptAnswer Show(std::string_view, std::string_view, PromptIcon, PromptButtons buttons) override {
    return AffirmativeAnswer(buttons);
  }
};

// A path in one folder made for the whole run; the folder goes when the process exits normally
// (libFuzzer ends a timed run with exit()), so runs do not pile folders up in /dev/shm.
inline std::string ScratchFile(const char* name) {
  struct Folder {
    std::string path;
    Folder() {
      std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm/sonarium-fuzz-XXXXXX"
                                                           : "/tmp/sonarium-fuzz-XXXXXX";
      if (mkdtemp(pattern.data()) == nullptr) std::abort();
      path = pattern + "/";
    }
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static const Folder folder;
  return folder.path + name;
}

// The system calls of the atomic writer acted out on files in memory: the writer still creates
// its temporary file, writes, syncs, renames it over the target and syncs the folder, but no call
// reaches the disk. Every folder exists; nothing is a link. Made per input, so no input sees
// another's files.
class MemoryFileOps final : public FileOps {
 public:
  int Open(const char* path, int flags, mode_t) override {
    if ((flags & O_DIRECTORY) != 0) return Handle("");
    const auto file = files_.find(path);
    const bool exclusive = (flags & O_CREAT) != 0 && (flags & O_EXCL) != 0;
    if (file != files_.end() && exclusive) return Fail(EEXIST);
    if (file == files_.end() && (flags & O_CREAT) == 0) return Fail(ENOENT);
    std::string& contents = files_[path];
    if ((flags & O_TRUNC) != 0) contents.clear();
    return Handle(path);
  }
  ssize_t Write(int fd, const void* data, size_t size) override {
    const auto open = open_.find(fd);
    if (open == open_.end() || open->second.empty()) return Fail(EBADF);
    files_[open->second].append(static_cast<const char*>(data), size);
    return static_cast<ssize_t>(size);
  }
  int Fsync(int fd) override { return open_.count(fd) != 0 ? 0 : Fail(EBADF); }
  int Close(int fd) override { return open_.erase(fd) != 0 ? 0 : Fail(EBADF); }
  int Rename(const char* from, const char* to) override {
    auto node = files_.extract(from);
    if (node.empty()) return Fail(ENOENT);
    files_.erase(to);
    node.key() = to;
    files_.insert(std::move(node));
    return 0;
  }
  int Unlink(const char* path) override { return files_.erase(path) != 0 ? 0 : Fail(ENOENT); }
  int Stat(const char* path, struct stat* st) override {
    const auto file = files_.find(path);
    if (file == files_.end()) return Fail(ENOENT);
    *st = {};
    st->st_mode = S_IFREG | 0644;
    st->st_size = static_cast<off_t>(file->second.size());
    return 0;
  }
  int Fchmod(int fd, mode_t) override { return open_.count(fd) != 0 ? 0 : Fail(EBADF); }
  ssize_t Readlink(const char* path, char*, size_t) override {
    return Fail(files_.count(path) != 0 ? EINVAL : ENOENT);
  }

  size_t FileCount() const { return files_.size(); }
  // The contents of a file, or null when there is none.
  const std::string* Contents(const std::string& path) const {
    const auto file = files_.find(path);
    return file != files_.end() ? &file->second : nullptr;
  }

 private:
  static int Fail(int error) {
    errno = error;
    return -1;
  }
  int Handle(std::string path) {
    open_.emplace(nextFd_, std::move(path));
    return nextFd_++;
  }
  std::map<std::string, std::string, std::less<>> files_;
  std::map<int, std::string> open_;  // descriptor -> path; "" for a folder
  int nextFd_ = 1000;
};

struct FuzzLibrary {
  SilentPrompts prompts;
  ManualClock clock;
  LibraryDB db{prompts, clock, "/opt/sonarium/"};
};

}  // namespace sonarium::fuzz
