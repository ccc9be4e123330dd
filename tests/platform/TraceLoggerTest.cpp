#include "platform/TraceLogger.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BuildInfo.h"
#include "support/TestSupport.h"

namespace sonarium {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// "%5d (hh:mm:ss.mmm  U=n%, M=nK, P=nK)" followed by the message part.
std::regex TraceLine(const std::string& line, const std::string& rest) {
  return std::regex(line + R"( \(\d\d:\d\d:\d\d\.\d\d\d  U=\d{1,3}%, M=\d+K, P=\d+K\))" + rest);
}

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
  EXPECT_EQ(TraceLogger::Instance(), nullptr);

  const auto lines = Lines(test::ReadFileOrDie(dir.File("trace.log")));
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], std::string("Starting Sonarium trace for build dated ") + build::kDate + " " +
                          build::kTime);
  EXPECT_EQ(lines[1], "Legend:  U = Usage");
  EXPECT_EQ(lines[2], "         M = Available Physical Memory Kbytes");
  EXPECT_EQ(lines[3], "         P = Available Page File Kbytes");
  EXPECT_EQ(lines[4], "MainWindow.cpp");
  EXPECT_TRUE(std::regex_match(lines[5], TraceLine("   12", " - FormCreate: entry"))) << lines[5];
  EXPECT_TRUE(std::regex_match(lines[6], TraceLine("   13", " - FormCreate: exit"))) << lines[6];
  EXPECT_EQ(lines[7], "CellText.cpp");
  EXPECT_TRUE(std::regex_match(lines[8], TraceLine("123456", ""))) << lines[8];
  EXPECT_TRUE(std::regex_match(lines[9], TraceLine("    7", " - 0000BEEF"))) << lines[9];
  EXPECT_EQ(lines[10], "MainWindow.cpp");
  EXPECT_TRUE(std::regex_match(lines[11], TraceLine("    8", " - back"))) << lines[11];
}

TEST(TraceLogger, MacroTracesTheCallingLineOnlyWhileALoggerExists) {
  test::TempDir dir;
  SONARIUM_TRACE("before");  // no logger: nothing happens
  int line = 0;
  {
    TraceLogger logger(dir.Path());
    line = __LINE__ + 1;
    SONARIUM_TRACE("Trace start");
  }
  SONARIUM_TRACE("after");
  const auto lines = Lines(test::ReadFileOrDie(dir.File("trace.log")));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[4], "TraceLoggerTest.cpp");
  char number[16];
  std::snprintf(number, sizeof number, "%5d", line);
  EXPECT_TRUE(std::regex_match(lines[5], TraceLine(number, " - Trace start"))) << lines[5];
}

TEST(TraceLogger, LeavesTraceHeaderFileAlone) {
  test::TempDir dir;
  test::WriteFileOrDie(dir.File("trace.h"), "#define KEEP 1\n");
  { TraceLogger logger(dir.Path()); }
  EXPECT_EQ(test::ReadFileOrDie(dir.File("trace.h")), "#define KEEP 1\n");
}

TEST(TraceLogger, FolderThatCannotTakeTheFileDisablesTracing) {
  test::TempDir dir;
  test::WriteFileOrDie(dir.File("plain-file"), "x");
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
    logger.Write(1, "x.cpp", "ignored");
    logger.WriteHex(2, "x.cpp", 1);
    EXPECT_FALSE(std::filesystem::exists(folder + "trace.log")) << folder;
  }
}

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
  const std::regex line(R"( *(\d+) \(\d\d:\d\d:\d\d\.\d\d\d  U=\d+%, M=\d+K, P=\d+K\) - (alpha|beta) (\d+))");
  std::string currentFile;
  int next[2] = {0, 0};
  for (size_t i = 4; i < lines.size(); ++i) {
    if (lines[i] == "Alpha.cpp" || lines[i] == "Beta.cpp") {
      currentFile = lines[i];
      continue;
    }
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[i], m, line)) << "line " << i << ": " << lines[i];
    const int who = m[2] == "alpha" ? 0 : 1;
    EXPECT_EQ(currentFile, who == 0 ? "Alpha.cpp" : "Beta.cpp") << "line " << i;
    EXPECT_EQ(m[1], m[3]);
    EXPECT_EQ(std::stoi(m[3]), next[who]++) << "line " << i;
  }
  EXPECT_EQ(next[0], kLines);
  EXPECT_EQ(next[1], kLines);
}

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
  EXPECT_EQ(ReadMemoryStatus(dir.File("missing").c_str()).availPhysKb, 0u);
  const MemoryStatus real = ReadMemoryStatus();
  EXPECT_GT(real.availPhysKb, 0u);
  EXPECT_GE(real.availPageKb, real.availPhysKb);
  EXPECT_LE(real.loadPercent, 100u);
}

}  // namespace
}  // namespace sonarium
