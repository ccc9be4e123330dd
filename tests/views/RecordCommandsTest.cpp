/*
 * Checks the edit commands on library records. EditMenuStates and PopupStates turn a
 * RecordCommandFacts snapshot into a state for each menu item, and CanEditLibrary refuses a
 * read-only library with a prompt. RecordCommands deletes and undeletes volumes and tracks, moves
 * the current selection, and refuses records the playlist holds. The fixture first checks that the
 * Volumes page lists Gold, Jazz and Empty in that order, which the neighbour rules below depend
 * on.
 */
#include "views/RecordCommands.h"

#include <gtest/gtest.h>

#include "library/LibraryDB.h"
#include "views/PageFixture.h"

namespace sonarium::test {
namespace {

class RecordCommandsTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    ASSERT_EQ(VolumeRows(), (std::vector<std::string>{"Gold", "Jazz", "Empty"}));
  }

  RecordCommands commands_{db_, pages_, prompts_, beeper_};
};

TEST(RecordCommandStatesTest, WhatEachPageOffersAndEnables) {
  using P = MainPage;
  struct Case {
    const char* name;
    RecordCommandFacts facts;
    CommandState modify, remove, undelete, reindex, renumber, makeVolume, paste;
    bool modifyLocked;
  };
  // The three names cover every CommandState combination the cases use.
  const CommandState off{true, false}, on{true, true}, hidden{false, false};
  // A record held by the playlist keeps Modify and Reindex but disables Remove and sets
  // modifyLocked. Undelete and Paste are enabled only on the Volumes page, with a deleted record
  // and with clipboard text respectively. Renumber appears only on the contents page, and
  // makeVolume only on the Playlist page.
  const Case cases[] = {
      {"volume selected", {.page = P::Volumes, .listRows = 3, .recordSelected = true}, on, on, off,
       on, hidden, hidden, off, false},
      {"volume in the playlist",
       {.page = P::Volumes, .listRows = 3, .recordSelected = true, .recordLocked = true}, on, off,
       off, on, hidden, hidden, off, true},
      {"deleted volume, empty list",
       {.page = P::Volumes, .deletedRecord = true, .clipboardHasText = true}, off, off, on,
       {true, false}, hidden, hidden, on, false},
      {"track selected", {.page = P::VolumeContents, .listRows = 2, .recordSelected = true}, on, on,
       off, hidden, on, hidden, off, false},
      {"Tracks page", {.page = P::Tracks, .listRows = 4, .recordSelected = true, .deletedRecord = true},
       off, off, off, hidden, hidden, hidden, off, false},
      {"Playlist page",
       {.page = P::Playlist, .listRows = 2, .recordSelected = true, .clipboardHasText = true}, off,
       off, off, hidden, hidden, on, off, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RecordCommandStates s = EditMenuStates(c.facts);
    EXPECT_EQ(s.modify, c.modify);
    EXPECT_EQ(s.remove, c.remove);
    EXPECT_EQ(s.undelete, c.undelete);
    EXPECT_EQ(s.reindex, c.reindex);
    EXPECT_EQ(s.renumber, c.renumber);
    EXPECT_EQ(s.makeVolume, c.makeVolume);
    EXPECT_EQ(s.paste, c.paste);
    EXPECT_EQ(s.modifyLocked, c.modifyLocked);
    // New Volume is enabled in every case.
    EXPECT_EQ(s.newVolume, on);
  }
}

TEST(RecordCommandStatesTest, ThePopupShowsFewerItemsWithTheSameStates) {
  const RecordCommandFacts tracks{.page = MainPage::Tracks, .listRows = 4};
  const RecordCommandStates popup = PopupStates(tracks);
  // On the Tracks page, the popup shows New Volume but leaves out New Track, Modify and the audio
  // links.
  EXPECT_TRUE(popup.newVolume.shown);
  EXPECT_FALSE(popup.newTrack.shown);
  EXPECT_FALSE(popup.modify.shown);
  EXPECT_FALSE(popup.audioLinks.shown);
  // The items the popup does show keep the menu's state.
  EXPECT_EQ(popup.copy, EditMenuStates(tracks).copy);
  const RecordCommandFacts contents{
      .page = MainPage::VolumeContents, .listRows = 2, .recordSelected = true};
  EXPECT_EQ(PopupStates(contents).newTrack, (CommandState{true, true}));
  EXPECT_EQ(PopupStates(contents).remove, (CommandState{true, true}));
  // The popup for the CdPlayer page has no New Volume item.
  EXPECT_FALSE(PopupStates({.page = MainPage::CdPlayer}).newVolume.shown);
}

TEST_F(RecordCommandsTest, EditingAReadOnlyLibraryIsRefusedWithTheReason) {
  // A writable library passes without a prompt; a read-only one shows one prompt giving the reason
  // and returns false.
  EXPECT_TRUE(CanEditLibrary(false, prompts_));
  EXPECT_TRUE(prompts_.Shown().empty());
  EXPECT_FALSE(CanEditLibrary(true, prompts_));
  ASSERT_EQ(prompts_.Shown().size(), 1u);
  EXPECT_EQ(prompts_.Shown()[0].title, "Read-Only File");
  EXPECT_EQ(prompts_.Shown()[0].text,
            "You are viewing a read-only library file.  To create a copy that can be revised, "
            "save as a new file with a different name.");
}

TEST_F(RecordCommandsTest, DeletingAVolumeMakesItsNeighbourCurrentAndUndeleteBringsItBack) {
  pages_.SelectVolume(abba_);
  prompts_.Answer(PromptAnswer::No);
  // With confirmation requested and No answered, nothing is deleted.
  EXPECT_FALSE(commands_.DeleteVolume(true));
  EXPECT_EQ(prompts_.Shown().back().text, "Are you sure you want to delete the selected volume?");
  EXPECT_NE(db_.VolumeById(abba_), nullptr);

  ASSERT_TRUE(commands_.DeleteVolume(false));  // Confirm on Delete off: no question
  EXPECT_EQ(prompts_.Shown().size(), 1u);
  EXPECT_EQ(db_.VolumeById(abba_), nullptr);
  EXPECT_EQ(pages_.CurrentVolume(), queen_);  // the next one of the list
  // No track stays current after the volume changes.
  EXPECT_EQ(pages_.CurrentTrack(), nullptr);

  // Undelete makes the restored volume current again.
  ASSERT_TRUE(commands_.UndeleteVolume());
  EXPECT_EQ(pages_.CurrentVolume(), abba_);
  EXPECT_EQ(pages_.CurrentTrack(), nullptr);
  db_.SelectVolume(abba_);
  EXPECT_EQ(db_.ContentsCount(), 2u);  // with its tracks
  // A second undelete has nothing to restore and beeps an exclamation.
  EXPECT_FALSE(commands_.UndeleteVolume());
  EXPECT_EQ(beeper_.beeps.back(), BeepKind::Exclamation);
}

TEST_F(RecordCommandsTest, TheLastVolumeOfTheListGivesWayToThePreviousOneAndTheOnlyOneToNone) {
  pages_.SelectVolume(empty_);
  // Empty is on the last row, so Queen, above it, becomes current.
  ASSERT_TRUE(commands_.DeleteVolume(false));
  EXPECT_EQ(pages_.CurrentVolume(), queen_);

  // Reruns the filter so the list reflects the deletion before the next one.
  ShowEverything();
  ASSERT_TRUE(commands_.DeleteVolume(false));
  ShowEverything();
  // Once Queen is gone, ABBA is the only row and becomes current; deleting it leaves volume 0 and
  // an empty library.
  EXPECT_EQ(pages_.CurrentVolume(), abba_);
  ASSERT_TRUE(commands_.DeleteVolume(false));
  EXPECT_EQ(pages_.CurrentVolume(), 0u);
  EXPECT_EQ(db_.VolumeCount(), 0u);
}

TEST_F(RecordCommandsTest, APlaylistedRecordIsLockedAgainstDelete) {
  ASSERT_TRUE(playlist_.AppendTrack(waterloo_));
  pages_.SelectVolume(abba_);
  // ABBA holds Waterloo, which is in the playlist, so the delete is refused with a single Data
  // Locked prompt and no confirmation question.
  EXPECT_FALSE(commands_.DeleteVolume(true));
  ASSERT_EQ(prompts_.Shown().size(), 1u);
  EXPECT_EQ(prompts_.Shown()[0].title, "Data Locked");
  EXPECT_EQ(prompts_.Shown()[0].text, "Cannot delete entry while it is included in an active playlist");
  EXPECT_NE(db_.VolumeById(abba_), nullptr);

  db_.SelectVolume(abba_);
  uint32_t row = 0;
  const uint32_t waterlooRow = db_.ContentsAt(1) == waterloo_ ? 1 : 2;
  // The track delete is refused the same way, and all four tracks remain.
  EXPECT_FALSE(commands_.DeleteTrack(waterlooRow, true, row));
  EXPECT_EQ(prompts_.Shown().back().title, "Data Locked");
  EXPECT_EQ(db_.TrackCount(), 4u);
}

TEST_F(RecordCommandsTest, DeletingTheLastRowOfTheContentsSelectsTheRowAboveAndUndeleteRestores) {
  pages_.SelectVolume(queen_);
  db_.SelectVolume(queen_);
  ASSERT_EQ(db_.ContentsAt(2), bicycle_);
  uint32_t row = 0;
  prompts_.Answer(PromptAnswer::Yes);
  // Bicycle Race is the last contents row; once it goes, row 1 is selected and its Mustapha
  // becomes current.
  ASSERT_TRUE(commands_.DeleteTrack(2, true, row));
  EXPECT_EQ(prompts_.Shown().back().text, "Are you sure you want to delete the selected track?");
  EXPECT_EQ(row, 1u);
  EXPECT_EQ(db_.ContentsCount(), 1u);
  EXPECT_EQ(pages_.CurrentTrack(), mustapha_);

  // The restored track becomes current, and its volume, Queen, stays current.
  ASSERT_TRUE(commands_.UndeleteTrack());
  EXPECT_EQ(db_.ContentsCount(), 2u);
  DTrec* restored = pages_.CurrentTrack();
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(Title(restored), "Bicycle Race");
  EXPECT_EQ(pages_.CurrentVolume(), queen_);

  EXPECT_FALSE(commands_.DeleteTrack(0, false, row));  // no row selected
  // The refusal also beeps an exclamation.
  EXPECT_EQ(beeper_.beeps.back(), BeepKind::Exclamation);
}

}  // namespace
}  // namespace sonarium::test
