// The CD label commands in the window: offered only with a label program configured, and Copy as
// CD Labeler Playlist (Ctrl+L) putting the current volume's playlist text on the clipboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QWindow>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/MainWindow.h"
#include "app/support/WindowFixture.h"
#include "printing/CdLabel.h"

namespace sonarium::test {
namespace {

class MainWindowLabelTest : public WindowTest {
 protected:
  void TearDown() override {
    unsetenv(kLabelerVariable);
    WindowTest::TearDown();
  }
};

TEST_F(MainWindowLabelTest, WithoutALabelProgramTheCommandsAreNotOffered) {
  unsetenv(kLabelerVariable);
  auto window = Start(MakeLibrary("music.RLF", {{"Queen", "Mustapha", 180}}));
  window->ShowPage(MainPage::VolumeContents);
  window->RunPendingWork();
  QApplication::clipboard()->setText("before");
  prompts_.Forget();
  QTest::keyClick(window->windowHandle(), Qt::Key_L, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "before");
  EXPECT_TRUE(prompts_.Shown().empty());
  EXPECT_FALSE(window->Action(MainAction::EditCopyCDLabeler)->isVisible());
  EXPECT_FALSE(window->Action(MainAction::FileCdLabeler)->isVisible());
  Stop(window);
}

TEST_F(MainWindowLabelTest, CtrlLFromTheTracksPageCopiesTheVolumeForTheLabelProgram) {
  setenv(kLabelerVariable, "labeler -z:{design};{playlist}", 1);
  auto window = Start(MakeLibrary(
      "music.RLF", {{"Queen", "Mustapha", 180, 1}, {"Queen", "Bicycle \"Race\"", 185, 2}}));
  window->ShowPage(MainPage::Tracks);
  window->RunPendingWork();
  ASSERT_TRUE(window->Action(MainAction::EditCopyCDLabeler)->isEnabled());
  EXPECT_TRUE(window->Action(MainAction::FileCdLabeler)->isVisible());
  QApplication::clipboard()->setText("before");
  prompts_.Forget();
  QTest::keyClick(window->windowHandle(), Qt::Key_L, Qt::ControlModifier);
  EXPECT_EQ(window->ActivePage(), MainPage::VolumeContents);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
            "Surething Playlist:MVDAudioPlayList;MicroVision Development Inc.\r\n"
            "[Type]\r\nAudio CD\r\n\r\n"
            "[Title]\r\nQueen Live\r\n\r\n"
            "[Artist]\r\nQueen\r\n\r\n"
            "[Tracks]\r\n2\r\n\r\n"
            "[Playtime]\r\n6:05\r\n\r\n"
            "[Track:Type,Artist,Title,Playtime]\r\n"
            "\"Audio\",\"Queen\",\"Mustapha\",\"3:00\"\r\n"
            "\"Audio\",\"Queen\",\"Bicycle \"Race\"\",\"3:05\"\r\n");
  // The steps to paste it are always shown: nothing drives the label program's windows.
  ASSERT_EQ(prompts_.Shown().size(), 1u);
  EXPECT_EQ(prompts_.Shown()[0].title, "Tip");
  EXPECT_EQ(prompts_.Shown()[0].icon, PromptIcon::Information);
  EXPECT_EQ(prompts_.Shown()[0].text,
            "Your Sonarium data is on the clipboard.  To paste it into CD Labeler:\r\n\r\n"
            "1) Open the Audio CD label design you wish to use.\r\n"
            "2) Select \"Edit Active Playlist\" from the \"Playlists\" menu.\r\n"
            "3) In the \"Edit Active Playlist\" dialog, click on the \"paste\" button.");
  Stop(window);
}

TEST_F(MainWindowLabelTest, ClosingTheWindowRemovesTheLabelProgramsPlaylistFolders) {
  namespace fs = std::filesystem;
  auto window = Start(MakeLibrary("music.RLF", {{"Queen", "Mustapha", 180}}));
  const fs::path root = fs::path(::testing::TempDir()) / "label-close";
  fs::create_directories(root / "kept");
  // The folder Print with CD Labeler makes for the program it starts.
  std::string playlist;
  ASSERT_EQ(WriteLabelPlaylistFile("list", root.string(), window->LabelPlaylistFolders(), playlist),
            std::nullopt);
  ASSERT_TRUE(fs::exists(playlist));
  Stop(window);
  EXPECT_FALSE(fs::exists(fs::path(playlist).parent_path()));
  EXPECT_TRUE(fs::exists(root / "kept"));
  fs::remove_all(root);
}

}  // namespace
}  // namespace sonarium::test
