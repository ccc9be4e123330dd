/*
 * Checks how LibraryFileCommands opens, saves, closes and picks the library file: the questions it
 * asks, the files it leaves, and the lock it keeps on the file. Dialogs, prompts, progress and the
 * process probe are replaced with scripted fakes: ScriptedFileDialogs answers from queues,
 * PlaylistDialogs takes the playlist's save and recall answers from the same script, RecordingHost
 * counts callbacks, and FakeProbe decides which process ids are alive. The fixture wires one
 * library, playlist, session and command object together; ProgramCopy builds another full set on a
 * process id of its own, so two copies can share one file and its lock in one test.
 */
#include "app/core/LibraryFiles.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <set>
#include <new>
#include <string>
#include <vector>

#include "app/core/LibraryLock.h"
#include "library/LibraryDB.h"
#include "platform/Collation.h"
#include "platform/Progress.h"
#include "platform/TickClock.h"
#include "playlist/PlaylistDB.h"
#include "playlist/PlaylistSession.h"
#include "support/RecordBuilder.h"
#include "support/TestSupport.h"

namespace sonarium::test {
namespace {

// Dialogs answered from a script; an empty answer is a cancelled dialog.
class ScriptedFileDialogs final : public LibraryFileDialogs {
 public:
  // Each queue is consumed from the front; once it is empty, every further dialog returns an empty
  // path, which counts as a cancel.
  std::deque<std::string> openAnswers, saveAnswers, playlistAnswers;
  // Every save dialog's folder and proposed name are recorded, so tests can check where Save As
  // starts and what it proposes.
  std::vector<std::string> saveProposals, saveFolders;
  std::string AskOpenPath(const std::string&) override { return Next(openAnswers); }
  std::string AskSavePath(const std::string& folder, const std::string& proposed) override {
    saveFolders.push_back(folder);
    saveProposals.push_back(proposed);
    return Next(saveAnswers);
  }
  // A fixed folder lets the test of Save As's starting folder compare it by value.
  std::string DocumentsFolder() override { return "/home/user/Documents"; }
  std::string NextPlaylistAnswer() { return Next(playlistAnswers); }

 private:
  static std::string Next(std::deque<std::string>& answers) {
    if (answers.empty()) return {};
    std::string answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

// The playlist's save dialog shares the script of the playlist answers.
class PlaylistDialogs final : public PlaylistFileDialogs {
 public:
  // Holds a reference, so the script must outlive this object; in both ProgramCopy and the
  // fixture, dialogs is declared before it and so outlives it.
  explicit PlaylistDialogs(ScriptedFileDialogs& script) : script_(script) {}
  std::string AskSavePath(const std::string&, const std::string&) override { return script_.NextPlaylistAnswer(); }
  std::string AskRecallPath(const std::string&, const std::string&) override { return script_.NextPlaylistAnswer(); }

 private:
  ScriptedFileDialogs& script_;
};

class RecordingHost final : public LibraryFileHost {
 public:
  bool modal = false;
  int loadsReplacing = 0, merges = 0, opened = 0, waiting = 0;
  ProgressSink* progress = nullptr;
  bool ModalWindowOpen() override { return modal; }
  // Replacing loads and merges are counted apart, according to the flag.
  void LibraryLoading(bool replacing) override { (replacing ? loadsReplacing : merges)++; }
  void LibraryOpened() override { ++opened; }
  void TitleChanged() override {}
  ProgressSink* Progress() override { return progress; }
  // BeginWait and EndWait move one counter, so zero after a command means every wait begun was
  // ended, even when the read threw.
  void BeginWait() override { ++waiting; }
  void EndWait() override { --waiting; }
};

// A progress window whose step runs out of memory half way through a read.
class ExhaustedProgress final : public ProgressSink {
 public:
  void Begin(std::string_view) override {}
  void Status(std::string_view) override {}
  bool Percent(int percent) override {
    // Throws on the first report of 50 percent or more, so the read fails from inside, half way
    // through.
    if (percent >= 50) throw std::bad_alloc();
    return true;
  }
  void End() override {}
};

// Processes of one host as a test sees them: this copy is pid, the running ones are listed.
class FakeProbe final : public ProcessProbe {
 public:
  // running is shared by reference between copies: a pid listed there is alive for all of them,
  // and one that is missing counts as ended.
  FakeProbe(long pid, std::set<long>& running) : pid_(pid), running_(running) {}
  // Every copy reports host "studio", so a holder on any other host can only come from a lock file
  // the test writes itself.
  LockHolder Self() override { return {pid_, "studio"}; }
  bool IsRunning(long pid) override { return running_.contains(pid); }

 private:
  long pid_;
  std::set<long>& running_;
};

// One copy of the program: its own library, playlist, boxes and dialogs, on a process id of its
// own, so two of them can share one file in one test.
struct ProgramCopy {
  // The copy adds its own pid to running, so the other copies see it as alive.
  ProgramCopy(long pid, std::set<long>& running) : probe(pid, running) { running.insert(pid); }
  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (const ShownPrompt& p : prompts.Shown()) titles.push_back(p.title);
    return titles;
  }
  FakeProbe probe;
  ScriptedPrompts prompts;
  CountingBeeper beeper;
  ManualClock clock;
  LibraryDB library{prompts, clock, "/base/"};
  PlaylistDB playlist{library};
  ScriptedFileDialogs dialogs;
  PlaylistDialogs playlistDialogs{dialogs};
  PlaylistSession session{playlist, prompts, playlistDialogs};
  RecordingHost host;
  // Members are built in declaration order, so everything files refers to, the probe included,
  // already exists when it is constructed.
  LibraryFileCommands files{library, session, prompts, beeper, dialogs, host, probe};
};

class LibraryFilesTest : public ::testing::Test {
 protected:
  // The collation locale is set for every test, so name ordering does not depend on the machine
  // running it.
  void SetUp() override { Collation::SetLocale("en_US"); }

  // A library file with one volume of the given title, written by the library itself.
  std::string MakeLibraryFile(const std::string& name, const std::string& title) {
    ScriptedPrompts quiet;
    ManualClock clock;
    // A separate library with its own prompts writes the file, so the library under test and its
    // prompt log are left untouched.
    LibraryDB other(quiet, clock, dir_.Path());
    const uint32_t number =
        test::AddVolume(other, {.artist = "ABBA", .title = title, .prefix = "CD", .location = 10});
    test::AddTrack(other, number, {.title = "Waterloo", .time = 170, .category = "Pop"}, "ABBA");
    bool legacy = false;
    // A false result from Save is treated as success here, as it is for Open further down.
    EXPECT_FALSE(other.Save(dir_.File(name), legacy));
    return dir_.File(name);
  }

  void ModifyLibrary() {
    test::AddVolume(library_, {.artist = "Queen", .title = "Jazz"});
    ASSERT_TRUE(library_.IsModified());
  }

  // The first track in the table, or null for an empty library.
  DTrec* AnyTrack() { return library_.TrackCount() > 0 ? library_.TrackTable()[0] : nullptr; }

  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (const ShownPrompt& p : prompts_.Shown()) titles.push_back(p.title);
    return titles;
  }

  CollationScope restore_;
  TempDir dir_;
  ScriptedPrompts prompts_;
  CountingBeeper beeper_;
  ManualClock clock_;
  LibraryDB library_{prompts_, clock_, "/base/"};
  PlaylistDB playlist_{library_};
  ScriptedFileDialogs dialogs_;
  PlaylistDialogs playlistDialogs_{dialogs_};
  PlaylistSession session_{playlist_, prompts_, playlistDialogs_};
  RecordingHost host_;
  LibraryFileCommands files_{library_, session_, prompts_, beeper_, dialogs_, host_};
};

TEST_F(LibraryFilesTest, CloseQueryOutcomes) {
  using A = PromptAnswer;
  struct Case {
    const char* name;
    bool playlistModified;
    bool libraryModified;
    std::vector<PromptAnswer> answers;  // to the questions asked, in order
    const char* playlistSavePath;       // "" cancels the playlist's save dialog
    const char* librarySavePath;        // "" cancels Save As; "missing/" names a folder that does not exist
    bool allowed;
    std::vector<std::string> titles;
  };
  // Worked row "playlist: No": both are modified, the playlist question gets No, then the
  // library's Confirm gets No, so closing is allowed with neither saved and both titles shown in
  // that order.
  const Case cases[] = {
      {"nothing changed", false, false, {}, "", "", true, {}},
      {"library: No", false, true, {A::No}, "", "", true, {"Confirm"}},
      {"library: Cancel", false, true, {A::Cancel}, "", "", false, {"Confirm"}},
      {"library: Yes, saved", false, true, {A::Yes}, "", "saved.RLF", true, {"Confirm"}},
      {"library: Yes, Save As cancelled", false, true, {A::Yes}, "", "", false, {"Confirm"}},
      {"library: Yes, write fails", false, true, {A::Yes}, "", "missing/x.RLF", false,
       {"Confirm", "File Write Problem"}},
      {"playlist: Yes, cancelled", true, true, {A::Yes}, "", "", false, {"Playlist Not Saved"}},
      {"playlist: Yes, saved", true, false, {A::Yes}, "mix.snp", "", true, {"Playlist Not Saved"}},
      {"playlist: No", true, true, {A::No, A::No}, "", "", true, {"Playlist Not Saved", "Confirm"}},
      {"playlist: No, library: Cancel", true, true, {A::No, A::Cancel}, "", "", false,
       {"Playlist Not Saved", "Confirm"}},
      {"playlist: No, library: Yes, Save As cancelled", true, true, {A::No, A::Yes}, "", "", false,
       {"Playlist Not Saved", "Confirm"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    playlist_.Clear();
    library_.Reset();
    // Each case starts from a new, unnamed library, so a Yes to saving goes through the Save As
    // script in saveAnswers.
    files_.SetLibraryPath("", true);  // a new library: Save continues as Save As
    ModifyLibrary();
    // The track goes into the volume ModifyLibrary just added, giving the playlist something to
    // hold.
    DTrec* track = test::AddTrack(library_, library_.VolumeAt(1, 0)->volumeId,
                                  {.title = "Mustapha", .artist = "Queen", .category = "Rock"});
    // The setup itself raised both modified flags; they are cleared here and raised again only as
    // the case asks.
    playlist_.ClearModified();
    if (c.playlistModified) playlist_.AppendTrack(track);
    if (!c.libraryModified) library_.ClearModified();
    // Each queue holds exactly one answer; an empty path makes that dialog a cancel.
    dialogs_.playlistAnswers = {c.playlistSavePath[0] ? dir_.File(c.playlistSavePath) : ""};
    dialogs_.saveAnswers = {c.librarySavePath[0] ? dir_.File(c.librarySavePath) : ""};
    prompts_.Forget();
    // Answers are queued in the order the questions are expected; a question with no queued answer
    // is not part of the case.
    for (PromptAnswer answer : c.answers) prompts_.Answer(answer);

    EXPECT_EQ(files_.CloseQuery(), c.allowed);
    EXPECT_EQ(Titles(), c.titles);
    // A refused close must leave unsaved work marked unsaved, so the user can still save it.
    if (!c.allowed && c.playlistModified) {
      EXPECT_TRUE(playlist_.IsModified()) << "the playlist must stay unsaved";
    }
    if (!c.allowed && c.libraryModified) {
      EXPECT_TRUE(library_.IsModified());
    }
    // A save that was said to succeed wrote its file and cleared the flag.
    if (c.allowed && std::string(c.librarySavePath).ends_with(".RLF")) {
      EXPECT_TRUE(std::filesystem::exists(dir_.File(c.librarySavePath)));
      EXPECT_FALSE(library_.IsModified());
    }
    if (c.allowed && c.playlistSavePath[0]) {
      EXPECT_TRUE(std::filesystem::exists(dir_.File(c.playlistSavePath)));
      EXPECT_FALSE(playlist_.IsModified());
    }
  }
  playlist_.Clear();
}

TEST_F(LibraryFilesTest, AnOpenCancelledInItsDialogLeavesTheUnsavedPlaylistUnsaved) {
  ASSERT_TRUE(files_.OpenLibraryFile(MakeLibraryFile("base.RLF", "Base")));
  playlist_.AppendTrack(AnyTrack());
  ASSERT_TRUE(playlist_.IsModified());
  prompts_.Forget();
  prompts_.Answer(PromptAnswer::No);  // do not save the playlist
  // The playlist question is answered No, then the open dialog is cancelled, so nothing is loaded
  // and the playlist keeps its track.
  dialogs_.openAnswers = {""};        // then the open dialog is cancelled
  EXPECT_FALSE(files_.OpenCommand());
  EXPECT_TRUE(playlist_.IsModified());
  EXPECT_EQ(playlist_.Count(), 1u);

  // So the next command asks again.
  prompts_.Answer(PromptAnswer::No);
  EXPECT_TRUE(files_.NewLibrary());
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Playlist Not Saved", "Playlist Not Saved"}));
  EXPECT_EQ(playlist_.Count(), 0u);
}

TEST_F(LibraryFilesTest, ACloseQueryWithADialogOpenIsRefusedWithoutQuestions) {
  ModifyLibrary();
  // With a modal window open, closing is refused before any question is asked.
  host_.modal = true;
  EXPECT_FALSE(files_.CloseQuery());
  EXPECT_TRUE(prompts_.Shown().empty());
}

TEST_F(LibraryFilesTest, SaveAfterNewLibraryAsksForANameAndLeavesTheRecentFileAlone) {
  const std::string first = MakeLibraryFile("first.RLF", "First");
  ASSERT_TRUE(files_.OpenLibraryFile(first));
  const std::string before = ReadFileOrDie(first);
  // NewLibrary clears the library path but keeps the recent list, whose first entry is still the
  // file that was open.
  ASSERT_TRUE(files_.NewLibrary());
  EXPECT_EQ(files_.LibraryPath(), "");
  EXPECT_EQ(files_.Recent().Front(), first);
  ModifyLibrary();

  dialogs_.saveAnswers = {""};  // the user cancels the dialog
  EXPECT_FALSE(files_.Save());
  // One proposal shows Save went to the Save As dialog, since a new library has no path to save
  // to.
  ASSERT_EQ(dialogs_.saveProposals.size(), 1u);
  EXPECT_EQ(ReadFileOrDie(first), before);
  EXPECT_TRUE(library_.IsModified());

  const std::string second = dir_.File("second.RLF");
  dialogs_.saveAnswers = {second};
  EXPECT_TRUE(files_.Save());
  EXPECT_EQ(files_.LibraryPath(), second);
  EXPECT_EQ(files_.Recent().Front(), second);
  EXPECT_EQ(ReadFileOrDie(first), before);
  EXPECT_FALSE(library_.IsModified());
}

TEST_F(LibraryFilesTest, SaveAfterAFailedOpenDoesNotWriteOverTheFileThatFailed) {
  const std::string damaged = dir_.File("damaged.RLF");
  WriteFileOrDie(damaged, "not a library");
  const std::string good = MakeLibraryFile("good.RLF", "Good");
  ASSERT_TRUE(files_.OpenLibraryFile(good));
  // The failed open must not take the damaged file as the library's path, or a later Save would
  // write over it.
  EXPECT_FALSE(files_.OpenLibraryFile(damaged));
  ASSERT_FALSE(prompts_.Shown().empty());
  EXPECT_EQ(prompts_.Shown().back().title, "File Read Problem");
  // The message ends with ": " and the path, the form the next test checks in full.
  EXPECT_NE(prompts_.Shown().back().text.find(": " + damaged), std::string::npos);
  // The library the user had stays, with its own file.
  EXPECT_EQ(files_.LibraryPath(), good);
  EXPECT_EQ(library_.VolumeCount(), 1u);
  EXPECT_EQ(files_.Recent().Front(), good);  // the damaged file left the list

  ModifyLibrary();
  EXPECT_TRUE(files_.Save());
  // Save went to good.RLF, so the damaged file keeps its bytes.
  EXPECT_EQ(ReadFileOrDie(damaged), "not a library");
}

TEST_F(LibraryFilesTest, AFileThatCannotBeReadIsNamedAfterTheReason) {
  const struct {
    const char* name;
    const char* bytes;  // null: no such file
    const char* reason;
  } cases[] = {
      {"notes.txt", "Shopping list\r\nmilk\r\n", "Not a Sonarium library file"},
      {"gone.RLF", nullptr, "File not found"},
      {"no-media.txt", "[COUNTS]\r\nVolumes=1\r\n", "No media formats defined"},
      {"damaged.RLF", "not a library",
       "The library file is damaged: it does not begin as a library file does.  Nothing was "
       "loaded, and the file was left as it is"},
  };
  // Each file is refused with exactly one warning titled File Read Problem whose text is the
  // expected reason, then ": ", then the path; a null bytes entry leaves the file uncreated.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_.File(c.name);
    if (c.bytes != nullptr) WriteFileOrDie(path, c.bytes);
    prompts_.Forget();
    EXPECT_FALSE(files_.OpenLibraryFile(path));
    ASSERT_EQ(prompts_.Shown().size(), 1u);
    EXPECT_EQ(prompts_.Shown()[0].title, "File Read Problem");
    EXPECT_EQ(prompts_.Shown()[0].text, std::string(c.reason) + ": " + path);
    EXPECT_EQ(prompts_.Shown()[0].icon, PromptIcon::Warning);
  }
}

TEST_F(LibraryFilesTest, SavingOverTheExampleLeadsToSaveAsWithMyMusic) {
  const std::string example = MakeLibraryFile("Example.RLF", "Example");
  files_.SetExamplePath(example);
  ASSERT_TRUE(files_.OpenLibraryFile(example));
  const std::string original = ReadFileOrDie(example);
  ModifyLibrary();
  // Save As picks the example again, then a name of the user's own.
  const std::string mine = dir_.File("MyMusic.RLF");
  // Save on the example goes to Save As; picking the example there is refused with a second
  // Reserved File Name prompt and the dialog opens again, each time proposing MyMusic, until the
  // second answer gives a name of the user's own.
  dialogs_.saveAnswers = {example, mine};
  ASSERT_TRUE(files_.Save());
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Reserved File Name", "Reserved File Name"}));
  EXPECT_EQ(dialogs_.saveProposals, (std::vector<std::string>{"MyMusic", "MyMusic"}));
  EXPECT_EQ(ReadFileOrDie(example), original);
  EXPECT_EQ(files_.LibraryPath(), mine);
}

TEST_F(LibraryFilesTest, SaveAsStartsInTheFolderOfARecentLibraryThatIsNotTheExample) {
  const std::string example = MakeLibraryFile("Example.RLF", "Example");
  files_.SetExamplePath(example);
  files_.SetProgramFolder("/opt/sonarium/");
  // With only the example in the recent list, Save As starts in the documents folder; once a
  // recent file other than the example is present, it starts in that file's folder, "/music", with
  // no trailing slash.
  files_.Recent().Assign({example});
  dialogs_.saveAnswers = {""};
  // Both Save As calls are cancelled: the single empty answer is used first, and then the queue is
  // empty.
  files_.SaveAs();
  files_.Recent().Assign({example, "/music/mine.RLF"});
  files_.SaveAs();
  EXPECT_EQ(dialogs_.saveFolders, (std::vector<std::string>{"/home/user/Documents", "/music"}));
}

TEST_F(LibraryFilesTest, OpeningATextFileAsksToMergeIntoALibraryWithVolumes) {
  const std::string base = MakeLibraryFile("base.RLF", "Base");
  const std::string text = MakeLibraryFile("songs.TXT", "Songs");
  ASSERT_TRUE(files_.OpenLibraryFile(base));

  // Yes merges the text file into the open library, so there are two volumes and the path stays on
  // base; No then replaces the library with one volume and takes the text file's path.
  prompts_.Answer(PromptAnswer::Yes);
  ASSERT_TRUE(files_.OpenLibraryFile(text));
  EXPECT_EQ(prompts_.Shown().back().title, "Merge Data?");
  EXPECT_EQ(library_.VolumeCount(), 2u);
  EXPECT_EQ(files_.LibraryPath(), base);  // the window's title stays on the library's own file

  prompts_.Answer(PromptAnswer::No);
  ASSERT_TRUE(files_.OpenLibraryFile(text));
  EXPECT_EQ(library_.VolumeCount(), 1u);
  EXPECT_EQ(files_.LibraryPath(), text);
}

TEST_F(LibraryFilesTest, AReadThatThrowsEndsItsWaitAndLeavesNothingToBeSavedOverTheFile) {
  const std::string base = MakeLibraryFile("base.RLF", "Base");
  const std::string text = MakeLibraryFile("songs.txt", "Songs");
  ExhaustedProgress exhausted;
  // The read is made to throw twice: once while replacing a new library and once while merging
  // into the base library.
  for (const bool merge : {false, true}) {
    SCOPED_TRACE(merge ? "merging" : "replacing");
    host_.progress = nullptr;
    ASSERT_TRUE(files_.OpenLibraryFile(base));
    if (merge) {
      // The merge question is answered Yes before the read that will throw.
      prompts_.Answer(PromptAnswer::Yes);
    } else {
      // Replacing starts from a new library, so no merge answer is queued.
      ASSERT_TRUE(files_.NewLibrary());
    }
    const int opened = host_.opened;
    host_.progress = &exhausted;
    // Percent throws bad_alloc at 50 percent, and the exception passes out of OpenLibraryFile to
    // the caller.
    EXPECT_THROW(files_.OpenLibraryFile(text), std::bad_alloc);
    EXPECT_EQ(host_.waiting, 0);
    // opened grows by exactly one even though the read threw.
    EXPECT_EQ(host_.opened, opened + 1);  // the window sets itself up again
    // A half-read file never becomes the file that Save writes to.
    EXPECT_EQ(files_.LibraryPath(), merge ? base : "");
    if (!merge) {
      EXPECT_EQ(library_.VolumeCount(), 0u);
    }
  }
}

TEST_F(LibraryFilesTest, TheStartUpLibraryFailsSilentlyAndLeavesTheRecentList) {
  const std::string gone = dir_.File("gone.RLF");
  files_.Recent().Assign({gone, "/elsewhere.RLF"});
  // A missing start-up library fails with no prompt and is dropped from the recent list; the host
  // is still told a library is open, once.
  EXPECT_FALSE(files_.OpenInitialLibrary(gone));
  EXPECT_TRUE(prompts_.Shown().empty());
  EXPECT_EQ(files_.LibraryPath(), "");
  EXPECT_EQ(files_.Recent().Items(), (std::vector<std::string>{"/elsewhere.RLF"}));
  EXPECT_EQ(host_.opened, 1);
}

// The volume titles of a library file, read back by a library of its own.
std::vector<std::string> VolumeTitlesOf(const std::string& path) {
  ScriptedPrompts quiet;
  ManualClock clock;
  LibraryDB library(quiet, clock, "/base/");
  bool legacy = false, readOnly = false;
  // Open also reports success as false; legacy and readOnly are outputs this helper does not look
  // at.
  EXPECT_FALSE(library.Open(path, legacy, readOnly));
  std::vector<std::string> titles;
  // Volume numbers start at 1 and run up to VolumeCount; each title is looked up by its index in
  // the title table.
  for (uint32_t v = 1; v <= library.VolumeCount(); ++v)
    titles.emplace_back(library.VolumeTitles().TextOf(library.VolumeAt(v, 0)->title));
  // Sorted so the comparison does not depend on the order in which the file stores its volumes.
  std::sort(titles.begin(), titles.end());
  return titles;
}

TEST_F(LibraryFilesTest, TwoCopiesOnOneFileNeverLoseTheOthersSavedWorkSilently) {
  const std::string shared = MakeLibraryFile("shared.RLF", "Base");
  // The lock sits in the library's folder, named with a leading dot and ".lock" after the
  // library's file name.
  const std::string lock = dir_.File(".shared.RLF.lock");
  using A = PromptAnswer;
  struct Case {
    const char* name;
    A atOpen;            // the second copy's answer to "Library In Use"
    A atSave;            // its answer to "File Changed" (when asked)
    const char* saveAs;  // the Save As dialog's answer
    std::vector<std::string> secondTitles;
    std::vector<std::string> sharedHolds;  // the shared file's volumes at the end
  };
  // Worked row "editing, then save anyway": the second copy opens for editing, is told on Save
  // that the file has changed since it read it, and answers No, so its save goes ahead and the
  // shared file ends as Base and Second, losing First only after that answer.
  const std::vector<Case> cases = {
      {"read-only: Save goes to Save As",
       A::Yes,
       A::Cancel,
       "mine.RLF",
       {"Library In Use"},
       {"Base", "First"}},
      {"editing, then Cancel at the save",
       A::No,
       A::Cancel,
       "",
       {"Library In Use", "File Changed"},
       {"Base", "First"}},
      {"editing, then Save As",
       A::No,
       A::Yes,
       "mine.RLF",
       {"Library In Use", "File Changed"},
       {"Base", "First"}},
      {"editing, then save anyway",
       A::No,
       A::No,
       "",
       {"Library In Use", "File Changed"},
       {"Base", "Second"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same single-volume shared file and no mine.RLF left by an earlier
    // case.
    std::filesystem::remove(dir_.File("mine.RLF"));
    MakeLibraryFile("shared.RLF", "Base");
    std::set<long> running;
    // The first copy is held by pointer so the case can destroy it at the end and see its lock
    // file go.
    auto first = std::make_unique<ProgramCopy>(101, running);
    ProgramCopy second(202, running);
    ASSERT_TRUE(first->files.OpenLibraryFile(shared));
    EXPECT_TRUE(first->prompts.Shown().empty());
    // The lock holds the pid and the host name, each on its own line.
    EXPECT_EQ(ReadFileOrDie(lock), "101\nstudio\n");

    second.prompts.Answer(c.atOpen);
    ASSERT_TRUE(second.files.OpenLibraryFile(shared));
    ASSERT_FALSE(second.prompts.Shown().empty());
    // The Library In Use message names the holder read from the lock file.
    EXPECT_NE(second.prompts.Shown()[0].text.find("process 101 on studio"), std::string::npos)
        << second.prompts.Shown()[0].text;
    // Yes at Library In Use opens the file read-only; No opens it for editing.
    EXPECT_EQ(second.files.ReadOnlyFile(), c.atOpen == A::Yes);
    EXPECT_EQ(ReadFileOrDie(lock), "101\nstudio\n");  // the first copy keeps its lock

    test::AddVolume(first->library, {.artist = "Queen", .title = "First"});
    ASSERT_TRUE(first->files.Save());
    // The first copy finds the file as it left it, so its save asks nothing.
    EXPECT_TRUE(first->prompts.Shown().empty()) << "the first copy's own file is unchanged";

    test::AddVolume(second.library, {.artist = "Queen", .title = "Second"});
    second.prompts.Answer(c.atSave);
    second.dialogs.saveAnswers = {c.saveAs[0] ? dir_.File(c.saveAs) : ""};
    // The result is not checked here; the prompt titles and the files on disk show the outcome.
    second.files.Save();
    EXPECT_EQ(second.Titles(), c.secondTitles);
    EXPECT_EQ(VolumeTitlesOf(shared), c.sharedHolds);
    if (c.saveAs[0]) {
      // Save As writes the second copy's library to the new file, and that copy then holds a lock
      // on it under pid 202.
      EXPECT_EQ(VolumeTitlesOf(dir_.File(c.saveAs)), (std::vector<std::string>{"Base", "Second"}));
      EXPECT_EQ(second.files.LibraryPath(), dir_.File(c.saveAs));
      EXPECT_EQ(ReadFileOrDie(dir_.File(".mine.RLF.lock")), "202\nstudio\n");
    }
    // The first copy's next save sees what the second did.
    first->prompts.Answer(A::Cancel);
    test::AddVolume(first->library, {.artist = "Queen", .title = "Third"});
    first->files.Save();
    // Only the save-anyway case changed the shared file behind the first copy, so one prompt is
    // expected then and none otherwise.
    EXPECT_EQ(first->Titles().size(), c.atSave == A::No ? 1u : 0u);
    // The lock goes with the copy that holds it.
    first.reset();
    EXPECT_FALSE(std::filesystem::exists(lock));
  }
}

TEST_F(LibraryFilesTest, AStaleLockIsTakenOverAndEveryCloseRemovesTheLock) {
  const std::string one = MakeLibraryFile("one.RLF", "One");
  const std::string two = MakeLibraryFile("two.RLF", "Two");
  // A copy that was killed on this host, and a copy on another host that cannot be asked.
  WriteFileOrDie(dir_.File(".one.RLF.lock"), "303\nstudio\n");
  WriteFileOrDie(dir_.File(".two.RLF.lock"), "303\nstage\n");
  std::set<long> running;
  ProgramCopy copy(101, running);
  ASSERT_TRUE(copy.files.OpenLibraryFile(one));
  EXPECT_TRUE(copy.prompts.Shown().empty());
  EXPECT_EQ(ReadFileOrDie(dir_.File(".one.RLF.lock")), "101\nstudio\n");

  copy.prompts.Answer(PromptAnswer::Cancel);
  // Cancel at Library In Use makes the open fail and leaves library one open, with its lock still
  // in place.
  EXPECT_FALSE(copy.files.OpenLibraryFile(two));
  EXPECT_EQ(copy.Titles(), std::vector<std::string>{"Library In Use"});
  EXPECT_NE(copy.prompts.Shown()[0].text.find("process 303 on stage"), std::string::npos);
  EXPECT_EQ(copy.files.LibraryPath(), one);  // Cancel leaves the library open
  EXPECT_EQ(copy.library.VolumeCount(), 1u);
  EXPECT_TRUE(std::filesystem::exists(dir_.File(".one.RLF.lock")));

  std::filesystem::remove(dir_.File(".two.RLF.lock"));
  // Opening two releases the lock on one, and NewLibrary then releases the lock on two.
  ASSERT_TRUE(copy.files.OpenLibraryFile(two));
  EXPECT_FALSE(std::filesystem::exists(dir_.File(".one.RLF.lock")));
  EXPECT_TRUE(std::filesystem::exists(dir_.File(".two.RLF.lock")));
  ASSERT_TRUE(copy.files.NewLibrary());
  EXPECT_FALSE(std::filesystem::exists(dir_.File(".two.RLF.lock")));
}

TEST_F(LibraryFilesTest, ALockOfAProcessThatEndedIsStaleForTheRealProbe) {
  const std::string path = MakeLibraryFile("music.RLF", "Music");
  // A child that exits at once and is reaped gives a pid known to have ended on this host.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string host = ProcessProbe::System().Self().host;
  LibraryLock lock;
  WriteFileOrDie(LockFilePath(path), std::to_string(child) + "\n" + host + "\n");
  // With the real probe, a lock naming the ended child on this host is stale, so no other holder
  // is reported.
  EXPECT_EQ(lock.OtherHolder(path), std::nullopt);
  WriteFileOrDie(LockFilePath(path), std::to_string(::getppid()) + "\n" + host + "\n");
  EXPECT_EQ(lock.OtherHolder(path), (LockHolder{static_cast<long>(::getppid()), host}));
  // The parent process is alive, so its lock is reported as held by another and Acquire refuses to
  // take it.
  EXPECT_FALSE(lock.Acquire(path));
}

// A temporary file of the library's name, as a save that was killed leaves it.
std::string LeaveKilledSave(const std::string& library, const char* suffix) {
  // For "/d/music.RLF" and suffix "X" the name is "/d/.music.RLF.X.tmp"; with no slash, npos plus
  // one wraps to zero and the bare name is used.
  const size_t slash = library.rfind('/');
  const std::string temp =
      library.substr(0, slash + 1) + "." + library.substr(slash + 1) + "." + suffix + ".tmp";
  WriteFileOrDie(temp, "half a library");
  return temp;
}

TEST_F(LibraryFilesTest, TheNextOpenOrSaveRemovesTheTemporaryFileOfAKilledSave) {
  const std::string path = MakeLibraryFile("music.RLF", "Music");
  const std::string first = LeaveKilledSave(path, "Kx81bQ0z");
  ASSERT_TRUE(files_.OpenLibraryFile(path));
  // Opening the library removes the temporary file a killed save left beside it.
  EXPECT_FALSE(std::filesystem::exists(first));
  const std::string second = LeaveKilledSave(path, "Wd4Tt7pA");
  ModifyLibrary();
  ASSERT_TRUE(files_.Save());
  // Saving removes such a file as well, and the library file itself is still there afterwards.
  EXPECT_FALSE(std::filesystem::exists(second));
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(LibraryFilesTest, InitialLibraryChoice) {
  const std::string example = "/opt/sonarium/share/sonarium/Example.RLF";
  struct Case {
    const char* recent;
    const char* commandLine;
    bool recentExists;
    std::string expected;
  } cases[] = {
      {"/m/a.RLF", "", true, "/m/a.RLF"},
      {"", "", false, example},  // a first start shows the example
      {"/m/a.RLF", "/x/b.RLF", true, "/x/b.RLF"},
      {"/m/a.RLF", "/x/Example.RLF", true, "/m/a.RLF"},  // not forced on a user who has a library
      {"/m/a.RLF", "/x/example.rlf", true, "/m/a.RLF"},
      {"/m/a.RLF", "/x/Example.RLF", false, "/x/Example.RLF"},
      {"", "/x/Example.RLF", false, "/x/Example.RLF"},
  };
  for (const Case& c : cases) {
    const bool exists = c.recentExists;
    // A recent library is used when it exists; with none, the example is shown; a command-line
    // path wins unless its file name matches the example's, ignoring case, while the recent
    // library exists; the lambda gives every path the case's existence flag.
    EXPECT_EQ(ChooseInitialLibrary(c.recent, c.commandLine, example, [&](const std::string&) { return exists; }),
              c.expected)
        << c.recent << " | " << c.commandLine;
  }
}

}  // namespace
}  // namespace sonarium::test
