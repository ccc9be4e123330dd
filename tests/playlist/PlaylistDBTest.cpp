/*
 * Checks PlaylistDB on the library built by PlaylistFixture. Entries are numbered from 1, and each
 * has a start time, a repeat number and the time since the same track last ended, derived from
 * track times and the gap. Every entry also raises the playlistCount of its track and of the
 * track's volume, which blocks deleting them until removal, Clear or destruction gives the counts
 * back. Other tests cover the 20000-entry capacity, the hint FindEntry and RemoveTrack take,
 * moves, width hints, the modified flag and the status line text.
 */
#include "playlist/PlaylistDB.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlaylistFixture.h"

namespace sonarium {
namespace {

using test::PlaylistFixture;
using test::TrackNumber;

class PlaylistDBTest : public PlaylistFixture {
 protected:
  // Reads entries 1 to Count through TrackAt, so a whole order can be compared at once.
  std::vector<DTrec*> Entries() const {
    std::vector<DTrec*> entries;
    for (uint32_t i = 1; i <= playlist_.Count(); ++i) entries.push_back(playlist_.TrackAt(i));
    return entries;
  }
};

// Traces the last row: times 10 and 20, gap 2, order 0,1,0,0. Starts are 0, 0+10+2 = 12, 12+20+2 =
// 34 and 34+10+2 = 46; the total 46+10 = 56 ends with the last track, with no gap after it. The
// repeat number counts earlier playings of the same track, and since is the start minus the end of
// its previous playing: 34 - 10 = 24 and 46 - 44 = 2. In the second row 60 - 99 would fall below
// zero, and the start comes out as 0.
TEST_F(PlaylistDBTest, TimingFollowsGapsAndRepeats) {
  struct Case {
    const char* name;
    std::vector<uint32_t> times;    // one track per time
    std::vector<int> order;         // entries, as indexes into times
    int32_t gap;
    std::vector<uint32_t> starts;
    std::vector<uint32_t> repeats;
    std::vector<int32_t> since;
    uint32_t total;
  } cases[] = {
      {"gap after every entry but the last", {100, 200}, {0, 1}, 5, {0, 105}, {0, 0}, {0, 0}, 305},
      {"a negative step adds nothing", {60, 60}, {0, 1}, -99, {0, 0}, {0, 0}, {0, 0}, 60},
      {"repeat after another track", {50, 100}, {0, 1, 0}, 0, {0, 50, 150}, {0, 0, 1}, {0, 0, 100}, 200},
      {"repeat right after itself", {50}, {0, 0}, 0, {0, 50}, {0, 1}, {0, 0}, 100},
      {"overlapping repeat", {100}, {0, 0}, -99, {0, 1}, {0, 1}, {0, -99}, 101},
      {"third playing counts two before", {10, 20}, {0, 1, 0, 0}, 2, {0, 12, 34, 46}, {0, 0, 1, 2},
       {0, 0, 24, 2}, 56},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clear keeps the gap, so each row sets its own after clearing.
    playlist_.Clear();
    std::vector<DTrec*> tracks;
    for (uint32_t time : c.times)
      tracks.push_back(AddTrack(
          live_,
          {.title = c.name + std::to_string(tracks.size()), .artist = "Timing", .time = time}));
    playlist_.SetGapTime(c.gap);
    for (int k : c.order) ASSERT_TRUE(playlist_.AppendTrack(tracks[k]));
    std::vector<uint32_t> starts, repeats;
    std::vector<int32_t> since;
    for (uint32_t i = 1; i <= playlist_.Count(); ++i) {
      starts.push_back(playlist_.StartTime(i));
      repeats.push_back(playlist_.RepeatNumber(i));
      since.push_back(playlist_.TimeSincePrevious(i));
      // IsRepeat must agree with a nonzero repeat number.
      EXPECT_EQ(playlist_.IsRepeat(i), playlist_.RepeatNumber(i) != 0);
    }
    EXPECT_EQ(starts, c.starts);
    EXPECT_EQ(repeats, c.repeats);
    EXPECT_EQ(since, c.since);
    EXPECT_EQ(playlist_.TotalTime(), c.total);
  }
}

TEST_F(PlaylistDBTest, OutOfRangeEntriesReadAsNothing) {
  playlist_.AppendTrack(queen_);
  playlist_.AppendTrack(queen_);
  // Entry 0, one past the count and values far beyond it all read as null or zero.
  for (uint32_t entry : {0u, 3u, 20001u, 0xFFFFFFFFu}) {
    EXPECT_EQ(playlist_.TrackAt(entry), nullptr);
    EXPECT_EQ(playlist_.StartTime(entry), 0u);
    EXPECT_EQ(playlist_.RepeatNumber(entry), 0u);
    EXPECT_EQ(playlist_.TimeSincePrevious(entry), 0);
  }
}

TEST_F(PlaylistDBTest, TheCapacityIsTwentyThousandEntries) {
  // A null track is refused and leaves the playlist unmodified.
  EXPECT_FALSE(playlist_.AppendTrack(nullptr));
  EXPECT_FALSE(playlist_.IsModified());
  const std::vector<DTrec*> almostFull(PlaylistDB::kCapacity - 1, queen_);
  // AppendTracks returns how many tracks it appended.
  ASSERT_EQ(playlist_.AppendTracks(almostFull), 19999u);
  ASSERT_TRUE(playlist_.AppendTrack(queen_));
  EXPECT_FALSE(playlist_.AppendTrack(waterloo_));
  EXPECT_EQ(playlist_.Count(), 20000u);
  EXPECT_EQ(playlist_.TrackAt(20000), queen_);
  // Each entry adds one to its track's count and to its volume's; the refused append left
  // waterloo_ at zero.
  EXPECT_EQ(queen_->playlistCount, 20000u);
  EXPECT_EQ(waterloo_->playlistCount, 0u);
  EXPECT_EQ(VolumeOf(queen_)->playlistCount, 20000u);
  // The fixture's track is 100 long with no gap, and the last of 20000 copies has 19999 earlier
  // playings.
  EXPECT_EQ(playlist_.TotalTime(), 20000u * 100);
  EXPECT_EQ(playlist_.RepeatNumber(20000), 19999u);
  // A bulk append stops at the capacity as well.
  playlist_.Clear();
  // Of 20005 tracks only the first 20000 fit.
  std::vector<DTrec*> many(20005, waterloo_);
  EXPECT_EQ(playlist_.AppendTracks(many), 20000u);
  EXPECT_EQ(waterloo_->playlistCount, 20000u);
}

// FindEntry returns the hint when that entry holds the track, otherwise the last entry holding it,
// and 0 for a track not listed or null. Here queen_ is at 1, 3 and 5, so hint 2, which holds
// waterloo_, falls to 5.
TEST_F(PlaylistDBTest, FindEntryTakesAMatchingHintElseTheLastEntry) {
  for (DTrec* t : {queen_, waterloo_, queen_, piafSong_, queen_}) playlist_.AppendTrack(t);
  struct Case {
    DTrec* track;
    uint32_t hint;
    uint32_t found;
  } cases[] = {
      {queen_, 3, 3},     {queen_, 1, 1},    {queen_, 2, 5},  // hint names another track
      {queen_, 0, 5},     {queen_, 99, 5},   {waterloo_, 4, 2},
      {intro_, 0, 0},     {nullptr, 1, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(playlist_.FindEntry(c.track, c.hint), c.found) << c.hint;
}

// RemoveTrack removes the entry FindEntry would pick and recomputes the timing; queen_ is at 1 and
// 3 and hint 2 holds waterloo_, so entry 3 goes.
TEST_F(PlaylistDBTest, RemovalTakesTheEntryFindEntryGives) {
  for (DTrec* t : {queen_, waterloo_, queen_, piafSong_}) playlist_.AppendTrack(t);
  ASSERT_TRUE(playlist_.RemoveTrack(queen_, 2));  // stale hint: the last Dancing Queen goes
  EXPECT_EQ(Entries(), (std::vector<DTrec*>{queen_, waterloo_, piafSong_}));
  // queen_ at 100 plus waterloo_ at 200 puts the third entry at 300.
  EXPECT_EQ(playlist_.StartTime(3), 300u);
  EXPECT_EQ(playlist_.RepeatNumber(1), 0u);
  ASSERT_TRUE(playlist_.RemoveTrack(queen_, 1));
  EXPECT_EQ(Entries(), (std::vector<DTrec*>{waterloo_, piafSong_}));
  EXPECT_EQ(playlist_.TotalTime(), 350u);

  playlist_.ClearModified();
  // Removing a track that is not listed fails and leaves the modified flag as it was.
  EXPECT_FALSE(playlist_.RemoveTrack(intro_, 1));
  EXPECT_FALSE(playlist_.IsModified());
  EXPECT_EQ(playlist_.Count(), 2u);

  EXPECT_TRUE(playlist_.RemoveTrack(waterloo_, 0));
  EXPECT_TRUE(playlist_.IsModified());
  EXPECT_TRUE(playlist_.RemoveTrack(piafSong_, 1));
  EXPECT_FALSE(playlist_.IsModified()) << "an emptied playlist needs no saving";
  EXPECT_EQ(playlist_.TotalTime(), 0u);
}

// A volume's count is the sum over its tracks' entries: two of queen_ and one of waterloo_ give 3.
// While a count is nonzero, DeleteTrack and DeleteVolume refuse.
TEST_F(PlaylistDBTest, LocksFollowEntriesThroughAppendRemoveModifyAndClear) {
  playlist_.AppendTrack(queen_);
  playlist_.AppendTrack(queen_);
  playlist_.AppendTrack(waterloo_);
  playlist_.AppendTrack(piafSong_);
  DVrec* abba = VolumeOf(queen_);
  EXPECT_EQ(queen_->playlistCount, 2u);
  EXPECT_EQ(abba->playlistCount, 3u);
  EXPECT_EQ(VolumeOf(piafSong_)->playlistCount, 1u);
  EXPECT_FALSE(library_.DeleteTrack(queen_, false));
  EXPECT_FALSE(library_.DeleteVolume(abba_, false));

  // Changing a listed track keeps its record, its entries and its locks; the new time counts
  // once the owner recalculates.
  sTrackRec changed;
  library_.ReadTrack(queen_, changed);
  changed.title = "Dancing Queen (single)";
  changed.time = 130;
  ASSERT_TRUE(library_.ModifyTrack(queen_, changed));
  EXPECT_EQ(queen_->playlistCount, 2u);
  EXPECT_EQ(abba->playlistCount, 3u);
  EXPECT_EQ(playlist_.TrackAt(1), queen_);
  // Start times change only on Recalculate: two entries at the new 130 put the third at 260.
  playlist_.Recalculate();
  EXPECT_EQ(playlist_.StartTime(3), 260u);
  EXPECT_EQ(playlist_.RepeatNumber(2), 1u);

  // Removing one entry gives back one count on the track and one on its volume.
  playlist_.RemoveTrack(queen_, 0);
  EXPECT_EQ(queen_->playlistCount, 1u);
  EXPECT_EQ(abba->playlistCount, 2u);

  // Clear gives back every count, after which the deletions succeed.
  playlist_.Clear();
  EXPECT_EQ(queen_->playlistCount, 0u);
  EXPECT_EQ(waterloo_->playlistCount, 0u);
  EXPECT_EQ(abba->playlistCount, 0u);
  EXPECT_EQ(VolumeOf(piafSong_)->playlistCount, 0u);
  EXPECT_TRUE(library_.DeleteTrack(queen_, false));
  EXPECT_TRUE(library_.DeleteVolume(piaf_, false));
}

// Destroying a second playlist gives back its counts too, so the volume can then be deleted.
TEST_F(PlaylistDBTest, ThePlaylistReleasesItsLocksWhenItGoes) {
  {
    PlaylistDB other(library_);
    other.AppendTrack(intro_);
    EXPECT_EQ(intro_->playlistCount, 1u);
  }
  EXPECT_EQ(intro_->playlistCount, 0u);
  EXPECT_EQ(VolumeOf(intro_)->playlistCount, 0u);
  EXPECT_TRUE(library_.DeleteVolume(live_, false));
}

// IndexWidth and TrackNumberWidth grow as entries are appended, from 6 to 8 once a track number
// has a decimal part, but never shrink on removal; only Clear resets them. Clear keeps the gap and
// leaves the playlist unmodified.
TEST_F(PlaylistDBTest, ClearKeepsTheGapAndDropsTheWidthHints) {
  DTrec* suffixed = AddTrack(piaf_, {.title = "Padam", .artist = "Édith Piaf", .time = 120});
  sTrackRec r;
  library_.ReadTrack(suffixed, r);
  // Track 12 with suffix B gives a suffixed track number for the width hint.
  r.index = TrackNumber(12) | kTrackSuffixB;
  library_.ModifyTrack(suffixed, r);

  playlist_.SetGapTime(-7);
  playlist_.AppendTrack(piafSong_);  // LP0005, number 1
  EXPECT_EQ(playlist_.IndexWidth(), 6u);
  EXPECT_EQ(playlist_.TrackNumberWidth().plain, 1u);
  playlist_.AppendTrack(queen_);  // CD0012.3 has a decimal part
  playlist_.AppendTrack(suffixed);
  EXPECT_EQ(playlist_.IndexWidth(), 8u);
  const TrackIndexWidths wide = playlist_.TrackNumberWidth();
  EXPECT_EQ(wide.suffixed, 3u);
  playlist_.RemoveTrack(queen_, 0);
  playlist_.RemoveTrack(suffixed, 0);
  EXPECT_EQ(playlist_.IndexWidth(), 8u) << "removal never narrows the hints";
  EXPECT_EQ(playlist_.TrackNumberWidth().suffixed, wide.suffixed);

  playlist_.Clear();
  EXPECT_EQ(playlist_.GapTime(), -7);
  EXPECT_EQ(playlist_.IndexWidth(), 0u);
  EXPECT_EQ(playlist_.TrackNumberWidth().plain, 0u);
  EXPECT_EQ(playlist_.TrackNumberWidth().suffixed, 0u);
  EXPECT_EQ(playlist_.Count(), 0u);
  EXPECT_EQ(playlist_.TotalTime(), 0u);
  EXPECT_FALSE(playlist_.IsModified());
}

TEST_F(PlaylistDBTest, MovesReorderAndReportTheNewNumber) {
  DTrec* a = queen_;
  DTrec* b = waterloo_;
  DTrec* c = piafSong_;
  DTrec* d = intro_;
  struct Case {
    const char* name;
    // A pointer to a move member function, so one loop runs all four moves.
    uint32_t (PlaylistDB::*move)(uint32_t);
    uint32_t entry;
    uint32_t result;
    std::vector<DTrec*> order;
  } cases[] = {
      {"up", &PlaylistDB::MoveUp, 3, 2, {a, c, b, d}},
      {"down", &PlaylistDB::MoveDown, 2, 3, {a, c, b, d}},
      {"to top", &PlaylistDB::MoveToTop, 3, 1, {c, a, b, d}},
      {"to bottom", &PlaylistDB::MoveToBottom, 2, 4, {a, c, d, b}},
      {"first cannot go up", &PlaylistDB::MoveUp, 1, 1, {a, b, c, d}},
      {"first cannot go to top", &PlaylistDB::MoveToTop, 1, 1, {a, b, c, d}},
      {"last cannot go down", &PlaylistDB::MoveDown, 4, 4, {a, b, c, d}},
      {"last cannot go to bottom", &PlaylistDB::MoveToBottom, 4, 4, {a, b, c, d}},
      {"beyond the count", &PlaylistDB::MoveUp, 5, 5, {a, b, c, d}},
      {"entry 0", &PlaylistDB::MoveDown, 0, 0, {a, b, c, d}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    playlist_.Clear();
    for (DTrec* t : {a, b, c, d}) playlist_.AppendTrack(t);
    playlist_.ClearModified();
    // Each move returns the entry's new number; when the entry cannot move, including 0 or past
    // the count, it returns the number given and changes nothing.
    EXPECT_EQ((playlist_.*k.move)(k.entry), k.result);
    EXPECT_EQ(Entries(), k.order);
    const bool moved = k.order != std::vector<DTrec*>{a, b, c, d};
    // The modified flag is set only when the order actually changed.
    EXPECT_EQ(playlist_.IsModified(), moved);
    // Start times follow the new order.
    EXPECT_EQ(playlist_.StartTime(2), playlist_.TrackAt(1)->time);
  }
}

// MarkModifiedIfNotEmpty does nothing on an empty playlist, and changing the gap alone never marks
// it.
TEST_F(PlaylistDBTest, HeadingEditsMarkOnlyANonEmptyPlaylist) {
  playlist_.MarkModifiedIfNotEmpty();
  EXPECT_FALSE(playlist_.IsModified());
  playlist_.AppendTrack(queen_);
  playlist_.ClearModified();
  playlist_.SetGapTime(3);
  EXPECT_FALSE(playlist_.IsModified()) << "the gap is not saved with the playlist";
  playlist_.MarkModifiedIfNotEmpty();
  EXPECT_TRUE(playlist_.IsModified());
}

// Nominal is in minutes, and a total of 0 gives empty text. With a nominal length the text shows
// time left or OVERTIME: 60 minutes is 3600 s, so 3723 is over by 123 s, 2:03, and 3000 leaves 600
// s, 10:00; at exactly 3600 the minutes field is blank, giving :00. With nominal 0 it shows the
// total, with hours only when there are any. The last row is 35999940 - 20 = 35999920 s, which is
// 9999 h 58 min 40 s.
TEST(PlaylistStatusTextTest, ShowsRemainingOvertimeOrTotal) {
  struct Case {
    uint32_t total, nominal;
    const char* text;
  } cases[] = {
      {0, 60, ""},
      {3723, 60, "Playlist OVERTIME = 2:03"},
      {3000, 60, "Playlist remaining = 10:00"},
      {3600, 60, "Playlist remaining = :00"},
      {3723, 0, "Playlist total = 1:02:03"},
      {245, 0, "Playlist total = 4:05"},
      {20, 599999, "Playlist remaining = 9999:58:40"},
  };
  for (const auto& c : cases) EXPECT_EQ(PlaylistStatusText(c.total, c.nominal), c.text) << c.total;
}

}  // namespace
}  // namespace sonarium
