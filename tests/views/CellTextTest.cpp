/*
 * Tests CellText, which turns a page, row and column into the text of one cell. Rows come from a
 * fixture library, and the row counts are synced first so rows can be addressed. A column argument
 * of zero or more is a position on the page; a negative one selects column id -1 - argument. Row 0
 * holds the headers. An LCellInfo passed in receives the alignment class, the column id and the
 * track and volume behind the cell. Also tests FlattenNotes, IndexWidthsOf and WidestCellWidth.
 */
#include "views/CellText.h"

#include <gtest/gtest.h>

#include <string>

#include "playlist/PlaylistDB.h"
#include "views/ColumnLayout.h"
#include "FixedWidth.h"
#include "ViewsFixture.h"

namespace sonarium {
namespace {

using test::FixedWidth;
using test::TrackSpec;
using test::VolumeSpec;

// Three CDs, one record and a rip of a CD track: times, intros, a subtitled group, indexes with
// suffixes, locations with and without decimals and prefixes, notes with line breaks and tabs.
class CellTextTest : public test::ViewsTest {
 protected:
  // Each AddTrack goes to the volume added last, so come_ belongs to Abbey Road and brew_ to
  // Gears.
  void SetUp() override {
    ViewsTest::SetUp();
    // Location 12345 is number 1234 with decimal 5, shown with the prefix as "CD1234.5". The "\\n"
    // in the notes is the stored line-break form that the flattened cells turn into a blank.
    bach_ = AddVolume({.artist = "Bach Ensemble", .title = "Goldberg Variations", .prefix = "CD",
                       .location = 12345, .category = "Classical", .year = 1981,
                       .notes = "Live.\\nRecorded 1970", .discId = 0x1A2B3C4D, .mediaId = 0xDEADBEEF});
    aria_ = AddTrack({.title = "Aria", .index = 7 * 4, .time = 245, .category = "Classical",
                      .year = 1981, .bpm = 72, .leadIn = 1, .composer = "Bach"});
    // Index 12 * 4 plus the suffix code shows as "12B"; the subtitles make var1_ and var2_ one
    // group for the group time.
    var1_ = AddTrack({.title = "Variation", .index = 12 * 4 + kTrackSuffixB, .time = 100,
                      .category = "Classical", .subtitle = "Part 1", .notes = "Tabs\\there;\\nand: more",
                      .folder = "/music/bach", .fileName = "02.flac"});
    var2_ = AddTrack({.title = "Variation", .index = 13 * 4, .time = 150, .category = "Classical",
                      .subtitle = "Part 2"});
    beatles_ = AddVolume({.artist = "Beatles", .title = "Abbey Road", .format = "Vinyl LP"});
    come_ = AddTrack({.title = "Come Together", .index = 7 * 4, .time = 259});
    AddVolume({.artist = "Cream", .title = "Gears"});
    brew_ = AddTrack({.title = "Strange Brew", .index = 7 * 4, .time = 166});
    // Location 20 shows as "CD0002". The rip's folder and file name match var1_, which is how it
    // becomes var1_'s alternative source on Volume Contents.
    AddVolume({.artist = "Archive", .title = "Rips", .prefix = "CD", .location = 20, .discId = 1,
               .mediaId = 2});
    AddTrack({.title = "Aria copy", .index = 9 * 4, .time = 100, .folder = "/music/bach",
              .fileName = "02.flac"});
    ShowEverything();
    // Row counts must be synced before CellText can reach any data row; cells of rows past the
    // count come back empty.
    SyncRowCount(context_, ListPage::Tracks);
    SyncRowCount(context_, ListPage::Volumes);
  }

  std::string Cell(ListPage page, int row, int id, bool wide = false, bool raw = false) {
    // Converts a column id to the negative form so the cell is chosen by id whatever its position
    // on the page.
    return CellText(context_, page, row, -1 - id, {.rawNotes = raw, .wideTimes = wide});
  }
  // Row 0 is the header, so a found track must have a row above 0; TrackRow's callers assert this.
  int TrackRow(const DTrec* t) { return static_cast<int>(db_.TrackPosition(t, 1)); }

  uint32_t bach_ = 0, beatles_ = 0;
  DTrec *aria_ = nullptr, *var1_ = nullptr, *var2_ = nullptr, *come_ = nullptr, *brew_ = nullptr;
  ListContext context_{db_, columns_};
};

TEST_F(CellTextTest, TracksPageCellsOfEveryColumn) {
  struct Case {
    DTrec* track;
    int id;
    const char* text;
    // wide stands for the wideTimes form; nullptr means it must equal the normal text.
    const char* wide;  // the export form where it differs
  } cases[] = {
      {aria_, kColLocation, "CD1234.5-7", nullptr},
      {var1_, kColLocation, "CD1234.5-12B", nullptr},
      {come_, kColLocation, "", nullptr},  // no location index, a format without a prefix
      {brew_, kColLocation, "", nullptr},  // no location index: no location
      {aria_, kColIndex, "CD1234.5", nullptr},
      {brew_, kColIndex, "", nullptr},
      {aria_, kColNumber, "7", nullptr},
      {var1_, kColNumber, "12B", nullptr},
      {aria_, kColArtist, "Bach Ensemble", nullptr},
      {come_, kColVolumeArtist, "Beatles", nullptr},
      {aria_, kColComposer, "Bach", nullptr},
      {var1_, kColTrackTitle, "Variation", nullptr},
      {var1_, kColTrackSubtitle, "Part 1", nullptr},
      {var1_, kColTrackNotes, "Tabs\\there; and: more", nullptr},
      {aria_, kColVolumeTitle, "Goldberg Variations", nullptr},
      {aria_, kColVolumeNotes, "Live. Recorded 1970", nullptr},
      {aria_, kColCategory, "Classical", nullptr},
      {come_, kColVolumeCategory, "Rock", nullptr},  // derived from its tracks
      {come_, kColMediaFormat, "Vinyl LP", nullptr},
      {aria_, kColYear, "1981", nullptr},
      {come_, kColYear, "", nullptr},
      {aria_, kColStart, "", nullptr},  // only playlist rows have a start
      {aria_, kColTime, "4:05", "4:05"},
      {var1_, kColTime, "1:40", "1:40"},
      {var1_, kColGroupTime, "4:10", "0:04:10"},  // both parts of the group
      {aria_, kColGroupTime, "4:05", "0:04:05"},  // no subtitle: its own time
      {aria_, kColVolumeTime, "8:17", "0:08:17"},  // 245 + 1 + 100 + 1 + 150
      {aria_, kColVolumeYear, "1981", nullptr},
      {come_, kColVolumeYear, "", nullptr},
      {aria_, kColIntro, ":00", "0:00"},  // stored 1: an intro of no seconds
      {var1_, kColIntro, "", ""},
      {aria_, kColBpm, "72", nullptr},
      {come_, kColBpm, "", nullptr},
      {aria_, kColDiscId, "1A2B3C4D", nullptr},
      {aria_, kColMediaId, "DEADBEEF", nullptr},
      {come_, kColDiscId, "", nullptr},
      {var1_, kColFolder, "/music/bach", nullptr},
      {var1_, kColFileName, "02.flac", nullptr},
      {var1_, kColPathName, "/music/bach/02.flac", nullptr},
      {aria_, kColPathName, "", nullptr},
      {aria_, kColComment, "Composer: Bach", nullptr},
      {var1_, kColComment, "Tabs\\there; and: more", nullptr},
      {come_, kColComment, "", nullptr},
      {var1_, kColAltSource, "", nullptr},  // only on Volume Contents
  };
  // Each case is checked in both the normal and the wide form, so a column that ignores wideTimes
  // must give the same text twice.
  for (const auto& c : cases) {
    const int row = TrackRow(c.track);
    ASSERT_GT(row, 0);
    EXPECT_EQ(Cell(ListPage::Tracks, row, c.id), c.text) << "column " << c.id << " row " << row;
    EXPECT_EQ(Cell(ListPage::Tracks, row, c.id, true), c.wide ? c.wide : c.text) << "wide column " << c.id;
  }
}

// rawNotes keeps the stored "\\n" in the notes columns, but the Comment column is flattened either
// way.
TEST_F(CellTextTest, RawNotesKeepTheStoredFormAndTheCommentStaysFlat) {
  const int row = TrackRow(var1_);
  EXPECT_EQ(Cell(ListPage::Tracks, row, kColTrackNotes, false, true), "Tabs\\there;\\nand: more");
  EXPECT_EQ(Cell(ListPage::Tracks, row, kColVolumeNotes, false, true), "Live.\\nRecorded 1970");
  EXPECT_EQ(Cell(ListPage::Tracks, row, kColComment, false, true), "Tabs\\there; and: more");
}

// With markPlainNumbers, "7" gets a trailing "." while the suffixed "12B" stays as it is.
TEST_F(CellTextTest, PlainTrackNumbersAreMarkedOnlyWhenAsked) {
  LCellInfo info;
  info.markPlainNumbers = 1;
  EXPECT_EQ(CellText(context_, ListPage::Tracks, TrackRow(aria_), -1 - kColNumber, {}, &info), "7.");
  EXPECT_EQ(info.alignment, kAlignTrackNumber);
  EXPECT_EQ(info.track, aria_);
  EXPECT_EQ(info.volume, db_.VolumeById(bach_));
  EXPECT_EQ(CellText(context_, ListPage::Tracks, TrackRow(var1_), -1 - kColNumber, {}, &info), "12B");
}

// Every case uses aria_'s row; info.column must report the id even though the cell is chosen
// through the negative argument.
TEST_F(CellTextTest, AlignmentClassesFollowTheColumn) {
  struct Case {
    int id;
    uint8_t alignment;
  } cases[] = {{kColLocation, kAlignLocation}, {kColIndex, kAlignLocation}, {kColTime, kAlignTime},
               {kColBpm, kAlignTempo},         {kColYear, kAlignYear},      {kColVolumeYear, kAlignYear},
               {kColDiscId, kAlignCentre},     {kColArtist, kAlignPlain},   {kColIntro, kAlignTime}};
  for (const auto& c : cases) {
    LCellInfo info;
    CellText(context_, ListPage::Tracks, TrackRow(aria_), -1 - c.id, {}, &info);
    EXPECT_EQ(info.alignment, c.alignment) << c.id;
    EXPECT_EQ(info.column, c.id);
  }
}

// Header cells sit in row 0 and are centred. Argument 25 is one past the 25 positions of the
// Tracks page, and -30 asks for id 29. Row rowCount is the last valid row, and rowCount + 1 and -1
// are out of range.
TEST_F(CellTextTest, HeadersPositionsAndRowsOutOfRange) {
  LCellInfo info;
  EXPECT_EQ(CellText(context_, ListPage::Tracks, 0, 0, {}, &info), "Artist");
  EXPECT_EQ(info.alignment, kAlignCentre);
  EXPECT_EQ(CellText(context_, ListPage::Volumes, 0, 1), "Volume Title");
  EXPECT_EQ(CellText(context_, ListPage::Tracks, 0, -9), "Track Notes");
  EXPECT_EQ(CellText(context_, ListPage::Tracks, 0, 25), "");   // beyond the columns
  EXPECT_EQ(CellText(context_, ListPage::Tracks, 0, -30), "");  // no column id 29
  EXPECT_EQ(CellText(context_, ListPage::Tracks, 0, INT32_MIN), "");
  const int rows = columns_.Page(ListPage::Tracks).rowCount;
  EXPECT_EQ(rows, 6);
  EXPECT_NE(CellText(context_, ListPage::Tracks, rows, 0), "");
  EXPECT_EQ(CellText(context_, ListPage::Tracks, rows + 1, 0), "");
  EXPECT_EQ(CellText(context_, ListPage::Tracks, -1, 0), "");
}

// On the Volumes page the row is the volume's position. Track-only columns such as Artist and
// Location are empty there.
TEST_F(CellTextTest, VolumesPageShowsVolumeColumnsOnly) {
  const int row = static_cast<int>(db_.VolumePosition(bach_, 1));
  ASSERT_GT(row, 0);
  EXPECT_EQ(Cell(ListPage::Volumes, row, kColIndex), "CD1234.5");
  EXPECT_EQ(Cell(ListPage::Volumes, row, kColVolumeArtist), "Bach Ensemble");
  EXPECT_EQ(Cell(ListPage::Volumes, row, kColVolumeCategory), "Classical");
  EXPECT_EQ(Cell(ListPage::Volumes, row, kColVolumeTime), "8:17");
  EXPECT_EQ(Cell(ListPage::Volumes, row, kColMediaId), "DEADBEEF");
  EXPECT_EQ(Cell(ListPage::Volumes, row, kColArtist), "");
  EXPECT_EQ(Cell(ListPage::Volumes, row, kColLocation), "");
}

// Selecting the volume and syncing the page must come before any contents cell. Row 1 (Aria) has
// no alternative source. Row 2 (var1_) shows the rip's location, and info.track is then the rip
// rather than the row's own track.
TEST_F(CellTextTest, VolumeContentsShowTheAlternativeSourceAsItsLocation) {
  db_.SelectVolume(bach_);
  SyncRowCount(context_, ListPage::VolumeContents);
  ASSERT_EQ(columns_.Page(ListPage::VolumeContents).rowCount, 3);
  // Contents are in track number order; the rip of variation 1 names the same file.
  EXPECT_EQ(Cell(ListPage::VolumeContents, 1, kColTrackTitle), "Aria");
  EXPECT_EQ(Cell(ListPage::VolumeContents, 1, kColAltSource), "");
  LCellInfo info;
  EXPECT_EQ(CellText(context_, ListPage::VolumeContents, 2, -1 - kColAltSource, {}, &info),
            "CD0002-9");
  EXPECT_EQ(info.alignment, kAlignLocation);
  EXPECT_EQ(Title(info.track), "Aria copy");
  EXPECT_EQ(Cell(ListPage::VolumeContents, 2, kColLocation), "CD1234.5-12B");
}

// Widths count characters. "13" gives 2, "12B" gives 3, "CD1234.5" gives 8 and "CD0002" gives 6.
// An empty playlist gives volume index 0, and appending var1_ gives the same widths as the Tracks
// list.
TEST_F(CellTextTest, TemplatesAreSizedByTheListEachPageShows) {
  const ListIndexWidths tracks = IndexWidthsOf(context_, ListPage::Tracks);
  EXPECT_EQ(tracks.trackNumbers.plain, 2);     // 13
  EXPECT_EQ(tracks.trackNumbers.suffixed, 3);  // 12B
  EXPECT_EQ(tracks.volumeIndex, 8u);           // 1234.5
  db_.SelectVolume(beatles_);
  EXPECT_EQ(IndexWidthsOf(context_, ListPage::VolumeContents).trackNumbers.plain, 1);
  db_.SelectVolume(bach_);
  const ListIndexWidths contents = IndexWidthsOf(context_, ListPage::VolumeContents);
  EXPECT_EQ(contents.trackNumbers.suffixed, 3);
  EXPECT_EQ(contents.altTrackNumbers.plain, 1);  // the rip's track 9
  EXPECT_EQ(contents.altVolumeIndex, 6u);        // at 0002
  PlaylistDB playlist(db_);
  ListContext context{db_, columns_, &playlist};
  EXPECT_EQ(IndexWidthsOf(context, ListPage::Playlist).volumeIndex, 0u);
  playlist.AppendTrack(var1_);
  EXPECT_EQ(IndexWidthsOf(context, ListPage::Playlist).trackNumbers.suffixed, 3);
  EXPECT_EQ(IndexWidthsOf(context, ListPage::Playlist).volumeIndex, 8u);
}

// Each start is the sum of the times of the rows above it, with no gap added: row 3 starts at 245
// + 259 = 504 s, "8:24". The trailing blank belongs to the Start text. Row 4 lies past the three
// rows.
TEST_F(CellTextTest, PlaylistRowsCarryStartTimesAndRepeats) {
  PlaylistDB playlist(db_);
  ASSERT_TRUE(playlist.AppendTrack(aria_));
  ASSERT_TRUE(playlist.AppendTrack(come_));
  ASSERT_TRUE(playlist.AppendTrack(aria_));  // a repeat
  ListContext context{db_, columns_, &playlist};
  SyncRowCount(context, ListPage::Playlist);
  auto cell = [&](int row, int id, bool wide = false) {
    return CellText(context, ListPage::Playlist, row, -1 - id, {.wideTimes = wide});
  };
  EXPECT_EQ(cell(1, kColStart), ":00 ");
  EXPECT_EQ(cell(1, kColStart, true), "0:00:00 ");
  EXPECT_EQ(cell(2, kColStart), "4:05 ");
  EXPECT_EQ(cell(3, kColStart), "8:24 ");  // 245 + 259
  EXPECT_EQ(cell(3, kColTrackTitle), "Aria");
  EXPECT_EQ(cell(3, kColLocation), "CD1234.5-7");
  EXPECT_EQ(cell(4, kColStart), "");
  // The page's first column is Start.
  EXPECT_EQ(CellText(context, ListPage::Playlist, 0, 0), "Start");
}

// A literal backslash-n becomes one blank, and a blank before it is not doubled. A doubled
// backslash and "\\t" stay as typed. Under the limit of 99, the first case cuts after the period
// at character 51. "Hi. " ends a sentence at character 3, too early, so the cut falls at the last
// blank after 49 characters.
TEST(FlattenNotesTest, CutsAtSentencesOrBlanksAndTidiesLineBreaks) {
  const std::string fifty(50, 'a');
  const std::string words = "Hi. " + std::string(45, 'w') + " " + std::string(100, 'x');
  struct Case {
    std::string notes;
    size_t limit;
    std::string flat;
  } cases[] = {
      {"Live.\\nRecorded 1970", 1024, "Live. Recorded 1970"},
      {"a;\\nb", 1024, "a; b"},
      {"Note:\\nfirst", 1024, "Note: first"},
      {"Why?\\nBecause!\\nSo,\\nthere", 1024, "Why? Because! So, there"},
      {"end \\nstart", 1024, "end start"},
      {"C:\\\\new folder", 1024, "C:\\\\new folder"},  // a typed backslash, not a line break
      {"tab\\there", 1024, "tab\\there"},
      {fifty + ". " + std::string(100, 'b'), 99, fifty + "."},  // sentence end at character 51
      {words, 99, "Hi. " + std::string(45, 'w')},              // too early: the last blank instead
      {std::string(200, 'x'), 99, std::string(99, 'x')},
      {std::string(30, 'y') + "." + std::string(100, 'z'), 99, std::string(30, 'y') + "." + std::string(68, 'z')},
  };
  // With no blank to cut at, the 200 x's and the 30 + 1 + 100 case are cut at exactly 99
  // characters: 99 x's, and 30 + 1 + 68.
  for (const auto& c : cases) EXPECT_EQ(FlattenNotes(c.notes, c.limit), c.flat) << c.notes;
  // Limits count characters, never bytes, and never cut one in two.
  std::string accents;
  // Each of the 120 appended byte pairs counts as one character. A limit of 99 therefore keeps 99
  // pairs, 198 bytes, never a lone byte.
  for (int i = 0; i < 120; ++i) accents += "\xC3\xA9";
  EXPECT_EQ(FlattenNotes(accents, 99).size(), 198u);
}

// With FixedWidth every byte is 7 pixels, and each cell gets 6 more. "Come Together" is 13 * 7 +
// 6. Year is 4 * 7 + 6, the width of both "1981" and the header "Year".
TEST_F(CellTextTest, WidestCellWidthMeasuresEveryRowAndTheHeader) {
  const int titles = columns_.Page(ListPage::Tracks).PositionOf(kColTrackTitle);
  EXPECT_EQ(WidestCellWidth(context_, ListPage::Tracks, titles, FixedWidth()), 7 * 13 + 6);  // "Come Together"
  const int years = columns_.Page(ListPage::Tracks).PositionOf(kColYear);
  EXPECT_EQ(WidestCellWidth(context_, ListPage::Tracks, years, FixedWidth()), 7 * 4 + 6);
}

}  // namespace
}  // namespace sonarium
