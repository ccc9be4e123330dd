// Copy and Paste in the window: the keys of the Edit menu pressed through the window, from one
// library's Tracks list into an empty library's.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QWindow>

#include <string>

#include "app/MainWindow.h"
#include "app/support/WindowFixture.h"
#include "library/LibraryDB.h"
#include "views/ui/ListGrid.h"

namespace sonarium::test {
namespace {

class MainWindowExchangeTest : public WindowTest {
 protected:
  std::unique_ptr<TMainForm> StartOn(const std::string& path) {
    auto window = Start(path);
    window->RunPendingWork();
    window->Grid(MainPage::Tracks).setFocus();
    QApplication::setActiveWindow(window.get());
    return window;
  }
  static void CtrlKey(TMainForm& window, Qt::Key key) {
    QTest::keyClick(window.windowHandle(), key, Qt::ControlModifier);
  }
};

TEST_F(MainWindowExchangeTest, CopyEveryColumnThenPasteIntoAnEmptyLibrary) {
  QGuiApplication::clipboard()->clear();
  auto source = StartOn(MakeLibrary("music.RLF", {{"ABBA", "Waterloo", 170, 1},
                                                  {"ABBA", "Hasta Mañana, \"live\"", 190, 2},
                                                  {"Queen", "Mustapha", 180, 1}}));
  EXPECT_FALSE(source->Action(MainAction::EditPaste)->isEnabled());  // nothing to paste
  CtrlKey(*source, Qt::Key_C);  // Copy Every Column, normal text
  const QString copied = QGuiApplication::clipboard()->text();
  EXPECT_TRUE(copied.startsWith("ARTIST\tTRACK_TITLE\tTIME\tYEAR\tLOCATION\tCATEGORY\t"))
      << copied.toStdString();
  EXPECT_EQ(copied.count("\r\n"), 4);
  EXPECT_TRUE(copied.contains("\tHasta Mañana, \"live\"\t3:10\t")) << copied.toStdString();
  // The clipboard's new text offers Paste.
  EXPECT_TRUE(source->Action(MainAction::EditPaste)->isEnabled());
  Stop(source);

  auto target = StartOn(dir_.File("none.RLF"));
  prompts_.Forget();
  CtrlKey(*target, Qt::Key_V);
  target->RunPendingWork();
  EXPECT_TRUE(prompts_.Shown().empty()) << prompts_.Shown().front().text;
  EXPECT_EQ(target->Library().VolumeCount(), 2u);
  EXPECT_EQ(target->Library().TrackCount(), 3u);
  EXPECT_EQ(target->StatusPanel(2), "Tracks: 3 / 3");
  // What the pasted library's list copies is what was pasted.
  QGuiApplication::clipboard()->clear();
  QApplication::setActiveWindow(target.get());
  target->Grid(MainPage::Tracks).setFocus();
  CtrlKey(*target, Qt::Key_C);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), copied);
  Stop(target);
}

}  // namespace
}  // namespace sonarium::test
