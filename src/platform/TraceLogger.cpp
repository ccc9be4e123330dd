/*
 * Writes the support trace file and samples memory figures for each line. The constructor opens
 * trace.log, writes a header and publishes the logger in gInstance, which Instance() and the
 * SONARIUM_TRACE macro read; the destructor withdraws it and closes the file. Each Write holds
 * mutex_ while it reads the memory figures and the wall-clock time and builds one line, so lines
 * from several threads neither interleave nor leave time order. WriteLocked expects the caller to
 * hold mutex_, or no other thread to see the logger yet.
 */
#include "platform/TraceLogger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <ctime>

#include "BuildInfo.h"

namespace sonarium {
namespace {

// Stored with release order and read with acquire order, so a caller that sees the pointer also
// sees the opened file.
std::atomic<TraceLogger*> gInstance{nullptr};

// The kB figure of one "Name:   1234 kB" line of /proc/meminfo, or -1 when absent.
int64_t MeminfoField(std::string_view text, std::string_view name) {
  size_t pos = 0;
  while (pos < text.size()) {
    // A last line without '\n' ends at text.size(); pos then passes the end and the loop stops.
    const size_t end = std::min(text.find('\n', pos), text.size());
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // The name must be followed directly by ':', so "MemTotal" does not match a line that starts
    // "MemTotalX:".
    if (line.size() <= name.size() || line.substr(0, name.size()) != name ||
        line[name.size()] != ':')
      continue;
    int64_t value = 0;
    bool any = false;
    // Skips the spaces after ':' and stops at the first non-digit after the digits, e.g.
    // "MemAvailable:   2048000 kB" gives 2048000.
    for (char c : line.substr(name.size() + 1)) {
      if (c >= '0' && c <= '9') {
        if (value < INT64_MAX / 10 - 10) value = value * 10 + (c - '0');
        any = true;
      } else if (any) {
        break;
      }
    }
    return any ? value : -1;
  }
  return -1;
}

std::string_view FileNamePart(const char* sourceFile) {
  if (sourceFile == nullptr) return {};
  std::string_view path(sourceFile);
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

}  // namespace

MemoryStatus ReadMemoryStatus(const char* meminfoPath) {
  MemoryStatus status;
  const int fd = ::open(meminfoPath, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return status;
  char buffer[8192];
  size_t size = 0;
  // Reads until end of file, an error or a full 8192-byte buffer; fields lying past the buffer
  // read as absent.
  while (size < sizeof buffer) {
    const ssize_t n = ::read(fd, buffer + size, sizeof buffer - size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    size += static_cast<size_t>(n);
  }
  ::close(fd);
  const std::string_view text(buffer, size);
  const int64_t total = MeminfoField(text, "MemTotal");
  const int64_t available = MeminfoField(text, "MemAvailable");
  const int64_t swapFree = MeminfoField(text, "SwapFree");
  // Without MemTotal or MemAvailable every figure stays zero; a missing SwapFree counts as 0.
  if (total <= 0 || available < 0) return status;
  // min keeps the result within 0..100, e.g. total 8000000 kB and available 2000000 kB give 100 −
  // 25 = 75.
  const int64_t used = 100 - std::min(available, total) * 100 / total;
  status.loadPercent = static_cast<unsigned>(used);
  status.availPhysKb = static_cast<uint64_t>(available);
  status.availPageKb = static_cast<uint64_t>(available + std::max<int64_t>(swapFree, 0));
  return status;
}

TraceLogger::TraceLogger(const std::string& folder) {
  path_ = folder;
  if (!path_.empty() && path_.back() != '/') path_.push_back('/');
  path_ += "trace.log";
  // The trace names servers, files and what the user did: for the user's eyes only.
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::fchmod(fd, 0600);  // a file left by an earlier version may be readable by all
    // On success the FILE owns fd; when fdopen fails fd is closed here and file_ stays null, so
    // every Write returns early.
    file_ = ::fdopen(fd, "w");
    if (file_ == nullptr) ::close(fd);
  }
  if (file_ != nullptr) {
    char header[256];
    const int n = std::snprintf(header, sizeof header,
                                "Starting Sonarium trace for build dated %s %s\n"
                                "Legend:  U = Usage\n"
                                "         M = Available Physical Memory Kbytes\n"
                                "         P = Available Page File Kbytes\n",
                                build::kDate, build::kTime);
    // snprintf returns the length it would have written, so the count is capped at the 255
    // characters the buffer holds.
    if (n > 0) WriteLocked(std::string_view(header, std::min<size_t>(n, sizeof header - 1)));
  }
  gInstance.store(this, std::memory_order_release);
}

TraceLogger::~TraceLogger() {
  TraceLogger* self = this;
  // Clears the global only while it still points at this logger, then takes the lock so a Write
  // already running finishes before the file closes.
  gInstance.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
  std::lock_guard<std::mutex> lock(mutex_);
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

TraceLogger* TraceLogger::Instance() { return gInstance.load(std::memory_order_acquire); }

void TraceLogger::WriteLocked(std::string_view text) {
  // Errors are ignored: tracing must never disturb the program.
  std::fwrite(text.data(), 1, text.size(), file_);
  std::fflush(file_);
}

void TraceLogger::Write(int line, const char* sourceFile, std::string_view message) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (file_ == nullptr) return;
  const MemoryStatus memory = ReadMemoryStatus();

  const std::string_view name = FileNamePart(sourceFile);
  if (name != lastFile_) {
    lastFile_.assign(name);
    WriteLocked(lastFile_ + "\n");
  }

  // The time is read under the lock so that lines stay in time order.
  timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  tm local {};
  ::localtime_r(&now.tv_sec, &local);
  char status[128];
  // E.g. "14:03:07.042  U=75%, M=2000000K, P=2500000K"; the milliseconds come from tv_nsec.
  std::snprintf(status, sizeof status, "%02d:%02d:%02d.%03d  U=%u%%, M=%" PRIu64 "K, P=%" PRIu64 "K",
                local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 1000000),
                memory.loadPercent, memory.availPhysKb, memory.availPageKb);
  char number[16];
  std::snprintf(number, sizeof number, "%5d", line);

  std::string text;
  text.reserve(64 + message.size());
  // A full line reads "  123 (14:03:07.042  U=75%, ...) - message"; WriteMark leaves off the " - "
  // part.
  text.append(number).append(" (").append(status).append(")");
  if (!message.empty()) text.append(" - ").append(message);
  text.push_back('\n');
  WriteLocked(text);
}

void TraceLogger::WriteHex(int line, const char* sourceFile, uint32_t value) {
  char hex[16];
  // E.g. 255 becomes "000000FF".
  std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(value));
  Write(line, sourceFile, hex);
}

}  // namespace sonarium
