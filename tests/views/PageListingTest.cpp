/*
 * Checks WritePageListing, which writes one page of the library as lines through a callback. First
 * comes a heading naming the format filter, the page and the sort column, then a tab-separated
 * header row, then one line per record. Filters and sort columns are given by their on-screen
 * names. The fixture builds two CD volumes: one with two Folk tracks, one with a single
 * uncategorised track.
 */
#include "views/PageListing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ViewsFixture.h"

namespace sonarium {
namespace {

class PageListingTest : public test::ViewsTest {
 protected:
  // Locations are stored in tenths (120 lists as CD0012, 90 as CD0009), and indexes are track
  // numbers times four.
  void SetUp() override {
    ViewsTest::SetUp();
    AddVolume({.artist = "Bear Family", .title = "Folk Songs", .prefix = "CD", .location = 120,
               .category = "Folk", .year = 1985});
    AddTrack({.title = "Reel", .index = 2 * 4, .time = 240, .category = "Folk", .year = 1990, .bpm = 128});
    AddTrack({.title = "Ballad", .index = 1 * 4, .time = 225, .category = "Folk", .year = 1985, .bpm = 112});
    AddVolume({.artist = "Beatles", .title = "Abbey Road", .prefix = "CD", .location = 90, .year = 1969});
    AddTrack({.title = "Come Together", .index = 1 * 4, .time = 259, .year = 1969, .bpm = 120});
  }

  std::vector<std::string> List(const ListingRequest& request) {
    std::vector<std::string> lines;
    const auto problem = WritePageListing(db_, request, [&](std::string_view line) { lines.emplace_back(line); });
    // GoogleTest streams the message only on failure, so the optional is dereferenced only when it
    // holds a problem.
    EXPECT_FALSE(problem.has_value()) << *problem;
    return lines;
  }
};

TEST_F(PageListingTest, TracksFilteredAndSortedAsAUserWould) {
  const std::vector<std::string> lines =
      List({ListPage::Tracks, {{"Category", "fo"}, {"BPM", "100-130"}}, {"Track Title"}});
  // Come Together fits the BPM range but has no category, so only the two Folk tracks follow the
  // heading and the header row.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Folk Tracks Sorted by Track Title");
  EXPECT_TRUE(lines[1].starts_with("Artist\tTrack Title\tTime\tYear\tLocation\tCategory\t")) << lines[1];
  // Ballad sorts before Reel by title; its 225 seconds show as 3:45, and its index 4 shows as
  // track 1.
  EXPECT_TRUE(lines[2].starts_with("Bear Family\tBallad\t3:45\t1985\tCD0012-1\tFolk\t\t112\t")) << lines[2];
  EXPECT_TRUE(lines[3].starts_with("Bear Family\tReel\t4:00\t1990\tCD0012-2\t")) << lines[3];
  // 24 tabs mean 25 columns on each track line.
  EXPECT_EQ(std::count(lines[2].begin(), lines[2].end(), '\t'), 24);

  // A second click reverses the order; the start-up sort follows the columns.
  EXPECT_EQ(List({ListPage::Tracks, {{"Category", "fo"}}, {"track title", "Track Title"}})[2].substr(0, 16),
            "Bear Family\tReel");
  // With one media format in the library, the format filter selects exactly that one.
  EXPECT_EQ(List({ListPage::Tracks, {}, {}})[0], "Compact Disc Tracks Sorted by Artist");
}

TEST_F(PageListingTest, VolumesWithTheirFields) {
  // The open-ended Index range keeps both volumes, and the sort by Vol Yr puts the 1969 volume
  // first.
  const std::vector<std::string> lines = List({ListPage::Volumes, {{"Index", "9-"}}, {"Vol Yr"}});
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Compact Disc Volumes Sorted by Year");
  EXPECT_EQ(lines[1], "Volume Artist\tVolume Title\tVolume Category\tVol Yr\tIndex\tVol Time\t"
                      "Media Format\tVolume Notes\tDisc ID\tMedia ID");
  EXPECT_EQ(lines[2], "Beatles\tAbbey Road\tRock\t1969\tCD0009\t4:19\tCompact Disc\t\t\t");
  EXPECT_EQ(lines[3], "Bear Family\tFolk Songs\tFolk\t1990\tCD0012\t7:46\tCompact Disc\t\t\t");
}

TEST_F(PageListingTest, RefusesFieldsAndColumnsThePageDoesNotHave) {
  std::vector<std::string> lines;
  auto sink = [&](std::string_view line) { lines.emplace_back(line); };
  // An unknown name is reported as a message naming the page and the field or column.
  EXPECT_EQ(WritePageListing(db_, {ListPage::Volumes, {{"TNotes", "x"}}, {}}, sink),
            "the volumes page has no filter field 'TNotes'");
  EXPECT_EQ(WritePageListing(db_, {ListPage::Tracks, {}, {"Alt Source"}}, sink),
            "the tracks page has no column 'Alt Source'");
  // The playlist page cannot be listed either and also yields a message.
  EXPECT_TRUE(WritePageListing(db_, {ListPage::Playlist, {}, {}}, sink).has_value());
  // No refused request writes any line to the sink.
  EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace sonarium
