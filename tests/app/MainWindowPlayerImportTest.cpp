// The player's playlist imported into a new volume, and Update Audio File Links from the Edit
// menu, driven through the window as the user does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <filesystem>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "app/support/WindowFixture.h"
#include "exchange/PlayTracks.h"
#include "exchange/PlayerPlaylist.h"
#include "library/LibraryDB.h"
#include "playlist/PlaylistDB.h"

namespace sonarium::test {
namespace {

// A PlayerPlaylist that reports itself available and never playing, and hands back whatever
// entries the test stores; the running field alone decides IsRunning, so one test can import and
// another can see the import refused.
class FakePlaylist final : public PlayerPlaylist {
 public:
  // The tests expect this name in the New Volume dialog's checkbox label ("Import Audacious
  // Playlist") and in the not-running message's title and text.
  std::string Name() const override { return "Audacious"; }
  bool IsRunning() override { return running; }
  bool IsAvailable() override { return true; }
  bool IsPlaying() override { return false; }
  bool ReadInterruptsPlay() const override { return false; }
  std::vector<PlayerEntry> ReadPlaylist() override { return entries; }
  std::string IncompleteHint() const override { return {}; }
  std::vector<PlayerEntry> entries;
  bool running = true;  // false: the user can start it, but has not yet
};

// Each character becomes its own key click on the widget's window, so focus moves and field edits
// behave as for typing; the string must end in a NUL.
void Type(QWidget* window, const char* text) {
  for (const char* c = text; *c != '\0'; ++c) QTest::keyClick(window->windowHandle(), *c);
}
void Key(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(window->windowHandle(), key, modifiers);
}

class MainWindowPlayerImportTest : public WindowTest {
 protected:
  // The base SetUp runs first, then playerPlaylist_ is pointed at fake_, so every window this test
  // Starts reads its entries from fake_.
  void SetUp() override {
    WindowTest::SetUp();
    playerPlaylist_ = &fake_;
  }
  // Lives as long as the fixture, so the pointer set in SetUp stays valid for every window the
  // test opens.
  FakePlaylist fake_;
};

// The Add New Volume dialog runs modally inside the Ctrl+N key click, so a timer lambda fills it
// from within that nested event loop.
TEST_F(MainWindowPlayerImportTest, ANewVolumeTicksImportAndGetsThePlayersEntries) {
  fake_.entries = {
      {.path = "/music/elo/02 Mr. Blue Sky.flac", .title = "ELO - Mr. Blue Sky", .seconds = 303},
      {.path = "/music/elo/01 Turn to Stone.flac", .title = "", .seconds = 230}};
  auto window = Start(dir_.File("none.RLF"));
  bool typed = false;
  bool newTrack = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    // An Add New Track dialog is escaped once and recorded, so the test can later assert that none
    // came.
    if (dialog != nullptr && dialog->windowTitle() == "Add New Track" && !newTrack) {
      newTrack = true;  // what follows a volume left empty
      Key(dialog, Qt::Key_Escape);
      return;
    }
    // typed makes the dialog get filled once only, though the timer keeps firing while it is open.
    if (typed || dialog == nullptr || dialog->windowTitle() != "Add New Volume") return;
    typed = true;
    Type(dialog, "Out of the Blue");
    // The keys follow the dialog's tab order: the title field has the focus first, Shift+Tab
    // reaches the artist field, and each pair of Tabs moves on to the next field typed into.
    Key(dialog, Qt::Key_Tab, Qt::ShiftModifier);
    Type(dialog, "ELO");
    Key(dialog, Qt::Key_Tab);
    Key(dialog, Qt::Key_Tab);
    Type(dialog, "Compact Disc");
    Key(dialog, Qt::Key_Tab);
    Key(dialog, Qt::Key_Tab);
    Type(dialog, "Rock");
    QCheckBox* import = nullptr;
    // The last box with the label wins; if none is found or it is hidden the test fails and
    // escapes the dialog rather than leaving it open.
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
      if (box->text() == "Import Audacious Playlist") import = box;
    if (import == nullptr || !import->isVisible()) {
      ADD_FAILURE() << "no import option";
      Key(dialog, Qt::Key_Escape);  // the test fails instead of waiting on the dialog
      return;
    }
    // A real click 8 pixels in from the left edge, at mid-height, so the toggle goes through the
    // same mouse path as the user's.
    QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {},
                      import->mapTo(dialog, QPoint(8, import->height() / 2)));
    EXPECT_TRUE(import->isChecked());
    Key(dialog, Qt::Key_Return);
  });
  poll.start(10);
  Key(window.get(), Qt::Key_N, Qt::ControlModifier);
  // Up to 300 waits of 10 ms, ending once the dialog has been filled and no modal widget is left.
  for (int i = 0; i < 300 && (!typed || QApplication::activeModalWidget() != nullptr); ++i)
    QTest::qWait(10);
  ASSERT_TRUE(typed);
  window->RunPendingWork();
  // Gives a New Track dialog that would follow the time to open and be caught by the timer before
  // it stops.
  QTest::qWait(100);  // a New Track dialog would open now
  poll.stop();

  LibraryDB& library = window->Library();
  ASSERT_EQ(library.VolumeCount(), 1u);
  ASSERT_EQ(library.TrackCount(), 2u);
  // Selecting the only volume makes ContentsAt walk its tracks, from position 1 to ContentsCount.
  library.SelectVolume(library.VolumeTable()[0]->volumeId);
  std::vector<std::string> rows;
  for (uint32_t position = 1; position <= library.ContentsCount(); ++position) {
    const DTrec* t = library.ContentsAt(position);
    rows.push_back(std::string(library.Artists().TextOf(t->artist)) + "|" +
                   std::string(library.TrackTitles().TextOf(t->title)) + "|" +
                   AudioFilePath(library, *t));
  }
  // In the player's order: "ELO - Mr. Blue Sky" is split into artist "ELO" and title "Mr. Blue
  // Sky"; the untitled entry takes its file name without ".flac", "01 Turn to Stone", as both
  // artist and title.
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "ELO|Mr. Blue Sky|/music/elo/02 Mr. Blue Sky.flac",
                      "01 Turn to Stone|01 Turn to Stone|/music/elo/01 Turn to Stone.flac"}));
  // Filled by the import: no New Track dialog follows.
  EXPECT_FALSE(newTrack);
  EXPECT_EQ(window->ActivePage(), MainPage::VolumeContents);
  Stop(window);
}

TEST_F(MainWindowPlayerImportTest, ImportWithThePlayerNotRunningSaysSoAndCreatesNothing) {
  // The player can be started but is not running yet; the import must then be refused.
  fake_.running = false;
  fake_.entries = {{.path = "/music/elo/02 Mr. Blue Sky.flac", .title = "ELO - Mr. Blue Sky"}};
  auto window = Start(dir_.File("none.RLF"));
  bool typed = false;
  bool stillOpen = false;
  bool newTrack = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog != nullptr && dialog->windowTitle() == "Add New Track" && !newTrack) {
      newTrack = true;
      Key(dialog, Qt::Key_Escape);
      return;
    }
    if (typed || dialog == nullptr || dialog->windowTitle() != "Add New Volume") return;
    typed = true;
    Type(dialog, "Out of the Blue");
    Key(dialog, Qt::Key_Tab, Qt::ShiftModifier);
    Type(dialog, "ELO");
    Key(dialog, Qt::Key_Tab);
    Key(dialog, Qt::Key_Tab);
    Type(dialog, "Compact Disc");
    Key(dialog, Qt::Key_Tab);
    Key(dialog, Qt::Key_Tab);
    Type(dialog, "Rock");
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
      if (box->text() == "Import Audacious Playlist" && box->isVisible())
        QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {},
                          box->mapTo(dialog, QPoint(8, box->height() / 2)));
    // Clears earlier prompts, so Shown holds only what the Return key brings.
    prompts_.Forget();
    Key(dialog, Qt::Key_Return);
    // Told before anything is made; the dialog keeps what was typed, to start the player and
    // confirm again, or to untick the option.
    stillOpen = dialog->isVisible();
    if (stillOpen) Key(dialog, Qt::Key_Escape);
  });
  poll.start(10);
  Key(window.get(), Qt::Key_N, Qt::ControlModifier);
  for (int i = 0; i < 300 && (!typed || QApplication::activeModalWidget() != nullptr); ++i)
    QTest::qWait(10);
  ASSERT_TRUE(typed);
  window->RunPendingWork();
  QTest::qWait(100);  // a New Track dialog would open now
  poll.stop();

  EXPECT_TRUE(stillOpen);
  ASSERT_FALSE(prompts_.Shown().empty());
  EXPECT_EQ(prompts_.Shown().front().title, "Audacious Not Active");
  EXPECT_EQ(prompts_.Shown().front().text, "This function needs Audacious to be running first.");
  // Nothing was made even though the dialog was then escaped.
  EXPECT_EQ(window->Library().VolumeCount(), 0u);
  EXPECT_FALSE(newTrack);
  Stop(window);
}

TEST_F(MainWindowPlayerImportTest, UpdateAudioFileLinksFromTheEditMenuRelinksAPlaylistedTrack) {
  // moved.flac exists only in new/, while the library stores it under old/, which is never
  // created; other.flac is already linked correctly in new/.
  std::filesystem::create_directory(dir_.File("new"));
  WriteFileOrDie(dir_.File("new/moved.flac"), "audio");
  WriteFileOrDie(dir_.File("new/other.flac"), "audio");
  std::string path;
  {
    // A separate library with its own prompts and clock writes the file and is destroyed at the
    // end of this block, before the window opens the file.
    ScriptedPrompts quiet;
    ManualClock clock;
    // Another base folder than the files': their folders are stored whole.
    LibraryDB library(quiet, clock, "/nonexistent/");
    const uint32_t volume = AddVolume(library, {.artist = "ELO", .title = "Out of the Blue"});
    AddTrack(library, volume,
             {.title = "Moved",
              .artist = "ELO",
              .time = 100,
              .folder = dir_.File("old"),
              .fileName = "moved.flac"});
    AddTrack(library, volume,
             {.title = "Other",
              .artist = "ELO",
              .time = 200,
              .folder = dir_.File("new"),
              .fileName = "other.flac"});
    bool legacy = false;
    EXPECT_FALSE(library.Save(dir_.File("links.RLF"), legacy));
    path = dir_.File("links.RLF");
  }
  auto window = Start(path);
  window->ShowPage(MainPage::Tracks);
  window->RunPendingWork();
  LibraryDB& library = window->Library();
  DTrec* moved = nullptr;
  // Found by title, so the test does not rely on the order of the track table.
  for (uint32_t i = 0; i < library.TrackCount(); ++i)
    if (library.TrackTitles().TextOf(library.TrackTable()[i]->title) == "Moved")
      moved = library.TrackTable()[i];
  ASSERT_NE(moved, nullptr);
  // Playlisting the track is what later forbids its deletion.
  ASSERT_TRUE(window->Playlist().AppendTrack(moved));

  QApplication::setActiveWindow(window.get());
  // Alt+E opens the Edit menu as a popup; the key A then picks its item with that accelerator.
  Key(window.get(), Qt::Key_E, Qt::AltModifier);
  QWidget* menu = QApplication::activePopupWidget();
  ASSERT_NE(menu, nullptr);
  // Checked first, since a disabled action would let the keystroke do nothing and the failure
  // would show only as a wrong path.
  ASSERT_TRUE(window->Action(MainAction::EditUpdateAFLinks)->isEnabled());
  QTest::keyClick(menu->windowHandle(), Qt::Key_A);
  window->RunPendingWork();

  // The link now points at the one folder that holds a file of that name.
  EXPECT_EQ(AudioFilePath(library, *moved), dir_.File("new") + "/moved.flac");
  // Changed in place: the playlist still holds it, and it still may not be deleted.
  EXPECT_EQ(window->Playlist().TrackAt(1), moved);
  EXPECT_FALSE(library.DeleteTrack(moved, false));
  Stop(window);
}

}  // namespace
}  // namespace sonarium::test
