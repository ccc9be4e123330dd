/*
 * Checks PageController against PageTest's small library. It covers which row a refresh lands on
 * and which track and volume become current, and how a deleted current track is dropped even when
 * its memory is reused. It also covers stepping between volumes, status-bar texts, the answers to
 * clicks into empty lists and double-clicks on contents rows. Each test starts with every filter
 * cleared, and tests that append to the shared playlist clear it before returning.
 */
#include "views/PageController.h"

#include <gtest/gtest.h>

#include "views/PageFixture.h"
#include "library/LibraryDB.h"
#include "views/LibrarySort.h"

namespace sonarium::test {
namespace {

using PageControllerTest = PageTest;

TEST_F(PageControllerTest, TracksRefreshTakesRowOneWhenTheCurrentTrackIsNotListed) {
  // With no track chosen, a refresh asked for row 0 lands on row 1 and makes that row's track and
  // its volume current.
  EXPECT_EQ(pages_.Refresh(MainPage::Tracks, 0), 1u);
  EXPECT_EQ(pages_.CurrentTrack(), db_.GetTrack(1, 1));
  EXPECT_EQ(pages_.CurrentVolume(), db_.GetTrack(1, 1)->volumeId);

  pages_.SelectTrack(bicycle_);
  // A current track that is listed wins over the requested row: the refresh returns the track's
  // own row.
  EXPECT_EQ(pages_.Refresh(MainPage::Tracks, 0), TrackRow(bicycle_));
  Filter(FilterField::TrackTitle, "Waterloo");
  // The filter leaves Waterloo alone and hides the current Bicycle Race, so row 1 is taken rather
  // than the requested row 3, and its volume, ABBA, follows.
  EXPECT_EQ(pages_.Refresh(MainPage::Tracks, 3), 1u);
  EXPECT_EQ(pages_.CurrentTrack(), waterloo_);
  EXPECT_EQ(pages_.CurrentVolume(), abba_);
}

TEST_F(PageControllerTest, ACurrentTrackDeletedElsewhereIsNeverReadAndRowOneTakesOver) {
  pages_.SelectTrack(bicycle_);
  ASSERT_TRUE(db_.DeleteTrack(bicycle_, false));  // its memory goes back to the library
  // Once the record is deleted, the controller reports no current track instead of handing back
  // the returned memory.
  EXPECT_EQ(pages_.CurrentTrack(), nullptr);
  EXPECT_EQ(pages_.Refresh(MainPage::Tracks, 1), 1u);
  EXPECT_EQ(pages_.CurrentTrack(), db_.GetTrack(1, 1));
  // On the contents page the volume stays: its first track takes over.
  pages_.SelectTrack(mustapha_);
  // Queen has now lost both tracks: Bicycle Race above and Mustapha here.
  ASSERT_TRUE(db_.DeleteTrack(mustapha_, false));
  pages_.SelectVolume(queen_);
  EXPECT_EQ(pages_.Refresh(MainPage::VolumeContents, 1), 0u);  // Queen has no tracks left
}

TEST_F(PageControllerTest, ANewTrackInTheDeletedCurrentTracksMemoryDoesNotBecomeCurrent) {
  pages_.SelectTrack(bicycle_);
  // The address is kept so the next assertion can show that the new track lands in the same
  // memory.
  DTrec* const deleted = bicycle_;
  ASSERT_TRUE(db_.DeleteTrack(bicycle_, false));
  DTrec* const successor = AddTrackTo(abba_, {.title = "Fernando", .index = Number(3)}, "ABBA");
  ASSERT_EQ(successor, deleted);  // the library reused the memory: only the identity differs
  // The controller tells the new record apart from the deleted current one although the addresses
  // match, so it is not current.
  EXPECT_FALSE(pages_.IsCurrentTrack(successor));
  EXPECT_EQ(pages_.CurrentTrack(), nullptr);
  ShowEverything();
  // If the successor sat on row 1, the next check could not show that the requested row is passed
  // over.
  ASSERT_NE(TrackRow(successor), 1u);
  // Even when asked for the successor's own row, the refresh takes row 1, because no current track
  // is listed.
  EXPECT_EQ(pages_.Refresh(MainPage::Tracks, TrackRow(successor)), 1u);
  EXPECT_EQ(pages_.CurrentTrack(), db_.GetTrack(1, 1));
  // Chosen again, the new track is current like any other.
  pages_.SelectTrack(successor);
  EXPECT_TRUE(pages_.IsCurrentTrack(successor));
  EXPECT_EQ(pages_.CurrentTrack(), successor);
}

TEST_F(PageControllerTest, AVolumeRowKeepsTheCurrentTrackOnlyWhenItBelongsToIt) {
  pages_.SelectTrack(mustapha_);
  pages_.SelectVolume(queen_);
  // Choosing Queen keeps Mustapha current because it is one of Queen's tracks; choosing ABBA
  // clears it.
  EXPECT_EQ(pages_.CurrentTrack(), mustapha_);
  pages_.SelectVolume(abba_);
  EXPECT_EQ(pages_.CurrentTrack(), nullptr);

  pages_.DropSelection();
  // With the selection dropped, the Volumes page also falls back to row 1 and makes that row's
  // volume current.
  EXPECT_EQ(pages_.Refresh(MainPage::Volumes, 0), 1u);
  EXPECT_EQ(pages_.CurrentVolume(), db_.VolumeAt(1, 1)->volumeId);
}

TEST_F(PageControllerTest, AfterAnOpenTheFirstSortedTrackAndItsVolumeAreCurrentOnEveryPage) {
  // By title: Bicycle Race (Queen) first, ABBA still leads the volumes.
  SortTracks(db_, SortKey::TrackTitle, {.rebuild = true});
  // Because the sort moves Bicycle Race to the top of the Tracks page while ABBA keeps row 1 of
  // the volumes, each page expects a different row.
  ASSERT_EQ(db_.GetTrack(1, 1), bicycle_);
  ASSERT_EQ(VolumeRow(abba_), 1u);
  const struct {
    MainPage page;
    uint32_t row;
  } cases[] = {
      {MainPage::Volumes, VolumeRow(queen_)},
      {MainPage::Tracks, 1},
      {MainPage::VolumeContents, 2},  // Bicycle Race is Queen's number 2
  };
  for (const auto& c : cases) {
    pages_.SelectTrack(waterloo_);
    // Opening the library clears the current track. The first refresh after it picks the first
    // sorted track, overriding both the earlier Waterloo and the requested row 1.
    pages_.LibraryOpened();
    EXPECT_EQ(pages_.CurrentTrack(), nullptr);
    EXPECT_EQ(pages_.Refresh(c.page, 1), c.row) << static_cast<int>(c.page);
    EXPECT_EQ(pages_.CurrentTrack(), bicycle_) << static_cast<int>(c.page);
    EXPECT_EQ(pages_.CurrentVolume(), queen_) << static_cast<int>(c.page);
  }
  // Only once: the user's choice holds at the next refresh.
  pages_.RowChosen(MainPage::Volumes, VolumeRow(abba_));
  EXPECT_EQ(pages_.Refresh(MainPage::Volumes, VolumeRow(abba_)), VolumeRow(abba_));
}

TEST_F(PageControllerTest, ContentsRefreshMakesTheVolumesFirstTrackCurrent) {
  pages_.SelectVolume(queen_);
  // With only a volume chosen, the contents refresh makes that volume's lowest-numbered track
  // current and lands on row 1.
  EXPECT_EQ(pages_.Refresh(MainPage::VolumeContents, 0), 1u);
  EXPECT_EQ(pages_.CurrentTrack(), mustapha_);  // number 1 before number 2
  pages_.SelectTrack(bicycle_);
  // A chosen track of the volume wins over the requested row 1: Bicycle Race is on row 2.
  EXPECT_EQ(pages_.Refresh(MainPage::VolumeContents, 1), 2u);
  // While a volume is current, the heading is "artist: title"; without one, the text passed in
  // comes back unchanged.
  EXPECT_EQ(pages_.ContentsHeading("banner"), "Queen: Jazz");
  pages_.DropSelection();
  EXPECT_EQ(pages_.ContentsHeading("banner"), "banner");
}

TEST_F(PageControllerTest, PlaylistRefreshMakesTheSelectedEntrysTrackCurrent) {
  playlist_.AppendTrack(waterloo_);
  playlist_.AppendTrack(mustapha_);
  pages_.SelectTrack(bicycle_);
  // Playlist row 2 holds Mustapha, so it replaces the chosen Bicycle Race, and Queen becomes the
  // current volume.
  EXPECT_EQ(pages_.Refresh(MainPage::Playlist, 2), 2u);
  EXPECT_EQ(pages_.CurrentTrack(), mustapha_);
  EXPECT_EQ(pages_.CurrentVolume(), queen_);
  playlist_.Clear();
}

TEST_F(PageControllerTest, NextAndPreviousVolumeWrapWithABeep) {
  const uint32_t count = db_.ViewVolumeCount(1);
  ASSERT_EQ(count, 3u);
  // These are the volume ids of the first and last rows of view 1, between which the wrap cases
  // move.
  const uint32_t first = db_.VolumeAt(1, 1)->volumeId, last = db_.VolumeAt(count, 1)->volumeId;
  const struct {
    uint32_t from;
    int delta;
    uint32_t to;
    size_t beeps;
  } cases[] = {
      {last, 1, first, 1}, {first, -1, last, 1}, {first, 1, db_.VolumeAt(2, 1)->volumeId, 0}, {0, 1, first, 0}};
  // Stepping past either end wraps to the other end and beeps once; a step inside the list, or
  // from no volume (id 0), lands without a beep.
  for (const auto& c : cases) {
    beeper_.beeps.clear();
    pages_.SelectVolume(c.from);
    pages_.StepVolume(c.delta);
    EXPECT_EQ(pages_.CurrentVolume(), c.to) << c.from << " " << c.delta;
    EXPECT_EQ(beeper_.beeps.size(), c.beeps);
  }
  Filter(FilterField::VolumeTitle, "Gold");
  // With the volume list narrowed by the title filter, stepping is reported as unavailable.
  EXPECT_FALSE(pages_.CanStepVolume());
}

// A track of a volume without a location index shows no location in the status bar either.
TEST_F(PageControllerTest, StatusOfATrackWithoutLocation) {
  DTrec* song = AddTrackTo(empty_, {.title = "Side One", .index = Number(1), .category = "Spoken"},
                           "Various");
  // Reruns the filter so the new track gets a row on the Tracks page.
  ShowEverything();
  EXPECT_EQ(pages_.Status(MainPage::Tracks, TrackRow(song)).row, "Spoken");
}

TEST_F(PageControllerTest, StatusTexts) {
  playlist_.AppendTrack(waterloo_);
  playlist_.AppendTrack(mustapha_);
  playlist_.AppendTrack(waterloo_);
  // With ABBA current, the contents case below shows ABBA's location line as its counts.
  pages_.SelectVolume(abba_);
  // Location 123 with prefix CD shows as CD0012.3, and Number(7), stored as 28, shows as -7.
  // Queen's location 50 with prefix LP shows as LP0005. The media id 0x1A2B appears as [1A2B], and
  // the playlist counts its repeated Waterloo.
  const struct {
    MainPage page;
    uint32_t row;
    const char* rowText;
    const char* counts;
  } cases[] = {
      {MainPage::Tracks, TrackRow(waterloo_), "CD0012.3-7 (Pop)", "Tracks: 4 / 4"},
      {MainPage::Tracks, TrackRow(mustapha_), "LP0005-1 (Rock)", "Tracks: 4 / 4"},
      {MainPage::Volumes, VolumeRow(abba_), "Compact Disc (6:41) [1A2B]", "Volumes: 3 / 3"},
      {MainPage::Volumes, VolumeRow(empty_), "Tape (:00)", "Volumes: 3 / 3"},
      {MainPage::VolumeContents, 1, "Disco", "CD0012.3 - Compact Disc (6:41) [1A2B]"},
      {MainPage::Playlist, 1, "Pop (:05), 120 bpm", "Tracks: 3"},
      {MainPage::Playlist, 2, "Rock", "Tracks: 3"},
      {MainPage::Playlist, 3, "Pop (3:00 since previous)", "Tracks: 3"},
  };
  for (const auto& c : cases) {
    const StatusTexts s = pages_.Status(c.page, c.row);
    EXPECT_EQ(s.row, c.rowText) << static_cast<int>(c.page) << " row " << c.row;
    EXPECT_EQ(s.counts, c.counts) << static_cast<int>(c.page) << " row " << c.row;
  }
  pages_.SelectVolume(empty_);
  // The Tape volume has no tracks, so even for row 0 its counts line is the format with a zero
  // time.
  EXPECT_EQ(pages_.Status(MainPage::VolumeContents, 0).counts, "Tape (:00)");
  playlist_.Clear();
}

TEST_F(PageControllerTest, ClicksIntoEmptyLists) {
  // The full Tracks list needs no action.
  EXPECT_EQ(pages_.EmptyListCheck(MainPage::Tracks), EmptyListAction::None);
  Filter(FilterField::TrackTitle, "no such title");
  // A title filter that hides every track is answered by offering to clear the filters on both
  // main lists, but not on the contents page.
  EXPECT_EQ(pages_.EmptyListCheck(MainPage::Tracks), EmptyListAction::ClearFilters);
  EXPECT_EQ(pages_.EmptyListCheck(MainPage::Volumes), EmptyListAction::ClearFilters);
  EXPECT_EQ(pages_.EmptyListCheck(MainPage::VolumeContents), EmptyListAction::None);

  db_.Reset();
  // With nothing in the library, an empty list asks about getting started instead.
  EXPECT_EQ(pages_.EmptyListCheck(MainPage::Tracks), EmptyListAction::AskGettingStarted);
  AddVolume({.artist = "Solo", .title = "No tracks yet"});
  ShowEverything();
  // A volume without tracks still leaves the playlist page asking about getting started, while the
  // Volumes page lists the volume and needs nothing.
  EXPECT_EQ(pages_.EmptyListCheck(MainPage::Playlist), EmptyListAction::AskGettingStarted);
  EXPECT_EQ(pages_.EmptyListCheck(MainPage::Volumes), EmptyListAction::None);
}

TEST_F(PageControllerTest, DoubleClickOnAContentsRowWhoseTrackIsFilteredOut) {
  Filter(FilterField::TrackTitle, "Waterloo");
  // Mustapha is current but hidden by the Waterloo filter.
  pages_.SelectTrack(mustapha_);

  prompts_.Answer(PromptAnswer::No);
  // Declining the prompt keeps the user on the contents page.
  EXPECT_EQ(pages_.ContentsDoubleClick(false, prompts_), ContentsJump::Stay);
  ASSERT_EQ(prompts_.Shown().size(), 1u);
  EXPECT_EQ(prompts_.Shown()[0].title, kTrackFilteredOutTitle);

  prompts_.Answer(PromptAnswer::Yes);
  EXPECT_EQ(pages_.ContentsDoubleClick(false, prompts_), ContentsJump::ShowTracksClearingFilters);
  // Passing true clears the filters without asking, which is why only two prompts are counted at
  // the end.
  EXPECT_EQ(pages_.ContentsDoubleClick(true, prompts_), ContentsJump::ShowTracksClearingFilters);
  pages_.SelectTrack(waterloo_);
  // Waterloo passes the filter, so the jump goes straight to the Tracks page without a prompt.
  EXPECT_EQ(pages_.ContentsDoubleClick(false, prompts_), ContentsJump::ShowTracks);
  EXPECT_EQ(prompts_.Shown().size(), 2u);  // asked only when the filters hide the track
}

}  // namespace
}  // namespace sonarium::test
