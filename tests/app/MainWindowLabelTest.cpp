// The CD label commands in the window: offered only with a label program configured, and Copy as
// CD Labeler Playlist (Ctrl+L) putting the current volume's playlist text on the clipboard, and
// Print with CD Labeler handing the program a private playlist file that goes with the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "app/support/WindowFixture.h"
#include "printing/CdLabel.h"

namespace sonarium::test {
namespace {

class MainWindowLabelTest : public WindowTest {
 protected:
  // A label program that writes down what it was given: its arguments, one a line in brackets,
  // then what the files its second and fourth arguments name hold. The record appears whole, once
  // the program has read everything.
  std::string RecordingLabeler() {
    const std::string script = dir_.File("labeler.sh");
    WriteFileOrDie(script, "#!/bin/sh\n"
                           "{\n"
                           "  for word in \"$@\"; do printf '[%s]\\n' \"$word\"; done\n"
                           "  cat \"$2\"; printf '\\n--\\n'; cat \"$4\"\n"
                           "} > \"$0.part\" && mv \"$0.part\" \"$0.record\"\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script;
  }

  void TearDown() override {
    unsetenv(kLabelerVariable);
    unsetenv("TMPDIR");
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

TEST_F(MainWindowLabelTest, ACommandWithoutPlaceForTheDesignOrThePlaylistIsRefused) {
  const std::string labeler = RecordingLabeler();
  auto window = Start(MakeLibrary("music.RLF", {{"Queen", "Mustapha", 180}}));
  window->ShowPage(MainPage::VolumeContents);
  window->RunPendingWork();
  for (const char* arguments :
       {"", " --playlist {playlist}", " --design {design}", " {designer} {playlists}"}) {
    const std::string command = labeler + arguments;
    SCOPED_TRACE(command);
    setenv(kLabelerVariable, command.c_str(), 1);
    // A design question is answered with Cancel, and counted.
    int designAsked = 0;
    QTimer designQuestion;
    QObject::connect(&designQuestion, &QTimer::timeout, [&] {
      if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
        ++designAsked;
        dialog->reject();
      }
    });
    designQuestion.start(10);
    prompts_.Forget();
    ChooseFromMenuBar(*window, Qt::Key_F, {"Print with CD &Labeler..."});
    QTest::qWait(50);
    designQuestion.stop();
    ASSERT_EQ(prompts_.Shown().size(), 1u);
    EXPECT_EQ(prompts_.Shown()[0].title, "CD Labeler");
    EXPECT_EQ(prompts_.Shown()[0].icon, PromptIcon::Warning);
    EXPECT_EQ(prompts_.Shown()[0].text,
              "The CD Labeler command in SONARIUM_CD_LABELER needs {design} and {playlist} "
              "where the design file and the playlist file go, for example:\r\n"
              "SONARIUM_CD_LABELER='labeler -z:{design};{playlist}'");
    EXPECT_EQ(designAsked, 0);
    EXPECT_FALSE(std::filesystem::exists(labeler + ".record"));
  }
  Stop(window);
}

TEST_F(MainWindowLabelTest, PrintWithCdLabelerHandsOverAPrivatePlaylistThatGoesWithTheWindow) {
  namespace fs = std::filesystem;
  const fs::path temporary = fs::path(dir_.Path()) / "tmp";
  fs::create_directories(temporary / "kept");
  setenv("TMPDIR", temporary.c_str(), 1);
  const std::string design = dir_.File("labels.std");
  WriteFileOrDie(design, "a label design");
  const std::string labeler = RecordingLabeler();
  setenv(kLabelerVariable, (labeler + " --design {design} --playlist {playlist}").c_str(), 1);
  auto window = Start(MakeLibrary("music.RLF", {{"Queen", "Mustapha", 180}}));
  window->ShowPage(MainPage::VolumeContents);
  window->RunPendingWork();
  prompts_.Forget();  // the first start's note

  // The design is chosen in the file dialog by typing its path.
  AnswerNextDialog<QFileDialog>([&](QFileDialog* dialog) {
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (name == nullptr) {
      ADD_FAILURE() << "the file dialog has no name box";
      dialog->reject();
      return;
    }
    RetypeInDialog(dialog, name, QString::fromStdString(design));
    // The first Return may only close the completer's list.
    for (int i = 0; i < 3 && dialog->isVisible(); ++i)
      QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
    if (dialog->isVisible()) {
      ADD_FAILURE() << "the file dialog did not take the design";
      dialog->reject();
    }
  });
  ChooseFromMenuBar(*window, Qt::Key_F, {"Print with CD &Labeler..."});
  for (const ShownPrompt& shown : prompts_.Shown())
    ADD_FAILURE() << shown.title << ": " << shown.text;

  // A private folder of its own holds the playlist the program was given.
  std::vector<fs::path> made;
  for (const fs::directory_entry& entry : fs::directory_iterator(temporary))
    if (entry.path().filename() != "kept") made.push_back(entry.path());
  ASSERT_EQ(made.size(), 1u);
  EXPECT_FALSE(fs::is_empty(made[0]));
  // The program was started with the design and the playlist, and could read both.
  const std::string record = labeler + ".record";
  ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(record); }, 10000))
      << "the label program did not run";
  const std::string playlist = (made[0] / "AudioCD.tmp").string();
  const std::string arguments = "[--design]\n[" + design + "]\n[--playlist]\n[" + playlist + "]\n";
  EXPECT_EQ(ReadFileOrDie(record), arguments + "a label design\n--\n"
                                               "\r\n[Type]\r\nAudio CD\r\n\r\n"
                                               "[Title]\r\nQueen Live\r\n\r\n"
                                               "[Artist]\r\nQueen\r\n\r\n"
                                               "[Tracks]\r\n1\r\n\r\n"
                                               "[Playtime]\r\n3:00\r\n\r\n"
                                               "[Track:Type,Artist,Title,Playtime]\r\n"
                                               "\"Audio\",\"Queen\",\"Mustapha\",\"3:00\"\r\n");
  Stop(window);
  EXPECT_FALSE(fs::exists(made[0]));
  EXPECT_TRUE(fs::exists(temporary / "kept"));
}

}  // namespace
}  // namespace sonarium::test
