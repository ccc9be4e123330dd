/*
 * Tests how library lists are sorted. A SortState keeps, for tracks and for volumes, a history of
 * keys padded with None, a primary key and a direction. Header clicks, SortAcross,
 * SetTrackKeyOrder, SetVolumeKeyOrder and the sorting menu rewrite that history, and TrackOrder
 * and VolumeOrder order records by its keys in turn. Captions name the first key that still tells
 * rows apart after filtering. A second fixture fills random records full of ties and checks that
 * both orders are strict weak orderings and that sorting follows them.
 */
#include "views/LibrarySort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "views/SortCommands.h"
#include "ViewsFixture.h"

namespace sonarium {
namespace {

using Titles = std::vector<std::string>;

using Keys = std::vector<SortKey>;

// The history is a fixed array padded with None; only the keys before the first None count.
Keys History(const SortState::History& keys) {
  return Keys(keys.begin(), std::find(keys.begin(), keys.end(), SortKey::None));
}

class LibrarySortTest : public test::ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    // Locations 10 and 20 under the CD prefix show as CD0001 and CD0002 in the location column.
    abbey_ = AddVolume({.artist = "Beatles", .title = "Abbey Road", .prefix = "CD", .location = 10,
                        .category = "Rock"});
    // Track indexes hold the track number times four: 2 * 4 shows as track 2 and 10 * 4 as track
    // 10.
    AddTrack({.title = "Something", .index = 2 * 4, .time = 182, .year = 1969});
    AddTrack({.title = "Oh! Darling", .index = 10 * 4, .time = 207, .year = 1969});
    AddTrack({.title = "Come Together", .index = 1 * 4, .time = 259, .year = 1969});
    AddVolume({.artist = "Beatles", .title = "Let It Be", .prefix = "CD", .location = 20});
    AddTrack({.title = "Get Back", .index = 1 * 4, .time = 187, .year = 1970});
    // Gold has no location, so its tracks show empty location cells.
    AddVolume({.artist = "ABBA", .title = "Gold", .format = "Vinyl LP"});
    AddTrack({.title = "Waterloo", .index = 1 * 4, .time = 168, .category = "Pop", .year = 1974});
    AddTrack({.title = "Dancing Queen", .index = 2 * 4, .time = 231, .category = "Pop", .year = 1976});
    ShowEverything();
  }
  SortState& State() { return db_.Sort(); }
  // Clicks the column wherever its heading now sits. A missing heading, or a click that
  // HeaderClick rejects, fails the test.
  void Click(const char* heading, ListPage page = ListPage::Tracks) {
    const GridColumns& g = columns_.Page(page);
    for (int p = 0; p < g.count; ++p) {
      if (columns_.table[g.IdAt(p)].heading == std::string(heading)) {
        ASSERT_TRUE(HeaderClick(db_, columns_, page, p)) << heading;
        return;
      }
    }
    FAIL() << heading;
  }
  uint32_t abbey_ = 0;
};

TEST_F(LibrarySortTest, TheInitialHistoryOrdersByArtistThenTheOtherFields) {
  // Under the initial history ABBA sorts before the Beatles, and tracks of one artist fall to
  // later keys, which here leave titles in alphabetical order.
  EXPECT_EQ(TrackRows(), (Titles{"Dancing Queen", "Waterloo", "Come Together", "Get Back",
                                 "Oh! Darling", "Something"}));
  EXPECT_EQ(SortCaption(db_, ListPage::Tracks), "Tracks Sorted by Artist");
  EXPECT_EQ(VolumeRows(), (Titles{"Gold", "Abbey Road", "Let It Be"}));
}

TEST_F(LibrarySortTest, SortAcrossFollowsTheColumnsFromLeftToRight) {
  using enum SortKey;
  // The history follows the columns left to right: 24 track keys and 10 volume keys. The caption
  // still names the artist because that column comes first.
  SortAcross(db_, columns_, ListPage::Tracks);
  EXPECT_EQ(History(State().trackKeys),
            (Keys{Artist, TrackTitle, Time, Year, VolumeIndex, Category, Composer, Bpm,
                  TrackSubtitle, TrackNotes, TrackNumber, Intro, GroupTime, VolumeTitle,
                  VolumeArtist, VolumeNotes, MediaFormat, VolumeCategory, VolumeTime, VolumeYear,
                  DiscId, MediaId, Folder, FileName}));
  EXPECT_EQ(State().primaryTrackKey, Artist);
  EXPECT_EQ(SortCaption(db_, ListPage::Tracks), "Tracks Sorted by Artist");
  SortAcross(db_, columns_, ListPage::Volumes);
  EXPECT_EQ(History(State().volumeKeys),
            (Keys{VolumeArtist, VolumeTitle, VolumeCategory, VolumeYear, VolumeIndex, VolumeTime,
                  MediaFormat, VolumeNotes, DiscId, MediaId}));
  EXPECT_EQ(SortCaption(db_, ListPage::Volumes), "Volumes Sorted by Artist");
}

TEST_F(LibrarySortTest, HeaderClicksMakeHistoriesAndToggleTheDirection) {
  // Year, then Artist, puts artist first and year second. Waterloo (1974) comes before Dancing
  // Queen (1976), and the three 1969 Beatles tracks, tied on year, come before Get Back from 1970.
  Click("Year");
  Click("Artist");
  EXPECT_EQ(TrackRows(), (Titles{"Waterloo", "Dancing Queen", "Come Together", "Oh! Darling",
                                 "Something", "Get Back"}));
  EXPECT_EQ(History(State().trackKeys)[1], SortKey::Year);

  Click("Track Title");
  const Titles ascending = TrackRows();
  Click("Track Title");  // again: descending, every tie-break reversed too
  EXPECT_TRUE(State().tracksDescending);
  Titles reversed = ascending;
  std::reverse(reversed.begin(), reversed.end());
  EXPECT_EQ(TrackRows(), reversed);
  EXPECT_EQ(SortCaption(db_, ListPage::Tracks), "Tracks Sorted by Track Title");
  Click("Year");  // a new key sorts ascending
  EXPECT_FALSE(State().tracksDescending);
}

TEST_F(LibrarySortTest, LocationOrdersByFormatIndexAndTrackNumber) {
  // Location orders by volume index, then by track number as a number, so track 10 follows track
  // 2. Gold's tracks, having no location, come last.
  Click("Location");
  ListContext context{db_, columns_};
  SyncRowCount(context, ListPage::Tracks);
  std::vector<std::string> locations;
  for (int row = 1; row <= 6; ++row)
    locations.push_back(CellText(context, ListPage::Tracks, row, -1 - kColLocation));
  EXPECT_EQ(locations, (std::vector<std::string>{"CD0001-1", "CD0001-2", "CD0001-10", "CD0002-1", "", ""}));
}

TEST_F(LibrarySortTest, CaptionsSkipKeysOfFieldsFilteredToOneValue) {
  // Filtered to one artist, the artist key no longer separates rows, so the caption names the next
  // key in the history, Composer.
  Filter(FilterField::TrackArtist, "Beatles");
  EXPECT_EQ(SortCaption(db_, ListPage::Tracks), "Tracks Sorted by Composer");
  ShowEverything();
  Click("Track Title");
  // A category or format filtered to one value prefixes the caption; the format does so on the
  // Volumes page too.
  Filter(FilterField::TrackCategory, "Rock");
  EXPECT_EQ(SortCaption(db_, ListPage::Tracks), "Rock Tracks Sorted by Track Title");
  ShowEverything();
  Filter(FilterField::TrackFormat, "Vinyl LP");
  EXPECT_EQ(SortCaption(db_, ListPage::Tracks), "Vinyl LP Tracks Sorted by Track Title");
  EXPECT_EQ(SortCaption(db_, ListPage::Volumes), "Vinyl LP Volumes Sorted by Artist");
  // The Volumes page's artist field uses its own set: it does not make a key uninformative.
  ShowEverything();
  Filter(FilterField::VolumeArtist, "ABBA");
  EXPECT_EQ(EffectiveVolumeKey(db_, kFiltered), SortKey::VolumeArtist);
  EXPECT_EQ(EffectiveVolumeKey(db_, kWholeLibrary), SortKey::VolumeArtist);
}

TEST_F(LibrarySortTest, ContentsCaptionsInOneOrTwoLines) {
  // The one-line caption joins artist and title with a colon and two spaces and adds the location
  // in parentheses. Gold, the first volume row, has no location and gets none.
  const ContentsCaption caption = VolumeContentsCaption(db_, *db_.VolumeById(abbey_));
  EXPECT_EQ(caption.oneLine, "Beatles:  Abbey Road (CD0001)");
  EXPECT_EQ(caption.artistLine, "Beatles");
  EXPECT_EQ(caption.titleLine, "Abbey Road (CD0001)");
  EXPECT_EQ(VolumeContentsCaption(db_, *db_.VolumeAt(1, 1)).oneLine, "ABBA:  Gold");
}

TEST_F(LibrarySortTest, KeyOrdersRanksAndTheSortingMenu) {
  // Ranks come from the initial histories. A key absent from the page's history, such as the track
  // Artist key on the Volumes page, gets kKeyNotRanked.
  EXPECT_EQ(TrackKeyRank(db_, SortKey::Year), 7u);
  EXPECT_EQ(TrackKeyRank(db_, SortKey::None), kKeyNotRanked);
  EXPECT_EQ(VolumeKeyRank(db_, SortKey::VolumeIndex), 3u);
  EXPECT_EQ(VolumeKeyRank(db_, SortKey::Artist), kKeyNotRanked);

  State().tracksDescending = true;
  const SortKey front[] = {SortKey::Artist, SortKey::Composer};
  SetTrackKeyOrder(db_, front, false);  // already the front: nothing happens
  EXPECT_TRUE(State().tracksDescending);
  const SortKey keys[] = {SortKey::Year, SortKey::Artist};
  SetTrackKeyOrder(db_, keys, false);  // arranged as in the history: artist, then year
  EXPECT_EQ(History(State().trackKeys)[0], SortKey::Artist);
  EXPECT_EQ(History(State().trackKeys)[1], SortKey::Year);
  // With the last argument true, the first given key becomes primary and the direction resets to
  // ascending.
  SetTrackKeyOrder(db_, keys, true);
  EXPECT_EQ(State().primaryTrackKey, SortKey::Year);
  EXPECT_FALSE(State().tracksDescending);
  EXPECT_EQ(TrackRows().front(), "Come Together");  // 1969 first
  // A number that names no key is not in the history and is left out.
  const SortKey volumeKeys[] = {SortKey::VolumeYear, static_cast<SortKey>(99)};
  // Sorted by volume year: Abbey Road 1969, Let It Be 1970, then Gold.
  SetVolumeKeyOrder(db_, volumeKeys, true);
  EXPECT_EQ(State().primaryVolumeKey, SortKey::VolumeYear);
  EXPECT_EQ(VolumeRows(), (Titles{"Abbey Road", "Let It Be", "Gold"}));

  const std::vector<SortMenuItem> items = SortingMenuItems(columns_, ListPage::Tracks);
  // Location and Index both carry VolumeIndex, so after choosing Index the checked item is the
  // first one with that key, item 4.
  ASSERT_EQ(items.size(), 25u);
  EXPECT_EQ(items[4].caption, "Location");
  EXPECT_EQ(items[10].caption, "Index");
  ChooseSortKey(db_, ListPage::Tracks, items[10].key);
  EXPECT_EQ(CheckedSortItem(items, db_, ListPage::Tracks), 4);  // the first with VolumeIndex
  const std::vector<SortMenuItem> volumeItems = SortingMenuItems(columns_, ListPage::Volumes);
  EXPECT_EQ(volumeItems[0].key, SortKey::VolumeArtist);
  // Vol Yr is checked because VolumeYear was made the primary volume key above.
  EXPECT_EQ(CheckedSortItem(volumeItems, db_, ListPage::Volumes), 3);  // Vol Yr
  // HeaderClick reports false on the VolumeContents page.
  EXPECT_FALSE(HeaderClick(db_, columns_, ListPage::VolumeContents, 0));
}

TEST_F(LibrarySortTest, AKeyOutsideTheHistoryKeepsLibraryOrder) {
  // None is outside the history: the history keeps its 24 keys, and the sorted view keeps the
  // filtered view's order.
  SortTracks(db_, SortKey::None, {.rebuild = true});
  EXPECT_EQ(History(State().trackKeys).size(), 24u);
  EXPECT_EQ(db_.View(kSortedTracks).tracks, db_.View(kFiltered).tracks);
}

TEST_F(LibrarySortTest, ATrackWithoutItsVolumeSortsByItsNumberUnderLocation) {
  const SortKey location[] = {SortKey::VolumeIndex};
  // Only location is made primary. The two records below point at a volume id that no volume has.
  SetTrackKeyOrder(db_, location, true);
  DTrec lost5, lost2;
  lost5.volumeId = lost2.volumeId = 40004;
  lost5.index = 5 * 4;
  lost2.index = 2 * 4;
  const TrackOrder order(db_);
  // Without a volume they compare by track number, 2 before 5, equal to themselves, and before
  // every placed track.
  EXPECT_LT(order.Compare(&lost2, &lost5), 0);
  EXPECT_GT(order.Compare(&lost5, &lost2), 0);
  EXPECT_EQ(order.Compare(&lost5, &lost5), 0);
  EXPECT_LT(order.Compare(&lost5, db_.GetTrack(1, 1)), 0);  // before every placed track
}

// Random records with few distinct values (many ties and equal records), some without a volume.
class SortLawsTest : public test::ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    // Fixed seeds make every run build the same records and triples.
    std::mt19937 rng(20240611);
    auto pick = [&](std::initializer_list<const char*> values) {
      return std::string(*(values.begin() + rng() % values.size()));
    };
    for (int v = 0; v < 16; ++v) {
      // Each field draws from two or three values so that ties are common: locations are 0, 10 or
      // 20, and media ids are 0 or 1.
      AddVolume({.artist = pick({"ABBA", "Beatles", "Cream"}),
                                         .title = pick({"Gold", "Live", "Best"}),
                                         .format = pick({"Compact Disc", "Vinyl LP"}),
                                         .prefix = "CD",
                                         .location = static_cast<uint32_t>(rng() % 3 * 10),
                                         .category = pick({"", "Rock", "Pop"}),
                                         .discId = static_cast<uint32_t>(rng() % 2 * 0xF0000000u),
                                         .mediaId = static_cast<uint32_t>(rng() % 2)});
      // Each volume gets zero to eight tracks. Indexes are 0 to 2 times four, plus 0 or 3, giving
      // 0, 3, 4, 7, 8 or 11.
      for (int t = static_cast<int>(rng() % 9); t > 0; --t) {
        AddTrack({.title = pick({"A", "B", "C"}), .artist = pick({"ABBA", "Cream"}),
                  .index = static_cast<uint32_t>(rng() % 3 * 4 + rng() % 2 * 3),
                  .time = static_cast<uint32_t>(rng() % 3 * 100), .category = pick({"Rock", "Pop"}),
                  .year = static_cast<uint32_t>(1970 + rng() % 2), .bpm = static_cast<uint32_t>(rng() % 2 * 90),
                  .leadIn = static_cast<uint32_t>(rng() % 2), .composer = pick({"", "Bach"}),
                  .subtitle = pick({"", "Live"}), .notes = pick({"", "n"})});
      }
    }
    ShowEverything();
    tracks_ = db_.View(1).tracks;
    // Tracks whose volume is gone, sharing the texts of placed ones.
    for (int i = 0; i < 10; ++i) {
      // Each lost track copies a listed one, then gets a volume id with no volume, no next track
      // and no subtitle, so its other texts tie with placed tracks.
      lost_.push_back(*tracks_[rng() % tracks_.size()]);
      lost_.back().volumeId = 40004;
      lost_.back().nextInVolume = nullptr;
      lost_.back().subtitle = {};
    }
    // lost_ is fully built before pointers to it are taken, so no later push_back can move the
    // records they refer to.
    for (DTrec& t : lost_) tracks_.push_back(&t);
    // rng_ drives the random triples in CheckLaws.
    rng_.seed(7);
  }

  // Irreflexive, antisymmetric and transitive, equality transitive too, on every pair and on
  // random triples; and the sort puts the records in that order.
  template <typename Record, typename Order>
  void CheckLaws(std::vector<Record*> records, const Order& order) {
    const size_t n = records.size();
    // All n*n comparisons are done once, so the triple checks read from a table.
    std::vector<int> cmp(n * n);
    for (size_t i = 0; i < n; ++i)
      for (size_t j = 0; j < n; ++j) cmp[i * n + j] = order.Compare(records[i], records[j]);
    // sign maps any comparison result to -1, 0 or 1.
    auto sign = [](int x) { return (x > 0) - (x < 0); };
    for (size_t i = 0; i < n; ++i) {
      // A record equals itself, and swapping a pair flips the sign.
      ASSERT_EQ(cmp[i * n + i], 0);
      for (size_t j = 0; j < n; ++j) ASSERT_EQ(sign(cmp[i * n + j]), -sign(cmp[j * n + i]));
    }
    // Random triples check that "not after" chains, that equality chains, and that "before"
    // followed by "not after" stays "before".
    for (int k = 0; k < 200000; ++k) {
      const size_t a = rng_() % n, b = rng_() % n, c = rng_() % n;
      const int ab = sign(cmp[a * n + b]), bc = sign(cmp[b * n + c]), ac = sign(cmp[a * n + c]);
      if (ab <= 0 && bc <= 0) {
        ASSERT_LE(ac, 0) << a << " " << b << " " << c;
      }
      if (ab == 0 && bc == 0) {
        ASSERT_EQ(ac, 0);
      }
      if (ab < 0 && bc <= 0) {
        ASSERT_LT(ac, 0);
      }
    }
    // After sorting, every adjacent pair must be in order.
    order.Sort(records);
    for (size_t i = 1; i < n; ++i) ASSERT_LE(order.Compare(records[i - 1], records[i]), 0) << i;
  }

  std::vector<DTrec*> tracks_;
  std::vector<DTrec> lost_;
  std::mt19937 rng_;
};

TEST_F(SortLawsTest, TrackOrderIsAStrictWeakOrderingInBothDirections) {
  // More than 40 records, counting the ten lost ones.
  ASSERT_GT(tracks_.size(), 40u);
  using enum SortKey;
  for (SortKey first : {Artist, VolumeIndex, DiscId, GroupTime, VolumeCategory, TrackNumber,
                        VolumeTime}) {
    for (bool descending : {false, true}) {
      // SortTracks makes the key primary; the direction is set afterwards, and TrackOrder is built
      // once both are set.
      SortTracks(db_, first, {});
      db_.Sort().tracksDescending = descending;
      SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(first)
                                      << (descending ? " descending" : ""));
      CheckLaws(tracks_, TrackOrder(db_));
    }
  }
}

TEST_F(SortLawsTest, VolumeOrderIsAStrictWeakOrderingInBothDirections) {
  // Volumes come from view 1; lost tracks play no part here.
  std::vector<DVrec*> volumes = db_.View(1).volumes;
  using enum SortKey;
  for (SortKey first : {VolumeArtist, VolumeIndex, VolumeCategory, VolumeTime, DiscId}) {
    for (bool descending : {false, true}) {
      SortVolumes(db_, first, {});
      db_.Sort().volumesDescending = descending;
      SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(first)
                                      << (descending ? " descending" : ""));
      CheckLaws(volumes, VolumeOrder(db_));
    }
  }
}

}  // namespace
}  // namespace sonarium
