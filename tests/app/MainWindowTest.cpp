#include "app/MainWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <deque>
#include <memory>
#include <new>
#include <set>
#include <stdexcept>

#include "app/SonariumApplication.h"
#include "app/WaitCursor.h"
#include "widgets/ui/ControlUtilities.h"
#include "widgets/ui/VirtualComboBox.h"
#include "library/LibraryDB.h"
#include "platform/Collation.h"
#include "platform/ui/QtSettingsStore.h"
#include "platform/AtomicFile.h"
#include "platform/TextCodec.h"
#include "platform/TickClock.h"
#include "playlist/PlaylistDB.h"
#include "playlist/PlaylistSession.h"
#include "playlist/ui/PlaylistPage.h"
#include "support/TestSupport.h"
#include "app/support/WindowFixture.h"
#include "views/FilterController.h"
#include "views/SortCommands.h"
#include "views/ui/FilterPanel.h"
#include "views/ui/ListGrid.h"
#include "views/ui/ListModel.h"

namespace sonarium::test {
namespace {

class MainWindowTest : public WindowTest {
 protected:
  static void ClickHeader(TMainForm& w, MainPage page, int columnId) {
    QTest::mouseClick(w.Grid(page).horizontalHeader()->viewport(), Qt::LeftButton, {},
                      HeaderCentre(w, page, columnId));
  }

  const std::vector<TrackData> tracks_ = {{"Queen", "Mustapha", 180},
                                          {"ABBA", "Waterloo", 170},
                                          {"Queen", "Bicycle Race", 181},
                                          {"ABBA", "Dancing Queen", 230},
                                          {"Björk", "Army of Me", 234}};
};

TEST_F(MainWindowTest, AnOpenedLibraryShowsItsTitleCountsAndFirstRows) {
  const std::string path = MakeLibrary("music.RLF", tracks_);
  auto window = Start(path);
  EXPECT_EQ(window->windowHandle()->title().toStdString(), "Sonarium - " + path);
  EXPECT_EQ(window->ActivePage(), MainPage::Tracks);
  EXPECT_EQ(window->StatusPanel(2), "Tracks: 5 / 5");
  // Sorted across the columns: artist first, then title.
  EXPECT_EQ(Cell(*window, MainPage::Tracks, 1, kColArtist), "ABBA");
  EXPECT_EQ(Cell(*window, MainPage::Tracks, 1, kColTrackTitle), "Dancing Queen");
  EXPECT_EQ(Cell(*window, MainPage::Tracks, 3, kColArtist), "Björk");
  EXPECT_EQ(Cell(*window, MainPage::Tracks, 1, kColLocation), "CD0002");
  EXPECT_EQ(window->Grid(MainPage::Tracks).SelectedRow(), 1u);
  EXPECT_EQ(window->StatusPanel(0), "CD0002 (Pop)");
  window->ShowPage(MainPage::Volumes);
  EXPECT_EQ(window->StatusPanel(2), "Volumes: 3 / 3");
  Stop(window);
}

TEST_F(MainWindowTest, TypingIntoAFilterFieldNarrowsTheListAfterTheIdlePass) {
  auto window = Start(MakeLibrary("music.RLF", tracks_));
  auto* artist = qobject_cast<VirtualComboBox*>(
      window->Panel(ListPage::Tracks).Field(FilterField::TrackArtist));
  ASSERT_NE(artist, nullptr);
  artist->setFocus();
  QApplication::processEvents();
  QTest::keyClicks(artist->lineEdit(), "qu");
  EXPECT_EQ(artist->text(), "qu=");
  EXPECT_TRUE(window->IdlePending());
  window->RunPendingWork();
  EXPECT_EQ(window->StatusPanel(2), "Tracks: 2 / 5");
  EXPECT_EQ(Cell(*window, MainPage::Tracks, 1, kColArtist), "Queen");
  EXPECT_EQ(Cell(*window, MainPage::Tracks, 2, kColArtist), "Queen");
  EXPECT_TRUE(window->Action(MainAction::BtnRemoveFilters)->isEnabled());

  window->Action(MainAction::ShortCutShowAll)->trigger();  // F3
  window->RunPendingWork();
  EXPECT_EQ(window->StatusPanel(2), "Tracks: 5 / 5");
  EXPECT_EQ(artist->text().toStdString(), kFilterPlaceholder);
  Stop(window);
}

TEST_F(MainWindowTest, AHeaderClickSortsByItsColumnAndASecondOneReverses) {
  auto window = Start(MakeLibrary("music.RLF", tracks_));
  LibraryDB& library = window->Library();
  EXPECT_EQ(SortCaption(library, ListPage::Tracks),
            "Compact Disc Tracks Sorted by Artist");  // the one format there is
  ClickHeader(*window, MainPage::Tracks, kColTrackTitle);
  window->RunPendingWork();
  EXPECT_EQ(SortCaption(library, ListPage::Tracks), "Compact Disc Tracks Sorted by Track Title");
  EXPECT_EQ(PrimarySortKey(library, ListPage::Tracks), SortKey::TrackTitle);  // underlined
  EXPECT_EQ(Cell(*window, MainPage::Tracks, 1, kColTrackTitle), "Army of Me");
  EXPECT_EQ(Cell(*window, MainPage::Tracks, 5, kColTrackTitle), "Waterloo");

  window->SortingMenu()->aboutToShow();
  const QList<QAction*> items = window->SortingMenu()->actions();
  int checked = 0;
  for (QAction* item : items) {
    checked += item->isChecked() ? 1 : 0;
    EXPECT_EQ(item->isChecked(), item->text() == "Track Title") << item->text().toStdString();
  }
  EXPECT_EQ(checked, 1);

  ClickHeader(*window, MainPage::Tracks, kColTrackTitle);
  window->RunPendingWork();
  EXPECT_EQ(Cell(*window, MainPage::Tracks, 1, kColTrackTitle), "Waterloo");
  Stop(window);
}

TEST_F(MainWindowTest, AFilterFieldKeepsTypedTextWhileItsPoolChanges) {
  auto window = Start(MakeLibrary("music.RLF", tracks_));
  auto* artist = qobject_cast<VirtualComboBox*>(
      window->Panel(ListPage::Tracks).Field(FilterField::TrackArtist));
  artist->setFocus();
  QApplication::processEvents();
  QTest::keyClicks(artist->lineEdit(), "ab");
  artist->showPopup();
  // New records meanwhile bring new artists, in front of and behind the typed text.
  for (const char* name : {"AC/DC", "Abba Tribute", "Zappa"})
    test::AddVolume(window->Library(), {.artist = name, .title = "Live"});
  window->Panel(ListPage::Tracks).PoolsChanged();
  window->RequestFilter();
  window->RunPendingWork();
  EXPECT_EQ(artist->text(), "ab=");
  EXPECT_EQ(artist->lineEdit()->cursorPosition(), 2);
  artist->hidePopup();
  EXPECT_EQ(window->Library().Artists().Count(), 6u);
  Stop(window);
}

TEST_F(MainWindowTest, OptionsFontsAndColumnsComeBackAfterARestart) {
  auto window = Start(MakeLibrary("music.RLF", tracks_));
  window->Action(MainAction::ViewConfirmDelete)->setChecked(false);
  window->Action(MainAction::ViewLightFonts)->setChecked(true);
  window->Action(MainAction::StartVolumes)->setChecked(true);
  ListGrid& tracks = window->Grid(MainPage::Tracks);
  QFont font(QStringLiteral("DejaVu Serif"));
  font.setPointSize(13);
  tracks.setFont(font);
  tracks.SetGridLines(true);
  tracks.horizontalHeader()->moveSection(1, 3);  // Track Title dragged behind Year
  QApplication::processEvents();
  window->RunPendingWork();
  const std::vector<uint8_t> order(tracks.Model().Columns().ids.begin(),
                                   tracks.Model().Columns().ids.begin() + 5);
  EXPECT_EQ(order,
            (std::vector<uint8_t>{kColArtist, kColTime, kColYear, kColTrackTitle, kColLocation}));
  window->ShowPage(MainPage::Playlist);
  QLineEdit& gap = window->PlaylistView().GapTime();
  gap.selectAll();
  QTest::keyClicks(&gap, "-5");
  EXPECT_EQ(window->Playlist().GapTime(), -5);
  window->ShowPage(MainPage::Tracks);
  Stop(window);

  window = Start("");
  EXPECT_FALSE(window->Action(MainAction::ViewConfirmDelete)->isChecked());
  EXPECT_TRUE(window->Action(MainAction::ViewLightFonts)->isChecked());
  EXPECT_TRUE(window->Action(MainAction::StartVolumes)->isChecked());
  EXPECT_EQ(window->ActivePage(), MainPage::Volumes);  // the starting view
  ListGrid& restored = window->Grid(MainPage::Tracks);
  EXPECT_EQ(restored.font().family(), "DejaVu Serif");
  EXPECT_EQ(restored.font().pointSize(), 13);
  EXPECT_TRUE(restored.showGrid());
  const std::vector<uint8_t> again(restored.Model().Columns().ids.begin(),
                                   restored.Model().Columns().ids.begin() + 5);
  EXPECT_EQ(again, order);
  EXPECT_EQ(window->Playlist().GapTime(), -5);
  // The library of the last run opens again.
  EXPECT_EQ(window->Library().TrackCount(), 5u);
  Stop(window);
}

TEST_F(MainWindowTest, ExitWithUnsavedChangesAsksAndRefusesWhenTheSaveIsCancelled) {
  auto window = Start(MakeLibrary("music.RLF", tracks_));
  window->Action(MainAction::FileNew)->trigger();
  window->RunPendingWork();
  test::AddVolume(window->Library(), {.artist = "Queen", .title = "Jazz"});
  prompts_.Forget();

  prompts_.Answer(PromptAnswer::Yes);  // save the changes: a new library asks for a name
  dialogs_.answers = {""};             // and the user cancels that
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->Library().IsModified());
  ASSERT_EQ(prompts_.Shown().size(), 1u);
  EXPECT_EQ(prompts_.Shown()[0].text, "Save changes to current library?");

  const std::string saved = dir_.File("saved.RLF");
  prompts_.Answer(PromptAnswer::Yes);
  dialogs_.answers = {saved};
  EXPECT_TRUE(window->close());
  EXPECT_FALSE(window->Library().IsModified());
  std::string bytes;
  EXPECT_FALSE(ReadWholeFile(saved, bytes));
  window.reset();
  settings_.reset();
}

TEST_F(MainWindowTest, FindExplainsFilteringAndItsHelpButtonOpensThePagesTopic) {
  auto window = Start(MakeLibrary("music.RLF", tracks_));
  prompts_.Forget();
  QTest::keyClick(window->windowHandle(), Qt::Key_F, Qt::ControlModifier);
  ASSERT_EQ(prompts_.Shown().size(), 1u);
  const ShownPrompt& box = prompts_.Shown()[0];
  EXPECT_EQ(box.title, "Find");
  EXPECT_EQ(box.buttons, PromptButtons::OkHelp);
  EXPECT_EQ(box.text,
            "Finding particular tracks or volumes with Sonarium is done by \"filtering\" to "
            "display only those items of interest.  To find tracks of interest, just fill in the "
            "appropriate filtering boxes in this view.\r\n\r\nFor example, typing \"=LOVE=\" into "
            "the \"Title:\" box will list only those tracks containing the word \"LOVE\"."
            "\r\n\r\nFor more information on filtering in this view, click on Help.");
  // OK opens nothing; Help opens the page's topic.
  EXPECT_TRUE(window->Help() == nullptr || !window->Help()->isVisible());
  window->ShowPage(MainPage::Volumes);
  window->RunPendingWork();
  QApplication::setActiveWindow(window.get());
  prompts_.Answer(PromptAnswer::Help);
  QTest::keyClick(window->windowHandle(), Qt::Key_F, Qt::ControlModifier);
  ASSERT_NE(window->Help(), nullptr);
  EXPECT_TRUE(window->Help()->isVisible());
  EXPECT_EQ(window->Help()->Source().fileName(), "volumes.html");
  Stop(window);
}

TEST_F(MainWindowTest, AClickBelowTheRowsKeepsTheCurrentRow) {
  auto window = Start(MakeLibrary("music.RLF", tracks_));
  window->ShowPage(MainPage::VolumeContents);  // ABBA Live: Dancing Queen, Waterloo
  window->RunPendingWork();
  ListGrid& grid = window->Grid(MainPage::VolumeContents);
  ASSERT_EQ(grid.Model().ListRows(), 2u);
  QWindow* handle = window->windowHandle();
  const auto click = [&](QPoint inViewport) {
    QTest::mouseClick(handle, Qt::LeftButton, {}, grid.viewport()->mapTo(window.get(), inViewport));
    window->RunPendingWork();
  };
  click(grid.visualRect(grid.Model().index(1, 0)).center());
  ASSERT_EQ(grid.SelectedRow(), 2u);
  const QString status = window->StatusPanel(0);

  click({grid.viewport()->width() / 2, grid.viewport()->height() - 5});
  EXPECT_EQ(grid.SelectedRow(), 2u);
  EXPECT_TRUE(grid.selectionModel()->isRowSelected(1, {}));
  EXPECT_EQ(window->StatusPanel(0), status);
  Stop(window);
}

// The controls and labels of a panel: its child widgets, and those of the plain boxes that group
// some of them (not the pieces inside a combo box or an arrow pair).
void CollectParts(QWidget& box, std::vector<QWidget*>& parts) {
  for (QWidget* child : box.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!child->isVisible() || child->isWindow()) continue;
    if (child->metaObject() == &QWidget::staticMetaObject)
      CollectParts(*child, parts);
    else
      parts.push_back(child);
  }
}

// Where two visible parts of a filter panel cover each other, or one is squeezed below its
// minimum width or cut off at the panel's edge; empty when the panel is laid out cleanly.
std::string PanelOverlaps(QWidget& panel) {
  std::vector<QWidget*> parts;
  CollectParts(panel, parts);
  const auto name = [](QWidget* w) {
    QString text = w->objectName();
    if (text.isEmpty()) text = QString::fromLatin1(w->metaObject()->className());
    if (auto* label = qobject_cast<QLabel*>(w)) text += " " + label->text();
    return text.toStdString();
  };
  const auto rectOf = [&panel](QWidget* w) {
    return QRect(w->mapTo(&panel, QPoint(0, 0)), w->size());
  };
  std::string found;
  for (size_t i = 0; i < parts.size(); ++i) {
    QWidget* part = parts[i];
    const QRect a = rectOf(part);
    const int least =
        part->minimumWidth() > 0 ? part->minimumWidth() : part->minimumSizeHint().width();
    if (!panel.rect().contains(a)) found += name(part) + " is cut off; ";
    if (a.width() < least) found += name(part) + " is squeezed; ";
    for (size_t j = i + 1; j < parts.size(); ++j)
      if (a.intersects(rectOf(parts[j]))) found += name(part) + " covers " + name(parts[j]) + "; ";
  }
  return found;
}

TEST_F(MainWindowTest, TheTracksFilterPanelWrapsInsteadOfDrawingFieldsOverEachOther) {
  auto window = Start(MakeLibrary("music.RLF", tracks_));
  FilterPanel& panel = window->Panel(ListPage::Tracks);
  // Without a window manager nothing holds the window to its minimum size: the platform's window
  // is resized directly, as a user's tool or a tiling desktop may do.
  // Layouts pass their changes up one level per round of posted events.
  const auto centre = [&window](QWidget* w) { return w->mapTo(window.get(), w->rect().center()); };
  const auto settle = [&window] {
    for (int i = 0; i < 4; ++i) QApplication::processEvents();
    window->RunPendingWork();
  };
  for (const int width : {800, 900, 1000, 1300}) {
    SCOPED_TRACE(width);
    window->windowHandle()->resize(width, 700);
    settle();
    ASSERT_EQ(window->width(), width);
    EXPECT_EQ(PanelOverlaps(panel), "");
    EXPECT_EQ(panel.height(), panel.sizeHint().height());  // no row left over from another width
    // The tolerance field widens the tempo group: the panel makes room for it as well.
    auto* plusMinus = panel.findChild<QToolButton*>(QStringLiteral("tfbBPM"));
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, centre(plusMinus));
    settle();
    QWidget* tolerance = panel.Field(FilterField::TrackBpmTolerance);
    ASSERT_TRUE(tolerance->isVisible());
    EXPECT_EQ(PanelOverlaps(panel), "");
    // A double click on the field hides the tolerance again.
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, centre(tolerance));
    settle();
    ASSERT_FALSE(tolerance->isVisible());
  }
  // The list below the panel keeps its place under it.
  EXPECT_GE(window->Grid(MainPage::Tracks).mapTo(window.get(), QPoint(0, 0)).y(),
            panel.mapTo(window.get(), QPoint(0, panel.height())).y());
  Stop(window);
}

TEST_F(MainWindowTest, TheFileMenuListsRecentLibrariesAndOpensOne) {
  const std::string first = MakeLibrary("first & second.RLF", tracks_);
  const std::string other = MakeLibrary("other.RLF", {{"Queen", "Jazz", 200}});
  auto window = Start(first);
  ASSERT_TRUE(window->Files().OpenRecent(other));
  window->RunPendingWork();
  QMenu* file = window->menuBar()->findChild<QMenu*>("FileMenu");
  ASSERT_NE(file, nullptr);
  file->aboutToShow();
  QAction* one = window->findChild<QAction*>("FileRecent1");
  QAction* two = window->findChild<QAction*>("FileRecent2");
  ASSERT_TRUE(one != nullptr && two != nullptr);
  EXPECT_EQ(one->text().toStdString(), "&1 " + other);
  EXPECT_EQ(two->text().toStdString(), "&2 " + dir_.Path() + "first && second.RLF");
  two->trigger();
  window->RunPendingWork();
  EXPECT_EQ(window->Files().LibraryPath(), first);
  EXPECT_EQ(window->StatusPanel(2), "Tracks: 5 / 5");
  Stop(window);
}

TEST_F(MainWindowTest, FunctionKeysFocusTheFieldsOfThePageShown) {
  auto window = Start(MakeLibrary("music.RLF", tracks_));
  window->ShowPage(MainPage::Playlist);
  window->Action(MainAction::ShortCutArtist)
      ->trigger();  // F8 from the Playlist page shows Tracks first
  window->RunPendingWork();
  EXPECT_EQ(window->ActivePage(), MainPage::Tracks);
  QWidget* artist = window->Panel(ListPage::Tracks).Field(FilterField::TrackArtist);
  EXPECT_TRUE(artist->isAncestorOf(QApplication::focusWidget()) ||
              artist == QApplication::focusWidget());

  window->ShowPage(MainPage::Volumes);
  window->Action(MainAction::ShortCutComposerIndex)->trigger();  // F7: the index field on Volumes
  window->RunPendingWork();
  EXPECT_EQ(QApplication::focusWidget(),
            window->Panel(ListPage::Volumes).Field(FilterField::VolumeIndex));
  window->Action(MainAction::ShortCutShowListbox)->trigger();  // F2
  window->RunPendingWork();
  EXPECT_EQ(QApplication::focusWidget(), &window->Grid(MainPage::Volumes));
  Stop(window);
}

// Each command is one action of its own, and scripts and tests that find it by its object name
// find that action and no other.
TEST_F(MainWindowTest, EachCommandIsOneActionWithAnObjectNameOfItsOwn) {
  auto window = Start(MakeLibrary("music.RLF", tracks_));
  std::set<QAction*> seen;
  for (size_t i = 0; i < kMainActionCount; ++i) {
    QAction* action = window->Action(static_cast<MainAction>(i));
    ASSERT_NE(action, nullptr) << "command " << i;
    const QString name = action->objectName();
    EXPECT_TRUE(seen.insert(action).second) << name.toStdString();
    EXPECT_FALSE(name.isEmpty()) << "command " << i;
    EXPECT_EQ(window->findChildren<QAction*>(name), QList<QAction*>{action}) << name.toStdString();
  }
  Stop(window);
}

// The key of every usable command, typed into the window, runs that command and no other: a key
// given twice runs neither, and a command in no visible menu runs only if the window holds it.
TEST_F(MainWindowTest, EveryShortcutTypedIntoTheWindowRunsItsOwnCommand) {
  auto window = Start(MakeLibrary("music.RLF", tracks_));
  std::vector<int> runs(kMainActionCount);
  for (size_t i = 0; i < kMainActionCount; ++i)
    QObject::connect(window->Action(static_cast<MainAction>(i)), &QAction::triggered, window.get(),
                     [&runs, i] { ++runs[i]; });
  // Commands that open a dialog (New Volume, New Track) find it cancelled.
  QTimer canceller;
  QObject::connect(&canceller, &QTimer::timeout, [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
  });
  canceller.start(10);
  int typed = 0;
  // Exit last: it closes the window.
  std::vector<size_t> order;
  for (size_t i = 0; i < kMainActionCount; ++i)
    if (static_cast<MainAction>(i) != MainAction::FileExit) order.push_back(i);
  order.push_back(static_cast<size_t>(MainAction::FileExit));
  for (const size_t i : order) {
    QAction* action = window->Action(static_cast<MainAction>(i));
    if (action->shortcut().isEmpty() || !action->isEnabled()) continue;
    std::fill(runs.begin(), runs.end(), 0);
    // The offscreen platform has no window manager to give the focus back after a dialog.
    QApplication::setActiveWindow(window.get());
    const QKeyCombination key = action->shortcut()[0];
    QTest::keyClick(window->windowHandle(), key.key(), key.keyboardModifiers());
    window->RunPendingWork();
    std::vector<int> expected(kMainActionCount);
    expected[i] = 1;
    EXPECT_EQ(runs, expected) << action->objectName().toStdString();
    ++typed;
  }
  EXPECT_GT(typed, 0);
  EXPECT_FALSE(window->isVisible());
  Stop(window);
}

// An object whose User events throw, as a faulty handler would; it counts the events after them.
class Throwing final : public QObject {
 public:
  static constexpr QEvent::Type kLater = static_cast<QEvent::Type>(QEvent::User + 1);
  int later = 0;
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw std::runtime_error("handler failed");
    if (e->type() == kLater) {
      ++later;
      return true;
    }
    return QObject::event(e);
  }
};

TEST_F(MainWindowTest, AnExceptionThatReachesTheEventLoopIsShownAndTheProgramGoesOn) {
  auto* app = static_cast<SonariumApplication*>(QCoreApplication::instance());
  const int before = app->ReportedExceptions();
  Throwing faulty;
  // The error box is modal: note what it says and close it once it shows.
  QString shown;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&closer, &shown] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->text();
      box->close();
      closer.stop();
    }
  });
  closer.start(10);
  QCoreApplication::postEvent(&faulty, new QEvent(QEvent::User));
  QCoreApplication::processEvents();
  EXPECT_EQ(app->ReportedExceptions(), before + 1);
  EXPECT_TRUE(shown.contains("handler failed")) << shown.toStdString();

  QCoreApplication::postEvent(&faulty, new QEvent(Throwing::kLater));
  QCoreApplication::processEvents();
  EXPECT_EQ(faulty.later, 1);
}

// Runs out of memory when the damaged-file warning is to be shown; every other box goes on.
class ExhaustedPrompts final : public Prompts {
 public:
  explicit ExhaustedPrompts(Prompts& next) : next_(next) {}
  bool armed = false;
  PromptAnswer Show(std::string_view title, std::string_view text, PromptIcon icon,
                    PromptButtons buttons) override {
    if (armed && title == "Warning") {
      armed = false;
      throw std::bad_alloc();
    }
    return next_.Show(title, text, icon, buttons);
  }

 private:
  Prompts& next_;
};

TEST_F(MainWindowTest, AnExceptionInsideALongCommandIsReportedOnceAndTheWindowComesBack) {
  const std::string good = MakeLibrary("music.RLF", tracks_);
  std::string bytes = ReadFileOrDie(good);
  const size_t text = bytes.find("Waterloo");
  ASSERT_NE(text, std::string::npos);
  bytes[text] = 'w';  // the checksum no longer matches
  const std::string damaged = dir_.File("damaged.RLF");
  WriteFileOrDie(damaged, bytes);
  ExhaustedPrompts exhausted(prompts_);
  promptsPort_ = &exhausted;
  auto window = Start(good);
  QWindow* input = window->windowHandle();
  ASSERT_NE(input, nullptr);

  auto* app = static_cast<SonariumApplication*>(QCoreApplication::instance());
  const int before = app->ReportedExceptions();
  int boxes = 0;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&boxes] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      ++boxes;
      box->close();
    }
  });
  closer.start(10);
  exhausted.armed = true;
  dialogs_.answers = {damaged};
  QTest::keyClick(input, Qt::Key_O, Qt::ControlModifier);  // File Open
  QTest::qWait(50);
  EXPECT_EQ(app->ReportedExceptions(), before + 1);
  EXPECT_EQ(boxes, 1);
  EXPECT_FALSE(TWaitCursor::Active());

  // The idle pass runs again and shows the library the user had; nothing names the file that
  // was half read.
  window->RunPendingWork();
  EXPECT_FALSE(window->IdlePending());
  EXPECT_EQ(window->windowHandle()->title().toStdString(), "Sonarium - " + good);
  EXPECT_EQ(window->StatusPanel(2), "Tracks: 5 / 5");
  EXPECT_TRUE(window->findChild<QTabWidget*>()->updatesEnabled());

  // The window takes input: the next File Open shows the good library. (The offscreen platform
  // has no window manager to give the focus back once the error box has gone.)
  QApplication::setActiveWindow(window.get());
  dialogs_.answers = {good};
  QTest::keyClick(input, Qt::Key_O, Qt::ControlModifier);
  window->RunPendingWork();
  EXPECT_EQ(window->StatusPanel(2), "Tracks: 5 / 5");
  EXPECT_EQ(app->ReportedExceptions(), before + 1);
  Stop(window);
}

TEST_F(MainWindowTest, OldFilesAreReadInTheLegacyCodePageOfTheSettings) {
  const std::string path =
      MakeLibrary("old.LDB", {{"Кино", "Группа крови", 285}}, text::CodePage{"windows-1251"});
  const struct {
    const char* setting;
    std::string artist;
  } cases[] = {
      {"windows-1251", "Кино"},
      {"", text::DecodeLegacy("\xCA\xE8\xED\xEE")},           // Windows-1252 by default
      {"Shift_JIS", text::DecodeLegacy("\xCA\xE8\xED\xEE")},  // not an 8-bit code page: the default
  };
  for (const auto& c : cases) {
    {
      QtSettingsStore store(QString::fromStdString(dir_.File("sonarium.conf")));
      store.WriteText("LegacyCodePage", c.setting);
    }
    auto window = Start(path);
    EXPECT_EQ(Cell(*window, MainPage::Tracks, 1, kColArtist).toStdString(), c.artist) << c.setting;
    Stop(window);
  }
}

TEST_F(MainWindowTest, EnteringAFilterFieldOfAnEmptyLibrarySaysTheFieldsFindData) {
  const struct {
    std::vector<TrackData> tracks;
    bool asked;
  } cases[] = {{{}, true}, {tracks_, false}};
  for (const auto& c : cases) {
    auto window = Start(MakeLibrary("music.RLF", c.tracks));
    prompts_.Forget();
    prompts_.Answer(PromptAnswer::No);
    QWidget* artist = window->Panel(ListPage::Tracks).Field(FilterField::TrackArtist);
    artist->setFocus();
    QApplication::processEvents();
    if (c.asked) {
      ASSERT_EQ(prompts_.Shown().size(), 1u);
      EXPECT_EQ(prompts_.Shown()[0].title, kGettingStartedTitle);
      EXPECT_EQ(prompts_.Shown()[0].text, kFieldIsForFindingText);
    } else {
      EXPECT_TRUE(prompts_.Shown().empty());
    }
    Stop(window);
  }
}

}  // namespace
}  // namespace sonarium::test
