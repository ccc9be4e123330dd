// The CD label program's playlist text and the argument list that starts the program.
#include "printing/CdLabel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../views/ViewsFixture.h"
#include "playlist/PlaylistDB.h"

namespace sonarium::test {
namespace {

// The fixture holds three volumes: Kind of Blue with three 180-second tracks, one of them with
// quotes in its title and another artist; Pink Moon with one 125-second track; and a volume with
// no title or artist holding a track of zero time.
class CdLabelTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    // Only the first volume's id is kept, because SelectVolume needs it; the other volumes are
    // reached through their tracks.
    volumeA_ = AddVolume({.artist = "Miles Davis", .title = "Kind of Blue"});
    a1_ = AddTrack({.title = "So What", .time = 180});
    a2_ = AddTrack({.title = "Say \"Blue\" in Green", .artist = "Bill Evans", .time = 180});
    a3_ = AddTrack({.title = "Flamenco Sketches", .time = 180});
    AddVolume({.artist = "Nick Drake", .title = "Pink Moon"});
    b1_ = AddTrack({.title = "Road", .time = 125});
    // An empty volume record leaves the label's title and artist empty, which the text writes as
    // "?".
    AddVolume({});
    untitled_ = AddTrack({.title = "Nameless", .artist = "Someone", .time = 0});
    ShowEverything();
  }

  // The context holds the playlist by pointer, so entries appended after it is built still show in
  // later text, as the third test relies on.
  ListContext Context() { return ListContext{db_, columns_, &playlist_}; }

  PlaylistDB playlist_{db_};
  uint32_t volumeA_ = 0;
  DTrec *a1_ = nullptr, *a2_ = nullptr, *a3_ = nullptr, *b1_ = nullptr, *untitled_ = nullptr;
};

TEST_F(CdLabelTest, VolumeContentsGiveTheWholeTextWithCountAndTotalTime) {
  db_.SelectVolume(volumeA_);
  ListContext context = Context();
  // The loop below builds rows 1 to 3, so a different length must stop the test here.
  ASSERT_EQ(ListLength(context, ListPage::VolumeContents), 3u);
  const std::string text =
      LabelPlaylistText(context, ListPage::VolumeContents, LabelRoute::Clipboard);
  // Track order is the contents order; the quote in a title is written unchanged.
  std::string expected = "Surething Playlist:MVDAudioPlayList;MicroVision Development Inc.\r\n"
                         "[Type]\r\nAudio CD\r\n\r\n"
                         "[Title]\r\nKind of Blue\r\n\r\n"
                         "[Artist]\r\nMiles Davis\r\n\r\n"
                         "[Tracks]\r\n3\r\n\r\n"
                         "[Playtime]\r\n9:00\r\n\r\n"
                         "[Track:Type,Artist,Title,Playtime]\r\n";
  // The expected rows are read back from the contents order and each track's own artist, so the
  // second row names Bill Evans; the playtime is 3 × 180 = 540 s, written 9:00.
  for (uint32_t row = 1; row <= 3; ++row) {
    const DTrec* t = db_.ContentsAt(row);
    expected += "\"Audio\",\"" + std::string(db_.Artists().TextOf(t->artist)) + "\",\"" + Title(t) +
                "\",\"3:00\"\r\n";
  }
  EXPECT_EQ(text, expected);
  EXPECT_NE(text.find("\"Audio\",\"Bill Evans\",\"Say \"Blue\" in Green\",\"3:00\"\r\n"),
            std::string::npos);
  // The file starts with an empty line in place of the header and is otherwise the same.
  EXPECT_EQ(LabelPlaylistText(context, ListPage::VolumeContents, LabelRoute::File),
            "\r\n" + expected.substr(expected.find("[Type]")));
}

// Title and artist come from the first entry's volume, Pink Moon; both Road entries are listed,
// and the playtime is 125 + 125 + 180 = 430 s, written 7:10.
TEST_F(CdLabelTest, PlaylistTakesTheDiscFromItsFirstEntryAndKeepsRepeats) {
  ASSERT_TRUE(playlist_.AppendTrack(b1_));
  ASSERT_TRUE(playlist_.AppendTrack(b1_));
  ASSERT_TRUE(playlist_.AppendTrack(a1_));
  ListContext context = Context();
  EXPECT_EQ(LabelPlaylistText(context, ListPage::Playlist, LabelRoute::File),
            "\r\n[Type]\r\nAudio CD\r\n\r\n"
            "[Title]\r\nPink Moon\r\n\r\n"
            "[Artist]\r\nNick Drake\r\n\r\n"
            "[Tracks]\r\n3\r\n\r\n"
            "[Playtime]\r\n7:10\r\n\r\n"
            "[Track:Type,Artist,Title,Playtime]\r\n"
            "\"Audio\",\"Nick Drake\",\"Road\",\"2:05\"\r\n"
            "\"Audio\",\"Nick Drake\",\"Road\",\"2:05\"\r\n"
            "\"Audio\",\"Miles Davis\",\"So What\",\"3:00\"\r\n");
}

TEST_F(CdLabelTest, MissingTitleArtistAndEmptyListsGiveQuestionMarks) {
  ListContext context = Context();
  const std::string empty = LabelPlaylistText(context, ListPage::Playlist, LabelRoute::File);
  EXPECT_NE(empty.find("[Title]\r\n?\r\n\r\n[Artist]\r\n?\r\n\r\n[Tracks]\r\n0\r\n\r\n"
                       "[Playtime]\r\n:00\r\n"),
            std::string::npos)
      << empty;
  // The untitled volume's track has the artist "Someone", yet the label still shows "?", since
  // title and artist come from the volume.
  ASSERT_TRUE(playlist_.AppendTrack(untitled_));
  const std::string untitled = LabelPlaylistText(context, ListPage::Playlist, LabelRoute::File);
  EXPECT_NE(untitled.find("[Title]\r\n?\r\n\r\n[Artist]\r\n?\r\n\r\n[Tracks]\r\n1\r\n"),
            std::string::npos)
      << untitled;
  // Other pages list no tracks; no time at all is written as the lists write it, ":00".
  const std::string tracksPage = LabelPlaylistText(context, ListPage::Tracks, LabelRoute::File);
  EXPECT_TRUE(tracksPage.ends_with("[Tracks]\r\n0\r\n\r\n[Playtime]\r\n:00\r\n\r\n"
                                   "[Track:Type,Artist,Title,Playtime]\r\n"))
      << tracksPage;
}

// The template is split into words first and the placeholders are filled in afterwards, so each
// placeholder stays inside the argument that held it.
TEST(CdLabelCommandTest, TemplateWordsAndPlaceholdersStayOneArgumentEach) {
  struct Case {
    std::string templateText;
    std::vector<std::string> expected;
  };
  // The design path holds spaces, both kinds of quote, a semicolon and shell-like text, and it
  // must come back unchanged within one argument.
  const std::string design = "/home/me/My Labels/\"Best\" 'of'; $(rm -rf ~) *.std";
  const std::string playlist = "/tmp/sonarium-label-ab c/AudioCD.tmp";
  // The cases cover placeholders embedded in a word, single quotes and tabs, backslashes outside
  // quotes and inside double quotes, a literal backslash inside single quotes, an empty ''
  // argument and two adjacent placeholders.
  const Case cases[] = {
      {"labeler -z:{design};{playlist}", {"labeler", "-z:" + design + ";" + playlist}},
      {"  '/opt/CD Labeler/run'   --design {design}\t--list \"{playlist}\" ",
       {"/opt/CD Labeler/run", "--design", design, "--list", playlist}},
      {R"(run a\ b "c \"d\" \\e" 'f\g')", {"run", "a b", "c \"d\" \\e", "f\\g"}},
      {"run '' {playlist}{design}", {"run", "", playlist + design}},
      // A path that holds a placeholder is not expanded again.
      {"run {design}", {"run", design}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LabelerArguments(SplitCommandTemplate(c.templateText), design, playlist), c.expected)
        << c.templateText;
  }
  // A substituted value that itself reads "{playlist}" is left as it is.
  EXPECT_EQ(LabelerArguments(SplitCommandTemplate("run {design}"), "{playlist}", "x"),
            (std::vector<std::string>{"run", "{playlist}"}));
  // An open quote or an empty template gives no command at all.
  EXPECT_TRUE(SplitCommandTemplate("run 'open").empty());
  EXPECT_TRUE(SplitCommandTemplate("run \"open").empty());
  EXPECT_TRUE(SplitCommandTemplate("   ").empty());
}

// WriteLabelPlaylistFile gives nullopt on success and a value on failure, and each call makes a
// fresh folder holding AudioCD.tmp.
TEST(CdLabelCommandTest, PlaylistFileLiesInAPrivateNewFolder) {
  LabelFolders made;
  const std::string root = ::testing::TempDir();
  std::string first, second;
  ASSERT_EQ(WriteLabelPlaylistFile("\r\n[Type]\r\n", root, made, first), std::nullopt);
  ASSERT_EQ(WriteLabelPlaylistFile("other", root, made, second), std::nullopt);
  EXPECT_NE(std::filesystem::path(first).parent_path(),
            std::filesystem::path(second).parent_path());
  EXPECT_EQ(std::filesystem::path(first).filename(), "AudioCD.tmp");
  struct stat info {};
  ASSERT_EQ(stat(std::filesystem::path(first).parent_path().c_str(), &info), 0);
  // Masking with 0777 compares only the permission bits: the folder must be open to its owner
  // alone.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // The file is read back in binary so the "\r\n" pair is compared exactly as written.
  std::ifstream in(first, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  EXPECT_EQ(content.str(), "\r\n[Type]\r\n");
  std::string missing;
  EXPECT_NE(WriteLabelPlaylistFile("x", root + "/no/such/folder", made, missing), std::nullopt);
  // These folders are removed by hand because this test never calls RemoveAll.
  std::filesystem::remove_all(std::filesystem::path(first).parent_path());
  std::filesystem::remove_all(std::filesystem::path(second).parent_path());
}

// LabelFolders records each folder it makes, in order, and RemoveAll deletes them with all their
// contents, then empties its list.
TEST(CdLabelCommandTest, TheFoldersMadeForTheLabelProgramAreRemovedAndNothingElse) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(::testing::TempDir()) / "label-folders";
  // This folder is named like the program's folders but was not made by it, so it must survive
  // RemoveAll.
  fs::create_directories(root / "sonarium-label-other");
  std::ofstream(root / "sonarium-label-other" / "AudioCD.tmp") << "someone else's";
  LabelFolders made;
  std::string first, second;
  ASSERT_EQ(WriteLabelPlaylistFile("one", root.string(), made, first), std::nullopt);
  ASSERT_EQ(WriteLabelPlaylistFile("two", root.string(), made, second), std::nullopt);
  EXPECT_EQ(made.Folders(), (std::vector<std::string>{fs::path(first).parent_path().string(),
                                                      fs::path(second).parent_path().string()}));
  // Whatever the label program left beside its file goes with the folder.
  std::ofstream(fs::path(second).parent_path() / "label.bak") << "x";
  made.RemoveAll();
  EXPECT_FALSE(fs::exists(fs::path(first).parent_path()));
  EXPECT_FALSE(fs::exists(fs::path(second).parent_path()));
  EXPECT_TRUE(fs::exists(root / "sonarium-label-other" / "AudioCD.tmp"));
  EXPECT_TRUE(made.Folders().empty());
  fs::remove_all(root);
}

}  // namespace
}  // namespace sonarium::test
