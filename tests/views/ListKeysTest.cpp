#include "views/ListKeys.h"

#include <gtest/gtest.h>

#include "views/PageFixture.h"
#include "views/SortCommands.h"

namespace sonarium::test {
namespace {

TEST(ListKeysTest, CommandKeysOfEachPage) {
  using K = ListKey;
  const struct {
    MainPage page;
    const char* key;
    bool searchIdle;
    ListKey expected;
  } cases[] = {
      {MainPage::Tracks, "+", true, K::AddToPlaylist},
      {MainPage::Tracks, "-", true, K::RemoveFromPlaylist},
      {MainPage::Tracks, ".", true, K::Play},
      {MainPage::Tracks, " ", true, K::ShowContents},
      {MainPage::Tracks, " ", false, K::Search},  // part of a search text typed within a second
      {MainPage::Tracks, "-", false, K::Search},
      {MainPage::Tracks, "b", true, K::Search},
      {MainPage::Tracks, "\x01", true, K::None},
      {MainPage::Volumes, "-", true, K::ShowContents},
      {MainPage::Volumes, " ", true, K::UpdateDetails},
      {MainPage::Volumes, "\xC3\xA9", true, K::Search},
      {MainPage::VolumeContents, "+", false, K::AddToPlaylist},
      {MainPage::VolumeContents, " ", false, K::UpdateDetails},
      {MainPage::VolumeContents, "x", true, K::Beep},
      {MainPage::Playlist, "/", true, K::MoveToTop},
      {MainPage::Playlist, "*", true, K::MoveToBottom},
      {MainPage::Playlist, "7", true, K::GapDigit},
      {MainPage::Playlist, "-", true, K::RemoveFromPlaylist},
      {MainPage::Playlist, "q", true, K::Beep},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ClassifyListKey(c.page, c.key, c.searchIdle), c.expected)
        << static_cast<int>(c.page) << " '" << c.key << "'";
}

class TypeAheadTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    AddTrackTo(queen_, {.title = "bend the rules", .artist = "Queen", .index = Number(3)});
    AddTrackTo(queen_, {.title = "Best Friend", .artist = "Queen", .index = Number(4)});
    ShowEverything();
  }
  // Sorts the Tracks page by the column with the heading, as a header click does.
  void SortBy(int columnId) {
    HeaderClick(db_, columns_, ListPage::Tracks, columns_.Page(ListPage::Tracks).PositionOf(columnId));
  }
  std::string TitleAt(uint32_t row) const { return row == 0 ? std::string() : Title(db_.GetTrack(row, 1)); }

  TypeAhead search_{clock_};
};

TEST_F(TypeAheadTest, TypingQuicklyExtendsTheSearchTextAPauseStartsAnew) {
  SortBy(kColTrackTitle);
  uint32_t row = search_.Search(db_, MainPage::Tracks, "b", beeper_);
  EXPECT_EQ(TitleAt(row), "bend the rules");
  clock_.Advance(300);
  row = search_.Search(db_, MainPage::Tracks, "e", beeper_);
  EXPECT_EQ(search_.Text(), "be");
  EXPECT_EQ(TitleAt(row), "bend the rules");
  clock_.Advance(300);
  row = search_.Search(db_, MainPage::Tracks, "s", beeper_);
  EXPECT_EQ(TitleAt(row), "Best Friend");  // any letter case

  clock_.Advance(1001);
  EXPECT_TRUE(search_.Idle());
  row = search_.Search(db_, MainPage::Tracks, "w", beeper_);
  EXPECT_EQ(search_.Text(), "w");
  EXPECT_EQ(TitleAt(row), "Waterloo");
  EXPECT_TRUE(beeper_.beeps.empty());
}

TEST_F(TypeAheadTest, NothingBeginningWithTheTextBeepsAndForgetsIt) {
  SortBy(kColTrackTitle);
  EXPECT_EQ(search_.Search(db_, MainPage::Tracks, "z", beeper_), 0u);
  EXPECT_EQ(beeper_.beeps.size(), 1u);
  EXPECT_EQ(search_.Text(), "");
}

TEST_F(TypeAheadTest, TheSearchedFieldFollowsTheSortHistory) {
  // The built-in history ranks the artist first: 'q' finds Queen's first row.
  uint32_t row = search_.Search(db_, MainPage::Tracks, "q", beeper_);
  ASSERT_NE(row, 0u);
  EXPECT_EQ(db_.Artists().TextOf(db_.GetTrack(row, 1)->artist), "Queen");
  clock_.Advance(2000);
  SortBy(kColTrackTitle);
  row = search_.Search(db_, MainPage::Tracks, "q", beeper_);
  EXPECT_EQ(row, 0u);  // no title begins with Q
}

TEST_F(TypeAheadTest, ASortOnAnotherFieldSelectsWhereTheScanCrossesTheRange) {
  // Sorted by time, then title: the titles are searched, but the rows are in time order
  // (the two new tracks without a time, Waterloo, Mustapha, Bicycle Race, Dancing Queen).
  SortBy(kColTrackTitle);
  SortBy(kColTime);
  EXPECT_EQ(TitleAt(search_.Search(db_, MainPage::Tracks, "b", beeper_)), "bend the rules");
  clock_.Advance(2000);
  // No row before Waterloo lies inside the "d" range, and Waterloo lies beyond it.
  EXPECT_EQ(TitleAt(search_.Search(db_, MainPage::Tracks, "d", beeper_)), "Waterloo");
  EXPECT_TRUE(beeper_.beeps.empty());
}

}  // namespace
}  // namespace sonarium::test
