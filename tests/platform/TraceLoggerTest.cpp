/*
 * Checks TraceLogger, which on construction writes a fresh trace.log in the given folder, starting
 * with a build line and a three-line legend, and registers itself as Instance() until it is
 * destroyed. Each entry goes under a line holding its source file's base name, repeated only when
 * that name changes, and is written as a five-wide number, the time and memory figures in
 * parentheses, and optional text after " - ". ParseTraceLine checks that shape so tests compare
 * the number and text while ignoring the changing time and memory values. Further tests cover the
 * SONARIUM_TRACE macro, file permissions, unusable folders, two writing threads and
 * ReadMemoryStatus.
 */
#include "platform/TraceLogger.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BuildInfo.h"
#include "support/TestSupport.h"

namespace sonarium {
namespace {

// Splits on newlines; getline drops each '\n', and a trailing newline adds no empty last line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The parts of a trace line "%5d (hh:mm:ss.mmm  U=n%, M=nK, P=nK)rest": the number field as
// written and the rest; ok is false when the line has another form.
struct TraceLine {
  bool ok = false;
  std::string number;
  std::string rest;
};

// Parses by position: the number field runs up to the first " (", then the pattern is matched
// character by character. For "   12 (10:20:30.456  U=7%, M=1024K, P=2048K) - entry" it gives
// number "   12" and rest " - entry"; any mismatch returns ok = false with both strings empty.
TraceLine ParseTraceLine(const std::string& line) {
  TraceLine parsed;
  const size_t open = line.find(" (");
  // A field shorter than five characters cannot come from %5d padding, so it is refused.
  if (open == std::string::npos || open < 5) return parsed;
  const size_t firstDigit = line.find_first_not_of(' ');
  // After the leading spaces there must be at least one digit and nothing but digits up to " (",
  // so plain text that merely contains " (" is refused.
  if (firstDigit >= open || line.find_first_not_of("0123456789", firstDigit) != open) return parsed;
  // 'd' is one digit, '#' one or more.
  const std::string_view pattern = "dd:dd:dd.ddd  U=#%, M=#K, P=#K)";
  size_t pos = open + 2;
  for (char want : pattern) {
    // Checks the bound first, so a line that ends inside the pattern fails instead of reading past
    // its end.
    const auto digit = [&] { return pos < line.size() && line[pos] >= '0' && line[pos] <= '9'; };
    if (want == 'd' || want == '#') {
      if (!digit()) return parsed;
      ++pos;
      while (want == '#' && digit()) ++pos;
    } else {
      if (pos >= line.size() || line[pos] != want) return parsed;
      ++pos;
    }
  }
  parsed.ok = true;
  parsed.number = line.substr(0, open);
  parsed.rest = line.substr(pos);
  return parsed;
}

void ExpectTraceLine(const std::string& line, const std::string& number, const std::string& rest) {
  const TraceLine parsed = ParseTraceLine(line);
  EXPECT_TRUE(parsed.ok) << line;
  EXPECT_EQ(parsed.number, number) << line;
  EXPECT_EQ(parsed.rest, rest) << line;
}

// A trace.log left from before is replaced, not appended to, as the line count shows. A Windows
// path and a Unix path with the same base name share one file-name line; WriteMark writes no text,
// WriteHex writes eight uppercase hex digits, and a number wider than five digits is written in
// full.
TEST(TraceLogger, WritesHeaderFileNamesOnceAndLines) {
  test::TempDir dir;
  test::WriteFileOrDie(dir.File("trace.log"), "left from the last run\n");
  {
    TraceLogger logger(dir.Path());
    ASSERT_TRUE(logger.IsOpen());
    EXPECT_EQ(TraceLogger::Instance(), &logger);
    logger.Write(12, "/home/dev/sonarium/src/app/MainWindow.cpp", "FormCreate: entry");
    logger.Write(13, "C:\\src\\app\\MainWindow.cpp", "FormCreate: exit");  // same name
    logger.WriteMark(123456, "src/views/CellText.cpp");
    logger.WriteHex(7, "CellText.cpp", 0xBEEF);
    logger.Write(8, "MainWindow.cpp", "back");
  }
  // Destroying the logger clears Instance().
  EXPECT_EQ(TraceLogger::Instance(), nullptr);

  const auto lines = Lines(test::ReadFileOrDie(dir.File("trace.log")));
  // Four header lines, three file-name lines and five entries.
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], std::string("Starting Sonarium trace for build dated ") + build::kDate + " " +
                          build::kTime);
  EXPECT_EQ(lines[1], "Legend:  U = Usage");
  EXPECT_EQ(lines[2], "         M = Available Physical Memory Kbytes");
  EXPECT_EQ(lines[3], "         P = Available Page File Kbytes");
  EXPECT_EQ(lines[4], "MainWindow.cpp");
  ExpectTraceLine(lines[5], "   12", " - FormCreate: entry");
  ExpectTraceLine(lines[6], "   13", " - FormCreate: exit");
  EXPECT_EQ(lines[7], "CellText.cpp");
  ExpectTraceLine(lines[8], "123456", "");
  ExpectTraceLine(lines[9], "    7", " - 0000BEEF");
  EXPECT_EQ(lines[10], "MainWindow.cpp");
  ExpectTraceLine(lines[11], "    8", " - back");
}

TEST(TraceLogger, MacroTracesTheCallingLineOnlyWhileALoggerExists) {
  test::TempDir dir;
  SONARIUM_TRACE("before");  // no logger: nothing happens
  int line = 0;
  {
    TraceLogger logger(dir.Path());
    // Records the line the macro sits on, which the logger must write as the entry number.
    line = __LINE__ + 1;
    SONARIUM_TRACE("Trace start");
  }
  SONARIUM_TRACE("after");
  const auto lines = Lines(test::ReadFileOrDie(dir.File("trace.log")));
  // Only the header, one file-name line and the one entry from inside the logger's scope: the
  // traces before and after it wrote nothing.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[4], "TraceLoggerTest.cpp");
  char number[16];
  // Pads to five like the logger, so the number field compares as written.
  std::snprintf(number, sizeof number, "%5d", line);
  ExpectTraceLine(lines[5], number, " - Trace start");
}

// Opening the logger must leave other files in the folder untouched, including one named trace.h.
TEST(TraceLogger, LeavesTraceHeaderFileAlone) {
  test::TempDir dir;
  test::WriteFileOrDie(dir.File("trace.h"), "#define KEEP 1\n");
  { TraceLogger logger(dir.Path()); }
  EXPECT_EQ(test::ReadFileOrDie(dir.File("trace.h")), "#define KEEP 1\n");
}

TEST(TraceLogger, TheFileIsReadableByItsOwnerOnly) {
  test::TempDir dir;
  const auto mode = [&] {
    // Masks with perms::all so only the permission bits are compared.
    return std::filesystem::status(dir.File("trace.log")).permissions() &
           std::filesystem::perms::all;
  };
  { TraceLogger logger(dir.Path()); }
  EXPECT_EQ(mode(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // One left readable by everyone (as earlier versions made it) is closed up.
  std::filesystem::permissions(dir.File("trace.log"), std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::owner_write |
                                                          std::filesystem::perms::group_read |
                                                          std::filesystem::perms::others_read);
  { TraceLogger logger(dir.Path()); }
  EXPECT_EQ(mode(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(TraceLogger, FolderThatCannotTakeTheFileDisablesTracing) {
  test::TempDir dir;
  test::WriteFileOrDie(dir.File("plain-file"), "x");
  // Each folder string ends with '/' because the test forms the file path by appending trace.log;
  // one folder is missing and one is really a regular file.
  std::vector<std::string> folders = {dir.File("missing/"), dir.File("plain-file/")};
  if (::geteuid() != 0) {  // root writes into read-only folders anyway
    std::filesystem::create_directory(dir.File("read-only"));
    std::filesystem::permissions(dir.File("read-only"), std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_exec);
    folders.push_back(dir.File("read-only/"));
  }
  for (const auto& folder : folders) {
    TraceLogger logger(folder);
    EXPECT_FALSE(logger.IsOpen()) << folder;
    // Writes after a failed open must do nothing, and in particular must not create the file.
    logger.Write(1, "x.cpp", "ignored");
    logger.WriteHex(2, "x.cpp", 1);
    EXPECT_FALSE(std::filesystem::exists(folder + "trace.log")) << folder;
  }
}

// Two threads write 2000 entries each from different source files. Read back, every entry must
// parse whole, sit under its own thread's file-name line, and carry that thread's next number in
// both the number field and the text, so no line is torn or out of its thread's order.
TEST(TraceLogger, TwoThreadsWriteWholeLinesUnderTheirFileNames) {
  test::TempDir dir;
  constexpr int kLines = 2000;
  {
    TraceLogger logger(dir.Path());
    auto run = [&logger](const char* file, const std::string& tag) {
      for (int i = 0; i < kLines; ++i) logger.Write(i, file, tag + std::to_string(i));
    };
    std::thread a(run, "src/a/Alpha.cpp", "alpha ");
    std::thread b(run, "src/b/Beta.cpp", "beta ");
    a.join();
    b.join();
  }
  const auto lines = Lines(test::ReadFileOrDie(dir.File("trace.log")));
  std::string currentFile;
  int next[2] = {0, 0};
  // Starts at 4 to skip the build line and the legend.
  for (size_t i = 4; i < lines.size(); ++i) {
    if (lines[i] == "Alpha.cpp" || lines[i] == "Beta.cpp") {
      currentFile = lines[i];
      continue;
    }
    const TraceLine parsed = ParseTraceLine(lines[i]);
    ASSERT_TRUE(parsed.ok) << "line " << i << ": " << lines[i];
    // rfind from position 0 serves as a starts-with test.
    const int who = parsed.rest.rfind(" - alpha ", 0) == 0 ? 0 : 1;
    const std::string tag = who == 0 ? " - alpha " : " - beta ";
    ASSERT_EQ(parsed.rest.rfind(tag, 0), 0u) << lines[i];
    EXPECT_EQ(currentFile, who == 0 ? "Alpha.cpp" : "Beta.cpp") << "line " << i;
    // Each thread's lines arrive whole and in its own order.
    EXPECT_EQ(parsed.rest, tag + std::to_string(next[who])) << "line " << i;
    // stoi skips the padding spaces of the number field.
    EXPECT_EQ(std::stoi(parsed.number), next[who]) << "line " << i;
    ++next[who];
  }
  EXPECT_EQ(next[0], kLines);
  EXPECT_EQ(next[1], kLines);
}

// Each case writes a meminfo file and reads it back. In the first row 250000 of 1000000 kB are
// available, so usage is 75 percent, and the page figure adds SwapFree: 250000 + 100000 = 350000.
// With 1 of 1000 kB available usage shows 100, not 99. Without a MemAvailable line every figure is
// 0, even when MemFree is present.
TEST(TraceLogger, ReadsMemoryFiguresFromMeminfo) {
  test::TempDir dir;
  struct Case {
    const char* what;
    std::string meminfo;
    MemoryStatus expected;
  };
  const Case cases[] = {
      {"all fields",
       "MemTotal:        1000000 kB\nMemFree:          100000 kB\n"
       "MemAvailable:     250000 kB\nSwapTotal:        500000 kB\nSwapFree:         100000 kB\n",
       {75, 250000, 350000}},
      {"no swap line", "MemTotal: 2000 kB\nMemAvailable: 2000 kB\n", {0, 2000, 2000}},
      {"nearly full", "MemTotal: 1000 kB\nMemAvailable: 1 kB\nSwapFree: 0 kB\n", {100, 1, 1}},
      {"no MemAvailable", "MemTotal: 1000 kB\nMemFree: 10 kB\n", {0, 0, 0}},
      {"empty", "", {0, 0, 0}},
  };
  for (const auto& c : cases) {
    test::WriteFileOrDie(dir.File("meminfo"), c.meminfo);
    const MemoryStatus s = ReadMemoryStatus(dir.File("meminfo").c_str());
    EXPECT_EQ(s.loadPercent, c.expected.loadPercent) << c.what;
    EXPECT_EQ(s.availPhysKb, c.expected.availPhysKb) << c.what;
    EXPECT_EQ(s.availPageKb, c.expected.availPageKb) << c.what;
  }
  // A missing file reads as zero.
  EXPECT_EQ(ReadMemoryStatus(dir.File("missing").c_str()).availPhysKb, 0u);
  // With no path the real system figures are read; the page figure includes physical memory, so it
  // is never below it.
  const MemoryStatus real = ReadMemoryStatus();
  EXPECT_GT(real.availPhysKb, 0u);
  EXPECT_GE(real.availPageKb, real.availPhysKb);
  EXPECT_LE(real.loadPercent, 100u);
}

}  // namespace
}  // namespace sonarium
