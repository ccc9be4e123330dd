// Saving never leaves the user with less than before: failed writes keep the old file and its
// backup, and a file that did not load cleanly never replaces the backup.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "library/LegacyFile.h"
#include "library/LibraryDB.h"
#include "library/LibraryFileSupport.h"
#include "library/NativeFile.h"
#include "library/TextFile.h"
#include "platform/AtomicFile.h"
#include "platform/Collation.h"
#include "platform/TickClock.h"
#include "support/RecordBuilder.h"
#include "support/SampleLibrary.h"
#include "support/TestSupport.h"

namespace sonarium {
namespace {

namespace fs = std::filesystem;

// Real system calls, except that the k-th one fails with EIO.
class FailingOps final : public FileOps {
 public:
  explicit FailingOps(int failAt) : failAt_(failAt) {}
  int calls = 0;
  int Open(const char* path, int flags, mode_t mode) override {
    return Fails() ? -1 : FileOps::Open(path, flags, mode);
  }
  ssize_t Write(int fd, const void* data, size_t size) override {
    return Fails() ? -1 : FileOps::Write(fd, data, std::min<size_t>(size, 4096));
  }
  int Fsync(int fd) override { return Fails() ? -1 : FileOps::Fsync(fd); }
  int Close(int fd) override {
    if (!Fails()) return FileOps::Close(fd);
    FileOps::Close(fd);
    return -1;
  }
  int Rename(const char* from, const char* to) override {
    return Fails() ? -1 : FileOps::Rename(from, to);
  }
  int Stat(const char* path, struct stat* st) override {
    return Fails() ? -1 : FileOps::Stat(path, st);
  }
  ssize_t Readlink(const char* path, char* buffer, size_t size) override {
    return Fails() ? -1 : FileOps::Readlink(path, buffer, size);
  }

 private:
  bool Fails() {
    if (++calls != failAt_) return false;
    errno = EIO;
    return true;
  }
  int failAt_;
};

struct Format {
  const char* name;
  const char* fileName;
  std::function<std::optional<std::string>(LibraryDB&, const std::string&, FileOps&)> save;
  std::function<std::optional<std::string>(LibraryDB&, const std::string&)> load;
};

const Format kFormats[] = {
    {"native", "Music.RLF", [](LibraryDB& db, const std::string& p, FileOps& ops) { return SaveNative(db, p, ops); },
     [](LibraryDB& db, const std::string& bytes) { return LoadNativeBytes(db, bytes); }},
    {"legacy", "Music.LDB", [](LibraryDB& db, const std::string& p, FileOps& ops) { return SaveLegacy(db, p, ops); },
     [](LibraryDB& db, const std::string& bytes) { return LoadLegacyBytes(db, bytes); }},
    {"text", "Music.txt", [](LibraryDB& db, const std::string& p, FileOps& ops) { return SaveText(db, p, ops); },
     [](LibraryDB& db, const std::string& bytes) { return LoadTextBytes(db, bytes); }},
};

class LibrarySaveSafetyTest : public ::testing::Test {
 protected:
  void SetUp() override { Collation::SetLocale("en_US"); }

  std::set<std::string> Listing() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.Path())) names.insert(entry.path().filename());
    return names;
  }

  CollationScope restore_;
  test::ScriptedPrompts prompts_;
  ManualClock clock_{5000};
  test::TempDir dir_;
  LibraryDB db_{prompts_, clock_, "/opt/sonarium/"};
};

TEST_F(LibrarySaveSafetyTest, AFailureAtAnyWriteStepLeavesTheFileAndItsBackupLoadable) {
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.name);
    db_.Reset();
    test::FillSampleLibrary(db_);
    const std::string path = dir_.File(format.fileName);
    const std::string backup = LibraryDB::BackupName(path);
    ASSERT_EQ(format.save(db_, path, FileOps::System()), std::nullopt);
    ASSERT_EQ(format.save(db_, path, FileOps::System()), std::nullopt);
    const std::string old = test::ReadFileOrDie(path);
    test::AddVolume(db_, {.artist = "Abba", .title = "Arrival"});
    const std::string other = dir_.File(std::string("new-") + format.fileName);
    ASSERT_EQ(format.save(db_, other, FileOps::System()), std::nullopt);
    const std::string updated = test::ReadFileOrDie(other);
    fs::remove(other);
    const std::set<std::string> files = Listing();

    int failures = 0;
    for (int k = 1;; ++k) {
      SCOPED_TRACE("failing call " + std::to_string(k));
      test::WriteFileOrDie(path, old);
      test::WriteFileOrDie(backup, old);
      FailingOps ops(k);
      const auto result = format.save(db_, path, ops);
      const std::string now = test::ReadFileOrDie(path);
      if (!result) {
        // Only a call whose failure changes nothing (closing the synced folder) may pass.
        EXPECT_EQ(now, updated);
        if (ops.calls < k) break;  // nothing failed: the save went through
      } else {
        ++failures;
        // The system's reason first, then the advice.
        EXPECT_TRUE(result->starts_with("Input/output error: " + dir_.Path())) << *result;
        EXPECT_TRUE(result->ends_with(std::string("\r\n\r\n") + kSaveFailedMessage)) << *result;
        // The old file, or after a failure to sync the folder past the rename, the new one whole.
        EXPECT_TRUE(now == old || now == updated);
      }
      EXPECT_EQ(test::ReadFileOrDie(backup), old);
      LibraryDB check(prompts_, clock_, "/opt/sonarium/");
      EXPECT_EQ(format.load(check, test::ReadFileOrDie(backup)), std::nullopt);
      EXPECT_EQ(Listing(), files);  // no temporary file is left behind
    }
    // Every step of the atomic write failed once: link, stat, open, write, sync, close, rename,
    // and the folder's open and sync.
    EXPECT_GE(failures, 9);
  }
}

TEST_F(LibrarySaveSafetyTest, AFileThatDidNotLoadCleanlyNeverReplacesTheBackup) {
  const std::string path = dir_.File("Music.RLF");
  const std::string backup = dir_.File("Music.~LF");
  bool legacy = false, readOnly = false;
  test::FillSampleLibrary(db_);
  ASSERT_EQ(db_.Save(path, legacy), std::nullopt);
  ASSERT_EQ(db_.Save(path, legacy), std::nullopt);
  const std::string good = test::ReadFileOrDie(path);
  ASSERT_EQ(test::ReadFileOrDie(backup), good);

  // A byte changed on disk: the checksum no longer matches.
  std::string damaged = good;
  damaged[damaged.size() / 2] ^= 0x40;
  test::WriteFileOrDie(path, damaged);
  ASSERT_EQ(db_.Open(path, legacy, readOnly), std::nullopt);
  ASSERT_FALSE(prompts_.Shown().empty());
  ASSERT_EQ(db_.Save(path, legacy), std::nullopt);
  EXPECT_EQ(test::ReadFileOrDie(backup), good);
  const std::string rewritten = test::ReadFileOrDie(path);
  // The file is now one this program wrote; the next save backs it up as usual.
  ASSERT_EQ(db_.Save(path, legacy), std::nullopt);
  EXPECT_EQ(test::ReadFileOrDie(backup), rewritten);

  // A file that cannot be a library file is reported; saving over it keeps the backup too.
  test::WriteFileOrDie(path, "not a library");
  const auto message = db_.Open(path, legacy, readOnly);
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(db_.VolumeCount(), 0u);
  EXPECT_FALSE(db_.IsModified());
  ASSERT_EQ(db_.Save(path, legacy), std::nullopt);
  EXPECT_EQ(test::ReadFileOrDie(backup), rewritten);

  // Without a backup, the damaged file itself becomes the backup: it is all there is.
  fs::remove(backup);
  test::WriteFileOrDie(path, "still not a library");
  ASSERT_TRUE(db_.Open(path, legacy, readOnly).has_value());
  ASSERT_EQ(db_.Save(path, legacy), std::nullopt);
  EXPECT_EQ(test::ReadFileOrDie(backup), "still not a library");
}

TEST_F(LibrarySaveSafetyTest, ABackupThatCannotBeMadeStopsTheSave) {
  const std::string path = dir_.File("Music.RLF");
  test::FillSampleLibrary(db_);
  bool legacy = false;
  ASSERT_EQ(db_.Save(path, legacy), std::nullopt);
  const std::string old = test::ReadFileOrDie(path);
  fs::create_directory(dir_.File("Music.~LF"));
  test::AddVolume(db_, {.artist = "Abba", .title = "Arrival"});
  EXPECT_EQ(db_.Save(path, legacy),
            "Is a directory: " + dir_.File("Music.~LF") + "\r\n\r\n" + kSaveFailedMessage);
  EXPECT_TRUE(db_.IsModified());
  EXPECT_EQ(test::ReadFileOrDie(path), old);
}

// Real system calls, except that creating the temporary file or writing fails for a reason.
class ReasonOps final : public FileOps {
 public:
  enum class Step { CreateTemporary, Write };
  ReasonOps(Step step, int error) : step_(step), error_(error) {}
  int Open(const char* path, int flags, mode_t mode) override {
    if (step_ == Step::CreateTemporary && (flags & O_CREAT) != 0) return Fail();
    return FileOps::Open(path, flags, mode);
  }
  ssize_t Write(int fd, const void* data, size_t size) override {
    return step_ == Step::Write ? Fail() : FileOps::Write(fd, data, size);
  }

 private:
  int Fail() const {
    errno = error_;
    return -1;
  }
  Step step_;
  int error_;
};

TEST_F(LibrarySaveSafetyTest, AFailedSaveSaysTheSystemsReasonFirstAndKeepsTheFileAndBackup) {
  const struct {
    ReasonOps::Step step;
    int error;
    const char* reason;
  } cases[] = {
      {ReasonOps::Step::CreateTemporary, EROFS, "Read-only file system"},
      {ReasonOps::Step::Write, ENOSPC, "No space left on device"},
      {ReasonOps::Step::CreateTemporary, EDQUOT, "Disk quota exceeded"},
  };
  for (const Format& format : kFormats) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(format.name) + ": " + c.reason);
      db_.Reset();
      test::FillSampleLibrary(db_);
      const std::string path = dir_.File(format.fileName);
      const std::string backup = LibraryDB::BackupName(path);
      fs::remove(backup);
      ASSERT_EQ(format.save(db_, path, FileOps::System()), std::nullopt);
      const std::string old = test::ReadFileOrDie(path);
      test::AddVolume(db_, {.artist = "Abba", .title = "Arrival"});
      ReasonOps ops(c.step, c.error);
      const auto error = format.save(db_, path, ops);
      ASSERT_TRUE(error.has_value());
      EXPECT_EQ(*error, std::string(c.reason) + ": " + path + "\r\n\r\n" + kSaveFailedMessage);
      EXPECT_EQ(test::ReadFileOrDie(path), old);
      EXPECT_EQ(test::ReadFileOrDie(backup), old);
    }
  }
}

enum class Outcome { Held, Broken, CannotTell };

// Runs check as an unprivileged user (in a child process when the tests run as root, who may
// write any file). CannotTell when the user cannot be changed or cannot read the file at all.
Outcome AsAnUnprivilegedUser(const std::string& file, const std::function<bool()>& check) {
  if (::geteuid() != 0) return check() ? Outcome::Held : Outcome::Broken;
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0 || ::access(file.c_str(), R_OK) != 0) ::_exit(77);
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return Outcome::Broken;
  if (WEXITSTATUS(status) == 77) return Outcome::CannotTell;
  return WEXITSTATUS(status) == 0 ? Outcome::Held : Outcome::Broken;
}

TEST_F(LibrarySaveSafetyTest, AWriteProtectedFileOpensReadOnlyAndIsNeverSavedOver) {
  ASSERT_EQ(::chmod(dir_.Path().c_str(), 0777), 0);  // the folder stays writable for everybody
  test::FillSampleLibrary(db_);
  for (const char* name : {"Music.RLF", "Music.LDB", "Music.txt"}) {
    const std::string path = dir_.File(name);
    bool legacy = false, readOnly = false;
    ASSERT_EQ(db_.Save(path, legacy), std::nullopt) << name;
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const std::string before = test::ReadFileOrDie(path);
    const Outcome outcome = AsAnUnprivilegedUser(path, [&] {
      if (fs::path(path).extension() == ".RLF" && (db_.Open(path, legacy, readOnly) || !readOnly)) return false;
      db_.MarkModified();
      return db_.Save(path, legacy).has_value();
    });
    if (outcome == Outcome::CannotTell) GTEST_SKIP() << "no unprivileged user can reach " << path;
    EXPECT_EQ(outcome, Outcome::Held) << name;
    EXPECT_EQ(test::ReadFileOrDie(path), before) << name;
  }
}

}  // namespace
}  // namespace sonarium
