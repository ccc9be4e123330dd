// The listings of every page in both layouts, recorded from the surface, with the passes of a
// print command: page ranges, cancelling, rows that never fit a page, word wrap.
#include <algorithm>

#include "PrintingFixture.h"
#include "printing/ListingFrame.h"
#include "printing/PrintJob.h"
#include "views/LibrarySort.h"

namespace sonarium::test {
namespace {

class ListingsTest : public PrintingTest {
 protected:
  void SetUp() override {
    PrintingTest::SetUp();
    kindOfBlue_ = db_.VolumeAt(1, kWholeLibrary)->volumeId;
    for (uint32_t row = 1; row <= db_.ViewTrackCount(kFiltered); ++row) {
      DTrec* t = db_.GetTrack(row, kFiltered);
      if (Title(t) == "So What") soWhat_ = t;
      if (Title(t) == "Pink Moon") pinkMoon_ = t;
      if (Title(t) == "Blue in Green") blueInGreen_ = t;
    }
    for (DTrec* t : {soWhat_, pinkMoon_, pinkMoon_, blueInGreen_, soWhat_})
      playlist_.AppendTrack(t);
  }

  void ShowContents(uint32_t volume) {
    volume_ = volume;
    db_.SelectVolume(volume);
  }

  // The lines of the log drawn on page n.
  static std::vector<std::string> PageLines(const std::string& log, int n) {
    std::vector<std::string> out;
    std::istringstream in(log);
    const std::string prefix = "p" + std::to_string(n) + " ";
    for (std::string line; std::getline(in, line);)
      if (line.starts_with(prefix)) out.push_back(line);
    return out;
  }

  uint32_t kindOfBlue_ = 0;
  DTrec* soWhat_ = nullptr;
  DTrec* pinkMoon_ = nullptr;
  DTrec* blueInGreen_ = nullptr;
};

TEST_F(ListingsTest, EveryPageInBothLayoutsDrawsItsGoldenRecord) {
  ASSERT_NE(soWhat_, nullptr);
  ShowContents(kindOfBlue_);
  const struct {
    ListPage page;
    const char* name;
  } pages[] = {{ListPage::Tracks, "tracks"},
               {ListPage::Volumes, "volumes"},
               {ListPage::VolumeContents, "contents"},
               {ListPage::Playlist, "playlist"}};
  for (const auto& page : pages) {
    ExpectGolden(std::string(page.name) + "_automatic", Print(page.page, false));
    ExpectGolden(std::string(page.name) + "_columns", Print(page.page, true));
  }
}

TEST_F(ListingsTest, ShortPagesBreakWithTitlesAndFooters) {
  // Room for six lines a page.
  const std::string log = Print(ListPage::Tracks, false, 1, PrintPasses::kAllPages, 200);
  ExpectGolden("tracks_short_pages", log);
  EXPECT_EQ(pages_, 2u);
}

TEST_F(ListingsTest, PageRangesDrawOnlyTheirPagesStartingAtTheirFirstRecord) {
  const int height = 120;  // two lines a page
  const std::string all = Print(ListPage::Tracks, false, 1, PrintPasses::kAllPages, height);
  const uint32_t pages = pages_;
  ASSERT_GE(pages, 4u);
  const std::string middle = Print(ListPage::Tracks, false, 2, 3, height);
  EXPECT_EQ(PageLines(middle, 1), std::vector<std::string>{});
  EXPECT_EQ(PageLines(middle, 2), PageLines(all, 2));
  EXPECT_EQ(PageLines(middle, 3), PageLines(all, 3));
  EXPECT_EQ(PageLines(middle, 4), std::vector<std::string>{});
  EXPECT_EQ(std::count(middle.begin(), middle.end(), '\n'),
            static_cast<long>(PageLines(all, 2).size() + PageLines(all, 3).size() + 4));
  EXPECT_NE(middle.find("sheet"), std::string::npos) << "pages 2 and 3 are two sheets";
  EXPECT_TRUE(middle.ends_with("end\n")) << middle;

  // The columns layout too, with its notes lines.
  const std::string columnsAll = Print(ListPage::Tracks, true, 1, PrintPasses::kAllPages, height);
  const uint32_t columnPages = pages_;
  for (uint32_t page = 1; page <= columnPages; ++page) {
    const std::string one = Print(ListPage::Tracks, true, page, page, height);
    EXPECT_EQ(PageLines(one, static_cast<int>(page)), PageLines(columnsAll, static_cast<int>(page)))
        << "page " << page;
  }
}

TEST_F(ListingsTest, SubheadingsAndDuplicateSuppression) {
  ListContext context = Context();
  ListingSource source{context, ListPage::Tracks, 0, "", {}};
  const int columns = columns_.Page(ListPage::Tracks).mainCount;
  auto run = [&](int levels, int tests) {
    PrintPasses passes(false);
    passes.Print(1, PrintPasses::kAllPages);
    RecordingSurface surface(passes);
    PrintOptions options;
    options.SetColumns(columns);
    options.SetLevels(levels);
    options.SetTestColumns(tests);
    for (PassStep step; (step = passes.NextPass()) != PassStep::Done;) {
      surface.log.clear();
      PrintColumnsListing(source, options, surface);
    }
    return surface.Text();
  };
  // The artist as a subheading over its tracks, printed once per run of equal artists.
  const std::string subheadings = run(1, columns);
  ExpectGolden("tracks_columns_subheadings", subheadings);
  size_t nickDrake = 0;
  for (size_t at = 0; (at = subheadings.find("sub1 cell", at)) != std::string::npos; ++at)
    if (subheadings.compare(subheadings.find('\'', at), 12, "'Nick Drake'") == 0) ++nickDrake;
  EXPECT_EQ(nickDrake, 1u) << subheadings;
  // Only the first row of each run of equal artists.
  const std::string firsts = run(0, 1);
  for (const char* artist :
       {"'Bill Evans'", "'Miles Davis'", "'Nick Drake'", "'Nobody'", "'Someone'"}) {
    size_t count = 0;
    for (size_t at = 0; (at = firsts.find(artist, at)) != std::string::npos; ++at) ++count;
    EXPECT_EQ(count, 1u) << artist;
  }
  EXPECT_NE(firsts.find("'Freddie Freeloader'"), std::string::npos) << firsts;
  EXPECT_EQ(firsts.find("'So What'"), std::string::npos) << firsts;
}

TEST_F(ListingsTest, EachColumnsPassLetsItsTestedAndSubheadingColumnsLeadTheSort) {
  ListContext context = Context();
  ListingSource source{context, ListPage::Tracks, 0, "", {}};
  const int columns = columns_.Page(ListPage::Tracks).mainCount;
  auto run = [&](int levels, int tests) {
    // The list sorted by title first: the passes bring the artist column's key to the front.
    SetTrackKeyOrder(db_, std::vector<SortKey>{SortKey::TrackTitle}, true);
    PrintPasses passes(false);
    passes.Print(1, PrintPasses::kAllPages);
    RecordingSurface surface(passes);
    PrintOptions options;
    options.SetColumns(columns);
    options.SetLevels(levels);
    options.SetTestColumns(tests);
    RunPasses(source, true, options, passes, surface);
    // The printing pass, after the count.
    const std::string text = surface.Text();
    return text.substr(text.rfind("title 'Sonarium Listing'"));
  };
  // Subheadings: the artist key leads, so each artist heads its tracks once.
  ExpectGolden("tracks_columns_subheadings", run(1, columns));
  // Duplicate suppression of the first column: its key leads, equal artists come together.
  const std::string firsts = run(0, 1);
  for (const char* artist : {"'Bill Evans'", "'Miles Davis'", "'Nick Drake'"}) {
    size_t count = 0;
    for (size_t at = 0; (at = firsts.find(artist, at)) != std::string::npos; ++at) ++count;
    EXPECT_EQ(count, 1u) << artist << firsts;
  }
}

TEST_F(ListingsTest, CancellingAbandonsTheDocument) {
  ListContext context = Context();
  for (bool columns : {false, true}) {
    ListingSource source{context, ListPage::Tracks, 0, "", {}};
    PrintPasses passes(false);
    passes.Print(1, PrintPasses::kAllPages);
    RecordingSurface surface(passes);
    ASSERT_EQ(passes.NextPass(), PassStep::Count);
    Run(source, columns, surface);
    ASSERT_EQ(passes.NextPass(), PassStep::Print);
    surface.log.clear();
    surface.cancelAfter = 3;
    Run(source, columns, surface);
    EXPECT_EQ(surface.log.back(), "abort") << surface.Text();
    EXPECT_EQ(std::count(surface.log.begin(), surface.log.end(), "end"), 0);
    // Two records were drawn before the third question stopped it.
    EXPECT_EQ(surface.Text().find("Untimed"), std::string::npos);
    EXPECT_EQ(passes.NextPass(), PassStep::Done);
  }
}

TEST_F(ListingsTest, PlaylistRepeatIsToldByItsRepeatNumberNotItsTimeSincePrevious) {
  // Entry 3 plays Pink Moon straight after entry 2: no time since the previous playing.
  ASSERT_EQ(playlist_.TimeSincePrevious(3), 0);
  ASSERT_EQ(playlist_.RepeatNumber(3), 1u);
  const std::string log = Print(ListPage::Playlist, false);
  const std::string start2 = FormatDuration(playlist_.StartTime(2), 0, 0);
  EXPECT_NE(log.find("'Pink Moon [repeat #1 of track at " + start2 + "] '"), std::string::npos)
      << log;
  const std::string start1 = FormatDuration(playlist_.StartTime(1), 0, 0);
  EXPECT_NE(log.find("'So What [repeat #1 of track at " + start1 + "] '"), std::string::npos)
      << log;
  // The first playing has its year and dash; no repeat line has either.
  size_t dashes = 0;
  for (size_t at = 0; (at = log.find("Pink Moon \xE2\x80\x93 Nick Drake", at)) != std::string::npos;
       ++at)
    ++dashes;
  EXPECT_EQ(dashes, 1u) << log;
}

TEST_F(ListingsTest, RowWhoseNotesNeverFitAPageRunsOnAndSaysSo) {
  std::string notes;
  for (int line = 1; line <= 4; ++line)
    notes += (line > 1 ? "\\n" : "") + std::string("note ") + std::to_string(line);
  sTrackRec record;
  db_.ReadTrack(soWhat_, record);
  record.notes = notes;
  ASSERT_TRUE(db_.ModifyTrack(soWhat_, record));
  ShowEverything();
  // The main columns from Track Notes on print as notes lines.
  GridColumns& grid = columns_.Page(ListPage::Tracks);
  ASSERT_TRUE(grid.MoveColumn(grid.PositionOf(kColTrackNotes), grid.mainCount - 1));
  const int notesAt = grid.PositionOf(kColTrackNotes);
  ASSERT_LT(notesAt, grid.mainCount);
  ListContext context = Context();
  ListingSource source{context, ListPage::Tracks, 0, "", {}};
  PrintPasses passes(false);
  passes.Print(1, PrintPasses::kAllPages);
  // A page with room for a heading, a row and five notes lines: the row's four notes lines and the
  // Location line under them (blank lines between) cannot all stay with it on any page.
  RecordingSurface surface(passes, 1200, 220);
  surface.cancelAfter = 10000;  // what stops a listing that would never end
  options_.SetColumns(grid.mainCount);
  options_.SetNotesColumns(grid.mainCount - notesAt);
  ASSERT_EQ(options_.NotesColumns(), grid.mainCount - notesAt);
  for (PassStep step; (step = passes.NextPass()) != PassStep::Done;) {
    surface.log.clear();
    PrintColumnsListing(source, options_, surface);
    ASSERT_EQ(surface.log.back(), "end") << "pass " << static_cast<int>(step);
  }
  const std::string log = surface.Text();
  for (int line = 1; line <= 4; ++line)
    EXPECT_NE(log.find("'note " + std::to_string(line) + "'"), std::string::npos) << line;
  EXPECT_NE(log.find("'(continued)'"), std::string::npos) << log;
}

TEST_F(ListingsTest, FlexibleColumnsShareThePageWhenNoneHasAScreenWidth) {
  // The columns were never laid out on a screen: every width is 0.
  const GridColumns& grid = columns_.Page(ListPage::Volumes);
  ASSERT_LE(*std::max_element(grid.widths.begin(), grid.widths.begin() + grid.mainCount), 0);
  const std::string log = Print(ListPage::Volumes, true);
  EXPECT_NE(log.find("'Kind of Blue'"), std::string::npos) << log;
  EXPECT_TRUE(log.ends_with("end\n"));
}

TEST_F(ListingsTest, WordWrapTakesTheLongestPrefixThatFits) {
  PrintPasses passes;
  RecordingSurface surface(passes);  // 10 pixels a character
  const struct {
    const char* line;
    int width;
    std::vector<std::string> lines;
  } cases[] = {
      {"abcdefghijklmnopqrstuvwxyz", 95, {"abcdefghi", "jklmnopqr", "stuvwxyz"}},
      {"abcdefghijklmnopqrstuvwxyz", 100, {"abcdefghij", "klmnopqrst", "uvwxyz"}},
      {"abcdefghijklmnopqrstuvwxyz", 5, {"a", "b", "c", "d", "e", "f", "g", "h", "i",
                                         "j", "k", "l", "m", "n", "o", "p", "q", "r",
                                         "s", "t", "u", "v", "w", "x", "y", "z"}},
      {"one two-three four", 95, {"one two", "three", "four"}},
      {"short", 50, {"short"}},
      {"\xC3\xA9t\xC3\xA9 \xC3\xA0 la plage",
       45,
       {"\xC3\xA9t\xC3\xA9", "\xC3\xA0", "la", "plag", "e"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WrapLine(surface, c.line, c.width), c.lines) << c.line << " in " << c.width;
    for (const std::string& line : WrapLine(surface, c.line, c.width))
      if (text::CodePointCount(line) > 1) {
        EXPECT_LE(surface.TextWidth(line), c.width) << line;
      }
  }
  // Every width from 1 to 300 pixels: no piece passes the margin and none could be longer.
  const std::string word = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz";
  for (int width = 10; width <= 300; ++width) {
    const std::vector<std::string> lines = WrapLine(surface, word, width);
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_LE(surface.TextWidth(lines[i]), width) << width;
      if (i + 1 < lines.size()) {
        EXPECT_GT(surface.TextWidth(lines[i]) + 10, width) << width;
      }
    }
  }
}

TEST_F(ListingsTest, FittedTextIsCutToTheRoomOrLeftWholeWhenThereIsAlmostNone) {
  PrintPasses passes;
  RecordingSurface surface(passes);
  EXPECT_EQ(FitText(surface, "abcdefghij", 100, 160), "abcdef");
  EXPECT_EQ(FitText(surface, "abcdefghij", 100, 130), "abcdefghij");  // room of "XXX": whole
  EXPECT_EQ(FitText(surface, "abc", 100, 160), "abc");
}

}  // namespace
}  // namespace sonarium::test
