#pragma once
// The running trace file for support: time, memory figures, source line and message on every line.
// One logger exists for the whole run; SONARIUM_TRACE is a no-op before it is created and after it
// is gone.
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace sonarium {

// Memory figures of a trace line, in the units the line shows.
struct MemoryStatus {
  unsigned loadPercent = 0;     // U: memory in use, percent
  uint64_t availPhysKb = 0;     // M: available physical memory
  uint64_t availPageKb = 0;     // P: available physical memory plus free swap
};

// Reads /proc/meminfo (or the given file, for tests); zeros when it cannot be read.
MemoryStatus ReadMemoryStatus(const char* meminfoPath = "/proc/meminfo");

class TraceLogger {
 public:
  // Creates (truncates) "trace.log" in the folder (a trailing '/' is optional); writes the header
  // lines and becomes the process-wide logger. When the file cannot be created the logger exists
  // but writes nothing.
  explicit TraceLogger(const std::string& folder);
  ~TraceLogger();
  TraceLogger(const TraceLogger&) = delete;
  TraceLogger& operator=(const TraceLogger&) = delete;

  // One trace line; safe to call from several threads. The source file's name (the part after its
  // last '/' or '\') is written on a line of its own whenever it changes.
  void Write(int line, const char* sourceFile, std::string_view message);
  void WriteHex(int line, const char* sourceFile, uint32_t value);
  void WriteMark(int line, const char* sourceFile) { Write(line, sourceFile, {}); }
  bool IsOpen() const { return file_ != nullptr; }
  const std::string& Path() const { return path_; }

  // The process-wide logger (null before creation and after deletion).
  static TraceLogger* Instance();

 private:
  void WriteLocked(std::string_view text);

  std::mutex mutex_;
  std::string path_;
  std::FILE* file_ = nullptr;
  std::string lastFile_;
};

}  // namespace sonarium

// Trace a message from the calling source line; does nothing without a logger.
#define SONARIUM_TRACE(msg)                                                     \
  do {                                                                          \
    if (auto* sonariumTraceLogger_ = ::sonarium::TraceLogger::Instance())       \
      sonariumTraceLogger_->Write(__LINE__, __FILE__, (msg));                   \
  } while (0)
