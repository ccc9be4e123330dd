/*
 * Counts a library by media format with CountLibrary and formats total running time with
 * FormatTotalTime, checking every total against sums worked out by hand.
 */
#include "library/LibraryStatistics.h"

#include <gtest/gtest.h>

#include "library/LibraryDB.h"
#include "platform/Collation.h"
#include "platform/TickClock.h"
#include "support/RecordBuilder.h"
#include "support/TestSupport.h"

namespace sonarium {
namespace {

using test::AddTrack;
using test::AddVolume;
using test::TrackNumber;

TEST(LibraryStatisticsTest, CountsVolumesTracksAndTimePerMediaFormat) {
  CollationScope restore;
  Collation::SetLocale("en_US");
  test::ScriptedPrompts prompts;
  ManualClock clock;
  LibraryDB db(prompts, clock, "/base/");
  const uint32_t a =
      AddVolume(db, {.artist = "Abba", .title = "Arrival", .format = "Compact Disc"});
  AddTrack(db, a, {.title = "One", .artist = "X", .index = TrackNumber(1), .time = 200});
  AddTrack(db, a, {.title = "Two", .artist = "X", .index = TrackNumber(2), .time = 300});
  // The same recording listed twice under one number plays once.
  const uint32_t b = AddVolume(db, {.artist = "Bach", .title = "Suites", .format = "Compact Disc"});
  AddTrack(db, b, {.title = "Prelude", .artist = "X", .index = TrackNumber(1), .time = 100});
  // Both Bach tracks count toward the track totals (6 overall, 4 for Compact Disc), yet only one
  // 100-second recording enters the time.
  AddTrack(db, b,
           {.title = "Prelude (again)", .artist = "X", .index = TrackNumber(1), .time = 100});
  const uint32_t c = AddVolume(db, {.artist = "Cream", .title = "Wheels", .format = "Vinyl LP"});
  AddTrack(db, c, {.title = "Seven", .artist = "X", .index = TrackNumber(7), .time = 240});
  AddTrack(db, c, {.title = "Eight", .artist = "X", .index = TrackNumber(8), .time = 360});
  AddVolume(db, {.artist = "Dylan", .title = "Tape", .format = "Cassette"});
  // A format whose only volume is gone has no line.
  const uint32_t gone = AddVolume(db, {.artist = "Eno", .title = "Gone", .format = "MiniDisc"});
  // Deleting the MiniDisc volume must succeed first, so that format is left with no volume.
  ASSERT_TRUE(db.DeleteVolume(gone, false));

  const LibraryStatistics counted = CountLibrary(db);
  // Worked out by hand: the tracks of a volume play one after another with a second between
  // them, as the Volumes page adds them up: A 300 + 1 + 200, B 100, C 240 + 1 + 360.
  EXPECT_EQ(counted.volumes, 4u);
  EXPECT_EQ(counted.tracks, 6u);
  EXPECT_EQ(counted.seconds, 501u + 100u + 601u);
  // There are three lines, not four: MiniDisc has none, and the lines come in name order,
  // Cassette, then Compact Disc, then Vinyl LP.
  ASSERT_EQ(counted.formats.size(), 3u);
  const struct {
    const char* name;
    uint32_t volumes, tracks;
    uint64_t seconds;
  } expected[] = {{"Cassette", 1, 0, 0}, {"Compact Disc", 2, 4, 601}, {"Vinyl LP", 1, 2, 601}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(counted.formats[i].name, expected[i].name);
    EXPECT_EQ(counted.formats[i].volumes, expected[i].volumes) << expected[i].name;
    EXPECT_EQ(counted.formats[i].tracks, expected[i].tracks) << expected[i].name;
    EXPECT_EQ(counted.formats[i].seconds, expected[i].seconds) << expected[i].name;
  }
}

TEST(LibraryStatisticsTest, AnEmptyLibraryHasNoFormats) {
  test::ScriptedPrompts prompts;
  ManualClock clock;
  LibraryDB db(prompts, clock, "/base/");
  // An empty library yields zero totals and an empty formats list.
  const LibraryStatistics counted = CountLibrary(db);
  EXPECT_EQ(counted.volumes, 0u);
  EXPECT_EQ(counted.tracks, 0u);
  EXPECT_EQ(counted.seconds, 0u);
  EXPECT_TRUE(counted.formats.empty());
}

TEST(LibraryStatisticsTest, TotalTimeCountsDaysBeyondTheClock) {
  const struct {
    uint64_t seconds;
    const char* text;
  } cases[] = {{0, "0:00:00"},
               {59, "0:00:59"},
               {3661, "1:01:01"},
               {86399, "23:59:59"},
               {86400, "1 day 0:00:00"},
               {2 * 86400 + 61, "2 days 0:01:01"},
               {400ull * 86400 + 3600, "400 days 1:00:00"}};
  // Below 86400 seconds the time reads h:mm:ss, with hours not padded; from 86400 on, whole days
  // are split off, written "day" for one and "days" above that. For example, 172861 = 2 × 86400 +
  // 61 gives 2 days 0:01:01.
  for (const auto& c : cases) EXPECT_EQ(FormatTotalTime(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace sonarium
