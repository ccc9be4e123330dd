/*
 * Checks PlaylistSession, which links the playlist to prompts and file dialogs. The save and
 * recall commands ask a path from the dialogs, write or read the file, update the heading, the
 * recalled title and the list of recent files, and report problems as prompts. Clear and recall
 * first offer to save a modified playlist and stop if that save fails or is cancelled. Scripted
 * dialogs and an injected FileOps stand in for the user and the disk.
 */
#include "playlist/PlaylistSession.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "PlaylistFixture.h"
#include "playlist/PlaylistFile.h"

namespace sonarium {
namespace {

using test::PlaylistFixture;

// Answers the file dialogs from a script and records what they were asked.
class ScriptedDialogs final : public PlaylistFileDialogs {
 public:
  std::deque<std::string> answers;
  struct Asked {
    std::string kind, proposed, folder;
  };
  std::vector<Asked> asked;
  int shown = 0;
  int waits = 0;

  std::string AskSavePath(const std::string& proposed, const std::string& folder) override {
    return Next("save", proposed, folder);
  }
  std::string AskRecallPath(const std::string& proposed, const std::string& folder) override {
    return Next("recall", proposed, folder);
  }
  // BeginWait and EndWait come in pairs, so waits is back at 0 after each command.
  void BeginWait() override { ++waits; }
  void EndWait() override { --waits; }
  void ShowPlaylist() override { ++shown; }

 private:
  std::string Next(const char* kind, const std::string& proposed, const std::string& folder) {
    asked.push_back({kind, proposed, folder});
    if (answers.empty()) return {};
    std::string answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

// Every write fails as on a full disk.
class FullDisk final : public FileOps {
 public:
  ssize_t Write(int, const void*, size_t) override {
    errno = ENOSPC;
    return -1;
  }
};

class PlaylistSessionTest : public PlaylistFixture {
 protected:
  std::vector<DTrec*> Entries() const {
    std::vector<DTrec*> entries;
    for (uint32_t i = 1; i <= playlist_.Count(); ++i) entries.push_back(playlist_.TrackAt(i));
    return entries;
  }
  // Queues the path for the save dialog that SaveCommand opens.
  bool SaveAs(const std::string& path) {
    dialogs_.answers.push_back(path);
    return session_.SaveCommand();
  }
  ScriptedDialogs dialogs_;
  // Declared after dialogs_, so the dialogs it refers to already exist when it is built.
  PlaylistSession session_{playlist_, prompts_, dialogs_};
  test::TempDir dir_;
};

TEST_F(PlaylistSessionTest, TheDefaultTitleSurvivesSaveAndRecall) {
  playlist_.AppendTrack(queen_);
  playlist_.AppendTrack(piafSong_);
  const std::string mix = dir_.File("mix.snp");
  // The ".snp" extension is added to a path given without one.
  ASSERT_TRUE(SaveAs(dir_.File("mix")));  // the extension is added
  EXPECT_FALSE(playlist_.IsModified());
  EXPECT_EQ(test::ReadFileOrDie(mix).substr(0, 19), "Playlist Contents\r\n");

  ASSERT_TRUE(session_.RecallFile(mix));
  // For this file the heading shows the default title with the file name in parentheses, while
  // RecalledTitle holds the title alone.
  EXPECT_EQ(session_.Heading(), "Playlist Contents (mix.snp)");
  EXPECT_EQ(session_.RecalledTitle(), "Playlist Contents");
  EXPECT_EQ(Entries(), (std::vector<DTrec*>{queen_, piafSong_}));
  EXPECT_FALSE(playlist_.IsModified());

  // Saved again, the title is the default one, not the heading with the file name.
  const std::string again = dir_.File("again.snp");
  // The file is written with the recalled title rather than the heading, so both files are byte
  // for byte the same.
  ASSERT_TRUE(SaveAs(again));
  EXPECT_EQ(test::ReadFileOrDie(again), test::ReadFileOrDie(mix));
}

TEST_F(PlaylistSessionTest, AnEditedHeadingBecomesTheTitle) {
  playlist_.AppendTrack(waterloo_);
  ASSERT_TRUE(SaveAs(dir_.File("a.snp")));
  session_.RecallFile(dir_.File("a.snp"));
  // CR and LF each become a blank, giving "Party  mix" with two blanks, and the edit clears the
  // recalled title and marks the playlist modified.
  session_.EditHeading("Party\r\nmix");
  EXPECT_EQ(session_.RecalledTitle(), "");
  EXPECT_TRUE(playlist_.IsModified());
  ASSERT_TRUE(SaveAs(dir_.File("party.snp")));
  EXPECT_EQ(test::ReadFileOrDie(dir_.File("party.snp")), "Party  mix\r\nCD0012.3-8 0x6155E5CA\r\n");

  ASSERT_TRUE(session_.RecallFile(dir_.File("party.snp")));
  EXPECT_EQ(session_.Heading(), "Party  mix");
  EXPECT_EQ(session_.RecalledTitle(), "");

  // After an edit is finished, a heading of only blanks falls back to the default title.
  session_.EditHeading("   ");
  session_.FinishHeadingEdit();
  EXPECT_EQ(session_.Heading(), "Playlist Contents");
}

// The first save dialog proposes nothing and opens in the library's folder; later dialogs propose
// the last file used. The recent list keeps the newest first, moves a reused path to the front and
// holds at most 13 paths.
TEST_F(PlaylistSessionTest, RecentFilesAndDialogProposals) {
  session_.SetLibraryPath("/music/library.RLF");
  playlist_.AppendTrack(queen_);
  ASSERT_TRUE(SaveAs(dir_.File("one.snp")));
  EXPECT_EQ(dialogs_.asked.back().proposed, "");
  EXPECT_EQ(dialogs_.asked.back().folder, "/music");
  playlist_.MarkModifiedIfNotEmpty();
  ASSERT_TRUE(SaveAs(dir_.File("two.snp")));
  EXPECT_EQ(dialogs_.asked.back().proposed, dir_.File("one.snp"));
  ASSERT_TRUE(SaveAs(dir_.File("one.snp")));
  EXPECT_EQ(session_.RecentPlaylists(),
            (std::vector<std::string>{dir_.File("one.snp"), dir_.File("two.snp")}));

  dialogs_.answers.push_back(dir_.File("two.snp"));
  ASSERT_TRUE(session_.RecallCommand());
  EXPECT_EQ(dialogs_.asked.back().kind, "recall");
  EXPECT_EQ(dialogs_.asked.back().proposed, dir_.File("one.snp"));
  EXPECT_EQ(session_.RecentPlaylists().front(), dir_.File("two.snp"));
  EXPECT_EQ(dialogs_.waits, 0);

  std::vector<std::string> many;
  for (int i = 0; i < 20; ++i) many.push_back("/p/" + std::to_string(i) + ".snp");
  session_.SetRecentPlaylists(many);
  // Of the 20 paths given, only the first 13 are kept.
  EXPECT_EQ(session_.RecentPlaylists().size(), 13u);
  ASSERT_TRUE(SaveAs(dir_.File("three.snp")));
  EXPECT_EQ(session_.RecentPlaylists().size(), 13u);
  EXPECT_EQ(session_.RecentPlaylists()[0], dir_.File("three.snp"));
  // Saving three.snp pushes out the oldest path, so /p/12.snp goes and /p/11.snp is last.
  EXPECT_EQ(session_.RecentPlaylists()[12], "/p/11.snp");
}

// The failed recall removes the path from the recent list, warns once and leaves the list and the
// heading empty and default.
TEST_F(PlaylistSessionTest, AMissingFileLeavesTheRecentListAndTheListEmpty) {
  playlist_.AppendTrack(queen_);
  ASSERT_TRUE(SaveAs(dir_.File("gone.snp")));
  std::filesystem::remove(dir_.File("gone.snp"));
  prompts_.Forget();
  EXPECT_FALSE(session_.RecallFile(dir_.File("gone.snp")));
  ASSERT_EQ(prompts_.Shown().size(), 1u);
  EXPECT_EQ(prompts_.Shown()[0].title, "File Read Problem");
  EXPECT_EQ(prompts_.Shown()[0].text, "Playlist file not found");
  EXPECT_EQ(prompts_.Shown()[0].icon, PromptIcon::Warning);
  EXPECT_TRUE(session_.RecentPlaylists().empty());
  EXPECT_EQ(playlist_.Count(), 0u);
  EXPECT_EQ(session_.Heading(), "Playlist Contents");
}

TEST_F(PlaylistSessionTest, AnEmptyFileClearsToTheDefaultHeading) {
  playlist_.AppendTrack(queen_);
  // Both ClearModified calls keep the recall from offering to save first.
  playlist_.ClearModified();
  session_.EditHeading("Old");
  playlist_.ClearModified();
  session_.SetNominalMinutes(90);
  test::WriteFileOrDie(dir_.File("empty.snp"), "");
  ASSERT_TRUE(session_.RecallFile(dir_.File("empty.snp")));
  EXPECT_EQ(playlist_.Count(), 0u);
  EXPECT_EQ(session_.Heading(), "Playlist Contents");
  // Recalling an empty file also resets the nominal duration to 0.
  EXPECT_EQ(session_.NominalMinutes(), 0u);
  EXPECT_EQ(queen_->playlistCount, 0u);
}

// A failed save keeps the old file, leaves the playlist modified and adds nothing to the recent
// list.
TEST_F(PlaylistSessionTest, AFailedSaveIsReportedAndLosesNothing) {
  FullDisk disk;
  session_.SetFileOps(disk);
  const std::string path = dir_.File("full.snp");
  test::WriteFileOrDie(path, "Before\r\n");
  playlist_.AppendTrack(queen_);
  playlist_.AppendTrack(waterloo_);

  EXPECT_FALSE(SaveAs(path));
  ASSERT_EQ(prompts_.Shown().size(), 1u);
  EXPECT_EQ(prompts_.Shown()[0].title, "File Write Problem");
  EXPECT_NE(prompts_.Shown()[0].text.find("full.snp"), std::string::npos);
  EXPECT_TRUE(playlist_.IsModified());
  EXPECT_TRUE(session_.RecentPlaylists().empty());
  EXPECT_EQ(test::ReadFileOrDie(path), "Before\r\n");

  // Yes to "Save current playlist?" with a failing save: Clear and Recall stop, the playlist stays.
  prompts_.Forget();
  prompts_.Answer(PromptAnswer::Yes);
  dialogs_.answers.push_back(path);
  EXPECT_FALSE(session_.ClearCommand());
  EXPECT_EQ(prompts_.Shown()[0].text, "Save current playlist?");
  EXPECT_EQ(prompts_.Shown()[0].title, "Playlist Not Saved");
  EXPECT_EQ(Entries(), (std::vector<DTrec*>{queen_, waterloo_}));
  EXPECT_TRUE(playlist_.IsModified());

  prompts_.Answer(PromptAnswer::Yes);  // then the save dialog is cancelled
  // The answer list is empty, so the save dialog returns an empty path, which counts as cancelled,
  // and the recall stops.
  EXPECT_FALSE(session_.RecallFile(path));
  EXPECT_EQ(playlist_.Count(), 2u);

  // No: the playlist goes without a word.
  prompts_.Answer(PromptAnswer::No);
  EXPECT_TRUE(session_.ClearCommand());
  EXPECT_EQ(playlist_.Count(), 0u);
  EXPECT_FALSE(playlist_.IsModified());
}

// After a recall, one warning gives how many entries were left out of how many; blank lines and
// lines of blanks are not entries. In part.snp, four lines are entries and the unknown track and
// "garbage" are dropped, so 2 of 4; a single entry is worded "The one entry". After a recall the
// playlist is never marked modified.
TEST_F(PlaylistSessionTest, ARecallThatLeftLinesOutSaysHowManyOnce) {
  const std::string queen = PlaylistEntryLine(library_, queen_);
  const std::string waterloo = PlaylistEntryLine(library_, waterloo_);
  const std::string elsewhere = "CD0099.1-4 0x12345678";  // a track of another library
  std::string full = "Full\r\n";
  for (int i = 0; i < 20000; ++i) full += queen + "\r\n";
  full += waterloo + "\r\n";
  const struct {
    const char* name;
    std::string text;
    uint32_t added;
    const char* message;  // null: none
  } cases[] = {
      {"whole.snp", "Whole\r\n" + queen + "\r\n\r\n" + waterloo + "\r\n \r\n", 2, nullptr},
      {"part.snp",
       "Part\r\n" + queen + "\r\n" + elsewhere + "\r\ngarbage\r\n" + waterloo + "\r\n", 2,
       "2 of the 4 entries in part.snp were left out: their tracks are not in this library, their "
       "lines could not be read, or the playlist was full."},
      {"one.snp", "One\r\n" + elsewhere + "\r\n", 0,
       "The one entry in one.snp was left out: their tracks are not in this library, their lines "
       "could not be read, or the playlist was full."},
      {"full.snp", full, 20000,
       "1 of the 20001 entries in full.snp was left out: their tracks are not in this library, "
       "their lines could not be read, or the playlist was full."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteFileOrDie(dir_.File(c.name), c.text);
    prompts_.Forget();
    ASSERT_TRUE(session_.RecallFile(dir_.File(c.name)));
    EXPECT_EQ(playlist_.Count(), c.added);
    EXPECT_FALSE(playlist_.IsModified());
    if (c.message == nullptr) {
      EXPECT_TRUE(prompts_.Shown().empty());
      continue;
    }
    ASSERT_EQ(prompts_.Shown().size(), 1u);
    EXPECT_EQ(prompts_.Shown()[0].title, "Playlist Incomplete");
    EXPECT_EQ(prompts_.Shown()[0].text, c.message);
    EXPECT_EQ(prompts_.Shown()[0].icon, PromptIcon::Warning);
  }
}

TEST_F(PlaylistSessionTest, YesToTheSaveQuestionSavesFirst) {
  playlist_.AppendTrack(intro_);
  prompts_.Answer(PromptAnswer::Yes);
  dialogs_.answers.push_back(dir_.File("kept.snp"));
  EXPECT_TRUE(session_.ClearCommand());
  EXPECT_EQ(playlist_.Count(), 0u);
  // Intro has no track number, so its line holds only its signature.
  EXPECT_EQ(test::ReadFileOrDie(dir_.File("kept.snp")), "Playlist Contents\r\n0x7160C9BC\r\n");
}

// With an empty playlist, SaveCommand fails without opening a dialog, and AskToSave allows going
// on without a question.
TEST_F(PlaylistSessionTest, NothingToSaveAsksNothing) {
  EXPECT_FALSE(session_.SaveCommand());
  EXPECT_TRUE(dialogs_.asked.empty());
  EXPECT_TRUE(session_.AskToSave());
  EXPECT_TRUE(prompts_.Shown().empty());
}

TEST_F(PlaylistSessionTest, StatusTextUsesTheNominalDuration) {
  playlist_.AppendTrack(waterloo_);
  // Waterloo lasts 200 seconds, shown as 3:20.
  EXPECT_EQ(session_.StatusText(), "Playlist total = 3:20");
  session_.SetNominalMinutes(3);
  // A nominal duration of 3 minutes is 180 seconds; 200 - 180 = 20 seconds over, shown as ":20"
  // with no minutes before the colon.
  EXPECT_EQ(session_.StatusText(), "Playlist OVERTIME = :20");
}

}  // namespace
}  // namespace sonarium
