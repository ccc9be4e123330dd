#pragma once
// Replacing files atomically: every file the program writes goes through here. The new contents go
// to a temporary file in the same folder, which is flushed, synced and renamed over the target,
// then the folder is synced. A failure at any step leaves the old file as it was.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace sonarium {

// The system calls the writer makes, so tests can make any one of them fail. Each returns what the
// system call returns and leaves its reason in errno.
class FileOps {
 public:
  virtual ~FileOps() = default;
  virtual int Open(const char* path, int flags, mode_t mode);
  virtual ssize_t Write(int fd, const void* data, size_t size);
  virtual int Fsync(int fd);
  virtual int Close(int fd);
  virtual int Rename(const char* from, const char* to);
  virtual int Unlink(const char* path);
  virtual int Stat(const char* path, struct stat* st);
  virtual int Fchmod(int fd, mode_t mode);
  virtual ssize_t Readlink(const char* path, char* buffer, size_t size);
  // The real calls.
  static FileOps& System();
};

// Writes one file atomically. A symbolic link as target has the file it points to replaced (the
// link stays); an existing file keeps its permission bits. Open, then Write, then Commit; without
// a successful Commit the temporary file is removed and the target stays as it was.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(std::string path, FileOps& ops = FileOps::System());
  ~AtomicFileWriter();  // discards an uncommitted temporary file
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Creates the temporary file. Returns an error text (naming the path and the system's reason).
  std::optional<std::string> Open();
  // The path of the temporary file while it exists (empty otherwise); for tests.
  const std::string& TempPath() const { return tempPath_; }
  // Appends bytes (buffered). Errors are kept and reported by Commit.
  void Write(std::string_view bytes);
  // Flushes, syncs, renames over the target and syncs the folder. Also reports an error kept from
  // Open or Write. A failure to sync the folder comes after the rename: the new contents are then in
  // place, but the error is still reported since they might not survive a crash.
  std::optional<std::string> Commit();
  // Bytes written so far.
  uint64_t Size() const { return size_; }
  // The system's reason (an errno value) of the failure Open or Commit reported; 0 when there was
  // none or it was not the system's.
  int ErrorNumber() const { return errorNumber_; }

 private:
  std::optional<std::string> Flush();
  std::string Failure(std::string_view step, int error);
  void Discard();
  std::string path_;
  std::string target_;  // path_ with symbolic links followed
  std::string tempPath_;
  FileOps& ops_;
  int fd_ = -1;
  std::string buffer_;
  uint64_t size_ = 0;
  std::optional<std::string> error_;
  int errorNumber_ = 0;
  bool committed_ = false;
};

// Removes the temporary files that writers of path left behind when they were killed: only names
// AtomicFileWriter makes for that file, and only files no live writer holds (a writer keeps its
// temporary file locked while it exists). Returns how many were removed.
int RemoveStaleTemporaryFiles(const std::string& path, FileOps& ops = FileOps::System());

// Writes the whole contents atomically; the error text on failure, and its errno value in
// errorNumber when given.
std::optional<std::string> WriteFileAtomically(const std::string& path, std::string_view bytes,
                                               FileOps& ops = FileOps::System(),
                                               int* errorNumber = nullptr);

// Reads a whole file of at most maxBytes bytes. Returns the error text on failure (missing,
// unreadable, a folder, larger than maxBytes); errorNumber, when given, receives the reason as an
// errno value (EFBIG for a file that is too large), or 0.
std::optional<std::string> ReadWholeFile(const std::string& path, std::string& out,
                                         uint64_t maxBytes = UINT64_MAX,
                                         int* errorNumber = nullptr);

}  // namespace sonarium
