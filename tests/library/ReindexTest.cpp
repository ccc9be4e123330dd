#include "library/Reindex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/FieldFormats.h"
#include "views/ViewsFixture.h"

namespace sonarium {
namespace {

using test::TrackNumber;

// The volume list is filtered as a user does before re-indexing: the volumes of category Rock are
// listed (view 1), the Folk ones are not.
class ReindexTest : public test::ViewsTest {
 protected:
  uint32_t Listed(const std::string& artist, uint32_t location,
                  const std::string& format = "Compact Disc") {
    return AddVolume({.artist = artist, .title = "T", .format = format, .location = location,
                      .category = "Rock"});
  }
  uint32_t Unlisted(const std::string& artist, uint32_t location) {
    return AddVolume({.artist = artist, .title = "T", .location = location, .category = "Folk"});
  }
  void ListRock() {
    ShowEverything();
    Filter(FilterField::VolumeCategory, "Rock");
  }
  uint32_t Location(uint32_t volume) const { return db_.VolumeById(volume)->location; }
};

TEST_F(ReindexTest, ListedVolumesAreNumberedInViewOrderAroundTheUnlistedOnes) {
  // Listed in artist order: CD0007, CD0003.2, CD0003.1; CD0001 is held outside the view.
  const uint32_t a = Listed("A", 70);
  const uint32_t b = Listed("B", 32);
  const uint32_t c = Listed("C", 31);
  const uint32_t d = Unlisted("D", 10);
  // Each format counts on its own, from the same start; a volume without location gets one.
  const uint32_t e = Listed("E", 0, "Vinyl LP");
  const uint32_t f = Listed("F", 50, "Vinyl LP");
  ListRock();
  ASSERT_EQ(db_.ViewVolumeCount(1), 5u);
  db_.ClearModified();

  EXPECT_EQ(ReindexVolumes(db_, 1), std::nullopt);
  EXPECT_EQ(Location(a), 20u);  // 1 is taken
  EXPECT_EQ(Location(b), 32u);  // the two decimals of 3 share the next number
  EXPECT_EQ(Location(c), 31u);
  EXPECT_EQ(Location(d), 10u);
  EXPECT_EQ(Location(e), 10u);
  EXPECT_EQ(Location(f), 20u);
  EXPECT_TRUE(db_.IsModified());

  // A's second volume is listed before the first (no location sorts first); numbered from 9999
  // the first wraps round to 2, and the volume table is re-sorted to put it first.
  const uint32_t g = Listed("A", 0);
  ListRock();
  ASSERT_EQ(ReindexMedia(db_, db_.MediaFormats().Find("Compact Disc"), 9999), std::nullopt);
  EXPECT_EQ(Location(g), 99990u);
  EXPECT_EQ(Location(a), 20u);
  EXPECT_EQ(Location(b), 32u);
  EXPECT_EQ(Location(e), 10u);  // another format is left alone
  EXPECT_EQ(db_.VolumePosition(a, 0) + 1, db_.VolumePosition(g, 0));
}

TEST_F(ReindexTest, NumbersWrapFrom9999To1) {
  struct Case {
    uint32_t start;
    std::vector<uint32_t> numbers;  // of the listed volumes
  };
  for (const Case& c : {Case{9999, {1, 2}}, Case{9998, {9998, 1}}, Case{9997, {9997, 9998}}}) {
    db_.Reset();
    const uint32_t x = Listed("X", 0);
    const uint32_t y = Listed("Y", 0);
    Unlisted("Z", 99990);
    ListRock();
    ASSERT_EQ(ReindexVolumes(db_, c.start), std::nullopt) << c.start;
    EXPECT_EQ(Location(x), c.numbers[0] * 10) << c.start;
    EXPECT_EQ(Location(y), c.numbers[1] * 10) << c.start;
  }
}

TEST_F(ReindexTest, RunningOutOfNumbersIsReportedAndChangesNothing) {
  // 9997 numbers are held outside the view; the listed CDs need four, counting the two decimals
  // of 5 as one.
  const uint32_t holderOf1 = Unlisted("Z", 10);
  for (uint32_t n = 2; n <= 9997; ++n) Unlisted("Z", n * 10);
  const uint32_t v1 = Listed("A", 0);
  const uint32_t v2 = Listed("B", 40);
  const uint32_t v3 = Listed("C", 51);
  const uint32_t v4 = Listed("D", 52);
  const uint32_t lp = Listed("E", 90, "Vinyl LP");  // a format that could be numbered
  ListRock();
  db_.ClearModified();
  const uint32_t changes = db_.ChangeCount();

  const std::optional<std::string> problem = ReindexVolumes(db_, 1);
  ASSERT_TRUE(problem.has_value());
  EXPECT_EQ(*problem,
            "There are not enough free index numbers for the Compact Disc volumes listed: 2 of "
            "them could not be numbered.\nNo volume has been re-indexed.");
  EXPECT_EQ(Location(v1), 0u);
  EXPECT_EQ(Location(v2), 40u);
  EXPECT_EQ(Location(v3), 51u);
  EXPECT_EQ(Location(v4), 52u);
  EXPECT_EQ(Location(lp), 90u);
  EXPECT_FALSE(db_.IsModified());
  EXPECT_EQ(db_.ChangeCount(), changes);

  // With one number freed they all fit.
  ASSERT_TRUE(db_.DeleteVolume(holderOf1, false));
  ListRock();
  EXPECT_EQ(ReindexVolumes(db_, 1), std::nullopt);
  EXPECT_EQ(Location(v1), 10u);
  EXPECT_EQ(Location(v2), 99980u);
  EXPECT_EQ(Location(v3), 99991u);
  EXPECT_EQ(Location(v4), 99992u);
  EXPECT_EQ(Location(lp), 10u);
}

TEST_F(ReindexTest, StartOutsideTheNumbersIsRefused) {
  const uint32_t v = Listed("A", 70);
  ListRock();
  for (uint32_t start : {0u, 10000u}) {
    EXPECT_EQ(ReindexVolumes(db_, start), "The start index must be between 1 and 9999.");
    EXPECT_EQ(Location(v), 70u);
  }
}

struct TrackRow {
  const char* index;
  const char* title;
  uint32_t time;
};

class RenumberTest : public ReindexTest {
 protected:
  // The index codes of the contents list, as text.
  std::vector<std::string> Contents() const {
    std::vector<std::string> out;
    for (uint32_t p = 1; p <= db_.ContentsCount(); ++p)
      out.push_back(FormatTrackIndex(db_.ContentsAt(p)->index));
    return out;
  }
  uint32_t VolumeWith(const std::vector<TrackRow>& rows) {
    const uint32_t volume = AddVolume({.artist = "Abba", .title = "Gold"});
    for (const TrackRow& r : rows)
      AddTrack({.title = r.title, .index = ParseTrackIndex(r.index), .time = r.time});
    return volume;
  }
};

TEST_F(RenumberTest, TracksAreNumberedPerSideInContentsOrder) {
  struct Case {
    std::vector<TrackRow> tracks;
    std::vector<std::string> numbers;  // in contents order
  };
  const std::vector<Case> cases = {
      {{{"7", "a", 1}, {"5", "b", 1}, {"2", "c", 1}, {"1", "d", 1}}, {"1", "2", "3", "4"}},
      {{{"4", "a", 1}, {"3B", "b", 1}, {"3A", "c", 1}}, {"1A", "1B", "2"}},
      {{{"B1", "a", 1}, {"A2", "b", 1}, {"A1", "c", 1}}, {"A1", "A2", "B1"}},
      {{{"B5", "a", 1}, {"A7", "b", 1}, {"9", "c", 1}, {"B2", "d", 1}}, {"1", "A1", "B1", "B2"}},
      // A lone B half is not pulled back onto the number before it.
      {{{"2", "a", 1}, {"5B", "b", 1}, {"6", "c", 1}}, {"1", "2B", "3"}},
      // The same track twice in a row keeps one number; the same number alone does not.
      {{{"1", "a", 1}, {"2", "song", 200}, {"2", "song", 200}, {"5", "z", 1}},
       {"1", "2", "2", "3"}},
      {{{"2", "other", 200}, {"2", "song", 200}, {"3", "z", 1}}, {"1", "2", "3"}},
      {{{"2", "song", 100}, {"2", "song", 200}}, {"1", "2"}},
      {{{"3A", "x", 1}, {"3A", "y", 2}, {"3B", "z", 1}}, {"1A", "1A", "1B"}},
      // Tracks without a number come first and are numbered too, each its own.
      {{{"4", "a", 1}, {"", "b", 1}, {"", "b", 1}}, {"1", "2", "3"}},
  };
  for (const Case& c : cases) {
    const uint32_t volume = VolumeWith(c.tracks);
    db_.SelectVolume(0);
    db_.ClearModified();
    ASSERT_TRUE(RenumberTracks(db_, volume));
    EXPECT_EQ(db_.ContentsVolume(), volume);
    EXPECT_EQ(Contents(), c.numbers) << c.tracks.front().index << c.tracks.front().title;
    EXPECT_TRUE(db_.IsModified());
  }
}

TEST_F(RenumberTest, UnnumberingFallsBackToTitleOrder) {
  const uint32_t volume = VolumeWith({{"2", "b", 100}, {"1", "c", 100}, {"3", "a", 100}});
  db_.ClearModified();
  ASSERT_TRUE(UnnumberTracks(db_, volume));
  ASSERT_EQ(db_.ContentsCount(), 3u);
  for (uint32_t p = 1; p <= 3; ++p) {
    EXPECT_EQ(db_.ContentsAt(p)->index, 0u);
    EXPECT_EQ(Title(db_.ContentsAt(p)), std::string(1, static_cast<char>('a' + p - 1)));
  }
  EXPECT_TRUE(db_.IsModified());
}

TEST_F(RenumberTest, TotalTimeFollowsTheNewNumbers) {
  // Two tracks sharing an index count once in the volume's total time.
  const uint32_t volume = VolumeWith({{"1", "a", 100}, {"1", "b", 200}});
  DVrec* v = db_.VolumeById(volume);
  const uint32_t shared = db_.TotalTimeOf(v);
  EXPECT_LT(shared, 300u);
  ASSERT_TRUE(RenumberTracks(db_, volume));
  EXPECT_EQ(db_.TotalTimeOf(v), 301u);
  const uint32_t second = VolumeWith({{"1", "a", 100}, {"1", "b", 200}});
  db_.TotalTimeOf(db_.VolumeById(second));
  ASSERT_TRUE(UnnumberTracks(db_, second));
  EXPECT_EQ(db_.TotalTimeOf(db_.VolumeById(second)), 301u);
}

TEST_F(RenumberTest, NoVolumeNoChange) {
  db_.ClearModified();
  EXPECT_FALSE(RenumberTracks(db_, 0));
  EXPECT_FALSE(UnnumberTracks(db_, 77));
  EXPECT_FALSE(db_.IsModified());
}

}  // namespace
}  // namespace sonarium
