// Play Selected (".") and Play List in the window, with a player that records what it is given.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QToolBar>
#include <QWindow>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "app/support/WindowFixture.h"
#include "exchange/DesktopOpener.h"
#include "exchange/PlayerControl.h"
#include "library/LibraryDB.h"
#include "playlist/PlaylistDB.h"
#include "views/ui/ListGrid.h"

namespace sonarium::test {
namespace {

// Takes whole lists, marks itself running on Start, and records each AppendFiles or OpenFile call
// as one entry of appended, so a test can count the calls and check their paths in order; no call
// ever reports an error.
class RecordingPlayer final : public PlayerControl {
 public:
  bool TakesLists() const override { return true; }
  bool IsRunning() override { return running; }
  std::optional<std::string> Start() override {
    running = true;
    return std::nullopt;
  }
  std::string PlayingFile() override { return {}; }
  std::optional<std::string> AppendFiles(const std::vector<std::string>& paths) override {
    appended.push_back(paths);
    return std::nullopt;
  }
  std::optional<std::string> OpenFile(const std::string& path) override {
    appended.push_back({path});
    return std::nullopt;
  }
  bool running = false;
  std::vector<std::vector<std::string>> appended;
};

// The file's contents; empty when there is none.
std::string ReadFileOrEmpty(const std::string& path) {
  // When the file cannot be opened no character is extracted, so the text stays empty.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each is folder + "/" + file name of one of the two linked tracks built in MakeLinkedLibrary.
const std::string kStone = "/music/elo/01 Turn to Stone.flac";
const std::string kSky = "/music/elo/disc 2/03 Mr. Blue Sky.flac";

class MainWindowPlayerTest : public WindowTest {
 protected:
  // After the base SetUp, so every window Started by the test hands its files to recorder_.
  void SetUp() override {
    WindowTest::SetUp();
    player_ = &recorder_;
  }

  // ELO's volume with two linked tracks around an unlinked one; Queen's with none linked.
  std::string MakeLinkedLibrary() {
    ScriptedPrompts quiet;
    ManualClock clock;
    // The linked folders under /music lie outside this base folder.
    LibraryDB library(quiet, clock, dir_.Path());
    const uint32_t elo = AddVolume(
        library, {.artist = "ELO", .title = "Out of the Blue", .prefix = "CD", .location = 10});
    AddTrack(library, elo,
             {.title = "Turn to Stone",
              .artist = "ELO",
              .index = TrackNumber(1),
              .time = 230,
              .folder = "/music/elo",
              .fileName = "01 Turn to Stone.flac"});
    AddTrack(library, elo,
             {.title = "Mr. Blue Sky",
              .artist = "ELO",
              .index = TrackNumber(3),
              .time = 303,
              .folder = "/music/elo/disc 2",
              .fileName = "03 Mr. Blue Sky.flac"});
    // Track number 2 but no folder or file: unlinked, it sits between the other two in contents
    // order.
    AddTrack(library, elo,
             {.title = "It's Over", .artist = "ELO", .index = TrackNumber(2), .time = 248});
    const uint32_t queen =
        AddVolume(library, {.artist = "Queen", .title = "Jazz", .prefix = "CD", .location = 20});
    AddTrack(library, queen,
             {.title = "Mustapha", .artist = "Queen", .index = TrackNumber(1), .time = 180});
    bool legacy = false;
    // Saved before the local library is destroyed on return; the window then opens the file.
    EXPECT_FALSE(library.Save(dir_.File("linked.RLF"), legacy));
    return dir_.File("linked.RLF");
  }

  void Key(TMainForm& window, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Made the active window first so that the key, and any shortcut, reaches this window.
    QApplication::setActiveWindow(&window);
    QTest::keyClick(window.windowHandle(), key, mods);
    window.RunPendingWork();
  }

  void ClickTool(TMainForm& window, MainAction action) {
    // The button of the first tool bar found for the action; the click lands on its centre.
    auto* button = window.findChild<QToolBar*>()->widgetForAction(window.Action(action));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    const QPoint at = button->mapTo(&window, button->rect().center());
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
    window.RunPendingWork();
  }

  void Show(TMainForm& window, MainPage page) {
    window.ShowPage(page);
    window.RunPendingWork();
    // The grid gets the focus, so keys such as "." and the arrows act on the list.
    window.Grid(page).setFocus();
  }

  RecordingPlayer recorder_;
};

TEST_F(MainWindowPlayerTest, PlaySelectedAndPlayListHandTheLinkedFilesToThePlayer) {
  auto window = Start(MakeLinkedLibrary());
  Show(*window, MainPage::Volumes);
  ASSERT_EQ(window->Grid(MainPage::Volumes).SelectedRow(), 1u);
  ASSERT_EQ(Cell(*window, MainPage::Volumes, 1, kColVolumeArtist), "ELO");

  // "." on the Volumes list: the volume's linked tracks in contents (track number) order, with
  // the player started first.
  EXPECT_TRUE(window->Action(MainAction::BtnPlay)->isEnabled());
  // Contents order is Turn to Stone (1), It's Over (2), Mr. Blue Sky (3); the unlinked It's Over
  // is skipped, giving {kStone, kSky} in one call.
  Key(*window, Qt::Key_Period);
  ASSERT_EQ(recorder_.appended.size(), 1u);
  EXPECT_EQ(recorder_.appended[0], (std::vector<std::string>{kStone, kSky}));
  EXPECT_TRUE(recorder_.running);
  EXPECT_TRUE(beeper_.beeps.empty());

  // Queen's volume has no linked track: the button is off and "." only beeps.
  Key(*window, Qt::Key_Down);
  ASSERT_EQ(Cell(*window, MainPage::Volumes, 2, kColVolumeArtist), "Queen");
  ASSERT_EQ(window->Grid(MainPage::Volumes).SelectedRow(), 2u);
  EXPECT_FALSE(window->Action(MainAction::BtnPlay)->isEnabled());
  // No new call to the player, and exactly one beep.
  Key(*window, Qt::Key_Period);
  EXPECT_EQ(recorder_.appended.size(), 1u);
  EXPECT_EQ(beeper_.beeps.size(), 1u);
  EXPECT_FALSE(window->Action(MainAction::BtnPlayList)->isEnabled());  // not on this page

  // ELO's tracks into the playlist (the unlinked one between the others), the first moved to the
  // bottom; Play List plays the linked ones in playlist order.
  Key(*window, Qt::Key_Up);
  // "+" adds the selected ELO volume's three tracks in contents order.
  Key(*window, Qt::Key_Plus);
  ASSERT_EQ(window->Playlist().Count(), 3u);
  Show(*window, MainPage::Playlist);
  ASSERT_EQ(window->Grid(MainPage::Playlist).SelectedRow(), 1u);
  // Turn to Stone goes from row 1 to row 3, giving It's Over, Mr. Blue Sky, Turn to Stone; the
  // linked ones then play as {kSky, kStone}.
  Key(*window, Qt::Key_End, Qt::AltModifier);  // Move to Bottom
  ASSERT_EQ(window->Playlist().TrackAt(3)->index, TrackNumber(1));
  EXPECT_TRUE(window->Action(MainAction::BtnPlayList)->isEnabled());
  ClickTool(*window, MainAction::BtnPlayList);
  ASSERT_EQ(recorder_.appended.size(), 2u);
  EXPECT_EQ(recorder_.appended[1], (std::vector<std::string>{kSky, kStone}));
  EXPECT_EQ(beeper_.beeps.size(), 1u);
  Stop(window);
}

// With no media player, the desktop's opener gets only existing regular files, as file:// URIs of
// their absolute paths; a link that is a URL, a desktop entry or no file is refused with a message.
TEST_F(MainWindowPlayerTest, TheDesktopOpenerGetsOnlyRegularFilesAsFileUris) {
  // The script appends each argument it gets as one line to "<script>.args", so the test can read
  // what the opener was handed.
  const std::string opener = dir_.File("xdg-open");
  WriteFileOrDie(opener,
                 "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$0.args\"; done\n");
  ASSERT_EQ(chmod(opener.c_str(), 0755), 0);
  DesktopOpener desktop(opener, 5000);
  // Points the window at the opener; it is cleared at the end because desktop lives only as long
  // as this test.
  player_ = &desktop;
  WriteFileOrDie(dir_.File("a song #1.flac"), "not really audio");
  // A desktop entry with a command line: it must never reach the opener.
  WriteFileOrDie(dir_.File("run.desktop"), "[Desktop Entry]\nExec=touch pwned\n");
  const struct {
    std::string title, folder, fileName;
    bool opened;
  } links[] = {
      {"A File", dir_.Path(), "a song #1.flac", true},
      {"B Desktop Entry", dir_.Path(), "run.desktop", false},
      {"C Url", "https://example.net", "song.mp3", false},
      {"D Missing", dir_.Path(), "gone.flac", false},
  };
  {
    ScriptedPrompts quiet;
    ManualClock clock;
    // Folders under the program's folder would be stored relative to it.
    LibraryDB library(quiet, clock, "/nonexistent/");
    const uint32_t volume =
        AddVolume(library, {.artist = "X", .title = "Links", .prefix = "CD", .location = 10});
    // Track numbers 1 to 4 follow the table, so the rows run A to D.
    int number = 0;
    for (const auto& link : links)
      AddTrack(library, volume,
               {.title = link.title,
                .artist = "X",
                .index = TrackNumber(++number),
                .folder = link.folder,
                .fileName = link.fileName});
    bool legacy = false;
    ASSERT_FALSE(library.Save(dir_.File("links.RLF"), legacy));
  }
  auto window = Start(dir_.File("links.RLF"));
  Show(*window, MainPage::Tracks);
  Key(*window, Qt::Key_Home);
  for (int row = 1; row <= 4; ++row) {
    if (row > 1) Key(*window, Qt::Key_Down);
    const QString title = Cell(*window, MainPage::Tracks, row, kColTrackTitle);
    SCOPED_TRACE(title.toStdString());
    ASSERT_EQ(window->Grid(MainPage::Tracks).SelectedRow(), static_cast<uint32_t>(row));
    // The title's first letter picks its entry: "C Url" gives 'C' - 'A' = 2, the URL link.
    const auto& link = links[title.front().toLatin1() - 'A'];
    prompts_.Forget();
    // Removed before each key, so the args file shows only this press.
    std::remove((opener + ".args").c_str());
    Key(*window, Qt::Key_Period);
    const std::string args = ReadFileOrEmpty(opener + ".args");
    if (link.opened) {
      EXPECT_TRUE(prompts_.Shown().empty()) << prompts_.Shown().front().text;
      // The space becomes %20 and "#" becomes %23; dir_.Path() is joined without a slash, so it
      // ends in one.
      EXPECT_EQ(args, "file://" + dir_.Path() + "a%20song%20%231.flac\n");
    } else {
      EXPECT_EQ(args, "");
      ASSERT_EQ(prompts_.Shown().size(), 1u);
      EXPECT_EQ(prompts_.Shown()[0].title, "Play operation aborted");
      // The message must name the folder of the refused link.
      EXPECT_NE(prompts_.Shown()[0].text.find(link.folder), std::string::npos)
          << prompts_.Shown()[0].text;
    }
  }
  Stop(window);
  player_ = nullptr;
}

}  // namespace
}  // namespace sonarium::test
