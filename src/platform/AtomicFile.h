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
#include <sys/types.h>

namespace sonarium {

// The system calls the writer makes, so tests can make any one of them fail.
class FileOps {
 public:
  virtual ~FileOps() = default;
  virtual int Open(const char* path, int flags, mode_t mode);
  virtual ssize_t Write(int fd, const void* data, size_t size);
  virtual int Fsync(int fd);
  virtual int Close(int fd);
  virtual int Rename(const char* from, const char* to);
  virtual int Unlink(const char* path);
  // The real calls.
  static FileOps& System();
};

class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(std::string path, FileOps& ops = FileOps::System());
  ~AtomicFileWriter();  // discards an uncommitted temporary file
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Creates the temporary file. Returns an error text (naming the path and the system's reason).
  std::optional<std::string> Open();
  // Appends bytes (buffered). Errors are kept and reported by Commit.
  void Write(std::string_view bytes);
  // Flushes, syncs, renames over the target and syncs the folder.
  std::optional<std::string> Commit();
  // Bytes written so far.
  uint64_t Size() const { return size_; }

 private:
  std::optional<std::string> Flush();
  std::string path_;
  std::string tempPath_;
  FileOps& ops_;
  int fd_ = -1;
  std::string buffer_;
  uint64_t size_ = 0;
  std::optional<std::string> error_;
  bool committed_ = false;
};

// Writes the whole contents atomically; the error text on failure.
std::optional<std::string> WriteFileAtomically(const std::string& path, std::string_view bytes,
                                               FileOps& ops = FileOps::System());

// Reads a whole file. Returns the error text on failure (missing, unreadable, a folder).
std::optional<std::string> ReadWholeFile(const std::string& path, std::string& out);

}  // namespace sonarium
