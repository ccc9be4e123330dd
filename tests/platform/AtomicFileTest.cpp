#include "platform/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace sonarium {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Real system calls, except that the k-th call fails with EIO; writes go out in small pieces so
// that the loop over partial writes is exercised.
class FailingOps final : public FileOps {
 public:
  explicit FailingOps(int failAt = 0) : failAt_(failAt) {}
  std::vector<std::string> calls;

  int Open(const char* path, int flags, mode_t mode) override {
    return Fails("open") ? -1 : FileOps::Open(path, flags, mode);
  }
  ssize_t Write(int fd, const void* data, size_t size) override {
    return Fails("write") ? -1 : FileOps::Write(fd, data, std::min<size_t>(size, 50000));
  }
  int Fsync(int fd) override { return Fails("fsync") ? -1 : FileOps::Fsync(fd); }
  int Close(int fd) override {
    if (Fails("close")) {
      FileOps::Close(fd);  // as on Linux: the descriptor is gone even when close reports an error
      return -1;
    }
    return FileOps::Close(fd);
  }
  int Rename(const char* from, const char* to) override {
    return Fails("rename") ? -1 : FileOps::Rename(from, to);
  }
  int Unlink(const char* path) override { return Fails("unlink") ? -1 : FileOps::Unlink(path); }
  int Stat(const char* path, struct stat* st) override {
    return Fails("stat") ? -1 : FileOps::Stat(path, st);
  }
  int Fchmod(int fd, mode_t mode) override { return Fails("fchmod") ? -1 : FileOps::Fchmod(fd, mode); }
  ssize_t Readlink(const char* path, char* buffer, size_t size) override {
    return Fails("readlink") ? -1 : FileOps::Readlink(path, buffer, size);
  }

 private:
  bool Fails(const char* name) {
    calls.push_back(name);
    if (static_cast<int>(calls.size()) != failAt_) return false;
    errno = EIO;
    return true;
  }
  int failAt_;
};

TEST(AtomicFile, WritesNewAndReplacesOldFiles) {
  test::TempDir dir;
  const std::string path = dir.File("lib.rlf");
  EXPECT_EQ(WriteFileAtomically(path, "first"), std::nullopt);
  EXPECT_EQ(test::ReadFileOrDie(path), "first");
  EXPECT_EQ(WriteFileAtomically(path, ""), std::nullopt);
  EXPECT_EQ(test::ReadFileOrDie(path), "");

  // Many small writes beyond the buffer size arrive whole and in order.
  AtomicFileWriter writer(path);
  ASSERT_EQ(writer.Open(), std::nullopt);
  std::string expected;
  for (int i = 0; i < 30000; ++i) {
    const std::string line = "line " + std::to_string(i) + "\n";
    writer.Write(line);
    expected += line;
  }
  EXPECT_EQ(writer.Size(), expected.size());
  EXPECT_EQ(writer.Commit(), std::nullopt);
  EXPECT_EQ(test::ReadFileOrDie(path), expected);
  EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"lib.rlf"});
}

TEST(AtomicFile, EveryFailedCallKeepsTheOldFileAndLeavesNoTemporaryFile) {
  test::TempDir dir;
  const std::string path = dir.File("lib.rlf");
  const std::string newContents(200000, 'n');  // several write calls

  // A clean run tells which calls the writer makes.
  FailingOps probe;
  test::WriteFileOrDie(path, "old");
  ASSERT_EQ(WriteFileAtomically(path, newContents, probe), std::nullopt);
  const std::vector<std::string> calls = probe.calls;
  const auto rename = std::find(calls.begin(), calls.end(), "rename");
  ASSERT_NE(rename, calls.end());
  const int renameCall = static_cast<int>(rename - calls.begin()) + 1;
  ASSERT_GE(std::count(calls.begin(), calls.end(), "write"), 4);

  for (int k = 1; k <= static_cast<int>(calls.size()); ++k) {
    SCOPED_TRACE("failing call " + std::to_string(k) + ": " + calls[k - 1]);
    test::WriteFileOrDie(path, "old");
    FailingOps ops(k);
    const auto error = WriteFileAtomically(path, newContents, ops);
    EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"lib.rlf"});
    if (k <= renameCall) {
      ASSERT_TRUE(error.has_value());
      EXPECT_NE(error->find(path), std::string::npos) << *error;
      EXPECT_NE(error->find(std::strerror(EIO)), std::string::npos) << *error;
      EXPECT_EQ(test::ReadFileOrDie(path), "old");
    } else {
      // After the rename the new contents are in place; a failed folder sync is still reported,
      // closing the read-only folder descriptor is not.
      EXPECT_EQ(test::ReadFileOrDie(path), newContents);
      EXPECT_EQ(error.has_value(), calls[k - 1] != "close") << error.value_or("");
    }
  }
}

TEST(AtomicFile, KeepsPermissionsOfAnExistingFile) {
  test::TempDir dir;
  const std::string path = dir.File("shared.rlf");
  test::WriteFileOrDie(path, "old");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_EQ(WriteFileAtomically(path, "new"), std::nullopt);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // A new file gets the usual permissions under the umask.
  const mode_t old = ::umask(022);
  ASSERT_EQ(WriteFileAtomically(dir.File("new.rlf"), "x"), std::nullopt);
  ::umask(old);
  ASSERT_EQ(::stat(dir.File("new.rlf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST(AtomicFile, ReplacesTheFileASymbolicLinkPointsTo) {
  test::TempDir dir;
  fs::create_directory(dir.File("real"));
  const std::string real = dir.File("real/lib.rlf");
  test::WriteFileOrDie(real, "old");
  // A relative link to an absolute link to the file.
  fs::create_symlink(real, dir.File("absolute.rlf"));
  fs::create_symlink("absolute.rlf", dir.File("relative.rlf"));

  ASSERT_EQ(WriteFileAtomically(dir.File("relative.rlf"), "new"), std::nullopt);
  EXPECT_EQ(test::ReadFileOrDie(real), "new");
  EXPECT_TRUE(fs::is_symlink(dir.File("relative.rlf")));
  EXPECT_TRUE(fs::is_symlink(dir.File("absolute.rlf")));
  EXPECT_EQ(fs::read_symlink(dir.File("relative.rlf")), "absolute.rlf");
  EXPECT_EQ(Listing(dir.File("real")), std::vector<std::string>{"lib.rlf"});

  // A dangling link gets the file it names.
  fs::create_symlink("real/later.rlf", dir.File("dangling.rlf"));
  ASSERT_EQ(WriteFileAtomically(dir.File("dangling.rlf"), "created"), std::nullopt);
  EXPECT_EQ(test::ReadFileOrDie(dir.File("real/later.rlf")), "created");
  EXPECT_TRUE(fs::is_symlink(dir.File("dangling.rlf")));

  // A loop is reported, not followed for ever.
  fs::create_symlink("loop2", dir.File("loop1"));
  fs::create_symlink("loop1", dir.File("loop2"));
  const auto error = WriteFileAtomically(dir.File("loop1"), "x");
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find(std::strerror(ELOOP)), std::string::npos) << *error;
}

TEST(AtomicFile, RefusesTargetsThatAreNotFilesAndUnfinishedWrites) {
  test::TempDir dir;
  fs::create_directory(dir.File("folder"));
  test::WriteFileOrDie(dir.File("folder/inside"), "x");
  const auto error = WriteFileAtomically(dir.File("folder"), "new");
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find(dir.File("folder")), std::string::npos) << *error;
  EXPECT_EQ(Listing(dir.File("folder")), std::vector<std::string>{"inside"});

  const auto missing = WriteFileAtomically(dir.File("no/such/folder/lib.rlf"), "new");
  ASSERT_TRUE(missing.has_value());
  EXPECT_NE(missing->find(std::strerror(ENOENT)), std::string::npos) << *missing;

  // Without Commit nothing changes and the temporary file goes away.
  const std::string path = dir.File("lib.rlf");
  test::WriteFileOrDie(path, "old");
  {
    AtomicFileWriter writer(path);
    ASSERT_EQ(writer.Open(), std::nullopt);
    writer.Write("abandoned");
    EXPECT_TRUE(fs::exists(writer.TempPath()));
  }
  EXPECT_EQ(test::ReadFileOrDie(path), "old");
  EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"folder", "lib.rlf"}));

  // Writing without opening is reported at Commit.
  AtomicFileWriter unopened(path);
  unopened.Write("x");
  EXPECT_TRUE(unopened.Commit().has_value());
  EXPECT_EQ(test::ReadFileOrDie(path), "old");
}

size_t OpenDescriptors() {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                           std::filesystem::directory_iterator()));
}

TEST(AtomicFile, TheTemporaryFilesOfKilledWritersGoAndNothingElse) {
  test::TempDir dir;
  const std::string target = dir.File("Music.RLF");
  test::WriteFileOrDie(target, "library");
  // A writer killed half way: its process ends without a commit or a destructor.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    AtomicFileWriter writer(target);
    ::_exit(writer.Open() ? 1 : 0);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(Listing(dir.Path()).size(), 2u) << "the killed writer left its temporary file";
  const std::string killed = dir.File(Listing(dir.Path())[0]);
  test::WriteFileOrDie(dir.File(".Music.RLF.Ab3dEf9h.tmp"), "stale");
  // Names the writer does not make for this file stay, and so does a folder.
  const std::vector<std::string> others = {".Music.RLF.short.tmp", ".Music.RLF.Ab3dEf9h.tmp.keep",
                                           "Music.RLF.Ab3dEf9h.tmp", ".Other.RLF.Ab3dEf9h.tmp",
                                           ".Music.RLF.Ab3dE-9h.tmp"};
  for (const std::string& name : others) test::WriteFileOrDie(dir.File(name), "other");
  fs::create_directory(dir.File(".Music.RLF.Zz3dEf9h.tmp"));
  // A live writer's file stays: it is still being written.
  AtomicFileWriter live(target);
  ASSERT_EQ(live.Open(), std::nullopt);

  EXPECT_EQ(RemoveStaleTemporaryFiles(target), 2);
  EXPECT_FALSE(fs::exists(killed));
  EXPECT_FALSE(fs::exists(dir.File(".Music.RLF.Ab3dEf9h.tmp")));
  for (const std::string& name : others) EXPECT_TRUE(fs::exists(dir.File(name))) << name;
  EXPECT_TRUE(fs::is_directory(dir.File(".Music.RLF.Zz3dEf9h.tmp")));
  EXPECT_TRUE(fs::exists(live.TempPath()));
  live.Write("new library");
  EXPECT_EQ(live.Commit(), std::nullopt);
  EXPECT_EQ(test::ReadFileOrDie(target), "new library");
}

TEST(AtomicFile, ReadWholeFileReadsFilesAndReportsTheRest) {
  test::TempDir dir;
  const std::string path = dir.File("lib.rlf");
  std::string bytes(100000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  test::WriteFileOrDie(path, bytes);
  std::string out;
  EXPECT_EQ(ReadWholeFile(path, out), std::nullopt);
  EXPECT_EQ(out, bytes);

  // /proc files report no size but have contents.
  EXPECT_EQ(ReadWholeFile("/proc/self/status", out), std::nullopt);
  EXPECT_NE(out.find("Name:"), std::string::npos);

  // Failures, each with its reason, and none leaves a descriptor open.
  struct Case {
    std::string path;
    uint64_t maxBytes;
    int error;
  };
  const Case failures[] = {
      {dir.File("missing.rlf"), UINT64_MAX, ENOENT},
      {dir.Path(), UINT64_MAX, EISDIR},
      {path, bytes.size() - 1, EFBIG},         // refused by its size, before it is read
      {"/proc/self/status", 10, EFBIG},       // no size to go by: refused while it is read
  };
  const size_t descriptors = OpenDescriptors();
  for (const auto& c : failures) {
    out = "stale";
    int reason = -1;
    const auto error = ReadWholeFile(c.path, out, c.maxBytes, &reason);
    ASSERT_TRUE(error.has_value()) << c.path;
    EXPECT_NE(error->find(c.path), std::string::npos) << *error;
    EXPECT_NE(error->find(std::strerror(c.error)), std::string::npos) << *error;
    EXPECT_EQ(reason, c.error) << c.path;
    EXPECT_EQ(out, "");
  }
  EXPECT_EQ(OpenDescriptors(), descriptors);
  int reason = -1;
  EXPECT_EQ(ReadWholeFile(path, out, bytes.size(), &reason), std::nullopt);  // exactly the limit
  EXPECT_EQ(reason, 0);
}

TEST(AtomicFile, ReadWholeFileClosesItsFileWhenMemoryRunsOut) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer stops the process at an allocation this size instead of throwing";
#else
  // A sparse file far larger than any memory: making room for it throws.
  test::TempDir dir;
  const std::string path = dir.File("huge.rlf");
  test::WriteFileOrDie(path, "x");
  if (::truncate(path.c_str(), off_t{1} << 42) != 0) GTEST_SKIP() << "no sparse files here";
  const size_t descriptors = OpenDescriptors();
  std::string out;
  EXPECT_ANY_THROW(ReadWholeFile(path, out));
  EXPECT_EQ(OpenDescriptors(), descriptors);
#endif
}

}  // namespace
}  // namespace sonarium
