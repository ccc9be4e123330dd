// The library file commands through the window: another copy's lock, a file changed by another
// program, failed saves and opens.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/MainWindow.h"
#include "app/core/LibraryLock.h"
#include "app/support/WindowFixture.h"
#include "library/LibraryDB.h"
#include "platform/Collation.h"
#include "playlist/PlaylistDB.h"
#include "support/RecordBuilder.h"
#include "support/TestSupport.h"

namespace sonarium::test {
namespace {

class MainWindowFilesTest : public WindowTest {
 protected:
  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (const ShownPrompt& p : prompts_.Shown()) titles.push_back(p.title);
    return titles;
  }
  // Ctrl+S as the user types it (Save is enabled by the idle pass after a change).
  static void TypeSave(TMainForm& window) {
    window.RequestRefresh();
    window.RunPendingWork();
    QApplication::setActiveWindow(&window);
    QTest::keyClick(window.windowHandle(), Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
  }
};

TEST_F(MainWindowFilesTest, ALibraryAnotherRunningCopyHoldsIsOfferedReadOnly) {
  const std::string path = MakeLibrary("music.RLF", {{"Queen", "Jazz", 200}});
  // The test's parent process stands for the other copy: it runs on this host.
  const std::string lock = LockFilePath(path);
  const std::string other =
      std::to_string(::getppid()) + "\n" + ProcessProbe::System().Self().host + "\n";
  WriteFileOrDie(lock, other);
  prompts_.Answer(PromptAnswer::Yes);
  auto window = Start(path);
  ASSERT_FALSE(prompts_.Shown().empty());
  EXPECT_EQ(prompts_.Shown()[0].title, "Library In Use");
  EXPECT_NE(prompts_.Shown()[0].text.find("process " + std::to_string(::getppid())),
            std::string::npos);
  EXPECT_TRUE(window->Files().ReadOnlyFile());
  EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("(READ-ONLY)")));
  Stop(window);
  EXPECT_EQ(ReadFileOrDie(lock), other);  // the other copy's lock stays
}

TEST_F(MainWindowFilesTest, SaveOverAFileAnotherProgramChangedAsksFirst) {
  const std::string path = MakeLibrary("music.RLF", {{"Queen", "Jazz", 200}});
  auto window = Start(path);
  EXPECT_TRUE(std::filesystem::exists(LockFilePath(path)));
  // Another program writes the file meanwhile.
  MakeLibrary("music.RLF", {{"ABBA", "Waterloo", 170}, {"Queen", "Jazz", 200}});
  const std::string theirs = ReadFileOrDie(path);
  test::AddVolume(window->Library(), {.artist = "Björk", .title = "Post"});
  prompts_.Forget();
  prompts_.Answer(PromptAnswer::Cancel);
  TypeSave(*window);
  EXPECT_EQ(Titles(), std::vector<std::string>{"File Changed"});
  EXPECT_EQ(ReadFileOrDie(path), theirs);
  EXPECT_TRUE(window->Library().IsModified());

  prompts_.Answer(PromptAnswer::No);  // save anyway
  TypeSave(*window);
  EXPECT_NE(ReadFileOrDie(path), theirs);
  EXPECT_FALSE(window->Library().IsModified());
  Stop(window);
  EXPECT_FALSE(std::filesystem::exists(LockFilePath(path)));
}

TEST_F(MainWindowFilesTest, AFailedSaveAsSaysTheSystemsReasonFirst) {
  const std::string path = MakeLibrary("music.RLF", {{"Queen", "Jazz", 200}});
  auto window = Start(path);
  const std::string before = ReadFileOrDie(path);
  // A folder that is a plain file: refused even to root, as a read-only or full disk is.
  WriteFileOrDie(dir_.File("plain"), "not a folder");
  const std::string target = dir_.File("plain/mine.RLF");
  test::AddVolume(window->Library(), {.artist = "Björk", .title = "Post"});
  prompts_.Forget();
  dialogs_.answers = {target};
  ChooseFromMenuBar(*window, Qt::Key_F, {"Save &As..."});
  ASSERT_EQ(Titles(), std::vector<std::string>{"File Write Problem"});
  const std::string& text = prompts_.Shown()[0].text;
  EXPECT_EQ(text.rfind("Not a directory: " + target + "\r\n\r\n", 0), 0u) << text;
  EXPECT_NE(text.find("Possible reasons"), std::string::npos);
  EXPECT_TRUE(window->Library().IsModified());
  EXPECT_EQ(window->Files().LibraryPath(), path);
  EXPECT_EQ(ReadFileOrDie(path), before);
  window->Library().ClearModified();
  Stop(window);
}

TEST_F(MainWindowFilesTest, AFailedOpenLeavesTheLibraryItsFileItsPageAndItsPlaylist) {
  const std::string path =
      MakeLibrary("music.RLF", {{"Queen", "Jazz", 200}, {"ABBA", "Waterloo", 170}});
  // A legacy file orders its texts in plain ASCII; the failed read must not leave that order.
  const std::string legacy = MakeLibrary("old.LDB", {{"Queen", "Jazz", 200}});
  const std::string damaged = dir_.File("damaged.RLF");
  WriteFileOrDie(damaged, "not a library");
  const std::string damagedLegacy = dir_.File("damaged.LDB");
  WriteFileOrDie(damagedLegacy, "not a library");
  auto window = Start(path);
  window->ShowPage(MainPage::Volumes);
  window->Playlist().AppendTrack(window->Library().TrackTable()[0]);
  window->Playlist().ClearModified();
  const QString title = window->windowTitle();
  for (const std::string& refused : {damaged, damagedLegacy, dir_.File("gone.RLF")}) {
    SCOPED_TRACE(refused);
    prompts_.Forget();
    dialogs_.answers = {refused};
    QApplication::setActiveWindow(window.get());
    QTest::keyClick(window->windowHandle(), Qt::Key_O, Qt::ControlModifier);
    window->RunPendingWork();
    ASSERT_EQ(Titles(), std::vector<std::string>{"File Read Problem"});
    EXPECT_EQ(window->Files().LibraryPath(), path);
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_EQ(window->ActivePage(), MainPage::Volumes);
    EXPECT_EQ(window->StatusPanel(2), "Volumes: 2 / 2");
    EXPECT_EQ(window->Library().VolumeCount(), 2u);
    EXPECT_EQ(window->Playlist().Count(), 1u);
  }
  EXPECT_EQ(Collation::Mode(), CollationMode::Multinational);
  // The library still saves to its own file.
  test::AddVolume(window->Library(), {.artist = "Björk", .title = "Post"});
  TypeSave(*window);
  EXPECT_FALSE(window->Library().IsModified());
  EXPECT_EQ(ReadFileOrDie(damaged), "not a library");
  // An open that succeeds replaces all of it.
  dialogs_.answers = {legacy};
  prompts_.Answer(PromptAnswer::No);  // do not save the playlist
  QTest::keyClick(window->windowHandle(), Qt::Key_O, Qt::ControlModifier);
  window->RunPendingWork();
  EXPECT_EQ(window->Files().LibraryPath(), legacy);
  EXPECT_EQ(window->Library().VolumeCount(), 1u);
  EXPECT_EQ(window->Playlist().Count(), 0u);
  EXPECT_EQ(Collation::Mode(), CollationMode::Ascii);
  Stop(window);
}

}  // namespace
}  // namespace sonarium::test
