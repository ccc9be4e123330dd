/*
 * Tests the column layout of one page's grid. LayoutColumns gives the template columns their
 * measured widths and shares the rest of the client width between the flexible columns by nominal
 * width. It learns new nominal widths from widths the user changed. It returns false when the
 * current layout still fits. UpdateTemplates and SetStartTemplate rebuild the width templates from
 * the widest numbers and prefix, and a changed template forces the next layout. Widths are
 * measured with FixedWidth, 7 pixels per byte.
 */
#include "views/ColumnLayout.h"

#include <gtest/gtest.h>

#include "FixedWidth.h"
#include "ViewsFixture.h"

namespace sonarium {
namespace {

using test::FixedWidth;

class ColumnLayoutTest : public ::testing::Test {
 protected:
  // The Tracks page's main columns: Artist, Track Title (flexible), Time, Year, Location.
  // Templates: Time max(35, 49) + 6, Year max(35, 28) + 6, Location max(63, 84) + 6.
  static constexpr int kFixedTotal = 55 + 41 + 90;
  // Client width minus the template columns, 1, and four grid lines.
  static int Space(int clientWidth) { return clientWidth - kFixedTotal - 1 - 4; }

  ListColumns columns_;
  GridColumns& tracks_ = columns_.Page(ListPage::Tracks);
  FixedWidth measure_;
};

TEST_F(ColumnLayoutTest, SharesTheSpaceByNominalWidthsAndKeepsALayoutThatStillFits) {
  // The first field is the client width; the playlist grid below sets the second and third to one
  // fixed column of 27 pixels.
  GridGeometry grid{551, 0, 0, 1, {}};
  ASSERT_TRUE(LayoutColumns(columns_.table, tracks_, measure_, grid));
  ASSERT_EQ(grid.columnWidths.size(), 25u);
  // 551 - 186 - 1 - 4 = 360. Artist gets 360 * 80 / 180 = 160 and Track Title the remaining 200,
  // so rounding never leaves pixels unused.
  EXPECT_EQ(Space(551), 360);
  EXPECT_EQ(grid.columnWidths[0], 160);  // 80 of 180
  EXPECT_EQ(grid.columnWidths[1], 200);  // the rest
  EXPECT_EQ(grid.columnWidths[2], 55);
  EXPECT_EQ(grid.columnWidths[3], 41);
  EXPECT_EQ(grid.columnWidths[4], 90);
  EXPECT_EQ(grid.columnWidths[5], 2 * 7 * 8);  // Category, an extra text column
  EXPECT_EQ(tracks_.fixedTotal, kFixedTotal);
  EXPECT_EQ(tracks_.mainTotal, 160 + 200 + kFixedTotal);
  EXPECT_EQ(tracks_.checkColumn, 1);  // the check mark goes beside the track title
  // A second call with nothing changed returns false: the layout just made still fits.
  EXPECT_FALSE(LayoutColumns(columns_.table, tracks_, measure_, grid));
}

TEST_F(ColumnLayoutTest, AUserResizedColumnKeepsItsWidthAndTeachesTheProportions) {
  GridGeometry grid{551, 0, 0, 1, {}};
  LayoutColumns(columns_.table, tracks_, measure_, grid);
  grid.columnWidths[0] = 100;  // the user narrows Artist
  ASSERT_TRUE(LayoutColumns(columns_.table, tracks_, measure_, grid));
  EXPECT_EQ(grid.columnWidths[0], 100);
  // The narrowed width is kept and Track Title takes the other 260. The nominal widths are
  // rescaled to the old total: 100 * 180 / 360 = 50 and 260 * 180 / 360 = 130.
  EXPECT_EQ(grid.columnWidths[1], 260);
  // Weights 100 and 260 over the nominal total 180: 50 and 130.
  EXPECT_EQ(columns_.table[kColArtist].nominalWidth, 50u);
  EXPECT_EQ(columns_.table[kColTrackTitle].nominalWidth, 130u);
  EXPECT_EQ(columns_.table[kColArtist].weight, 0u);

  grid.clientWidth = 651;  // a wider window keeps the learned proportions
  ASSERT_TRUE(LayoutColumns(columns_.table, tracks_, measure_, grid));
  // Space(651) is 460, so Artist gets 50 * 460 / 180 = 127 with integer division and Track Title
  // the other 333.
  EXPECT_EQ(grid.columnWidths[0], 50 * Space(651) / 180);
  EXPECT_EQ(grid.columnWidths[1], Space(651) - 50 * Space(651) / 180);
}

TEST_F(ColumnLayoutTest, FlexibleColumnsWithoutNominalWidthsDoNotDivideByZero) {
  columns_.table[kColArtist].nominalWidth = 0;
  columns_.table[kColTrackTitle].nominalWidth = 0;
  GridGeometry grid{551, 0, 0, 1, {}};
  ASSERT_TRUE(LayoutColumns(columns_.table, tracks_, measure_, grid));
  // With both nominal widths zero, the whole space goes to the first flexible column, and Track
  // Title falls back to its minimum instead of dividing by zero.
  EXPECT_EQ(grid.columnWidths[0], Space(551));
  EXPECT_EQ(grid.columnWidths[1], 7 * 11 + 6);  // nothing left: its minimum

  // A window too narrow for the template columns leaves every flexible column its minimum.
  grid.clientWidth = 100;
  ASSERT_TRUE(LayoutColumns(columns_.table, tracks_, measure_, grid));
  // The minimums equal the header text plus 6: "Artist" is 6 * 7 + 6 and "Track Title" is 11 * 7 +
  // 6.
  EXPECT_EQ(grid.columnWidths[0], 7 * 6 + 6);
  EXPECT_EQ(grid.columnWidths[1], 7 * 11 + 6);
}

TEST_F(ColumnLayoutTest, PlaylistGridLeavesRoomForItsRowNumbers) {
  GridColumns& playlist = columns_.Page(ListPage::Playlist);
  GridGeometry grid{800, 1, 27, 1, {}};
  ASSERT_TRUE(LayoutColumns(columns_.table, playlist, measure_, grid));
  int mainTotal = 0;
  for (int p = 0; p < playlist.mainCount; ++p) mainTotal += grid.columnWidths[static_cast<size_t>(p)];
  // All of the client width but the fixed column, 1 and a grid line per main column.
  EXPECT_EQ(mainTotal, 800 - 27 - 1 - 7);
  EXPECT_EQ(playlist.checkColumn, playlist.PositionOf(kColArtist));
}

TEST_F(ColumnLayoutTest, TemplatesFollowTheWidestNumbersAndPrefix) {
  struct Case {
    ListIndexWidths widths;
    const char* index;
    const char* number;
    const char* location;
  } cases[] = {
      {{{0, 0}, 0, {}, 0}, "CD7777", "A", "CD7777-A"},
      {{{2, 0}, 6, {}, 0}, "CD7777", "AA7", "CD7777-AA"},
      {{{2, 3}, 8, {}, 0}, "CD7777.7", "AA7", "CD7777.7-AA7"},
      {{{4, 5}, 8, {}, 0}, "CD7777.7", "AA777", "CD7777.7-AA777"},
  };
  // The cases run one after another on one table, so each result also shows that UpdateTemplates
  // rewrites templates left by the previous case.
  for (const auto& c : cases) {
    UpdateTemplates(columns_.table, tracks_, "CD", c.widths);
    EXPECT_EQ(columns_.table[kColIndex].widthTemplate, c.index);
    EXPECT_EQ(columns_.table[kColNumber].widthTemplate, c.number);
    EXPECT_EQ(columns_.table[kColLocation].widthTemplate, c.location);
  }
  GridColumns& contents = columns_.Page(ListPage::VolumeContents);
  // The alt widths (plain 3, volume index 8) shape Alt Source with the given "LP" prefix.
  UpdateTemplates(columns_.table, contents, "LP", {{1, 0}, 6, {3, 0}, 8});
  EXPECT_EQ(columns_.table[kColAltSource].widthTemplate, "LP7777.7-AA7");
}

TEST_F(ColumnLayoutTest, ATemplateOrPrefixChangeForcesANewLayout) {
  const ListIndexWidths narrow{{2, 0}, 6, {}, 0};
  UpdateTemplates(columns_.table, tracks_, "CD", narrow);
  GridGeometry grid{551, 0, 0, 1, {}};
  LayoutColumns(columns_.table, tracks_, measure_, grid);
  UpdateTemplates(columns_.table, tracks_, "CD", narrow);
  // Identical widths and prefix leave the templates unchanged, so no new layout is needed.
  EXPECT_FALSE(LayoutColumns(columns_.table, tracks_, measure_, grid));
  UpdateTemplates(columns_.table, tracks_, "CD", {{2, 0}, 8, {}, 0});  // an index with a decimal
  EXPECT_TRUE(LayoutColumns(columns_.table, tracks_, measure_, grid));
  UpdateTemplates(columns_.table, tracks_, "LP", {{2, 0}, 8, {}, 0});
  EXPECT_TRUE(LayoutColumns(columns_.table, tracks_, measure_, grid));
}

TEST_F(ColumnLayoutTest, PlaylistStartTemplateAndRowNumbers) {
  GridColumns& playlist = columns_.Page(ListPage::Playlist);
  GridGeometry grid{800, 1, 27, 1, {}};
  SetStartTemplate(columns_.table, playlist, 0);
  EXPECT_EQ(columns_.table[kColStart].widthTemplate, ":77");
  LayoutColumns(columns_.table, playlist, measure_, grid);
  // 59 seconds still fits ":77", so the layout is kept. 3723 s is one hour, two minutes and three
  // seconds, which needs "7:77:77", 7 * 7 + 6 pixels.
  SetStartTemplate(columns_.table, playlist, 59);
  EXPECT_FALSE(LayoutColumns(columns_.table, playlist, measure_, grid));
  SetStartTemplate(columns_.table, playlist, 3723);  // 1:02:03
  EXPECT_EQ(columns_.table[kColStart].widthTemplate, "7:77:77");
  EXPECT_TRUE(LayoutColumns(columns_.table, playlist, measure_, grid));
  EXPECT_EQ(grid.columnWidths[0], 7 * 7 + 6);

  // One 9 per digit of the row count plus a period, with at least one digit, so a count of 0 still
  // gives "9.".
  EXPECT_EQ(RowNumberTemplate(12), "99.");
  EXPECT_EQ(RowNumberTemplate(9), "9.");
  EXPECT_EQ(RowNumberTemplate(0), "9.");
  EXPECT_EQ(RowNumberTemplate(20000), "99999.");
}

class WidestPrefixTest : public test::ViewsTest {};

// Prefixes are read format by format and the walk stops at the first format without one. With no
// formats the template falls back to "AA". Under FixedWidth("W"), "WX" is 11 + 7 and beats "BD" at
// 14.
TEST_F(WidestPrefixTest, MeasuresPrefixesUpToTheFirstFormatWithoutOne) {
  EXPECT_EQ(WidestPrefix(db_, FixedWidth("W")), "AA");  // no formats at all
  AddVolume({.artist = "A", .title = "T", .format = "B Disc", .prefix = "BD", .location = 10});
  AddVolume({.artist = "A", .title = "T", .format = "C Wax", .prefix = "WX", .location = 10});
  AddVolume({.artist = "A", .title = "T", .format = "D Tape"});
  AddVolume({.artist = "A", .title = "T", .format = "E Wide", .prefix = "WW", .location = 10});
  EXPECT_EQ(WidestPrefix(db_, FixedWidth("W")), "WX");  // "WW" lies past the format without one
  EXPECT_EQ(WidestPrefix(db_, FixedWidth()), "BD");     // equal widths: the first
  AddVolume({.artist = "A", .title = "T", .format = "A Plain"});
  // "A Plain" now comes first among the formats, and since it has no prefix, no prefix is measured
  // at all.
  EXPECT_EQ(WidestPrefix(db_, FixedWidth("W")), "AA");  // format 1 has none
}

}  // namespace
}  // namespace sonarium
