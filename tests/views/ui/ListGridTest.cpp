/*
 * Tests the track list grid against a fixture database with one volume and five tracks. The first
 * test checks the placeholder row of an empty model and the fixed row height. The others check
 * that a header click right after a column move is no sort until a pause has passed on a manual
 * clock, that column drags are kept in the page layout rather than in the header's own order, and
 * that a horizontal press and release is a swipe while a small move is a click. ShowGrid brings
 * the grid from the empty model to the full list.
 */
#include "views/ui/ListGrid.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

#include <string>
#include <vector>

#include "views/ViewsFixture.h"
#include "views/ui/ListHeader.h"
#include "views/ui/ListModel.h"

namespace sonarium::test {
namespace {

class ListGridTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    AddVolume({.artist = "Queen", .title = "Jazz", .prefix = "CD", .location = 10});
    for (const char* title : {"Mustapha", "Bicycle Race", "Jealousy", "Fun It", "Dreamer's Ball"})
      AddTrack({.title = title, .time = 180});
  }

  // The row count for the tracks page is synced before the grid reloads its rows. The columns are
  // laid out for the "CD" prefix only after the grid is shown and sized.
  void ShowGrid() {
    ShowEverything();
    ListContext context{db_, columns_};
    SyncRowCount(context, ListPage::Tracks);
    grid_.ReloadRows();
    grid_.resize(700, 300);
    grid_.show();
    grid_.LayOutColumns("CD", {});
    QApplication::processEvents();
  }

  QPoint HeaderCentre(int position) const {
    QHeaderView* header = grid_.horizontalHeader();
    // Gives the middle of the section at visual position position, in header viewport coordinates.
    return {header->sectionViewportPosition(position) + header->sectionSize(position) / 2, header->height() / 2};
  }

  // Rows are counted from 1, as rowSwiped and SelectedRow report them, so RowPoint(2, x) lies 4
  // pixels into view row 1.
  QPoint RowPoint(int row, int x) const { return {x, grid_.rowViewportPosition(row - 1) + 4}; }

  // The clock only moves when Advance is called, so the click pause in the header test does not
  // depend on real time.
  ManualClock gridClock_{10000};
  // model_ and gridClock_ are declared before grid_, which is built from both, so they already
  // exist when grid_ is constructed.
  ListModel model_{db_, columns_, nullptr, ListPage::Tracks};
  ListGrid grid_{model_, gridClock_};
};

TEST_F(ListGridTest, AnEmptyListShowsOneEmptyRowAndTheHeadings) {
  // Before ShowGrid the model has no rows yet but still offers one empty row and its headings.
  EXPECT_EQ(model_.rowCount(), 1);
  EXPECT_EQ(model_.data(model_.index(0, 0)).toString(), "");
  EXPECT_EQ(model_.headerData(0, Qt::Horizontal).toString(), "Artist");
  ShowGrid();
  // After ShowGrid there is one row per track, and column 0 shows the volume's artist.
  EXPECT_EQ(model_.rowCount(), 5);
  EXPECT_EQ(model_.data(model_.index(0, 0)).toString(), "Queen");
  // Every row is as high as the others.
  EXPECT_EQ(grid_.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
  EXPECT_EQ(grid_.rowHeight(0), grid_.rowHeight(4));
}

TEST_F(ListGridTest, AHeaderClickRightAfterAColumnMoveIsNotASort) {
  ShowGrid();
  QSignalSpy sorts(&grid_.Header(), &ListHeader::sortClicked);
  QSignalSpy moves(&grid_.Header(), &ListHeader::columnDragged);
  grid_.horizontalHeader()->moveSection(0, 2);
  QApplication::processEvents();
  ASSERT_EQ(moves.count(), 1);
  EXPECT_EQ(moves[0][0].toInt(), 0);
  EXPECT_EQ(moves[0][1].toInt(), 2);

  // The clock has not moved since the drag, so this click falls inside the pause and no
  // sortClicked is sent.
  QTest::mouseClick(grid_.horizontalHeader()->viewport(), Qt::LeftButton, {}, HeaderCentre(1));
  EXPECT_EQ(sorts.count(), 0);
  // One millisecond past the pause is enough for the next click to count as a sort.
  gridClock_.Advance(ListHeader::kClickPauseMs + 1);
  QTest::mouseClick(grid_.horizontalHeader()->viewport(), Qt::LeftButton, {}, HeaderCentre(1));
  ASSERT_EQ(sorts.count(), 1);
  EXPECT_EQ(sorts[0][0].toInt(), 1);
}

TEST_F(ListGridTest, ADraggedColumnIsShownWhereThePageLayoutPutsIt) {
  ShowGrid();
  // The window's answer to a drag: the page's layout takes the move, the grid shows it.
  QObject::connect(&grid_.Header(), &ListHeader::columnDragged, &grid_, [this](int from, int to) {
    model_.Columns().DragColumn(from, to);
    grid_.ColumnsChanged();
  });
  QHeaderView* header = grid_.horizontalHeader();
  // With shown false the headings are read in logical order; with true they are read in the
  // header's visual order through logicalIndex.
  auto headings = [&](bool shown) {
    std::vector<std::string> texts;
    for (int p = 0; p < header->count(); ++p)
      texts.push_back(model_.headerData(shown ? header->logicalIndex(p) : p, Qt::Horizontal).toString().toStdString());
    return texts;
  };
  std::vector<std::string> expected = headings(false);
  ASSERT_GE(expected.size(), 4u);
  const struct {
    int from, to;
  } drags[] = {{0, 2}, {3, 1}, {1, 3}};
  for (const auto& d : drags) {
    header->moveSection(d.from, d.to);
    QApplication::processEvents();
    // The expected order is updated as the drag moves it: with headings A B C D, the drag 0 to 2
    // gives B C A D.
    const std::string moved = expected[static_cast<size_t>(d.from)];
    expected.erase(expected.begin() + d.from);
    expected.insert(expected.begin() + d.to, moved);
    EXPECT_EQ(headings(false), expected) << d.from << "->" << d.to;
    EXPECT_EQ(headings(true), expected) << d.from << "->" << d.to;
    // After each drag the header keeps no reordering of its own, and every visual position equals
    // its logical index.
    for (int v = 0; v < header->count(); ++v) EXPECT_EQ(header->logicalIndex(v), v) << v;
  }
}

TEST_F(ListGridTest, ADragAlongARowIsASwipeAShortOneAClick) {
  ShowGrid();
  QSignalSpy swipes(&grid_, &ListGrid::rowSwiped);
  QSignalSpy releases(&grid_, &ListGrid::released);
  QSignalSpy chosen(&grid_, &ListGrid::rowChosen);
  QWidget* viewport = grid_.viewport();
  // Press at x 60 and release at x 90 on row 2 gives a swipe of row 2 by 30 pixels. It sends no
  // released signal but still selects the row.
  QTest::mousePress(viewport, Qt::LeftButton, {}, RowPoint(2, 60));
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, RowPoint(2, 90));
  ASSERT_EQ(swipes.count(), 1);
  EXPECT_EQ(swipes[0][0].toUInt(), 2u);
  EXPECT_EQ(swipes[0][1].toInt(), 30);
  EXPECT_EQ(releases.count(), 0);
  EXPECT_EQ(grid_.SelectedRow(), 2u);

  // A move of 8 pixels to the left is a click: no swipe, one release, and the last rowChosen names
  // row 3.
  QTest::mousePress(viewport, Qt::LeftButton, {}, RowPoint(3, 90));
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, RowPoint(3, 82));
  EXPECT_EQ(swipes.count(), 1);
  EXPECT_EQ(releases.count(), 1);
  ASSERT_GE(chosen.count(), 2);
  EXPECT_EQ(chosen.last()[0].toUInt(), 3u);
}

}  // namespace
}  // namespace sonarium::test
