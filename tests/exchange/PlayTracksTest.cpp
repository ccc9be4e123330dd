// Play Selected and Play List against an in-memory player, and the desktop fallback against a
// fake xdg-open that records the arguments it was given.
#include "exchange/PlayTracks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "exchange/DesktopOpener.h"
#include "exchange/PlayerControl.h"
#include "playlist/PlaylistDB.h"
#include "views/ViewsFixture.h"

namespace sonarium {
namespace {

using test::TrackNumber;

// TakesLists chooses between the two paths. A list player is started when not running and then
// given AppendFiles; otherwise one file goes to OpenFile. Start fails with startProblem when that
// is set, and otherwise marks the player running.
class FakePlayer final : public PlayerControl {
 public:
  bool TakesLists() const override { return takesLists; }
  bool IsRunning() override { return running; }
  std::optional<std::string> Start() override {
    ++starts;
    if (startProblem) return startProblem;
    running = true;
    return std::nullopt;
  }
  std::string PlayingFile() override { return playing; }
  std::optional<std::string> AppendFiles(const std::vector<std::string>& paths) override {
    appended.push_back(paths);
    return std::nullopt;
  }
  std::optional<std::string> OpenFile(const std::string& path) override {
    opened.push_back(path);
    return std::nullopt;
  }

  bool takesLists = true;
  bool running = true;
  std::optional<std::string> startProblem;
  std::string playing;
  int starts = 0;
  std::vector<std::vector<std::string>> appended;
  std::vector<std::string> opened;
};

class PlayTracksTest : public test::ViewsTest {
 protected:
  // Tracks are added as numbers 2, 3, 1, 4, so contents order differs from insertion order. one_'s
  // folder ends in '/' and two_'s does not, yet both give a single slash in kOne and kTwo. none_
  // has no link, and folderOnly_ has a folder but no file name.
  void SetUp() override {
    volume_ =
        AddVolume({.artist = "ELO", .title = "Out of the Blue", .prefix = "CD", .location = 10});
    two_ = AddTrack({.title = "Mr. Blue Sky",
                     .index = TrackNumber(2),
                     .folder = "/music/elo",
                     .fileName = "02 Mr. Blue Sky.flac"});
    none_ = AddTrack({.title = "No File", .index = TrackNumber(3)});
    one_ = AddTrack({.title = "Turn to Stone",
                     .index = TrackNumber(1),
                     .folder = "/music/elo/",
                     .fileName = "01 Turn to Stone.flac"});
    folderOnly_ = AddTrack({.title = "Folder Only", .index = TrackNumber(4), .folder = "/music"});
  }

  std::vector<std::string> Paths(const std::vector<const DTrec*>& tracks) {
    std::vector<std::string> out;
    for (const DTrec* t : tracks) out.push_back(AudioFilePath(db_, *t));
    return out;
  }

  void Play(const std::vector<const DTrec*>& tracks) {
    PlayTracks(db_, tracks, player_, beeper_, prompts_);
  }

  uint32_t volume_ = 0;
  DTrec* one_ = nullptr;
  DTrec* two_ = nullptr;
  DTrec* none_ = nullptr;
  DTrec* folderOnly_ = nullptr;
  FakePlayer player_;
  test::CountingBeeper beeper_;
};

const std::string kOne = "/music/elo/01 Turn to Stone.flac";
const std::string kTwo = "/music/elo/02 Mr. Blue Sky.flac";

TEST_F(PlayTracksTest, WhichTracksEachCommandPlays) {
  // Play Selected: the Volumes list plays the volume's linked tracks in contents order; other
  // lists the current track, and only when it has a link (folder and file name both set).
  EXPECT_EQ(Paths(SelectedTracksToPlay(db_, MainPage::Volumes, volume_, none_)),
            (std::vector<std::string>{kOne, kTwo}));
  EXPECT_EQ(Paths(SelectedTracksToPlay(db_, MainPage::Tracks, volume_, two_)),
            (std::vector<std::string>{kTwo}));
  EXPECT_TRUE(SelectedTracksToPlay(db_, MainPage::Tracks, volume_, none_).empty());
  EXPECT_TRUE(SelectedTracksToPlay(db_, MainPage::Playlist, volume_, folderOnly_).empty());
  // With no volume and no track, there is nothing to play.
  EXPECT_TRUE(SelectedTracksToPlay(db_, MainPage::Volumes, 0, nullptr).empty());

  // Play List: the playlist in its order, the shown volume's contents, nothing elsewhere.
  PlaylistDB playlist(db_);
  ASSERT_TRUE(playlist.AppendTrack(two_));
  ASSERT_TRUE(playlist.AppendTrack(none_));
  ASSERT_TRUE(playlist.AppendTrack(one_));
  ASSERT_TRUE(playlist.AppendTrack(two_));
  // The playlist keeps its order and its repeat of two_; only none_, with no link, is dropped.
  EXPECT_EQ(Paths(ListedTracksToPlay(db_, playlist, MainPage::Playlist, volume_)),
            (std::vector<std::string>{kTwo, kOne, kTwo}));
  EXPECT_EQ(Paths(ListedTracksToPlay(db_, playlist, MainPage::VolumeContents, volume_)),
            (std::vector<std::string>{kOne, kTwo}));
  EXPECT_TRUE(ListedTracksToPlay(db_, playlist, MainPage::Tracks, volume_).empty());
  EXPECT_TRUE(ListedTracksToPlay(db_, playlist, MainPage::Volumes, volume_).empty());

  // The buttons' enabled states agree with what the commands find.
  const DVrec* volume = db_.VolumeById(volume_);
  EXPECT_TRUE(CanPlaySelected(db_, MainPage::Volumes, volume, none_));
  EXPECT_TRUE(CanPlaySelected(db_, MainPage::VolumeContents, volume, one_));
  EXPECT_FALSE(CanPlaySelected(db_, MainPage::Tracks, volume, folderOnly_));
  EXPECT_FALSE(CanPlaySelected(db_, MainPage::Tracks, volume, nullptr));
  EXPECT_TRUE(CanPlayList(db_, playlist, MainPage::Playlist, volume));
  EXPECT_TRUE(CanPlayList(db_, playlist, MainPage::VolumeContents, volume));
  EXPECT_FALSE(CanPlayList(db_, playlist, MainPage::Tracks, volume));
  PlaylistDB unlinked(db_);
  ASSERT_TRUE(unlinked.AppendTrack(none_));
  EXPECT_FALSE(CanPlayList(db_, unlinked, MainPage::Playlist, volume));
  // A volume whose only track has no link turns both commands off.
  const uint32_t bare = AddVolume({.artist = "X", .title = "Bare", .prefix = "CD", .location = 20});
  AddTrackTo(bare, {.title = "Unlinked", .artist = "X", .index = TrackNumber(1)});
  EXPECT_FALSE(CanPlaySelected(db_, MainPage::Volumes, db_.VolumeById(bare), nullptr));
  EXPECT_FALSE(CanPlayList(db_, playlist, MainPage::VolumeContents, db_.VolumeById(bare)));
}

// The player is not running, yet it is not started: each empty request beeps once and nothing else
// happens.
TEST_F(PlayTracksTest, NothingToPlayBeepsAndLeavesThePlayerAlone) {
  player_.running = false;
  Play({});
  Play({none_, folderOnly_});
  EXPECT_EQ(beeper_.beeps, (std::vector<BeepKind>{BeepKind::Exclamation, BeepKind::Exclamation}));
  EXPECT_EQ(player_.starts, 0);
  EXPECT_TRUE(player_.appended.empty());
  EXPECT_TRUE(player_.opened.empty());
}

TEST_F(PlayTracksTest, APlaylistPlayerIsStartedAndGetsEveryLinkedFileOnce) {
  player_.running = false;
  // none_ is dropped. One Start is followed by a single AppendFiles call with both paths, in the
  // given order.
  Play({one_, none_, two_});
  EXPECT_EQ(player_.starts, 1);
  ASSERT_EQ(player_.appended.size(), 1u);
  EXPECT_EQ(player_.appended[0], (std::vector<std::string>{kOne, kTwo}));
  Play({two_});
  EXPECT_EQ(player_.starts, 1);  // running now: not started again
  EXPECT_TRUE(beeper_.beeps.empty());
  EXPECT_TRUE(prompts_.Shown().empty());
}

TEST_F(PlayTracksTest, ThePlayingFileIsNotAddedAgainComparedExactly) {
  // Linux file names differ by case alone: a playing file of another case is another file.
  player_.playing = "/music/ELO/01 turn to stone.flac";
  // The playing path differs only by case, so both files are appended.
  Play({one_, two_});
  player_.playing = kOne;
  // With kOne playing, the input one_, two_, one_ gives kTwo then kOne. The first kOne is dropped
  // and the repeat after kTwo is kept.
  Play({one_, two_, one_});
  ASSERT_EQ(player_.appended.size(), 2u);
  EXPECT_EQ(player_.appended[0], (std::vector<std::string>{kOne, kTwo}));
  EXPECT_EQ(player_.appended[1], (std::vector<std::string>{kTwo, kOne}));
}

TEST_F(PlayTracksTest, APlayerThatDoesNotStartIsReportedAndGetsNothing) {
  player_.running = false;
  player_.startProblem = "The player took longer than expected to start up.";
  // The start message is shown unchanged under "Play operation aborted", and nothing is appended.
  Play({one_});
  EXPECT_TRUE(player_.appended.empty());
  ASSERT_EQ(prompts_.Shown().size(), 1u);
  EXPECT_EQ(prompts_.Shown()[0].title, "Play operation aborted");
  EXPECT_EQ(prompts_.Shown()[0].text, "The player took longer than expected to start up.");
}

TEST_F(PlayTracksTest, TheFallbackOpensTheFirstFileOnly) {
  player_.takesLists = false;
  player_.running = false;
  // A player without lists opens the first linked file, two_, after skipping none_. It is not
  // started and gets no list.
  Play({none_, two_, one_});
  EXPECT_EQ(player_.opened, (std::vector<std::string>{kTwo}));
  EXPECT_EQ(player_.starts, 0);
  EXPECT_TRUE(player_.appended.empty());
}

// A fake xdg-open first on PATH writes each argument it gets on a line of its own.
class DesktopOpenerTest : public ::testing::Test {
 protected:
  // The script adds each argument as a line of "<script>.args" and writes "---" after each call.
  // It exits with 4 when its first argument contains "fail". Putting the folder first on PATH
  // makes this script the xdg-open found; TearDown puts the old PATH back.
  void SetUp() override {
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    test::WriteFileOrDie(dir_.File("xdg-open"),
                         "#!/bin/sh\n"
                         "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$0.args\"; done\n"
                         "echo --- >> \"$0.args\"\n"
                         "case \"$1\" in *fail*) exit 4;; esac\n");
    ASSERT_EQ(chmod(dir_.File("xdg-open").c_str(), 0755), 0);
    setenv("PATH", (dir_.Path() + ":" + oldPath_).c_str(), 1);
  }
  void TearDown() override { setenv("PATH", oldPath_.c_str(), 1); }

  std::string Recorded() { return test::ReadFileOrDie(dir_.File("xdg-open.args")); }

  test::TempDir dir_;
  std::string oldPath_;
};

TEST_F(DesktopOpenerTest, EachFileReachesXdgOpenAsOneFileUri) {
  DesktopOpener opener;
  const std::string odd = dir_.File("It's \"Quoted\" $(touch x); `y` & z.mp3");
  const std::string dashed = dir_.File("-rf song.ogg");
  test::WriteFileOrDie(odd, "");
  test::WriteFileOrDie(dashed, "");
  EXPECT_EQ(opener.OpenFile(odd), std::nullopt);
  EXPECT_EQ(opener.AppendFiles({dashed, odd}), std::nullopt);
  const std::string uri = "file://" + dir_.Path();
  // AppendFiles made one call holding only dashed, the first of its two files.
  EXPECT_EQ(Recorded(),
            uri +
                "It%27s%20%22Quoted%22%20%24%28touch%20x%29%3B%20%60y%60%20%26%20z.mp3\n"
                "---\n" +
                uri + "-rf%20song.ogg\n---\n");
  // A relative name is taken from the working folder, as the absolute path it names.
  std::string message;
  // getcwd with nullptr allocates the buffer, which is freed once the old folder is restored. The
  // chdir makes the relative name resolve inside dir_.
  char* cwd = getcwd(nullptr, 0);
  ASSERT_NE(cwd, nullptr);
  ASSERT_EQ(chdir(dir_.Path().c_str()), 0);
  const auto relative = OpenerArgument("-rf song.ogg", message);
  ASSERT_EQ(chdir(cwd), 0);
  free(cwd);
  EXPECT_EQ(relative, uri + "-rf%20song.ogg");
}

TEST_F(DesktopOpenerTest, FailuresAreReported) {
  DesktopOpener opener;
  const std::string fail = dir_.File("fail.mp3");
  test::WriteFileOrDie(fail, "");
  // The script exits with 4 for "fail.mp3", and the failure message includes the path.
  const auto failed = opener.OpenFile(fail);
  ASSERT_TRUE(failed.has_value());
  EXPECT_NE(failed->find(fail), std::string::npos);
  // A program that cannot be found also gives a failure, not silence.
  DesktopOpener missing("sonarium-no-such-opener");
  EXPECT_TRUE(missing.OpenFile(fail).has_value());
}

}  // namespace
}  // namespace sonarium
