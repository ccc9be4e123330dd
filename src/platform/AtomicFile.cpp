#include "platform/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <system_error>
#include <vector>

#include "platform/TextCodec.h"

namespace sonarium {
namespace {

constexpr size_t kBufferSize = 64 * 1024;
constexpr int kMaxLinkHops = 40;  // as the kernel's own limit on symbolic link chains
constexpr size_t kSuffixLength = 8;
constexpr std::string_view kTempExtension = ".tmp";

std::string Reason(int error) { return std::generic_category().message(error); }

// The folder part of a path including its trailing '/', or "" for a bare file name.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string RandomSuffix() {
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 engine{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof(kChars) - 2);
  std::string suffix(kSuffixLength, ' ');
  for (char& c : suffix) c = kChars[pick(engine)];
  return suffix;
}

// Follows symbolic links so that the file a link points to is replaced, not the link. A link to
// a missing file resolves to that file's path (it is created). Returns 0 or the errno value.
int ResolveLinks(FileOps& ops, std::string path, std::string& resolved) {
  std::vector<char> buffer(4096);
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    const ssize_t n = ops.Readlink(path.c_str(), buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINVAL || errno == ENOENT) {  // not a link, or nothing there yet
        resolved = path;
        return 0;
      }
      return errno;
    }
    if (static_cast<size_t>(n) >= buffer.size()) return ENAMETOOLONG;
    std::string link(buffer.data(), static_cast<size_t>(n));
    path = link.front() == '/' ? link : FolderOf(path) + link;
  }
  return ELOOP;
}

// The start of the temporary names for a target (links followed): ".Music.RLF." in its folder.
std::string TempPrefix(const std::string& target) {
  const std::string folder = FolderOf(target);
  return folder + "." + std::string(text::TruncateBytes(target.substr(folder.size()), 200)) + ".";
}

bool IsTempName(std::string_view name, std::string_view prefix) {
  if (name.size() != prefix.size() + kSuffixLength + kTempExtension.size()) return false;
  if (!name.starts_with(prefix) || !name.ends_with(kTempExtension)) return false;
  for (char c : name.substr(prefix.size(), kSuffixLength))
    if (!(c >= 'A' && c <= 'Z') && !(c >= 'a' && c <= 'z') && !(c >= '0' && c <= '9')) return false;
  return true;
}

}  // namespace

int FileOps::Open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t FileOps::Write(int fd, const void* data, size_t size) { return ::write(fd, data, size); }
int FileOps::Fsync(int fd) { return ::fsync(fd); }
int FileOps::Close(int fd) { return ::close(fd); }
int FileOps::Rename(const char* from, const char* to) { return ::rename(from, to); }
int FileOps::Unlink(const char* path) { return ::unlink(path); }
int FileOps::Stat(const char* path, struct stat* st) { return ::stat(path, st); }
int FileOps::Fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
ssize_t FileOps::Readlink(const char* path, char* buffer, size_t size) {
  return ::readlink(path, buffer, size);
}

FileOps& FileOps::System() {
  static FileOps ops;
  return ops;
}

AtomicFileWriter::AtomicFileWriter(std::string path, FileOps& ops)
    : path_(std::move(path)), ops_(ops) {}

AtomicFileWriter::~AtomicFileWriter() {
  if (!committed_) Discard();
}

std::string AtomicFileWriter::Failure(std::string_view step, int error) {
  errorNumber_ = error;
  std::string text = "Could not save \"" + path_ + "\" (";
  text.append(step);
  text += "): " + Reason(error) + ".";
  return text;
}

void AtomicFileWriter::Discard() {
  if (fd_ >= 0) ops_.Close(fd_);
  fd_ = -1;
  if (!tempPath_.empty()) ops_.Unlink(tempPath_.c_str());
  tempPath_.clear();
  buffer_.clear();
}

std::optional<std::string> AtomicFileWriter::Open() {
  Discard();
  error_.reset();
  errorNumber_ = 0;
  committed_ = false;
  size_ = 0;
  auto fail = [this](std::string_view step, int error) {
    Discard();
    error_ = Failure(step, error);
    return error_;
  };

  if (const int error = ResolveLinks(ops_, path_, target_); error != 0)
    return fail("following the link", error);

  struct stat st {};
  bool keepMode = false;
  if (ops_.Stat(target_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return fail("checking the target", EISDIR);
    // Renaming over a device or a pipe would replace it by a plain file.
    if (!S_ISREG(st.st_mode)) return fail("checking the target", EINVAL);
    keepMode = true;
  } else if (errno != ENOENT) {
    return fail("checking the target", errno);
  }

  // A hidden name in the same folder, so the rename stays on one file system. The name part is
  // kept short enough that the suffix still fits the file system's name limit.
  const std::string prefix = TempPrefix(target_);
  for (int attempt = 0;; ++attempt) {
    std::string candidate = prefix + RandomSuffix() + std::string(kTempExtension);
    fd_ = ops_.Open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      tempPath_ = std::move(candidate);
      // Held until the descriptor closes, also when the process is killed: a file that nobody
      // holds is one a killed writer left (a file system without locks simply has none).
      ::flock(fd_, LOCK_EX | LOCK_NB);
      break;
    }
    if (errno != EEXIST || attempt >= 100) return fail("creating a temporary file", errno);
  }
  if (keepMode && ops_.Fchmod(fd_, st.st_mode & 07777) != 0)
    return fail("setting the permissions", errno);
  return std::nullopt;
}

void AtomicFileWriter::Write(std::string_view bytes) {
  if (error_) return;
  if (fd_ < 0) {
    error_ = "Could not save \"" + path_ + "\": the file was not opened.";
    return;
  }
  buffer_.append(bytes);
  size_ += bytes.size();
  if (buffer_.size() >= kBufferSize) error_ = Flush();
}

std::optional<std::string> AtomicFileWriter::Flush() {
  size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = ops_.Write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Failure("writing", n == 0 ? ENOSPC : errno);
    done += static_cast<size_t>(n);
  }
  buffer_.clear();
  return std::nullopt;
}

std::optional<std::string> AtomicFileWriter::Commit() {
  if (committed_) return std::nullopt;
  if (!error_ && fd_ < 0) error_ = "Could not save \"" + path_ + "\": the file was not opened.";
  if (!error_) error_ = Flush();
  if (!error_ && ops_.Fsync(fd_) != 0) error_ = Failure("syncing the file", errno);
  if (fd_ >= 0) {
    // A failing close can mean lost data on network file systems.
    const int rc = ops_.Close(fd_);
    const int error = errno;
    fd_ = -1;
    if (rc != 0 && !error_) error_ = Failure("closing the file", error);
  }
  if (!error_ && ops_.Rename(tempPath_.c_str(), target_.c_str()) != 0)
    error_ = Failure("replacing the file", errno);
  if (error_) {
    Discard();
    return error_;
  }
  tempPath_.clear();
  committed_ = true;

  // Make the rename itself durable.
  const std::string folder = FolderOf(target_);
  const int dirFd = ops_.Open(folder.empty() ? "." : folder.c_str(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (dirFd < 0) return Failure("syncing its folder", errno);
  const int rc = ops_.Fsync(dirFd);
  const int error = errno;
  ops_.Close(dirFd);  // read-only: nothing to lose
  // Some file systems cannot sync a folder at all; there is nothing more to do there.
  if (rc != 0 && error != EINVAL && error != ENOTSUP) return Failure("syncing its folder", error);
  return std::nullopt;
}

int RemoveStaleTemporaryFiles(const std::string& path, FileOps& ops) {
  std::string target;
  if (ResolveLinks(ops, path, target) != 0) return 0;
  const std::string prefix = TempPrefix(target);
  const std::string folder = FolderOf(target);
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return 0;
  std::vector<std::string> stale;
  const std::string_view namePrefix = std::string_view(prefix).substr(folder.size());
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsTempName(entry->d_name, namePrefix)) continue;
    const std::string candidate = folder + entry->d_name;
    const int fd = ::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      stale.push_back(candidate);
    ::close(fd);
  }
  ::closedir(dir);
  int removed = 0;
  for (const std::string& file : stale)
    if (ops.Unlink(file.c_str()) == 0) ++removed;
  return removed;
}

std::optional<std::string> WriteFileAtomically(const std::string& path, std::string_view bytes,
                                               FileOps& ops, int* errorNumber) {
  AtomicFileWriter writer(path, ops);
  auto error = writer.Open();
  if (!error) {
    writer.Write(bytes);
    error = writer.Commit();
  }
  if (errorNumber != nullptr) *errorNumber = error ? writer.ErrorNumber() : 0;
  return error;
}

namespace {

// Closes a descriptor on every way out of a read, exceptions included.
class ReadDescriptor {
 public:
  explicit ReadDescriptor(int fd) : fd_(fd) {}
  ~ReadDescriptor() {
    if (fd_ >= 0) ::close(fd_);  // read-only: nothing to lose
  }
  ReadDescriptor(const ReadDescriptor&) = delete;
  ReadDescriptor& operator=(const ReadDescriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, std::string& out,
                                         uint64_t maxBytes, int* errorNumber) {
  out.clear();
  auto fail = [&](int error) {
    out.clear();
    out.shrink_to_fit();
    if (errorNumber != nullptr) *errorNumber = error;
    return "Could not read \"" + path + "\": " + Reason(error) + ".";
  };
  if (errorNumber != nullptr) *errorNumber = 0;
  const ReadDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) return fail(errno);
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) return fail(errno);
  if (S_ISDIR(st.st_mode)) return fail(EISDIR);
  // Refused before anything is allocated: a file this size cannot be what the caller reads.
  if (S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > maxBytes) return fail(EFBIG);
  if (S_ISREG(st.st_mode) && st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
  // Read to the end rather than trusting the size: files in /proc report none, and a file may
  // grow while it is read.
  char chunk[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(errno);
    if (n == 0) break;
    if (out.size() + static_cast<uint64_t>(n) > maxBytes) return fail(EFBIG);
    out.append(chunk, static_cast<size_t>(n));
  }
  return std::nullopt;
}

}  // namespace sonarium
