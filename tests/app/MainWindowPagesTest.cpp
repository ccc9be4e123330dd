// The main window's pages after an open and what the user does on them with the mouse, and the
// window caption; through the window, as a user would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeySequence>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWindow>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "app/MainWindow.h"
#include "app/support/Unprivileged.h"
#include "app/support/WindowFixture.h"
#include "library/LibraryDB.h"
#include "playlist/PlaylistDB.h"
#include "views/FilterController.h"
#include "views/ui/FilterPanel.h"
#include "views/ui/ListGrid.h"
#include "views/ui/ListModel.h"

namespace sonarium::test {
namespace {

using MainWindowPagesTest = WindowTest;

TEST_F(MainWindowPagesTest, WithVolumesAsStartingViewTheFirstTracksVolumeIsHighlighted) {
  // Sorted by title the first track is Queen's, while ABBA leads the volume list.
  const std::string path =
      MakeLibrary("music.RLF", {{"ABBA", "Waterloo", 170}, {"Queen", "Bicycle Race", 181}});
  auto window = Start(path);
  window->Action(MainAction::StartVolumes)->setChecked(true);
  window->Grid(MainPage::Tracks).horizontalHeader()->moveSection(1, 0);  // Track Title first
  QApplication::processEvents();
  window->RunPendingWork();
  Stop(window);

  window = Start("");
  ASSERT_EQ(window->ActivePage(), MainPage::Volumes);
  LibraryDB& library = window->Library();
  const DTrec* first = library.GetTrack(1, 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(library.TrackTitles().TextOf(first->title), "Bicycle Race");
  EXPECT_EQ(window->Pages().CurrentTrack(), first);
  EXPECT_EQ(window->Pages().CurrentVolume(), first->volumeId);
  EXPECT_EQ(window->Grid(MainPage::Volumes).SelectedRow(),
            library.VolumePosition(first->volumeId, 1));
  EXPECT_EQ(Cell(*window, MainPage::Volumes, 2, kColVolumeArtist), "Queen");
  EXPECT_EQ(window->Grid(MainPage::Volumes).SelectedRow(), 2u);

  // And again after File Open.
  dialogs_.answers = {path};
  window->Action(MainAction::FileOpen)->trigger();
  window->RunPendingWork();
  EXPECT_EQ(window->ActivePage(), MainPage::Volumes);
  EXPECT_EQ(window->Grid(MainPage::Volumes).SelectedRow(), 2u);
  Stop(window);
}

// A left-button drag along a row of a page's list, from x to x + dx, sent through the window.
void DragAlongRow(TMainForm& w, MainPage page, uint32_t row, int x, int dx) {
  ListGrid& grid = w.Grid(page);
  QWidget* viewport = grid.viewport();
  const int y = grid.rowViewportPosition(static_cast<int>(row) - 1) +
                grid.rowHeight(static_cast<int>(row) - 1) / 2;
  QWindow* window = w.windowHandle();
  QTest::mousePress(window, Qt::LeftButton, {}, viewport->mapTo(&w, QPoint(x, y)));
  for (int step = 1; step <= 4; ++step)
    QTest::mouseMove(window, viewport->mapTo(&w, QPoint(x + dx * step / 4, y)));
  QTest::mouseRelease(window, Qt::LeftButton, {}, viewport->mapTo(&w, QPoint(x + dx, y)));
  QApplication::processEvents();
  w.RunPendingWork();
}

TEST_F(MainWindowPagesTest, ADragAlongARowAddsItsTrackToThePlaylistOrTakesItOff) {
  auto window = Start(MakeLibrary(
      "music.RLF",
      {{"ABBA", "Waterloo", 170}, {"ABBA", "Dancing Queen", 230}, {"Queen", "Mustapha", 180}}));
  LibraryDB& library = window->Library();
  PlaylistDB& playlist = window->Playlist();
  const DTrec* second = library.GetTrack(2, 1);
  const DTrec* third = library.GetTrack(3, 1);

  DragAlongRow(*window, MainPage::Tracks, 2, 40, 60);  // to the right: added
  ASSERT_EQ(playlist.Count(), 1u);
  EXPECT_EQ(playlist.TrackAt(1), second);
  DragAlongRow(*window, MainPage::Tracks, 3, 100, 30);
  ASSERT_EQ(playlist.Count(), 2u);
  EXPECT_EQ(playlist.TrackAt(2), third);
  DragAlongRow(*window, MainPage::Tracks, 2, 100, 8);  // too short: a click, nothing added
  EXPECT_EQ(playlist.Count(), 2u);

  DragAlongRow(*window, MainPage::Tracks, 2, 100, -40);  // to the left: taken off
  ASSERT_EQ(playlist.Count(), 1u);
  EXPECT_EQ(playlist.TrackAt(1), third);

  window->ShowPage(MainPage::Playlist);
  window->RunPendingWork();
  DragAlongRow(*window, MainPage::Playlist, 1, 150, -50);
  EXPECT_EQ(playlist.Count(), 0u);
  EXPECT_EQ(window->ActivePage(), MainPage::Playlist);

  // Along a volume: its contents are shown instead.
  window->ShowPage(MainPage::Volumes);
  window->RunPendingWork();
  DragAlongRow(*window, MainPage::Volumes, 2, 40, 60);
  EXPECT_EQ(window->ActivePage(), MainPage::VolumeContents);
  EXPECT_EQ(playlist.Count(), 0u);
  Stop(window);
}

TEST_F(MainWindowPagesTest, AWriteProtectedLibraryOpensWithReadOnlyInTheCaption) {
  switch (RerunAsUnprivilegedUser()) {
    case Rerun::NotNeeded: break;
    case Rerun::Passed: return;
    case Rerun::Failed: FAIL() << "failed as an unprivileged user (output above)";
    case Rerun::Impossible:
      GTEST_SKIP() << "the tests run as root and no unprivileged user can run them";
  }
  const std::string path = MakeLibrary("music.RLF", {{"ABBA", "Waterloo", 170}});
  auto window = Start(path);
  EXPECT_EQ(window->windowHandle()->title().toStdString(), "Sonarium - " + path);
  Stop(window);

  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  ASSERT_NE(::access(path.c_str(), W_OK), 0);
  window = Start(path);
  EXPECT_EQ(window->windowHandle()->title().toStdString(), "Sonarium - " + path + " (READ-ONLY)");
  Stop(window);
}

TEST_F(MainWindowPagesTest, CtrlTabAndCtrlPageKeysGoRoundThePages) {
  auto window = Start(MakeLibrary("music.RLF", {{"ABBA", "Waterloo", 170}}));
  window->Grid(MainPage::Tracks).setFocus();
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    MainPage shown;
  } steps[] = {{Qt::Key_Tab, Qt::ControlModifier, MainPage::Volumes},
               {Qt::Key_PageDown, Qt::ControlModifier, MainPage::VolumeContents},
               {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, MainPage::Volumes},
               {Qt::Key_PageUp, Qt::ControlModifier, MainPage::Tracks}};
  for (const auto& step : steps) {
    QApplication::setActiveWindow(window.get());
    QTest::keyClick(window->windowHandle(), step.key, step.modifiers);
    window->RunPendingWork();
    EXPECT_EQ(window->ActivePage(), step.shown)
        << QKeySequence(step.key | step.modifiers).toString().toStdString();
  }
  // From a filter box as well.
  QWidget* box = window->Panel(ListPage::Tracks).Field(FilterField::TrackArtist);
  ASSERT_NE(box, nullptr);
  box->setFocus();
  QTest::keyClick(window->windowHandle(), Qt::Key_Tab, Qt::ControlModifier);
  window->RunPendingWork();
  EXPECT_EQ(window->ActivePage(), MainPage::Volumes);
  Stop(window);
}

TEST_F(MainWindowPagesTest, TheCaptionMarksUnsavedChangesAndCtrlQEnds) {
  const std::string path =
      MakeLibrary("music.RLF", {{"ABBA", "Waterloo", 170}, {"Queen", "Mustapha", 180}});
  auto window = Start(path);
  const auto shown = [&window] { return window->windowHandle()->title().toStdString(); };
  EXPECT_EQ(shown(), "Sonarium - " + path);
  window->Action(MainAction::ViewConfirmDelete)->setChecked(false);
  window->ShowPage(MainPage::Volumes);
  window->RunPendingWork();
  window->Grid(MainPage::Volumes).setFocus();
  QTest::keyClick(window->windowHandle(), Qt::Key_Delete);
  window->RunPendingWork();
  ASSERT_EQ(window->Library().VolumeCount(), 1u);
  EXPECT_EQ(shown(), "Sonarium - " + path + "*");
  QTest::keyClick(window->windowHandle(), Qt::Key_S, Qt::ControlModifier);
  window->RunPendingWork();
  EXPECT_FALSE(window->Library().IsModified());
  EXPECT_EQ(shown(), "Sonarium - " + path);

  QApplication::setActiveWindow(window.get());
  QTest::keyClick(window->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(window->isVisible());
  Stop(window);
}

// What the horizontal scroll bar of a page's list shows and what the heading and the cells show:
// the bar's value, the heading's offset, and the cells' offset (where the first column starts).
struct SideScroll {
  int value, header, cells;
};
SideScroll SideScrollOf(ListGrid& grid) {
  return {grid.horizontalScrollBar()->value(), grid.horizontalHeader()->offset(),
          -grid.columnViewportPosition(grid.horizontalHeader()->logicalIndex(0))};
}

// Reproduces the side-scrolling fault (the right arrow moves nothing; a screenshot shows the thumb
// at the right while the leftmost columns show). Not mended yet: enabled with the mend.
TEST_F(MainWindowPagesTest, DISABLED_SideScrollingMovesHeadingAndCellsTogetherTheWayTheThumbGoes) {
  auto window = Start(
      MakeLibrary("music.RLF",
                  {{"ABBA", "Waterloo", 170}, {"Queen", "Mustapha", 180}, {"Björk", "Joga", 305}}));
  window->resize(420, 500);
  for (const MainPage page : {MainPage::Volumes, MainPage::Tracks}) {
    window->ShowPage(page);
    window->RunPendingWork();
    QApplication::processEvents();
    window->RunPendingWork();
    ListGrid& grid = window->Grid(page);
    QScrollBar* bar = grid.horizontalScrollBar();
    ASSERT_TRUE(bar->isVisible()) << "the columns fit the narrow window";
    ASSERT_GT(bar->maximum(), 40);
    QWindow* input = window->windowHandle();
    const auto at = [&](QPoint p) { return bar->mapTo(window.get(), p); };
    const int y = bar->height() / 2;
    const auto agree = [&](const char* after) {
      const SideScroll s = SideScrollOf(grid);
      EXPECT_EQ(s.header, s.value) << after;
      EXPECT_EQ(s.cells, s.value) << after;
      return s.value;
    };
    // At the start the leftmost columns show, and the thumb is at the left.
    EXPECT_EQ(agree("start"), 0);
    EXPECT_EQ(bar->value(), bar->minimum());
    // The right arrow scrolls right; the left arrow back.
    QTest::mouseClick(input, Qt::LeftButton, {}, at({bar->width() - 4, y}));
    QApplication::processEvents();
    const int right = agree("right arrow");
    EXPECT_GT(right, 0);
    QTest::mouseClick(input, Qt::LeftButton, {}, at({4, y}));
    QApplication::processEvents();
    EXPECT_LT(agree("left arrow"), right);
    // The thumb dragged to the right shows the columns on the right; dragged back, the left ones.
    bar->setValue(0);
    QApplication::processEvents();
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    option.direction = bar->layoutDirection();
    const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                     QStyle::SC_ScrollBarSlider, bar);
    QPoint grip = thumb.center();
    QTest::mousePress(input, Qt::LeftButton, {}, at(grip));
    for (int step = 1; step <= 5; ++step) QTest::mouseMove(input, at(grip + QPoint(step * 20, 0)));
    QTest::mouseRelease(input, Qt::LeftButton, {}, at(grip + QPoint(100, 0)));
    QApplication::processEvents();
    const int dragged = agree("thumb dragged right");
    EXPECT_GT(dragged, 0);
    grip += QPoint(100, 0);
    QTest::mousePress(input, Qt::LeftButton, {}, at(grip));
    for (int step = 1; step <= 5; ++step) QTest::mouseMove(input, at(grip - QPoint(step * 20, 0)));
    QTest::mouseRelease(input, Qt::LeftButton, {}, at(grip - QPoint(100, 0)));
    QApplication::processEvents();
    EXPECT_LT(agree("thumb dragged left"), dragged);
  }
  Stop(window);
}

}  // namespace
}  // namespace sonarium::test
