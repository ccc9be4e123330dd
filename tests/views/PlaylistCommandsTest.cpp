/*
 * Checks PlaylistCommands, which adds playlist entries from the main pages, removes and reorders
 * them, and returns the row to select afterwards. It runs on PageTest's library, playlist,
 * controller and beeper, and TearDown empties the shared playlist after each test.
 */
#include "views/PlaylistCommands.h"

#include <gtest/gtest.h>

#include <vector>

#include "views/PageFixture.h"

namespace sonarium::test {
namespace {

class PlaylistCommandsTest : public PageTest {
 protected:
  void TearDown() override { playlist_.Clear(); }
  // Entries are read with 1-based indexes from 1 up to Count.
  std::vector<DTrec*> Entries() const {
    std::vector<DTrec*> out;
    for (uint32_t e = 1; e <= playlist_.Count(); ++e) out.push_back(playlist_.TrackAt(e));
    return out;
  }
  PlaylistCommands commands_{playlist_, db_, pages_, beeper_};
};

TEST_F(PlaylistCommandsTest, AddOnTheVolumesListAddsTheVolumeInContentsOrder) {
  pages_.SelectVolume(queen_);
  ASSERT_EQ(VolumeRow(queen_), 2u);  // ABBA, Queen, Various
  const uint32_t row = commands_.Add({MainPage::Volumes, 2, 3});
  // Adding from the Volumes page appends every track of the current volume, in contents order.
  EXPECT_EQ(Entries(), (std::vector<DTrec*>{mustapha_, bicycle_}));
  EXPECT_EQ(row, 3u);  // the selection moves down a row
  EXPECT_TRUE(beeper_.beeps.empty());
}

TEST_F(PlaylistCommandsTest, AddMovesTheSelectionDownUnlessOnTheLastRowAndBeepsWhenFull) {
  pages_.SelectTrack(waterloo_);
  // Row 2 of 4 moves the selection to 3; on the last row, 4, the selection stays.
  EXPECT_EQ(commands_.Add({MainPage::Tracks, 2, 4}), 3u);
  EXPECT_EQ(commands_.Add({MainPage::Tracks, 4, 4}), 4u);
  EXPECT_EQ(playlist_.Count(), 2u);

  std::vector<DTrec*> many(PlaylistDB::kCapacity - 2, waterloo_);
  playlist_.AppendTracks(many);
  ASSERT_EQ(playlist_.Count(), PlaylistDB::kCapacity);
  // A full playlist refuses the add, keeps the row and beeps once.
  EXPECT_EQ(commands_.Add({MainPage::Tracks, 2, 4}), 2u);
  EXPECT_EQ(beeper_.beeps.size(), 1u);
  pages_.SelectVolume(empty_);
  playlist_.Clear();
  EXPECT_EQ(commands_.Add({MainPage::Volumes, 1, 3}), 1u);  // a volume without tracks adds nothing
  EXPECT_EQ(beeper_.beeps.size(), 2u);
}

TEST_F(PlaylistCommandsTest, RemoveInThePlaylistSelectsTheSameRowAgain) {
  for (DTrec* t : {waterloo_, mustapha_, waterloo_, bicycle_}) playlist_.AppendTrack(t);
  pages_.SelectTrack(waterloo_);
  // The selected entry is the track's: that one goes, and row 3 now holds the bicycle.
  EXPECT_EQ(commands_.Remove({MainPage::Playlist, 3, 4}, 3), 3u);
  EXPECT_EQ(Entries(), (std::vector<DTrec*>{waterloo_, mustapha_, bicycle_}));
  // The track on the row that now holds the selection becomes current.
  EXPECT_EQ(pages_.CurrentTrack(), bicycle_);

  pages_.SelectTrack(queenSong_);
  EXPECT_EQ(commands_.Remove({MainPage::Playlist, 1, 3}, 1), 1u);
  EXPECT_EQ(beeper_.beeps.size(), 1u);  // not in the playlist
}

TEST_F(PlaylistCommandsTest, MovesAndTheSelectionThatFollows) {
  for (DTrec* t : {waterloo_, mustapha_, bicycle_, queenSong_}) playlist_.AppendTrack(t);
  EXPECT_EQ(commands_.MoveToBottom(2), 2u);  // row 2 now holds the bicycle, which becomes current
  EXPECT_EQ(Entries(), (std::vector<DTrec*>{waterloo_, bicycle_, queenSong_, mustapha_}));
  EXPECT_EQ(pages_.CurrentTrack(), bicycle_);

  EXPECT_EQ(commands_.MoveToTop(3), 4u);  // the entry that followed the moved one
  EXPECT_EQ(Entries(), (std::vector<DTrec*>{queenSong_, waterloo_, bicycle_, mustapha_}));
  EXPECT_EQ(pages_.CurrentTrack(), mustapha_);

  EXPECT_EQ(commands_.MoveUp(1), 1u);  // cannot move
  // MoveDown(1) swaps the first two, so Waterloo leads and Dancing Queen is second.
  EXPECT_EQ(commands_.MoveDown(1), 2u);
  // Dragging row 1 to row 4 returns row 4; dragging row 4 back to row 2 restores the order from
  // before MoveDown.
  EXPECT_EQ(commands_.Drag(1, 4), 4u);
  EXPECT_EQ(Entries(), (std::vector<DTrec*>{queenSong_, bicycle_, mustapha_, waterloo_}));
  EXPECT_EQ(commands_.Drag(4, 2), 2u);
  EXPECT_EQ(Entries(), (std::vector<DTrec*>{queenSong_, waterloo_, bicycle_, mustapha_}));
}

}  // namespace
}  // namespace sonarium::test
