// Importing the outside player's playlist into a volume, against an in-memory playlist.
#include "exchange/PlaylistImport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/AudioFileNames.h"
#include "library/FieldFormats.h"
#include "views/ViewsFixture.h"

namespace sonarium {
namespace {

using test::TrackNumber;

// Stands in for the outside player: each answer comes from a public field the test sets, and reads
// counts ReadPlaylist calls so a test can prove the playlist was never read.
class FakePlaylist final : public PlayerPlaylist {
 public:
  // This name shows up in the messages the import builds, such as "Audacious Not Active" and
  // "...in Audacious's playlist.", which the tests compare word for word.
  std::string Name() const override { return "Audacious"; }
  bool IsRunning() override { return running; }
  bool IsAvailable() override { return true; }
  bool IsPlaying() override { return playing; }
  bool ReadInterruptsPlay() const override { return interrupts; }
  std::vector<PlayerEntry> ReadPlaylist() override {
    ++reads;
    return entries;
  }
  // This text becomes the body of the one message about entries with unknown lengths.
  std::string IncompleteHint() const override { return "Let the player read the lengths."; }

  bool running = true;
  bool playing = false;
  bool interrupts = false;
  int reads = 0;
  std::vector<PlayerEntry> entries;
};

// Leaves the artist and tag title empty, so the import must split the shown title; the default of
// 200 seconds is the "200" in the expected rows.
PlayerEntry Entry(std::string path, std::string title, int32_t seconds = 200) {
  return PlayerEntry{.path = std::move(path), .title = std::move(title), .seconds = seconds};
}

class PlaylistImportTest : public test::ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    // Every test imports into this one empty volume, and each expected row ends in "Pop", its
    // category.
    volume_ = AddVolume({.artist = "Various", .title = "Mix", .category = "Pop"});
  }

  // Returns how many tracks the import added, not how many entries it read.
  uint32_t Import() { return ImportPlayerPlaylist(db_, volume_, player_, prompts_); }

  // "index|artist|title|time|folder|file" for each track of the volume, in contents order.
  std::vector<std::string> Tracks() {
    std::vector<std::string> rows;
    // The volume is selected first so that ContentsCount and ContentsAt walk its tracks; positions
    // run from 1 to the count inclusive.
    db_.SelectVolume(volume_);
    for (uint32_t position = 1; position <= db_.ContentsCount(); ++position) {
      sTrackRec r;
      db_.ReadTrack(db_.ContentsAt(position), r);
      rows.push_back(FormatTrackIndex(r.index) + "|" + r.artist + "|" + r.title + "|" +
                     std::to_string(r.time) + "|" + r.folder + "|" + r.fileName + "|" + r.category);
    }
    return rows;
  }

  // Keeps only each shown prompt's title, in order, so one comparison checks both how many
  // messages came and which kinds.
  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (const auto& shown : prompts_.Shown()) titles.push_back(shown.title);
    return titles;
  }

  uint32_t volume_ = 0;
  FakePlaylist player_;
  test::ScriptedPrompts prompts_;
};

// Only the first " - " splits: "A-ha" has no spaces around its hyphen. In " - Lonely Title" the
// separator starts the text, so the artist keeps the whole shown text and the title takes what
// follows.
TEST(PlaylistImportTitles, SplitAtTheFirstSeparatorAndCutOnlyTheExtension) {
  struct Case {
    std::string shown, artist, title;
  } cases[] = {
      {"ELO - Mr. Blue Sky", "ELO", "Mr. Blue Sky"},
      {"ELO - Out of the Blue - Mr. Blue Sky", "ELO", "Out of the Blue - Mr. Blue Sky"},
      {"No separator", "No separator", "No separator"},
      {"A-ha - Take On Me", "A-ha", "Take On Me"},
      {" - Lonely Title", " - Lonely Title", "Lonely Title"},
  };
  for (const Case& c : cases) {
    std::string artist, title;
    SplitTitle(c.shown, artist, title);
    EXPECT_EQ(artist, c.artist) << c.shown;
    EXPECT_EQ(title, c.title) << c.shown;
  }
  // Only the folder and the last extension are cut: the dot in "v1.2" belongs to a folder, and
  // ".hidden" is kept whole.
  EXPECT_EQ(TitleFromFileName("/music/ELO/Mr. Blue Sky.flac"), "Mr. Blue Sky");
  EXPECT_EQ(TitleFromFileName("/music/v1.2/No Extension"), "No Extension");
  EXPECT_EQ(TitleFromFileName("/music/.hidden"), ".hidden");
}

TEST_F(PlaylistImportTest, EntriesBecomeNumberedTracksWithTheirLinks) {
  player_.entries = {
      Entry("/music/ELO/02 Mr. Blue Sky.flac", "ELO - Mr. Blue Sky", 303),
      Entry("/music/Misc/Mr. Blue Sky.flac", "", 120),     // no title: from the file name
      Entry("/music/ELO/02 Mr. Blue Sky.flac", "repeat"),  // the same file again
      Entry("", "a stream"),                               // no local file
      {.path = "/music/Tagged/t.ogg",
       .title = "Shown - Other",
       .artist = "Tag Artist",
       .tagTitle = "Tag Title",
       .seconds = 61},
  };
  // Five entries give three tracks: the second copy of the same path and the stream with no path
  // are skipped. An empty title uses the file name for both artist and title, and tag values win
  // over the shown title.
  EXPECT_EQ(Import(), 3u);
  const std::vector<std::string> expected{
      "1|ELO|Mr. Blue Sky|303|/music/ELO|02 Mr. Blue Sky.flac|Pop",
      "2|Mr. Blue Sky|Mr. Blue Sky|120|/music/Misc|Mr. Blue Sky.flac|Pop",
      "3|Tag Artist|Tag Title|61|/music/Tagged|t.ogg|Pop",
  };
  EXPECT_EQ(Tracks(), expected);
  EXPECT_TRUE(prompts_.Shown().empty());
}

TEST_F(PlaylistImportTest, FilesWhoseNamesALinkCannotKeepAreLeftOut) {
  // The library would store these names changed, and the links would lead nowhere.
  player_.entries = {Entry("/m/two\nlines.flac", "A - a"), Entry("/m/Gold /b.flac", "B - b"),
                     Entry("/m/Caf\xE9/c.flac", "C - c"), Entry("/m/d.flac", "D - d")};
  // Each of the first three paths holds a character the link cannot keep, so only d.flac is added.
  EXPECT_EQ(Import(), 1u);
  EXPECT_EQ(Tracks(), std::vector<std::string>{"1|D|d|200|/m|d.flac|Pop"});
}

TEST_F(PlaylistImportTest, AnEntryTheLibraryRefusesLeavesTheRestToCome) {
  // The tags give a title of blanks only: the library refuses a track without a title.
  player_.entries = {Entry("/m/a.flac", "A - a"),
                     {.path = "/m/b.flac", .artist = "B", .tagTitle = "  ", .seconds = 10},
                     Entry("/m/c.flac", "C - c")};
  // The refused entry does not stop the loop, and c.flac is numbered 2, so numbers count only the
  // tracks added.
  EXPECT_EQ(Import(), 2u);
  EXPECT_EQ(Tracks(),
            (std::vector<std::string>{"1|A|a|200|/m|a.flac|Pop", "2|C|c|200|/m|c.flac|Pop"}));
}

TEST_F(PlaylistImportTest, UnknownLengthsAreSkippedWithOneMessage) {
  // A length of -1 means unknown: two such entries are skipped, yet only one message is shown.
  player_.entries = {Entry("/m/a.flac", "A - a", -1), Entry("/m/b.flac", "B - b", 10),
                     Entry("/m/c.flac", "C - c", -1)};
  EXPECT_EQ(Import(), 1u);
  EXPECT_EQ(Titles(), std::vector<std::string>{kIncompleteImportTitle});
  EXPECT_EQ(prompts_.Shown()[0].text, "Let the player read the lengths.");
}

TEST_F(PlaylistImportTest, NothingUsableSaysSoAndAPlayerNotRunningIsNotRead) {
  player_.entries = {Entry("", "stream")};
  EXPECT_EQ(Import(), 0u);
  EXPECT_EQ(Titles(), std::vector<std::string>{kNothingImportedTitle});
  EXPECT_EQ(prompts_.Shown()[0].text,
            "No usable new track entries were found in Audacious's playlist.");

  // Forget clears the shown prompts and reads is reset, so the check that follows proves a player
  // that is not running is never read.
  prompts_.Forget();
  player_.running = false;
  player_.reads = 0;
  EXPECT_EQ(Import(), 0u);
  EXPECT_EQ(player_.reads, 0);
  EXPECT_EQ(Titles(), std::vector<std::string>{"Audacious Not Active"});
  EXPECT_EQ(prompts_.Shown()[0].text, "This function needs Audacious to be running first.");
}

TEST_F(PlaylistImportTest, InterruptingPlayIsAskedOnlyWhenReadingWouldInterrupt) {
  player_.entries = {Entry("/m/a.flac", "A - a")};
  player_.playing = true;
  EXPECT_EQ(Import(), 1u);  // reading leaves play alone: nothing to ask
  EXPECT_TRUE(prompts_.Shown().empty());

  player_.interrupts = true;
  // The confirmation is answered No: nothing is added, and the volume keeps only the track from
  // the first import.
  prompts_.Answer(PromptAnswer::No);
  EXPECT_EQ(Import(), 0u);
  EXPECT_EQ(Titles(), std::vector<std::string>{"Confirmation"});
  EXPECT_EQ(prompts_.Shown()[0].text, "Proceeding with this action will briefly interrupt play of "
                                      "the current Audacious track.  Proceed with import?");
  EXPECT_EQ(Tracks().size(), 1u);
}

TEST_F(PlaylistImportTest, DuplicatesAreAskedOnceAndComparedExactly) {
  player_.entries = {Entry("/m/a.flac", "A - a"), Entry("/m/B.flac", "B - b"),
                     Entry("/m/c.flac", "C - c")};
  EXPECT_EQ(Import(), 3u);
  player_.entries.push_back(Entry("/m/d.flac", "D - d"));

  // With a.flac to c.flac already in the volume, Yes to avoiding duplicates adds only d.flac: 3 +
  // 1 = 4 tracks.
  prompts_.Answer(PromptAnswer::Yes);
  EXPECT_EQ(Import(), 1u);
  EXPECT_EQ(Titles(), std::vector<std::string>{kAvoidDuplicatesTitle});
  EXPECT_EQ(Tracks().size(), 4u);

  // The same again: everything is there now, nothing is added.
  prompts_.Forget();
  prompts_.Answer(PromptAnswer::Yes);
  EXPECT_EQ(Import(), 0u);
  EXPECT_EQ(Titles(), std::vector<std::string>{kAvoidDuplicatesTitle});

  // No: asked once, and everything comes again.
  prompts_.Forget();
  prompts_.Answer(PromptAnswer::No);
  // Answering No adds all four entries again, and the question still comes only once per import.
  EXPECT_EQ(Import(), 4u);
  EXPECT_EQ(Titles(), std::vector<std::string>{kAvoidDuplicatesTitle});
}

TEST_F(PlaylistImportTest, OnlyTheVerySameFileIsADuplicate) {
  // Folder and name are both known, but never together.
  AddTrack({.title = "x", .folder = "/music/One", .fileName = "01.flac"});
  AddTrack({.title = "y", .folder = "/music/Two", .fileName = "02.flac"});
  // A name that differs by case only is another file on Linux.
  AddTrack({.title = "w", .folder = "/music/Three", .fileName = "Song.flac"});
  player_.entries = {Entry("/music/Two/01.flac", "Z - z"),
                     Entry("/music/Three/song.flac", "S - s")};
  // Neither entry matches a stored folder and name pair exactly, so both are added and no
  // duplicate question is asked.
  EXPECT_EQ(Import(), 2u);
  EXPECT_TRUE(prompts_.Shown().empty());
}

}  // namespace
}  // namespace sonarium
