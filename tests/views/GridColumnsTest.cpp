/*
 * Tests the column order kept for each page. ListColumns holds one GridColumns per page, and each
 * starts with its built-in order. The first mainCount positions are the main columns. MoveColumn
 * and DragColumn keep that count following the moved column. Store and Load turn the order into a
 * flat layout, and Load takes it over only when valid for the page. ApplyAutoHide moves the Artist
 * column out of the main area and back, remembering its home position. ColumnTable's snapshots
 * keep nominal widths as single bytes.
 */
#include "views/GridColumns.h"

#include <gtest/gtest.h>

#include <vector>

#include "views/ColumnLayout.h"

namespace sonarium {
namespace {

// Lists the ids in position order, for comparing whole orders.
std::vector<int> Ids(const GridColumns& g) {
  std::vector<int> out;
  for (int p = 0; p < g.count; ++p) out.push_back(g.IdAt(p));
  return out;
}

TEST(GridColumnsTest, PagesStartWithTheirBuiltInColumns) {
  const ListColumns columns;
  const GridColumns& tracks = columns.Page(ListPage::Tracks);
  EXPECT_EQ(tracks.count, 25);
  EXPECT_EQ(tracks.mainCount, 5);
  const std::vector<int> ids = Ids(tracks);
  EXPECT_EQ(std::vector<int>(ids.begin(), ids.begin() + 5),
            (std::vector<int>{kColArtist, kColTrackTitle, kColTime, kColYear, kColLocation}));
  EXPECT_EQ(columns.Page(ListPage::Volumes).count, 10);
  EXPECT_EQ(columns.Page(ListPage::VolumeContents).mainCount, 8);
  EXPECT_EQ(columns.Page(ListPage::VolumeContents).IdAt(25), kColAltSource);
  EXPECT_EQ(columns.Page(ListPage::Playlist).IdAt(0), kColStart);
  EXPECT_EQ(columns.Page(ListPage::Playlist).mainCount, 7);
}

TEST(GridColumnsTest, StoredLayoutIsTakenOverOnlyWhenValidForThePage) {
  GridColumns source = GridColumns::ForPage(ListPage::Tracks);
  // Moving within the main area leaves mainCount at 5, which stored[2] then shows.
  source.MoveColumn(4, 0);  // Location first
  const GridColumns::StoredLayout stored = source.Store();
  // Entry 0 marks a layout, entry 1 holds the column count, entry 2 the main count, and the ids
  // start at entry 4.
  EXPECT_EQ(stored[0], 29);
  EXPECT_EQ(stored[1], 25);
  EXPECT_EQ(stored[2], 5);
  EXPECT_EQ(stored[4], kColLocation);

  struct Case {
    const char* what;
    void (*spoil)(GridColumns::StoredLayout&);
    bool taken;
  } cases[] = {
      {"valid", [](GridColumns::StoredLayout&) {}, true},
      {"not a layout", [](GridColumns::StoredLayout& s) { s[0] = 28; }, false},
      {"count 24", [](GridColumns::StoredLayout& s) { s[1] = 24; }, false},
      {"repeated id", [](GridColumns::StoredLayout& s) { s[5] = s[4]; }, false},
      {"unknown id", [](GridColumns::StoredLayout& s) { s[10] = 29; }, false},
      {"id beyond count ignored", [](GridColumns::StoredLayout& s) { s[4 + 25] = 200; }, true},
  };
  // Each case spoils a fresh copy of the layout. A rejected layout must leave the target's order
  // exactly as it was, not half loaded.
  for (const auto& c : cases) {
    GridColumns::StoredLayout copy = stored;
    c.spoil(copy);
    GridColumns target = GridColumns::ForPage(ListPage::Tracks);
    const std::vector<int> before = Ids(target);
    EXPECT_EQ(target.Load(copy), c.taken) << c.what;
    EXPECT_EQ(Ids(target), c.taken ? Ids(source) : before) << c.what;
  }
  // A Tracks layout does not fit the Volumes page.
  GridColumns volumes = GridColumns::ForPage(ListPage::Volumes);
  // The Volumes page has 10 columns, so a 25-column Tracks layout is rejected.
  EXPECT_FALSE(volumes.Load(stored));
}

TEST(GridColumnsTest, MovesKeepTheMainCountFollowingTheColumns) {
  GridColumns g = GridColumns::ForPage(ListPage::Tracks);
  g.layoutWidth = 500;
  // Moving a column resets layoutWidth to -1, so the next layout always runs.
  ASSERT_TRUE(g.MoveColumn(1, 10));  // Track Title out of the main columns
  EXPECT_EQ(g.mainCount, 4);
  EXPECT_EQ(g.IdAt(10), kColTrackTitle);
  EXPECT_EQ(g.layoutWidth, -1);
  ASSERT_TRUE(g.MoveColumn(10, 0));  // and back in, first
  EXPECT_EQ(g.mainCount, 5);
  EXPECT_EQ(g.IdAt(0), kColTrackTitle);
  ASSERT_TRUE(g.MoveColumn(0, 3));  // within the main columns
  EXPECT_EQ(g.mainCount, 5);
  EXPECT_FALSE(g.MoveColumn(0, 25));
  EXPECT_FALSE(g.MoveColumn(-1, 2));
  // Six moves of position 0 to the end would empty the main area; the count stops at one main
  // column.
  for (int i = 0; i < 6; ++i) g.MoveColumn(0, 24);  // never fewer than one main column
  EXPECT_EQ(g.mainCount, 1);
}

TEST(GridColumnsTest, MovesAtTheEdgesOfTheMainColumns) {
  // Tracks: Artist, Track Title, Time, Year, Location are main (positions 0 to 4), Category
  // (position 5) is the first of the others, File Name (position 24) the last.
  const struct {
    const char* what;
    int from, to;
    int mainCount;
    int movedId;
  } cases[] = {
      {"a main column dropped on the last main slot", 1, 4, 5, kColTrackTitle},
      {"the first main column dropped on the last main slot", 0, 4, 5, kColArtist},
      {"the last main column dropped on the first slot", 4, 0, 5, kColLocation},
      {"the last main column dropped on the first other slot", 4, 5, 4, kColLocation},
      {"the first other column dropped on the last main slot", 5, 4, 6, kColCategory},
      {"the first other column dropped on the first slot", 5, 0, 6, kColCategory},
      {"a main column dropped on the last slot", 1, 24, 4, kColTrackTitle},
      {"the last column dropped on the first other slot", 24, 5, 5, kColFileName},
  };
  // A column dropped on slot 4 or lower becomes main, and one dropped on slot 5 or higher becomes
  // an other column. mainCount grows, shrinks or stays accordingly.
  for (const auto& c : cases) {
    GridColumns g = GridColumns::ForPage(ListPage::Tracks);
    ASSERT_TRUE(g.MoveColumn(c.from, c.to)) << c.what;
    EXPECT_EQ(g.mainCount, c.mainCount) << c.what;
    EXPECT_EQ(g.IdAt(c.to), c.movedId) << c.what;
    // The moved column is main exactly when it was dropped inside the main area.
    EXPECT_EQ(g.IsMain(c.to), c.to < 5) << c.what;
  }
}

TEST(GridColumnsTest, DraggingTheArtistIntoTheMainColumnsReleasesAutoHide) {
  GridColumns g = GridColumns::ForPage(ListPage::VolumeContents);
  // On Volume Contents, Artist starts at position 2. Dragging it out returns false but records
  // position 20 as its home. Dragging it into the main area returns true and sets the home to the
  // drop slot.
  EXPECT_FALSE(g.DragColumn(2, 20));  // Artist out: nothing to release
  EXPECT_EQ(g.artistHome, 20);
  EXPECT_TRUE(g.DragColumn(20, 1));
  EXPECT_EQ(g.artistHome, 1);
  // A drag that does not involve Artist returns false.
  EXPECT_FALSE(g.DragColumn(5, 6));
}

TEST(GridColumnsTest, AutoHideMovesTheArtistOutAndBack) {
  GridColumns g = GridColumns::ForPage(ListPage::VolumeContents);
  const std::vector<int> original = Ids(g);
  // The second argument turns auto-hide on and the third says the list has a single artist; with
  // several artists nothing moves.
  ApplyAutoHide(g, true, false);  // several artists: nothing to hide
  EXPECT_EQ(Ids(g), original);
  ApplyAutoHide(g, true, true);
  EXPECT_EQ(g.IdAt(g.count - 1), kColArtist);
  EXPECT_EQ(g.artistHome, 2);
  EXPECT_EQ(g.mainCount, 7);
  // Hiding twice does not move the column again or lower mainCount a second time.
  ApplyAutoHide(g, true, true);  // already hidden
  EXPECT_EQ(g.mainCount, 7);
  ApplyAutoHide(g, false, true);
  EXPECT_EQ(Ids(g), original);
  EXPECT_EQ(g.mainCount, 8);

  // The last main column comes back as a main column too.
  g.MoveColumn(2, 7);
  ASSERT_EQ(g.IdAt(7), kColArtist);
  ASSERT_EQ(g.mainCount, 8);
  // Artist at position 7, the last main slot, is hidden from there, so artistHome is 7. Restoring
  // puts it back at 7 and raises mainCount to 8 again.
  ApplyAutoHide(g, true, true);
  EXPECT_EQ(g.artistHome, 7);
  ApplyAutoHide(g, false, false);
  EXPECT_EQ(g.IdAt(7), kColArtist);
  EXPECT_EQ(g.mainCount, 8);
}

// Snapshots hold one byte per column, so 300 is stored as 255. Template columns such as Time have
// nominal width 0.
TEST(ColumnTableTest, WidthSnapshotsCaptureRestoreAndReset) {
  ColumnTable table;
  const ColumnTable::WidthSnapshot builtIn = table.CaptureWidths();
  EXPECT_EQ(builtIn[kColArtist], 80);
  EXPECT_EQ(builtIn[kColTrackTitle], 100);
  EXPECT_EQ(builtIn[kColTime], 0);
  table[kColArtist].nominalWidth = 300;
  EXPECT_EQ(table.CaptureWidths()[kColArtist], 255);  // one byte each

  ColumnTable::WidthSnapshot stored{};
  stored[kColComposer] = 40;
  // A zero byte in a restored snapshot leaves that column's width alone, so only Composer changes.
  // ResetWidths brings back the built-in widths.
  table.RestoreWidths(stored);  // zero bytes keep the current width
  EXPECT_EQ(table[kColComposer].nominalWidth, 40u);
  EXPECT_EQ(table[kColArtist].nominalWidth, 300u);
  table.ResetWidths();
  EXPECT_EQ(table.CaptureWidths(), builtIn);
}

}  // namespace
}  // namespace sonarium
