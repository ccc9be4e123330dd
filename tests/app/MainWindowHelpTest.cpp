// The manual and the about box in the window: F1 on every page and in every dialog, the dialogs'
// Help buttons, the Help menu, the first-start note, and the library's counts in the about box.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/AboutBox.h"
#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "app/core/HelpTopics.h"
#include "app/support/WindowFixture.h"
#include "library/LibraryDB.h"
#include "views/PageController.h"

namespace sonarium::test {
namespace {

// The page (and place on it) the help window shows, as "file#anchor".
std::string Shown(TMainForm& window) {
  if (window.Help() == nullptr || !window.Help()->isVisible()) return "(no help window)";
  const QUrl source = window.Help()->Source();
  std::string shown = source.fileName().toStdString();
  if (source.hasFragment()) shown += "#" + source.fragment().toStdString();
  return shown;
}

void Key(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(window->windowHandle(), key, modifiers);
}

// Clicks the help window's Close button through the window, as the user does; true when that
// closed it (a window blocked by a modal dialog never receives the click).
bool ClickClose(HelpWindow& help) {
  QAbstractButton* close = nullptr;
  for (QAbstractButton* button : help.findChildren<QAbstractButton*>())
    if (button->text().remove('&') == "Close" && button->isVisible()) close = button;
  if (close == nullptr) return false;
  QTest::mouseClick(help.windowHandle(), Qt::LeftButton, {},
                    close->mapTo(&help, close->rect().center()));
  return !help.isVisible();
}

// Runs step on the dialog with the title once it is the active modal window, then closes it.
class WhenShown {
 public:
  WhenShown(const char* title, std::function<void(QWidget*)> step) {
    QObject::connect(&timer_, &QTimer::timeout, [this, title, step] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (done_ || dialog == nullptr || dialog->windowTitle() != title) return;
      done_ = true;
      // The offscreen platform has no window manager to activate a window as it appears.
      QApplication::setActiveWindow(dialog);
      step(dialog);
      // The help window may be modal above the dialog: closed first, as the user does.
      if (QWidget* above = QApplication::activeModalWidget(); above != dialog && above != nullptr)
        above->close();
      Key(dialog, Qt::Key_Escape);
    });
    timer_.start(10);
  }
  bool Done() const { return done_; }

 private:
  QTimer timer_;
  bool done_ = false;
};

class MainWindowHelpTest : public WindowTest {
 protected:
  const std::vector<TrackData> tracks_ = {{"Queen", "Mustapha", 180, 1},
                                          {"ABBA", "Waterloo", 170, 1},
                                          {"Queen", "Bicycle Race", 181, 2},
                                          {"ABBA", "Dancing Queen", 230, 2},
                                          {"Björk", "Army of Me", 234, 1}};
};

TEST_F(MainWindowHelpTest, F1OnEveryPageOpensThatPagesTopic) {
  auto window = Start(MakeLibrary("music.RLF", tracks_));
  const struct {
    MainPage page;
    const char* shown;
  } cases[] = {{MainPage::Tracks, "tracks.html"},
               {MainPage::Volumes, "volumes.html"},
               {MainPage::VolumeContents, "contents.html"},
               {MainPage::Playlist, "playlist.html"}};
  for (const auto& c : cases) {
    window->ShowPage(c.page);
    window->RunPendingWork();
    QApplication::setActiveWindow(window.get());
    Key(window.get(), Qt::Key_F1);
    EXPECT_EQ(Shown(*window), c.shown);
    // The page is a real page of the manual, not the note for a missing one.
    EXPECT_FALSE(window->Help()->Browser()->toPlainText().contains("is not there"));
    window->Help()->hide();
  }
  Stop(window);
}

TEST_F(MainWindowHelpTest, TheFirstStartsNoteIsFollowedByTheIntroduction) {
  auto window = Start(MakeLibrary("music.RLF", tracks_));
  ASSERT_FALSE(prompts_.Shown().empty());
  EXPECT_EQ(prompts_.Shown().front().title, "Installation Complete!");
  ASSERT_NE(window->Help(), nullptr);
  EXPECT_EQ(window->Help()->Source().fileName(), "introduction.html");
  Stop(window);
}

TEST_F(MainWindowHelpTest, TheHelpMenuOpensTheContentsAndTheIntroductoryTopics) {
  auto window = Start(MakeLibrary("music.RLF", tracks_));
  QMenu* menu = window->menuBar()->findChild<QMenu*>("HelpMenu");
  ASSERT_NE(menu, nullptr);
  std::vector<std::string> captions;
  for (QAction* action : menu->actions())
    if (!action->isSeparator()) captions.push_back(action->text().toStdString());
  EXPECT_EQ(captions,
            (std::vector<std::string>{"&Contents", "&Introduction",
                                      "Library &Concepts and Overview", "&About Sonarium..."}));
  const struct {
    const char* action;
    const char* shown;
  } cases[] = {{"HelpContents", "index.html"},
               {"HelpIntroduction", "introduction.html"},
               {"HelpConcepts", "concepts.html"}};
  for (const auto& c : cases) {
    QAction* action = nullptr;
    for (QAction* a : menu->actions())
      if (a->objectName() == c.action) action = a;
    ASSERT_NE(action, nullptr) << c.action;
    action->trigger();
    EXPECT_EQ(Shown(*window), c.shown);
  }
  // A link followed inside the window, then Back.
  QTextBrowser* browser = window->Help()->Browser();
  browser->setSource(QUrl::fromLocalFile(
      window->Help()->Source().toLocalFile().replace("concepts.html", "reindex.html")));
  EXPECT_EQ(Shown(*window), "reindex.html");
  browser->backward();
  EXPECT_EQ(Shown(*window), "concepts.html");
  Stop(window);
}

TEST_F(MainWindowHelpTest, F1AndTheHelpButtonInEveryDialogOpenItsTopicBesideTheDialog) {
  auto window = Start(MakeLibrary("music.RLF", tracks_));
  // What the help window showed for each dialog: after F1, and after a click on Help.
  std::vector<std::string> afterF1, afterButton;
  bool usable = true;
  const auto askHelp = [&](QWidget* dialog) {
    Key(dialog, Qt::Key_F1);
    afterF1.push_back(Shown(*window));
    // Beside the dialog, which stays the modal window: the dialog owns the help window and so
    // does not block it, and its Close button, clicked through its own window, closes it.
    usable = usable && QApplication::activeModalWidget() == dialog && ClickClose(*window->Help());
    if (window->Help()->isVisible()) window->Help()->close();
    QPushButton* help = nullptr;
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
      if (button->text() == "Help") help = button;
    if (help == nullptr) {
      afterButton.push_back("(no Help button)");
      return;
    }
    QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {},
                      help->mapTo(dialog, help->rect().center()));
    afterButton.push_back(Shown(*window));
    // Closed as the user does, so that the dialog is the active window again.
    if (window->Help() != nullptr) window->Help()->close();
    QApplication::setActiveWindow(dialog);
  };
  const auto run = [&](MainPage page, const char* title, const std::function<void()>& command) {
    window->ShowPage(page);
    window->RunPendingWork();
    QApplication::setActiveWindow(window.get());
    WhenShown step(title, askHelp);
    command();
    EXPECT_TRUE(step.Done()) << title << " was not shown";
    if (window->Help() != nullptr) window->Help()->hide();
  };
  run(MainPage::Volumes, "Add New Volume",
      [&] { Key(window.get(), Qt::Key_N, Qt::ControlModifier); });
  run(MainPage::Volumes, "Volume Details",
      [&] { Key(window.get(), Qt::Key_U, Qt::ControlModifier); });
  run(MainPage::VolumeContents, "Add New Track",
      [&] { Key(window.get(), Qt::Key_T, Qt::ControlModifier); });
  run(MainPage::VolumeContents, "Track Details",
      [&] { Key(window.get(), Qt::Key_U, Qt::ControlModifier); });
  run(MainPage::Volumes, "Re-index Volumes",
      [&] { window->Action(MainAction::EditReindex)->trigger(); });
  run(MainPage::Tracks, "Print Preview",
      [&] { Key(window.get(), Qt::Key_P, Qt::ControlModifier); });
  EXPECT_EQ(afterF1, (std::vector<std::string>{"volume-details.html#add", "volume-details.html",
                                               "track-details.html#add", "track-details.html",
                                               "reindex.html", "printing.html#preview"}));
  // The re-index dialog and the preview have no Help button; F1 is their way to the manual.
  EXPECT_EQ(afterButton, (std::vector<std::string>{"volume-details.html#add", "volume-details.html",
                                                   "track-details.html#add", "track-details.html",
                                                   "(no Help button)", "(no Help button)"}));
  EXPECT_TRUE(usable);
  Stop(window);
}

TEST_F(MainWindowHelpTest, EscapeAndCtrlWCloseTheHelpWindow) {
  auto window = Start(MakeLibrary("music.RLF", tracks_));
  // Opened from the window, and from a dialog that stays open beside it.
  std::vector<std::string> closed;  // how each showing ended
  const auto tryKeys = [&](QWidget* dialog) {
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_Escape, Qt::KeyboardModifiers()},
          std::pair{Qt::Key_W, Qt::KeyboardModifiers(Qt::ControlModifier)}}) {
      QWidget* from = dialog != nullptr ? dialog : window.get();
      QApplication::setActiveWindow(from);
      Key(from, Qt::Key_F1);
      HelpWindow* help = window->Help();
      if (help == nullptr || !help->isVisible()) {
        closed.push_back("(not shown)");
        continue;
      }
      QApplication::setActiveWindow(help);
      Key(help, key, modifiers);
      const std::string name = QKeySequence(key | modifiers).toString().toStdString();
      closed.push_back(help->isVisible() ? "open after " + name : name);
      help->hide();
    }
    if (dialog != nullptr) QApplication::setActiveWindow(dialog);
  };
  tryKeys(nullptr);
  window->ShowPage(MainPage::Volumes);
  window->RunPendingWork();
  QApplication::setActiveWindow(window.get());
  WhenShown step("Add New Volume", tryKeys);
  Key(window.get(), Qt::Key_N, Qt::ControlModifier);
  EXPECT_TRUE(step.Done());
  EXPECT_EQ(closed, (std::vector<std::string>{"Esc", "Ctrl+W", "Esc", "Ctrl+W"}));
  // The keys closed the help window only: the dialog was cancelled by its own Escape after.
  EXPECT_EQ(window->Library().VolumeCount(), 3u);
  Stop(window);
}

// Every menu path the manual names ("File > Save As...") leads through the window's menus to an
// item of that caption.
TEST_F(MainWindowHelpTest, EveryMenuPathTheManualNamesIsInTheMenus) {
  auto window = Start(MakeLibrary("music.RLF", tracks_));
  const auto caption = [](QString text) {
    text.remove('&');
    if (text.endsWith("...")) text.chop(3);
    return text.trimmed();
  };
  const QDir manual(QString::fromStdString(help::ManualDir()));
  const QStringList pages = manual.entryList({"*.html"}, QDir::Files);
  ASSERT_FALSE(pages.isEmpty()) << manual.path().toStdString();
  const QRegularExpression bold(QStringLiteral("<b>([^<]*&gt;[^<]*)</b>"));
  int paths = 0;
  std::vector<std::string> missing;
  for (const QString& name : pages) {
    QFile file(manual.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    const QString html = QString::fromUtf8(file.readAll());
    for (const QRegularExpressionMatch& match : bold.globalMatch(html)) {
      QString path = match.captured(1).replace("&amp;", "&");
      QList<QAction*> level = window->menuBar()->actions();
      bool found = true;
      for (const QString& step : path.split("&gt;")) {
        QAction* item = nullptr;
        for (QAction* action : level)
          if (!action->isSeparator() && caption(action->text()) == caption(step)) item = action;
        if (item == nullptr) {
          found = false;
          break;
        }
        level = item->menu() != nullptr ? item->menu()->actions() : QList<QAction*>();
      }
      ++paths;
      if (!found)
        missing.push_back(name.toStdString() + ": " + path.replace("&gt;", ">").toStdString());
    }
  }
  EXPECT_GT(paths, 30);
  EXPECT_EQ(missing, std::vector<std::string>{});
  Stop(window);
}

TEST_F(MainWindowHelpTest, TheAboutBoxCountsTheOpenLibrary) {
  auto window = Start(MakeLibrary("music.RLF", tracks_));
  window->Action(MainAction::HelpAbout)->trigger();
  ASSERT_NE(window->About(), nullptr);
  EXPECT_TRUE(window->About()->isVisible());
  const QTableWidget* table = window->About()->Statistics();
  const auto row = [table](int r) {
    std::vector<std::string> texts;
    for (int c = 0; c < table->columnCount(); ++c)
      texts.push_back(table->item(r, c)->text().toStdString());
    return texts;
  };
  // Worked out by hand: one Compact Disc per artist; a volume's tracks play with a second between
  // them: Queen 180 + 1 + 181, ABBA 170 + 1 + 230, Björk 234; together 997 s.
  ASSERT_EQ(table->rowCount(), 2);
  EXPECT_EQ(row(0), (std::vector<std::string>{"Compact Disc", "3", "5", "0:16:37"}));
  EXPECT_EQ(row(1), (std::vector<std::string>{"All", "3", "5", "0:16:37"}));
  EXPECT_TRUE(window->About()->Licences()->text().contains("ICU"));
  EXPECT_TRUE(window->About()->Licences()->text().contains("zlib"));
  EXPECT_TRUE(window->About()->Licences()->text().contains("TagLib 1."));
  EXPECT_TRUE(window->About()->Licences()->text().contains("Qt"));

  // Shown again after a change, it counts anew.
  window->About()->hide();
  LibraryDB& library = window->Library();
  ASSERT_TRUE(library.DeleteVolume(library.VolumeAt(1, 0)->volumeId, false));
  window->Action(MainAction::HelpAbout)->trigger();
  EXPECT_EQ(row(table->rowCount() - 1)[1], "2");
  EXPECT_LT(std::stoi(row(table->rowCount() - 1)[2]), 5);
  Stop(window);
}

}  // namespace
}  // namespace sonarium::test
