/*
 * Exercises TrackForm against the views fixture's library, prompts and manual clock. Open calls
 * SetMode, Fill and Focus in that order; Edit and Focus play typing and leaving boxes; advancing
 * the clock and calling Tick runs the delayed validation; Confirm checks the boxes and Store
 * writes the track. RunTrackEntry loops the form through a callback that plays the user each time
 * the dialog would show, and returning false stops the loop. Playlist membership, a disc in the
 * drive and the following-track options each change what is shown or stored.
 */
#include "dialogs/TrackForm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/NameOrder.h"
#include "library/LibraryDB.h"
#include "playlist/PlaylistDB.h"
#include "views/ViewsFixture.h"

namespace sonarium {
namespace {

using F = TrackField;

// A disc with only the two identifiers and each track's playing seconds; titles and other texts
// stay empty.
DiscInDrive Disc(uint32_t mediaId, uint32_t discId, std::vector<uint32_t> seconds) {
  DiscInDrive disc;
  disc.mediaId = mediaId;
  disc.discId = discId;
  for (uint32_t s : seconds) {
    DriveTrack track;
    track.seconds = s;
    disc.tracks.push_back(track);
  }
  return disc;
}

class TrackFormTest : public test::ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    // Fixing the current year makes the 'T' key on the year box give 2024.
    form_.SetCurrentYear(2024);
  }

  // SetMode picks the volume, the track and add or change; Fill then proposes values, from the
  // disc when one is given; Focus on Title sets which box's leaving rules apply next.
  void Open(uint32_t volume, DTrec* track, bool modify, const DiscInDrive* disc = nullptr) {
    form_.SetMode(volume, track, modify);
    form_.Fill(disc);
    form_.Focus(F::Title);
  }
  // Typing a whole text into a box, the caret at its end.
  void Type(F field, std::string_view text) { form_.Edit(field, text, text.size()); }
  // The validation timer after the change has settled.
  void Settle() {
    // One millisecond past kSettleMs, because a tick at exactly kSettleMs does not yet validate.
    clock_.Advance(TrackForm::kSettleMs + 1);
    form_.Tick();
  }
  std::string Text(F field) const { return form_.Text(field); }
  std::string ArtistOf(const DTrec* t) const { return std::string(db_.Artists().TextOf(t->artist)); }
  std::vector<std::string> ContentsTitles() {
    // Selects lastVolume_ and collects the titles at contents positions 1 through ContentsCount.
    db_.SelectVolume(lastVolume_);
    std::vector<std::string> titles;
    for (uint32_t p = 1; p <= db_.ContentsCount(); ++p) titles.push_back(Title(db_.ContentsAt(p)));
    return titles;
  }

  test::CountingBeeper beeper_;
  PlaylistDB playlist_{db_};
  // The form shares the fixture's library, prompts and clock, and reports beeps to a counter the
  // tests read.
  TrackForm form_{db_, prompts_, beeper_, clock_};
};

TEST_F(TrackFormTest, AddingProposesTheNextIndexAndTheValuesOfThePreviousTrack) {
  const uint32_t volume =
      AddVolume({.artist = "Bach", .title = "Suites", .category = "Classical", .year = 1990});
  // Stored indexes hold the number shifted left by two, ORed with prefix or suffix flags. So (12
  // << 2) | kTrackSuffixB is 12B, and the index proposed after it is 13A.
  const struct {
    uint32_t index;
    const char* proposed;
  } cases[] = {
      {(12 << 2) | kTrackSuffixB, "13A"},
      {12 << 2, "13"},
      {kTrackPrefixA | 12 << 2, "A13"},
      {0, ""},  // after an unnumbered track, none
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.proposed);
    // Each pass adds another track, so the form always proposes from the track just added.
    DTrec* previous = AddTrack({.title = "Prelude",
                                .artist = "Casals",
                                .index = c.index,
                                .time = 200,
                                .category = "Baroque",
                                .year = 1938,
                                .bpm = 90,
                                .leadIn = 3,
                                .composer = "J. S. Bach",
                                .subtitle = "I",
                                .notes = "a\\nb",
                                .folder = "/music/bach",
                                .fileName = "prelude.flac"});
    // Adding after a track advances its index and clears title, time, intro and tempo. Artist,
    // composer, subtitle, category, year, file and notes are copied from it.
    Open(volume, previous, false);
    EXPECT_EQ(Text(F::Index), c.proposed);
    EXPECT_EQ(Text(F::Title), "");
    EXPECT_EQ(Text(F::Time), "");
    EXPECT_EQ(Text(F::Intro), "");
    EXPECT_EQ(Text(F::Tempo), "");
    EXPECT_EQ(Text(F::Artist), "Casals");
    EXPECT_EQ(Text(F::Composer), "J. S. Bach");
    EXPECT_EQ(Text(F::Subtitle), "I");
    EXPECT_EQ(Text(F::Category), "Baroque");
    EXPECT_EQ(Text(F::Year), "1938");
    EXPECT_EQ(Text(F::FileName), "/music/bach/prelude.flac");
    EXPECT_EQ(form_.ProposedFolder(), "/music/bach");
    // The notes line keeps the escaped text, while the memo shows the same notes with a real line
    // break as CR LF.
    EXPECT_EQ(Text(F::NotesLine), "a\\nb");
    EXPECT_EQ(Text(F::NotesMemo), "a\r\nb");
    EXPECT_TRUE(form_.Continue());
    EXPECT_FALSE(form_.OptionsVisible());
    EXPECT_EQ(form_.Caption(), "Add New Track");
    EXPECT_EQ(form_.ConfirmCaption(), "Add");
    // The help topic differs between adding (1090) and changing (1110).
    EXPECT_EQ(form_.HelpTopic(), 1090);
  }

  // The first track of a volume: index 1, the volume's artist, category and year.
  const uint32_t empty = AddVolume({.artist = "Abba", .title = "Gold", .category = "Pop", .year = 1992});
  // A null track in add mode means the volume's first track, so its values come from the volume.
  Open(empty, nullptr, false);
  EXPECT_EQ(Text(F::Index), "1");
  EXPECT_EQ(Text(F::Artist), "Abba");
  EXPECT_EQ(Text(F::Category), "Pop");
  EXPECT_EQ(Text(F::Year), "1992");
  // Nothing typed yet: the title is missing, and cancelling ends the volume.
  EXPECT_EQ(form_.Failing(), F::Title);
  // While the title is still missing, cancelling ends the whole entry, hence "Done".
  EXPECT_EQ(form_.CancelCaption(), "Done");
}

TEST_F(TrackFormTest, ChangingShowsTheTracksTimesAndTheOptions) {
  const uint32_t volume = AddVolume({.artist = "Abba", .title = "Gold", .category = "Pop", .year = 1992});
  const struct {
    uint32_t time, leadIn, bpm, year;
    const char *shownTime, *shownIntro, *shownTempo, *shownYear;
  } cases[] = {
      {185, 1, 120, 1976, "3:05", ":00", "120", "1976"},
      {3723, 0, 0, 0, "1:02:03", "", "", ""},  // a changed track does not take the volume's year
      {0, 66, 0, 0, ":00", "1:05", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shownTime);
    DTrec* t = AddTrack({.title = "Waterloo", .index = 4, .time = c.time, .category = "Pop",
                         .year = c.year, .bpm = c.bpm, .leadIn = c.leadIn});
    Open(volume, t, true);
    EXPECT_EQ(Text(F::Title), "Waterloo");
    // The stored index 4 is 1 << 2, so the box shows "1".
    EXPECT_EQ(Text(F::Index), "1");
    EXPECT_EQ(Text(F::Time), c.shownTime);
    EXPECT_EQ(Text(F::Intro), c.shownIntro);
    EXPECT_EQ(Text(F::Tempo), c.shownTempo);
    EXPECT_EQ(Text(F::Year), c.shownYear);
    EXPECT_FALSE(form_.Continue());
    EXPECT_TRUE(form_.OptionsVisible());
    EXPECT_TRUE(form_.ConfirmVisible());
    EXPECT_EQ(form_.Caption(), "Track Details");
    EXPECT_EQ(form_.ConfirmCaption(), "Update");
    EXPECT_EQ(form_.HelpTopic(), 1110);
    EXPECT_EQ(form_.CancelCaption(), "Cancel");
  }
  // Changing a track outside any playlist shows no box at all.
  EXPECT_TRUE(prompts_.Shown().empty());
}

TEST_F(TrackFormTest, ATrackInThePlaylistCanBeViewedButNotChanged) {
  const uint32_t volume = AddVolume({.artist = "Abba", .title = "Gold", .category = "Pop"});
  DTrec* t = AddTrack({.title = "Waterloo", .index = 4, .category = "Pop"});
  ASSERT_TRUE(playlist_.AppendTrack(t));
  Open(volume, t, true);
  // Opening a playlist track to change it shows one information box and hides the confirm button.
  ASSERT_EQ(prompts_.Shown().size(), 1u);
  EXPECT_EQ(prompts_.Shown()[0].title, "Data Locked");
  EXPECT_EQ(prompts_.Shown()[0].text,
            "You will be able to view this track's details, but it cannot be modified while "
            "included in an active playlist.");
  EXPECT_EQ(prompts_.Shown()[0].icon, PromptIcon::Information);
  EXPECT_FALSE(form_.ConfirmVisible());

  Type(F::Title, "Changed");
  // Confirm still returns a field, which keeps the form open, and shows no further box. Store then
  // refuses and the title is unchanged.
  EXPECT_TRUE(form_.Confirm().has_value());  // stays open, without another box
  EXPECT_EQ(prompts_.Shown().size(), 1u);
  EXPECT_EQ(form_.Store(false).track, nullptr);
  EXPECT_EQ(Title(t), "Waterloo");

  // Adding after it is not changing it.
  prompts_.Forget();
  // In add mode the same track is only the one to follow, so no lock is shown.
  Open(volume, t, false);
  EXPECT_TRUE(prompts_.Shown().empty());
  EXPECT_TRUE(form_.ConfirmVisible());
}

TEST_F(TrackFormTest, ValidationWaitsForTheChangeToSettleAndNamesTheFirstMissingField) {
  const uint32_t volume = AddVolume({.artist = "Abba", .title = "Gold", .category = "Pop"});
  Open(volume, nullptr, false);
  Type(F::Title, "  Waterloo");
  clock_.Advance(TrackForm::kSettleMs);
  // At exactly kSettleMs nothing happens. One more millisecond and Tick validates, trims leading
  // blanks and returns true; a further Tick with no change returns false.
  EXPECT_FALSE(form_.Tick());  // not yet settled
  EXPECT_EQ(form_.Failing(), F::Title);
  clock_.Advance(1);
  EXPECT_TRUE(form_.Tick());
  EXPECT_TRUE(form_.Ready());
  EXPECT_EQ(Text(F::Title), "Waterloo");  // leading blanks go
  // Once the title is valid, cancelling no longer ends the entry, so the caption is "Cancel".
  EXPECT_EQ(form_.CancelCaption(), "Cancel");
  EXPECT_FALSE(form_.Tick());  // nothing changed since

  const struct {
    const char *title, *artist, *category;
    std::optional<F> failing;
    const char* message;
  } cases[] = {
      {"", "", "", F::Title, "The Title field requires data (cannot be blank)."},
      {"x", " ", "", F::Artist, "The Artist field requires data (cannot be blank)."},
      {"x", "y", "\t", F::Category, "The Category field requires data (cannot be blank)."},
      {"x", "y", "z", std::nullopt, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message != nullptr ? c.message : "complete");
    Type(F::Title, c.title);
    Type(F::Artist, c.artist);
    Type(F::Category, c.category);
    Settle();
    EXPECT_EQ(form_.Failing(), c.failing);
    // Confirming explains the first problem and names the box to focus.
    prompts_.Forget();
    // Confirm returns the box to focus and shows a warning box, or nullopt and no box when
    // everything is filled.
    EXPECT_EQ(form_.Confirm(), c.failing);
    if (c.message == nullptr) {
      EXPECT_TRUE(prompts_.Shown().empty());
    } else {
      ASSERT_EQ(prompts_.Shown().size(), 1u);
      EXPECT_EQ(prompts_.Shown()[0].title, "Data Entry Problem");
      EXPECT_EQ(prompts_.Shown()[0].text, c.message);
      EXPECT_EQ(prompts_.Shown()[0].icon, PromptIcon::Warning);
    }
  }
}

TEST_F(TrackFormTest, ConfirmingRunsThePendingValidationAtOnce) {
  const uint32_t volume = AddVolume({.artist = "Abba", .title = "Gold", .category = "Pop"});
  Open(volume, nullptr, false);
  Type(F::Title, "Waterloo");
  EXPECT_FALSE(form_.Ready());  // the timer has not run
  // Confirm validates at once even though the timer has not yet run.
  EXPECT_EQ(form_.Confirm(), std::nullopt);
  EXPECT_TRUE(prompts_.Shown().empty());
}

TEST_F(TrackFormTest, BoxesFollowTheirTypingAndLeavingRules) {
  const uint32_t volume = AddVolume({.artist = "Abba", .title = "Gold", .category = "Pop"});
  Open(volume, nullptr, false);

  form_.Focus(F::Time);
  // Edit returns the text kept while typing; the leaving format ("3:02") only appears once focus
  // moves to another box.
  EXPECT_EQ(form_.Edit(F::Time, "3:2x", 4).text, "3:2");
  form_.Focus(F::Intro);
  EXPECT_EQ(Text(F::Time), "3:02");
  Type(F::Intro, "0");
  form_.Focus(F::Year);
  EXPECT_EQ(Text(F::Intro), ":00");
  // The year keeps only digits. The caret at 3, after "19x", moves back to 2.
  const TrackForm::Edited year = form_.Edit(F::Year, "19x84", 3);
  EXPECT_EQ(year.text, "1984");
  EXPECT_EQ(year.caret, 2u);
  form_.Focus(F::Time);
  Type(F::Time, "0");
  form_.Focus(F::Index);
  // A playing time of "0" leaves the box empty, while an intro of "0" becomes ":00".
  EXPECT_EQ(Text(F::Time), "");

  // The index box is cut while typing and, on leaving, until it is an index: a beep per cut.
  Type(F::Index, "12x");
  Settle();
  EXPECT_EQ(Text(F::Index), "12");
  Type(F::Index, "B");
  form_.Focus(F::Title);
  EXPECT_EQ(Text(F::Index), "");
  // "B" is not an index, so it is cleared on leaving. The single recorded beep is an exclamation.
  EXPECT_EQ(beeper_.beeps, std::vector<BeepKind>{BeepKind::Exclamation});
}

TEST_F(TrackFormTest, StepKeysArrowsAndTapping) {
  const uint32_t volume = AddVolume({.artist = "Abba", .title = "Gold", .category = "Pop"});
  Open(volume, nullptr, false);
  const struct {
    F field;
    const char* before;
    char32_t key;
    bool used;
    const char* after;
  } keys[] = {
      {F::Year, "", U'T', true, "2024"},   {F::Year, "1", U'-', true, ""},
      {F::Year, "1999", U'+', true, "2000"}, {F::Year, "1999", U'9', false, "1999"},
      {F::Tempo, "", U'+', true, "1"},     {F::Tempo, "120", U't', true, "120"},
      {F::Tempo, "1", U'-', true, ""},     {F::Index, "12B", U'+', true, "13A"},
      {F::Index, "12", U' ', true, "12"},  {F::Title, "x", U'+', false, "x"},
  };
  for (const auto& k : keys) {
    SCOPED_TRACE(std::string(k.before) + " " + static_cast<char>(k.key));
    Type(k.field, k.before);
    EXPECT_EQ(form_.StepKey(k.field, k.key), k.used);
    EXPECT_EQ(Text(k.field), k.after);
  }

  Type(F::Index, "12");
  // StepArrow moves by the given amount, so -1 turns 12 into 11 and 2024 into 2023.
  form_.StepArrow(F::Index, -1);
  EXPECT_EQ(Text(F::Index), "11");
  Type(F::Year, "2024");
  form_.StepArrow(F::Year, -1);
  EXPECT_EQ(Text(F::Year), "2023");

  // Four taps 500 ms apart give 120. The next tap comes 500 + 4500 = 5000 ms after the last one,
  // which starts a new series and shows "0".
  for (int i = 0; i < 4; ++i) {
    form_.TapTempo();
    clock_.Advance(500);
  }
  EXPECT_EQ(Text(F::Tempo), "120");
  clock_.Advance(4500);
  form_.TapTempo();
  EXPECT_EQ(Text(F::Tempo), "0");
}

TEST_F(TrackFormTest, NotesFollowTheBoxEditedLastAndNamesTakeThePoolsSpelling) {
  const uint32_t volume = AddVolume({.artist = "Rolling Stones", .title = "Hits", .category = "Rock"});
  Open(volume, nullptr, false);
  // Going from the memo to the line escapes a line break as \n and a tab as \t, and doubles a
  // backslash.
  form_.Edit(F::NotesMemo, "live\nat\tthe \\n", 0);
  Settle();
  EXPECT_EQ(Text(F::NotesLine), "live\\nat\\tthe \\\\n");
  // Going the other way turns \n into CR LF.
  form_.Edit(F::NotesLine, "one\\ntwo", 0);
  Settle();
  EXPECT_EQ(Text(F::NotesMemo), "one\r\ntwo");

  // Leaving a name box, or confirming while in it, gives a text the pool's spelling.
  form_.Focus(F::Artist);
  Type(F::Artist, "rolling stones");
  form_.Focus(F::Category);
  // Leaving the artist box replaces "rolling stones" with the spelling already in the artists
  // pool.
  EXPECT_EQ(Text(F::Artist), "Rolling Stones");
  Type(F::Category, "ROCK");
  Type(F::Title, "Angie");
  // Focus is still on Category, so it was never left; confirming applies the pool spelling to it
  // anyway.
  EXPECT_EQ(form_.Confirm(), std::nullopt);
  EXPECT_EQ(Text(F::Category), "Rock");
  EXPECT_EQ(Text(F::Title), "Angie");  // not in the pool: as typed

  Type(F::Title, "The Last Time");
  // The title is a name box, so toggling applies ToggleNameOrder; Category is not, and is
  // untouched.
  form_.ToggleNameOrder(F::Title);
  EXPECT_EQ(Text(F::Title), ToggleNameOrder("The Last Time"));
  EXPECT_NE(Text(F::Title), "The Last Time");
  form_.ToggleNameOrder(F::Category);  // not a name box
  EXPECT_EQ(Text(F::Category), "Rock");
}

TEST_F(TrackFormTest, TheDiscInTheDriveGivesThePlayingTimeOfTheTrackTheIndexNames) {
  const uint32_t volume = AddVolume(
      {.artist = "Abba", .title = "Gold", .category = "Pop", .discId = 0x5A0B2C08, .mediaId = 77});
  const DiscInDrive disc = Disc(77, 0x5A0B2C08, {181, 202, 223, 244, 265, 286, 307, 328});
  Open(volume, nullptr, false, &disc);
  // The disc's identifiers match the volume's, so index 1 takes the first disc track: 181 seconds,
  // shown as "3:01".
  EXPECT_EQ(Text(F::Time), "3:01");  // track 1
  EXPECT_TRUE(form_.Continue());

  form_.Focus(F::Index);
  Type(F::Index, "9");
  Settle();
  // The disc has only eight tracks, so index 9 clears the time. "8B" takes track 8's 328 seconds,
  // and since that is the last track there is no next one to add.
  EXPECT_EQ(Text(F::Time), "");
  EXPECT_TRUE(form_.Continue());
  Type(F::Index, "8B");
  Settle();
  EXPECT_EQ(Text(F::Time), "5:28");
  EXPECT_FALSE(form_.Continue());  // the last disc track: no next one to add
  Type(F::Index, "A2");
  Settle();
  // A prefixed index shows ":00".
  EXPECT_EQ(Text(F::Time), ":00");

  // Only while the index box has the focus.
  form_.Focus(F::Title);
  Type(F::Index, "3");
  Settle();
  EXPECT_EQ(Text(F::Time), ":00");

  // Another disc, or a time already there, leaves the time box alone.
  const DiscInDrive other = Disc(77, 0x11111111, {181, 202});
  Open(volume, nullptr, false, &other);
  // The disc id differs from the volume's, so the disc supplies no time.
  EXPECT_EQ(Text(F::Time), "");
  DTrec* t = AddTrackTo(volume, {.title = "SOS", .index = 2 << 2, .time = 100}, "Abba");
  Open(volume, t, true, &disc);
  form_.Focus(F::Index);
  Type(F::Index, "3");
  Settle();
  // The track being changed already has 100 seconds, so typing an index keeps "1:40".
  EXPECT_EQ(Text(F::Time), "1:40");
}

TEST_F(TrackFormTest, AddingStoresTheBoxesAndRemindsOfWhatALegacyFileLoses) {
  const uint32_t volume = AddVolume({.artist = "Abba", .title = "Gold", .category = "Pop"});
  const struct {
    const char* name;
    const char* composer;
    const char* intro;
    const char* file;
    bool legacy;
    bool reminded;
  } cases[] = {
      {"native file", "Andersson", "0", "/music/abba/sos.mp3", false, false},
      {"legacy, composer", "Andersson", "", "", true, true},
      {"legacy, intro", "", "0", "", true, true},
      {"legacy, file", "", "", "sos.mp3", true, true},
      {"legacy, nothing it loses", "", "", "", true, false},
  };
  // Storing in legacy form reminds the user only when a composer, an intro or a file name would be
  // lost. The native form never reminds.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prompts_.Forget();
    Open(volume, nullptr, false);
    Type(F::Index, "12b");
    Type(F::Title, "SOS");
    Type(F::Composer, c.composer);
    Type(F::Time, "3:2");
    Type(F::Intro, c.intro);
    Type(F::Year, "1975");
    Type(F::FileName, c.file);
    form_.Edit(F::NotesMemo, "first\nsecond", 0);
    ASSERT_EQ(form_.Confirm(), std::nullopt);
    const TrackStored stored = form_.Store(c.legacy);
    ASSERT_NE(stored.track, nullptr);
    sTrackRec r;
    db_.ReadTrack(stored.track, r);
    EXPECT_EQ(r.volumeId, volume);
    // "12b" is stored as (12 << 2) | kTrackSuffixB, "3:2" as 182 seconds, and an intro of "0" as a
    // lead-in of 1.
    EXPECT_EQ(r.index, (12u << 2) | kTrackSuffixB);
    EXPECT_EQ(r.title, "SOS");
    EXPECT_EQ(r.artist, "Abba");
    EXPECT_EQ(r.category, "Pop");
    EXPECT_EQ(r.composer, c.composer);
    EXPECT_EQ(r.time, 182u);
    EXPECT_EQ(r.leadIn, std::string(c.intro) == "0" ? 1u : 0u);
    EXPECT_EQ(r.year, 1975u);
    EXPECT_EQ(r.notes, "first\\nsecond");
    const std::string file = c.file;
    // The file box is split at its last slash into folder and name. With no slash, the folder is
    // empty.
    const size_t slash = file.rfind('/');
    EXPECT_EQ(r.folder, slash == std::string::npos ? "" : file.substr(0, slash));
    EXPECT_EQ(r.fileName, slash == std::string::npos ? file : file.substr(slash + 1));
    if (c.reminded) {
      ASSERT_EQ(prompts_.Shown().size(), 1u);
      EXPECT_EQ(prompts_.Shown()[0].title, "Reminder");
      EXPECT_EQ(prompts_.Shown()[0].text,
                "To retain this track's Lead-in, Tempo (BPM), Composer, and associated file name "
                "data, be sure to save your library as a .RLF file.");
    } else {
      EXPECT_TRUE(prompts_.Shown().empty());
    }
  }
}

TEST_F(TrackFormTest, ChangingATrackKeepsItsRecordAndARefusedChangeLosesNothing) {
  const uint32_t volume = AddVolume({.artist = "Abba", .title = "Gold", .category = "Pop"});
  AddTrack({.title = "Waterloo", .index = 1 << 2, .category = "Pop"});
  DTrec* sos = AddTrack({.title = "SOS", .index = 2 << 2, .time = 200, .category = "Pop"});
  AddTrack({.title = "Fernando", .index = 3 << 2, .category = "Pop"});
  const uint32_t serial = sos->serial;
  const uint32_t tablePosition = db_.TrackPosition(sos, 0);

  // A change the library refuses (no category): the track stays as it was.
  Open(volume, sos, true);
  Type(F::Title, "S.O.S.");
  Type(F::Category, "");
  // Store without Confirm still refuses an empty category. Nothing is written: the count, the
  // title and the time all stay.
  EXPECT_EQ(form_.Store(false).track, nullptr);
  EXPECT_EQ(db_.TrackCount(), 3u);
  EXPECT_EQ(Title(sos), "SOS");
  EXPECT_EQ(sos->time, 200);

  Open(volume, sos, true);
  Type(F::Title, "S.O.S.");
  Type(F::Time, "3:23");
  ASSERT_EQ(form_.Confirm(), std::nullopt);
  const TrackStored stored = form_.Store(false);
  EXPECT_EQ(stored.track, sos);
  // The change updates the same record in place, keeping its serial and table position. "3:23"
  // becomes 3*60+23 = 203.
  EXPECT_EQ(sos->serial, serial);
  EXPECT_EQ(db_.TrackPosition(sos, 0), tablePosition);
  EXPECT_EQ(Title(sos), "S.O.S.");
  EXPECT_EQ(sos->time, 203);
  EXPECT_EQ(db_.TrackCount(), 3u);
  EXPECT_EQ(ContentsTitles(), (std::vector<std::string>{"Waterloo", "S.O.S.", "Fernando"}));
}

TEST_F(TrackFormTest, OptionsHandFieldsOnToEveryFollowingTrackButThoseInThePlaylist) {
  const uint32_t volume =
      AddVolume({.artist = "Various", .title = "Hits", .category = "Pop", .year = 1980});
  std::vector<DTrec*> tracks;
  // Six numbered tracks; Song 4 and Song 6 (positions 3 and 5) go into the playlist.
  for (uint32_t n = 1; n <= 6; ++n)
    tracks.push_back(AddTrack({.title = "Song " + std::to_string(n),
                               .artist = "Artist " + std::to_string(n),
                               .index = n << 2,
                               .category = "Pop",
                               .year = 1980 + n,
                               .composer = "C" + std::to_string(n),
                               .notes = "N" + std::to_string(n)}));
  ASSERT_TRUE(playlist_.AppendTrack(tracks[3]));
  ASSERT_TRUE(playlist_.AppendTrack(tracks[5]));

  Open(volume, tracks[1], true);  // Song 2
  Type(F::Artist, "Abba");
  Type(F::Year, "1975");
  Type(F::Category, "Disco");
  // Only the artist and year options are ticked, so the new category reaches Song 2 alone.
  form_.SetOption(FollowingOption::Artist, true);
  form_.SetOption(FollowingOption::Year, true);
  ASSERT_EQ(form_.Confirm(), std::nullopt);
  const TrackStored stored = form_.Store(false);
  // Song 3 and Song 5 were changed, and Song 4 and Song 6 were skipped because they are locked.
  // Song 1 comes before the changed track and is never touched.
  EXPECT_EQ(stored.following, 2u);
  EXPECT_EQ(stored.skippedLocked, 2u);
  EXPECT_FALSE(stored.volumeChanged);  // Song 2 is not the volume's first track

  const std::vector<std::string> artists = {"Artist 1", "Abba", "Abba",
                                            "Artist 4", "Abba", "Artist 6"};
  const std::vector<uint16_t> years = {1981, 1975, 1975, 1984, 1975, 1986};
  for (size_t i = 0; i < tracks.size(); ++i) {
    SCOPED_TRACE(Title(tracks[i]));
    EXPECT_EQ(ArtistOf(tracks[i]), artists[i]);
    EXPECT_EQ(tracks[i]->year, years[i]);
    // Fields whose option is not ticked stay.
    EXPECT_EQ(db_.Categories().TextOf(tracks[i]->category), i == 1 ? "Disco" : "Pop");
    EXPECT_EQ(db_.Composers().TextOf(tracks[i]->composer), "C" + std::to_string(i + 1));
  }
  ASSERT_EQ(prompts_.Shown().size(), 1u);
  EXPECT_EQ(prompts_.Shown()[0].title, "Data Locked");
  EXPECT_EQ(prompts_.Shown()[0].text,
            "2 tracks after this one were not changed: they are included in an active playlist.");
  // The playlist still holds the same two tracks in the same order.
  EXPECT_EQ(playlist_.TrackAt(1), tracks[3]);
  EXPECT_EQ(playlist_.TrackAt(2), tracks[5]);
}

TEST_F(TrackFormTest, TheFirstTrackHandsItsValuesOnToTheVolume) {
  const uint32_t volume = AddVolume({.artist = "Various", .title = "Hits", .year = 1980});
  DTrec* first = AddTrack({.title = "One", .index = 1 << 2, .category = "Pop", .year = 1980});
  DTrec* second = AddTrack({.title = "Two", .index = 2 << 2, .category = "Pop", .year = 1981});
  ASSERT_TRUE(playlist_.AppendTrack(second));

  Open(volume, first, true);
  Type(F::Artist, "Abba");
  Type(F::Category, "Disco");
  form_.SetOption(FollowingOption::Artist, true);
  ASSERT_EQ(form_.Confirm(), std::nullopt);
  const TrackStored stored = form_.Store(false);
  // Changing the volume's first track updates the volume's artist and category. Its year is left
  // alone because the year option is not ticked.
  EXPECT_TRUE(stored.volumeChanged);
  EXPECT_EQ(stored.skippedLocked, 1u);
  // With one locked track the message uses the singular form.
  EXPECT_EQ(prompts_.Shown().back().text,
            "1 track after this one was not changed: it is included in an active playlist.");
  DVrec* v = db_.VolumeById(volume);
  EXPECT_EQ(db_.Artists().TextOf(v->artist), "Abba");
  EXPECT_EQ(db_.Categories().TextOf(v->category), "Disco");
  EXPECT_EQ(v->year, 1981);  // the year option was not ticked
}

TEST_F(TrackFormTest, EveryFollowingTrackChangesOnceThoughTheChangesReorderTheVolume) {
  // Unnumbered tracks are ordered by artist: handing an artist on moves the tracks around.
  const uint32_t volume = AddVolume({.artist = "Various", .title = "Mix", .category = "Pop"});
  // Unnumbered tracks sort by artist, then by title, so "A" by Baker comes first.
  DTrec* changed = AddTrack({.title = "A", .artist = "Baker"});
  for (const char* artist : {"Carter", "Dylan", "Evans", "Fisher"})
    AddTrack({.title = std::string("T ") + artist, .artist = artist});
  ASSERT_EQ(ContentsTitles(),
            (std::vector<std::string>{"A", "T Carter", "T Dylan", "T Evans", "T Fisher"}));

  Open(volume, changed, true);
  Type(F::Artist, "Baker");
  // Renaming the track to "Z" moves it behind every other Baker track once the option hands the
  // artist on.
  Type(F::Title, "Z");  // sorts last among equal artists
  form_.SetOption(FollowingOption::Artist, true);
  ASSERT_EQ(form_.Confirm(), std::nullopt);
  const TrackStored stored = form_.Store(false);
  // All four following tracks change exactly once, even though each change reorders the volume.
  EXPECT_EQ(stored.following, 4u);
  db_.SelectVolume(volume);
  for (uint32_t p = 1; p <= db_.ContentsCount(); ++p)
    EXPECT_EQ(ArtistOf(db_.ContentsAt(p)), "Baker") << Title(db_.ContentsAt(p));
}

TEST_F(TrackFormTest, TheEntryLoopComesBackForTheNextTrackUntilTheUserStops) {
  const uint32_t volume = AddVolume({.artist = "Abba", .title = "Gold", .category = "Pop"});
  std::vector<std::string> titles = {"Waterloo", "SOS", "Fernando"};
  std::vector<std::string> proposed;
  size_t showing = 0;
  TrackEntryRequest request{.volume = volume};
  // The callback runs four times and proposes indexes 1 to 4. Only the first three calls type a
  // title and return true, so three tracks are stored.
  const TrackEntryResult result = RunTrackEntry(form_, request, [&] {
    proposed.push_back(Text(F::Index));
    if (showing == titles.size()) return false;  // Done
    Type(F::Title, titles[showing++]);
    return true;
  });
  EXPECT_EQ(result.stored, 3u);
  EXPECT_EQ(proposed, (std::vector<std::string>{"1", "2", "3", "4"}));
  ASSERT_NE(result.lastTrack, nullptr);
  EXPECT_EQ(Title(result.lastTrack), "Fernando");
  EXPECT_EQ(ContentsTitles(), titles);

  // Changing shows the dialog once.
  int shown = 0;
  // Changing a track runs the callback once and stores the new title.
  request = {.volume = volume, .track = result.lastTrack, .modify = true};
  RunTrackEntry(form_, request, [&] {
    ++shown;
    Type(F::Title, "Fernando!");
    return true;
  });
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Title(result.lastTrack), "Fernando!");

  // A library that may not be edited stores nothing.
  request = {.volume = volume, .canEditLibrary = [] { return false; }};
  const TrackEntryResult refused = RunTrackEntry(form_, request, [&] {
    Type(F::Title, "Chiquitita");
    return true;
  });
  EXPECT_EQ(refused.stored, 0u);
  EXPECT_EQ(db_.TrackCount(), 3u);
}

TEST_F(TrackFormTest, EnteringADiscStopsAfterItsLastTrack) {
  const uint32_t volume = AddVolume(
      {.artist = "Abba", .title = "Gold", .category = "Pop", .discId = 0x5A0B2C08, .mediaId = 77});
  const DiscInDrive disc = Disc(77, 0x5A0B2C08, {181, 202, 223});
  int shown = 0;
  const TrackEntryRequest request{.volume = volume, .disc = &disc};
  // The disc has three tracks, so the loop ends after the third even though the callback keeps
  // returning true. Each track takes its time from the disc.
  const TrackEntryResult result = RunTrackEntry(form_, request, [&] {
    Type(F::Title, "Track " + std::to_string(++shown));
    return true;
  });
  EXPECT_EQ(shown, 3);
  EXPECT_EQ(result.stored, 3u);
  db_.SelectVolume(volume);
  std::vector<uint16_t> times;
  for (uint32_t p = 1; p <= db_.ContentsCount(); ++p) times.push_back(db_.ContentsAt(p)->time);
  EXPECT_EQ(times, (std::vector<uint16_t>{181, 202, 223}));
}

}  // namespace
}  // namespace sonarium
