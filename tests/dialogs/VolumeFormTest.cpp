/*
 * Each test drives a VolumeForm built on the fixture's library, playlist, prompt recorder and
 * manual clock. SetMode picks the source and whether an existing volume is changed, and Fill
 * proposes the field values for that mode. Edits are checked only after the clock has moved on by
 * kSettleMs and Tick runs, while Confirm runs a pending check at once and shows its problem in a
 * box. AddVolume then writes the volume and its tracks and returns the volume id, or 0 when
 * nothing was written. The prompt recorder keeps every box shown and replies with whatever answer
 * the test queued.
 */
#include "dialogs/VolumeForm.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "DialogsFixture.h"

namespace sonarium {
namespace {

using test::TrackNumber;
using test::TrackSpec;
using test::VolumeSpec;

// Passed to Fill, so a new volume with no year to propose shows "2024" whatever the real date is.
constexpr int kThisYear = 2024;

// form_ is declared in the derived class, so the base fixture's db_, playlist_, prompts_ and
// clock_ already exist when the form is built on them.
class VolumeFormTest : public test::DialogsTest {
 protected:
  // SetMode comes before Fill because Fill proposes values by source, modify flag, playlist title
  // and volume; volume 0 leaves no current volume to draw from.
  void Open(VolumeSource source, bool modify, uint32_t volume, std::string title = {}) {
    form_.SetMode(source, modify, std::move(title), volume);
    form_.Fill(kThisYear);
  }
  // Typing into a box and letting the validation settle.
  void Type(VolumeField field, const std::string& text) {
    form_.SetFocus(field);
    form_.Edit(field, text);
    // Settling after every edit makes each field validated, and so trimmed, before the next one is
    // typed.
    Settle();
  }
  // Advancing by exactly kSettleMs is the least that lets Tick run the check;
  // ValidationWaitsForTheChangeToSettle shows that kSettleMs - 1 is not enough.
  void Settle() {
    clock_.Advance(VolumeForm::kSettleMs);
    form_.Tick();
  }
  std::vector<std::string> Titles(uint32_t volume) {
    std::vector<std::string> out;
    // Titles are read back through the string pool in the order Tracks returns the volume's
    // records.
    for (DTrec* t : Tracks(volume)) out.push_back(Text(Pool::TrackTitles, t->title));
    return out;
  }
  std::vector<std::string> Subtitles(uint32_t volume) {
    std::vector<std::string> out;
    for (DTrec* t : Tracks(volume)) out.push_back(Text(Pool::Subtitles, t->subtitle));
    return out;
  }
  // The newest box, which is the one the last Confirm or AddVolume showed.
  const test::ShownPrompt& LastBox() const { return prompts_.Shown().back(); }

  VolumeForm form_{db_, playlist_, prompts_, clock_};
};

TEST_F(VolumeFormTest, LocationIndexRules) {
  // The library knows the prefix CD for Compact Disc and LP for Vinyl, which is what makes "LP12"
  // taken for a Compact Disc volume.
  AddVolume({.format = "Compact Disc", .prefix = "CD", .location = 10});
  AddVolume({.title = "Arrival", .format = "Vinyl", .prefix = "LP", .location = 10});
  struct Case {
    const char* index;
    const char* format;
    std::optional<std::string_view> message;
  };
  // Per these cases an index is a two-letter prefix, then up to four digits, then an optional
  // point with at most one digit; "CD12345" is out of range, while "CD12345.6" and "CD12.34" break
  // the format.
  const Case cases[] = {
      {"CD12", "Compact Disc", std::nullopt},
      {"CD1234.5", "Compact Disc", std::nullopt},
      {"cd12", "Compact Disc", std::nullopt},  // the prefix is compared without letter case
      {"lp12", "Vinyl", std::nullopt},
      {"XY12", "Compact Disc", std::nullopt},  // a free prefix becomes the format's
      {"CD1.", "Compact Disc", std::nullopt},
      {"C112", "Compact Disc", kIndexFormatMessage},
      {"CD12.34", "Compact Disc", kIndexFormatMessage},
      {"CD 12", "Compact Disc", kIndexFormatMessage},
      {"CD1.2.3", "Compact Disc", kIndexFormatMessage},
      {"CD", "Compact Disc", kIndexFormatMessage},
      {"CD12345.6", "Compact Disc", kIndexFormatMessage},
      {"CD\xC3\xA9" "1", "Compact Disc", kIndexFormatMessage},
      {"LP12", "Compact Disc", kIndexPrefixTakenMessage},
      {"CD12", "Cassette", kIndexPrefixTakenMessage},  // a new format may not take CD either
      {"CD0", "Compact Disc", kIndexRangeMessage},
      {"CD0.5", "Compact Disc", kIndexRangeMessage},
      {"CD.5", "Compact Disc", kIndexRangeMessage},
      {"CD12345", "Compact Disc", kIndexRangeMessage},
  };
  // Every case reopens a blank manual form, so no index or format from the case before is carried
  // over.
  for (const Case& c : cases) {
    Open(VolumeSource::Manual, false, 0);
    Type(VolumeField::Title, "Waterloo");
    Type(VolumeField::Artist, "Abba");
    // The format is typed before the index so that the prefix check compares against this case's
    // format.
    Type(VolumeField::MediaFormat, c.format);
    Type(VolumeField::Index, c.index);
    if (c.message) {
      EXPECT_FALSE(form_.Ready()) << c.index;
      EXPECT_EQ(form_.InvalidField(), VolumeField::Index) << c.index;
      EXPECT_EQ(form_.Problem(), *c.message) << c.index;
    } else {
      EXPECT_TRUE(form_.Ready()) << c.index << ": " << form_.Problem();
    }
  }
  // An empty box is valid.
  Type(VolumeField::Index, "");
  EXPECT_TRUE(form_.Ready());
}

TEST_F(VolumeFormTest, IndexKeysDropBlanksAndUpperCase) {
  // A blank maps to 0 and is dropped, lower-case letters are upper-cased, and digits and the point
  // pass through unchanged.
  EXPECT_EQ(VolumeForm::IndexKey(U' '), 0u);
  EXPECT_EQ(VolumeForm::IndexKey(U'c'), U'C');
  EXPECT_EQ(VolumeForm::IndexKey(U'D'), U'D');
  EXPECT_EQ(VolumeForm::IndexKey(U'1'), U'1');
  EXPECT_EQ(VolumeForm::IndexKey(U'.'), U'.');
}

TEST_F(VolumeFormTest, RequiredFieldsFailInOrderAndTheConfirmExplainsTheFirst) {
  struct Case {
    VolumeSource source;
    bool winampImport;
    const char* title;
    const char* artist;
    const char* category;
    const char* format;
    VolumeField failing;
  };
  // Fields fail in the order title, artist, format; a title of blanks only counts as empty, as the
  // second case shows.
  const Case cases[] = {
      {VolumeSource::Manual, false, "", "", "", "", VolumeField::Title},
      {VolumeSource::Manual, false, "  ", "Abba", "", "CD", VolumeField::Title},
      {VolumeSource::Manual, false, "Gold", "", "", "", VolumeField::Artist},
      {VolumeSource::Manual, false, "Gold", "Abba", "", "", VolumeField::MediaFormat},
      // A new manual volume needs no category; one that receives tracks does.
      {VolumeSource::Manual, false, "Gold", "Abba", "", "Compact Disc", VolumeField::None},
      {VolumeSource::Manual, true, "Gold", "Abba", "", "Compact Disc", VolumeField::Category},
      {VolumeSource::Disc, false, "Gold", "Abba", "", "Compact Disc", VolumeField::Category},
      {VolumeSource::Disc, false, "Gold", "Abba", "Pop", "", VolumeField::MediaFormat},
      {VolumeSource::Playlist, false, "Gold", "Abba", "", "Compact Disc", VolumeField::None},
  };
  for (const Case& c : cases) {
    // The disc is set before each Open because Fill reads it in Disc mode.
    form_.SetDisc(Disc({"One"}));
    Open(c.source, false, 0);
    // The import flag is set after Open, and it alone makes the second manual case ask for a
    // category.
    form_.SetWinampImport(c.winampImport);
    form_.Edit(VolumeField::Title, c.title);
    form_.Edit(VolumeField::Artist, c.artist);
    form_.Edit(VolumeField::Category, c.category);
    form_.Edit(VolumeField::MediaFormat, c.format);
    // One settle validates all four edits together, so InvalidField reports the first field that
    // fails.
    Settle();
    EXPECT_EQ(form_.InvalidField(), c.failing) << c.title << "/" << c.artist << "/" << c.format;
  }

  // With only the title filled, the confirm attempt names the artist and sends the focus there.
  form_.SetDisc(std::nullopt);
  Open(VolumeSource::Manual, false, 0);
  form_.Edit(VolumeField::Title, "Gold");
  // Forget clears the recorded boxes, so the count below holds only the confirm's warning.
  prompts_.Forget();
  // Confirm validates at once: with no artist it keeps the dialog open and sends the focus to
  // Artist.
  const VolumeForm::ConfirmOutcome outcome = form_.Confirm();
  EXPECT_FALSE(outcome.close);
  EXPECT_EQ(outcome.focus, VolumeField::Artist);
  ASSERT_EQ(prompts_.Shown().size(), 1u);
  EXPECT_EQ(LastBox().title, "Data Entry Problem");
  EXPECT_EQ(LastBox().text, "The Artist field requires data (cannot be blank).");
  EXPECT_EQ(LastBox().icon, PromptIcon::Warning);
}

TEST_F(VolumeFormTest, ConfirmShowsTheLocationMessageOfTheLastFailure) {
  Open(VolumeSource::Manual, false, 0);
  form_.Edit(VolumeField::Title, "Gold");
  form_.Edit(VolumeField::Artist, "Abba");
  form_.Edit(VolumeField::MediaFormat, "Compact Disc");
  form_.Edit(VolumeField::Index, "CD0");
  prompts_.Forget();
  // Every required field is filled, so the index is the only failure and its range message is
  // shown.
  const VolumeForm::ConfirmOutcome outcome = form_.Confirm();
  EXPECT_FALSE(outcome.close);
  EXPECT_EQ(outcome.focus, VolumeField::Index);
  EXPECT_EQ(LastBox().text, kIndexRangeMessage);
}

TEST_F(VolumeFormTest, ValidationWaitsForTheChangeToSettle) {
  Open(VolumeSource::Manual, false, 0);
  form_.Edit(VolumeField::Title, "Gold");
  form_.Edit(VolumeField::Artist, "Abba");
  form_.Edit(VolumeField::MediaFormat, "Compact Disc");
  // Fill validated the form while it was empty, and none of these edits has settled yet.
  ASSERT_FALSE(form_.Ready());  // as validated when shown: no title
  clock_.Advance(VolumeForm::kSettleMs - 1);
  EXPECT_FALSE(form_.Tick());
  EXPECT_FALSE(form_.Ready());
  // Another keystroke starts the wait again.
  form_.Edit(VolumeField::Artist, "Abba ");
  clock_.Advance(VolumeForm::kSettleMs - 1);
  EXPECT_FALSE(form_.Tick());
  clock_.Advance(1);
  EXPECT_TRUE(form_.Tick());
  EXPECT_TRUE(form_.Ready());
  // Tick returns true only when it ran a pending check.
  EXPECT_FALSE(form_.Tick());  // nothing pending

  // A confirm does not wait: the pending validation runs at once.
  form_.Edit(VolumeField::Title, "");
  EXPECT_TRUE(form_.Ready());
  EXPECT_FALSE(form_.Confirm().close);
  EXPECT_EQ(LastBox().text, "The Title field requires data (cannot be blank).");
}

TEST_F(VolumeFormTest, LeadingBlanksAreTrimmedByTheValidation) {
  Open(VolumeSource::Manual, false, 0);
  // Type settles after each edit, and that validation removes the leading blanks and tab from the
  // stored text.
  Type(VolumeField::Title, "  Gold");
  Type(VolumeField::Artist, "\tAbba");
  EXPECT_EQ(form_.Text(VolumeField::Title), "Gold");
  EXPECT_EQ(form_.Text(VolumeField::Artist), "Abba");
}

TEST_F(VolumeFormTest, FreeLocationsListTheFormatsUnusedNumbers) {
  // Locations are stored in tenths: 10 shows as CD0001 and 32 as CD0003.2.
  AddVolume({.location = 10});
  AddVolume({.title = "Arrival", .location = 32});
  Open(VolumeSource::Manual, false, 0);
  Type(VolumeField::MediaFormat, "Compact Disc");
  std::vector<std::string> texts, ends;
  for (const FreeLocation& l : form_.FreeLocations()) {
    texts.push_back(l.text);
    ends.push_back(l.rangeEnd);
  }
  // Free entries: 0002 up to 0002.9; 0003.1 on its own, because 0003.2 is used; 0003.3 up to
  // 0003.9; then 0004 up to 9999.9.
  EXPECT_EQ(texts, (std::vector<std::string>{"CD0002", "CD0003.1", "CD0003.3", "CD0004"}));
  EXPECT_EQ(ends, (std::vector<std::string>{" - 0002.9", "", " - 0003.9", " - 9999.9"}));
  // Only the exact text at the start of a row matches; "CD0003.2" is the used place between rows
  // and gets -1.
  EXPECT_EQ(form_.FreeLocationRow("CD0003.3"), 2);
  EXPECT_EQ(form_.FreeLocationRow("CD0003.2"), -1);

  // A new format that the library does not know has no list.
  Type(VolumeField::MediaFormat, "Wax Cylinder");
  EXPECT_TRUE(form_.FreeLocations().empty());
}

TEST_F(VolumeFormTest, LocationsOfOtherVolumesAreTaken) {
  AddVolume({.location = 10});
  AddVolume({.title = "Arrival", .location = 32});
  const uint32_t third = AddVolume({.title = "Voulez-Vous", .location = 70});
  struct Case {
    const char* index;
    bool taken;
  };
  // A whole number is taken when it or any of its decimals is used, and every decimal is taken
  // when its whole number is used: 0001.5 falls to 0001 and 0003 falls to 0003.2. "CD7" is read as
  // 0007, which location 70 holds.
  const Case cases[] = {
      {"CD0001", true},    {"CD0001.5", true}, {"CD0002", false},  {"CD0002.9", false},
      {"CD0003", true},    {"CD0003.2", true}, {"CD0003.1", false}, {"CD0003.3", false},
      {"CD0004", false},   {"CD9999.9", false}, {"CD7", true},
  };
  for (const Case& c : cases) {
    Open(VolumeSource::Manual, false, 0);
    Type(VolumeField::Title, "New");
    Type(VolumeField::Artist, "Abba");
    Type(VolumeField::MediaFormat, "Compact Disc");
    Type(VolumeField::Index, c.index);
    // A taken location is still valid; the conflict is settled by the question at confirm.
    EXPECT_TRUE(form_.Ready()) << c.index;
    EXPECT_EQ(form_.LocationTaken(), c.taken) << c.index;
  }
  // A changed volume's own location is free for it.
  Open(VolumeSource::Manual, true, third);
  // The stored 70 is shown padded to four digits, and the volume's own place is not counted as
  // taken.
  EXPECT_EQ(form_.Text(VolumeField::Index), "CD0007");
  EXPECT_FALSE(form_.LocationTaken());
}

TEST_F(VolumeFormTest, TakingAnAssignedLocationAsksAndMovesIt) {
  const uint32_t first = AddVolume({.location = 120});
  const uint32_t second = AddVolume({.title = "Arrival", .location = 123});
  Open(VolumeSource::Manual, false, 0);
  Type(VolumeField::Title, "New");
  Type(VolumeField::Artist, "Abba");
  Type(VolumeField::MediaFormat, "Compact Disc");
  Type(VolumeField::Index, "CD0012");
  ASSERT_TRUE(form_.LocationTaken());

  // Answering No keeps the dialog open with the focus on the index.
  prompts_.Answer(PromptAnswer::No);
  VolumeForm::ConfirmOutcome outcome = form_.Confirm();
  EXPECT_FALSE(outcome.close);
  EXPECT_EQ(outcome.focus, VolumeField::Index);
  EXPECT_EQ(LastBox().title, "Index Already Assigned");
  EXPECT_EQ(LastBox().text,
            "The Location Index you entered was already assigned to another volume.\r\n"
            "Do you want it assigned to this volume instead?");
  EXPECT_EQ(LastBox().buttons, PromptButtons::YesNo);

  prompts_.Answer(PromptAnswer::Yes);
  outcome = form_.Confirm();
  ASSERT_TRUE(outcome.close);
  const uint32_t added = form_.AddVolume(false);
  ASSERT_NE(added, 0u);
  // 0012 is stored as 120, shown padded.
  EXPECT_EQ(Location(added), "0012");
  // The former holder is left with no location rather than moved to another place.
  EXPECT_EQ(Location(first), "");
  EXPECT_EQ(Location(second), "");  // 0012 whole takes its decimals too
}

TEST_F(VolumeFormTest, LocationIsProposedFromTheFreeOnes) {
  const uint32_t plain = AddVolume({.location = 120});
  const uint32_t decimal = AddVolume({.title = "Arrival", .location = 203});
  const uint32_t none = AddVolume({.title = "Ring Ring"});
  const uint32_t vinyl =
      AddVolume({.title = "Waterloo", .format = "Vinyl", .prefix = "LP", .location = 50});
  struct Case {
    uint32_t volume;
    bool modify;
    const char* index;
  };
  // Worked cases: 120 is CD0012, so a new volume gets CD0013; 203 is CD0020.3, so CD0020.4; the
  // vinyl at 50 is LP0005, so LP0006.
  const Case cases[] = {
      {plain, false, "CD0013"},    // the next free place after the current volume
      {decimal, false, "CD0020.4"},  // a decimal of its own number comes first
      {plain, true, "CD0012"},     // a changed volume keeps its own
      {none, false, ""},           // nothing to go by: nothing proposed
      {none, true, ""},
      {vinyl, false, "LP0006"},
      {0, false, ""},
  };
  for (const Case& c : cases) {
    Open(VolumeSource::Manual, c.modify, c.volume);
    EXPECT_EQ(form_.Text(VolumeField::Index), c.index) << c.volume << " " << c.modify;
  }

  // Typing another format proposes that format's first free location instead.
  Open(VolumeSource::Manual, false, plain);
  ASSERT_EQ(form_.Text(VolumeField::Index), "CD0013");
  form_.SetFocus(VolumeField::MediaFormat);
  // A new format clears the index at once; the proposal for that format only arrives once the edit
  // settles.
  form_.Edit(VolumeField::MediaFormat, "Vinyl");
  EXPECT_EQ(form_.Text(VolumeField::Index), "");
  Settle();
  EXPECT_EQ(form_.Text(VolumeField::Index), "LP0001");
  EXPECT_TRUE(form_.Ready());
  // A change of letter case only is the same format: the location stays.
  form_.Edit(VolumeField::MediaFormat, "vinyl");
  EXPECT_EQ(form_.Text(VolumeField::Index), "LP0001");
}

TEST_F(VolumeFormTest, FillProposesTheValuesOfTheModeAndCaptionsIt) {
  const uint32_t gold = AddVolume({.artist = "Abba", .title = "Gold", .category = "Pop",
                                   .year = 1992, .notes = "best of\\nvol 1"});
  struct Case {
    VolumeSource source;
    bool modify;
    const char* caption;
    const char* button;
    int help;
    const char* title;
  };
  const Case cases[] = {
      {VolumeSource::Manual, false, "Add New Volume", "Add", 1080, "Gold"},
      {VolumeSource::Manual, true, "Volume Details", "Update", 1100, "Gold"},
      {VolumeSource::Disc, false, "Add New CD", "Add", 1080, "Suites"},
      {VolumeSource::Disc, true, "Update Current CD", "Update", 1100, "Suites"},
      {VolumeSource::Playlist, false, "Convert Playlist to New Volume", "Add", 1080, "My Mix"},
  };
  // A disc in the drive makes the Disc rows propose the disc's title "Suites" instead of the
  // volume's "Gold".
  form_.SetDisc(Disc({"One"}));
  for (const Case& c : cases) {
    const bool playlist = c.source == VolumeSource::Playlist;
    // Playlist mode has no current volume and takes its title from the name passed to SetMode.
    Open(c.source, c.modify, playlist ? 0 : gold, playlist ? "My Mix" : "");
    EXPECT_EQ(form_.Caption(), c.caption);
    EXPECT_EQ(form_.ConfirmCaption(), c.button);
    EXPECT_EQ(form_.HelpTopic(), c.help);
    EXPECT_EQ(form_.Text(VolumeField::Title), c.title) << c.caption;
  }

  // A new manual volume proposes the current one's values; the notes show one line per line.
  Open(VolumeSource::Manual, false, gold);
  EXPECT_EQ(form_.Text(VolumeField::Artist), "Abba");
  EXPECT_EQ(form_.Text(VolumeField::Category), "Pop");
  EXPECT_EQ(form_.Text(VolumeField::Year), "1992");
  // The Notes box keeps the escaped backslash-n, while the memo below shows a real line break.
  EXPECT_EQ(form_.Text(VolumeField::Notes), "best of\\nvol 1");
  EXPECT_EQ(form_.Text(VolumeField::NotesMemo), "best of\nvol 1");

  // Without a year to propose, a new volume gets this year; a changed one stays without.
  const uint32_t undated = AddVolume({.title = "Undated"});
  Open(VolumeSource::Manual, false, undated);
  // With no year to take from the current volume, the new one gets the kThisYear passed to Fill.
  EXPECT_EQ(form_.Text(VolumeField::Year), "2024");
  Open(VolumeSource::Manual, true, undated);
  EXPECT_EQ(form_.Text(VolumeField::Year), "");
}

TEST_F(VolumeFormTest, NotesBoxesFollowEachOther) {
  Open(VolumeSource::Manual, false, 0);
  // The memo's line break becomes backslash-n in Notes, and its lone backslash is doubled.
  Type(VolumeField::NotesMemo, "live\nin Tokyo\\1979");
  EXPECT_EQ(form_.Text(VolumeField::Notes), "live\\nin Tokyo\\\\1979");
  Type(VolumeField::Notes, "studio\\tversion");
  // Going the other way, Notes escapes are decoded, so backslash-t becomes a real tab in the memo.
  EXPECT_EQ(form_.Text(VolumeField::NotesMemo), "studio\tversion");
}

TEST_F(VolumeFormTest, DiscTracksSplitSharedTitlesIntoTitleAndSubtitle) {
  // An existing volume that has both disc and media ids lends its format to a new disc volume.
  AddVolume({.title = "Old CD", .format = "CD-Audio", .prefix = "AU", .discId = 8, .mediaId = 7});
  DiscInDrive disc = Disc({"Suite: I", "Suite: II", "Other", "Intro: Overture", "Act: One"});
  disc.tracks[2].artist = "Guest";
  disc.tracks[1].extra = "slow\nmovement";
  disc.extendedData = "Recorded\nlive";
  form_.SetDisc(disc);
  Open(VolumeSource::Disc, false, 0);
  // Category, year and the notes come from the fixture's disc, the notes stored with escaped line
  // breaks.
  EXPECT_EQ(form_.Text(VolumeField::MediaFormat), "CD-Audio");  // that of a disc volume
  EXPECT_EQ(form_.Text(VolumeField::Category), "Classical");
  EXPECT_EQ(form_.Text(VolumeField::Year), "1999");
  EXPECT_EQ(form_.Text(VolumeField::Notes), "Recorded\\nlive");
  ASSERT_TRUE(form_.Ready()) << form_.Problem();
  ASSERT_TRUE(form_.Confirm().close);

  const uint32_t volume = form_.AddVolume(false);
  ASSERT_NE(volume, 0u);
  const DVrec* v = db_.VolumeById(volume);
  EXPECT_EQ(v->mediaId, disc.mediaId);
  EXPECT_EQ(v->discId, disc.discId);
  // Neighbours "Suite: I" and "Suite: II" share the text before ": " and are split into title and
  // subtitle; "Intro: Overture" and "Act: One" have no neighbour with the same start and stay
  // whole.
  EXPECT_EQ(Titles(volume),
            (std::vector<std::string>{"Suite", "Suite", "Other", "Intro: Overture", "Act: One"}));
  EXPECT_EQ(Subtitles(volume), (std::vector<std::string>{"I", "II", "", "", ""}));
  const std::vector<DTrec*> tracks = Tracks(volume);
  // Track 1 is stored as 4 and track 5 as 20, four per track number.
  EXPECT_EQ(tracks[0]->index, 4u);
  EXPECT_EQ(tracks[4]->index, 20u);
  EXPECT_EQ(tracks[1]->time, 181u);
  // Tracks with no artist of their own take the disc's; track 3's own artist stays.
  EXPECT_EQ(Text(Pool::Artists, tracks[0]->artist), "Ludwig");
  EXPECT_EQ(Text(Pool::Artists, tracks[2]->artist), "Guest");
  // A track's extra text is stored escaped, like the volume notes.
  EXPECT_EQ(Text(Pool::TrackNotes, tracks[1]->notes), "slow\\nmovement");
  EXPECT_EQ(Text(Pool::Categories, tracks[0]->category), "Classical");
  EXPECT_EQ(tracks[0]->year, 1999u);
}

TEST_F(VolumeFormTest, DiscFormatFallsBackToCompactDisc) {
  form_.SetDisc(Disc({"One"}));
  Open(VolumeSource::Disc, false, 0);
  // No volume in the library lends a disc format, so the form falls back to "Compact Disc".
  EXPECT_EQ(form_.Text(VolumeField::MediaFormat), "Compact Disc");
}

TEST_F(VolumeFormTest, DiscWithoutBothIdentifiersIsReportedNotSilentlyDropped) {
  DiscInDrive disc = Disc({"One", "Two"});
  // With the disc id 0 the disc counts as not identified.
  disc.discId = 0;
  form_.SetDisc(disc);
  Open(VolumeSource::Disc, false, 0);
  prompts_.Forget();
  const VolumeForm::ConfirmOutcome outcome = form_.Confirm();
  EXPECT_FALSE(outcome.close);
  ASSERT_EQ(prompts_.Shown().size(), 1u);
  EXPECT_EQ(LastBox().title, "CD Not Identified");
  EXPECT_EQ(LastBox().icon, PromptIcon::Warning);

  // Called anyway, it writes nothing and says so again.
  EXPECT_EQ(form_.AddVolume(false), 0u);
  EXPECT_EQ(db_.VolumeCount(), 0u);
  // The second box is the one from AddVolume; the first came from Confirm.
  EXPECT_EQ(prompts_.Shown().size(), 2u);
}

TEST_F(VolumeFormTest, UpdatingADiscVolumeReplacesItsTracksInPlace) {
  const uint32_t volume = AddVolume({.title = "Suites", .discId = 0x0A0B0C03, .mediaId = 0x1234});
  DTrec* first =
      AddTrack(volume, {.title = "Old One", .index = TrackNumber(1), .composer = "Bach"});
  DTrec* second =
      AddTrack(volume, {.title = "Old Two", .index = TrackNumber(2), .subtitle = "kept"});
  // The second record numbered 2 is gone afterwards; the first record with that number is the one
  // reused.
  AddTrack(volume, {.title = "Duplicate Two", .index = TrackNumber(2)});
  // Track 5 lies beyond the disc's three tracks and is kept as it was.
  DTrec* fifth = AddTrack(volume, {.title = "Bonus", .index = TrackNumber(5)});
  form_.SetDisc(Disc({"One", "Two: Part", "Three"}));
  Open(VolumeSource::Disc, true, volume);
  ASSERT_TRUE(form_.CanConfirm());
  ASSERT_TRUE(form_.Confirm().close);
  ASSERT_EQ(form_.AddVolume(false), volume);

  const std::vector<DTrec*> tracks = Tracks(volume);
  EXPECT_EQ(Titles(volume), (std::vector<std::string>{"One", "Two: Part", "Three", "Bonus"}));
  // The same records, changed in place: what the disc does not say is kept.
  EXPECT_EQ(tracks[0], first);
  EXPECT_EQ(Text(Pool::Composers, first->composer), "Bach");
  EXPECT_EQ(tracks[1], second);
  EXPECT_EQ(Text(Pool::Subtitles, second->subtitle), "kept");  // no neighbour shares "Two"
  EXPECT_EQ(tracks[3], fifth);
}

TEST_F(VolumeFormTest, DiscTrackTheLibraryRefusesLeavesTheOldTrack) {
  const uint32_t volume = AddVolume({.title = "Suites", .discId = 0x0A0B0C03, .mediaId = 0x1234});
  AddTrack(volume, {.title = "Old One", .index = TrackNumber(1)});
  AddTrack(volume, {.title = "Old Two", .index = TrackNumber(2)});
  // The disc's empty track 2 is refused, so the old record numbered 2 stays unchanged and a report
  // is shown.
  form_.SetDisc(Disc({"One", ""}));  // no title for track 2: the library refuses it
  Open(VolumeSource::Disc, true, volume);
  ASSERT_TRUE(form_.Confirm().close);
  ASSERT_EQ(form_.AddVolume(false), volume);
  EXPECT_EQ(Titles(volume), (std::vector<std::string>{"One", "Old Two"}));
  EXPECT_EQ(LastBox().title, "Tracks Not Stored");
}

TEST_F(VolumeFormTest, DiscVolumeInThePlaylistIsLockedAgainstUpdate) {
  const uint32_t volume = AddVolume({.title = "Suites", .discId = 0x0A0B0C03, .mediaId = 0x1234});
  DTrec* first = AddTrack(volume, {.title = "Old One", .index = TrackNumber(1)});
  AddTrack(volume, {.title = "Old Two", .index = TrackNumber(2)});
  // One track of the volume in the playlist is enough to lock a disc update.
  ASSERT_TRUE(playlist_.AppendTrack(first));
  form_.SetDisc(Disc({"One", "Two"}));
  Open(VolumeSource::Disc, true, volume);
  ASSERT_FALSE(prompts_.Shown().empty());
  // The lock is reported while Fill runs, before any confirm, and the playlist entry is left
  // untouched.
  EXPECT_EQ(prompts_.Shown().front().title, "Data Locked");
  EXPECT_EQ(prompts_.Shown().front().icon, PromptIcon::Information);
  EXPECT_FALSE(form_.CanConfirm());
  EXPECT_FALSE(form_.Confirm().close);
  EXPECT_EQ(form_.AddVolume(false), 0u);
  EXPECT_EQ(Titles(volume), (std::vector<std::string>{"Old One", "Old Two"}));
  EXPECT_EQ(playlist_.TrackAt(1), first);

  // The same volume changed by hand is not locked.
  Open(VolumeSource::Manual, true, volume);
  EXPECT_TRUE(form_.CanConfirm());
}

TEST_F(VolumeFormTest, TracksTheLibraryRefusesAreReported) {
  form_.SetDisc(Disc({"One", "", "Three"}));  // a track without a title cannot be stored
  Open(VolumeSource::Disc, false, 0);
  ASSERT_TRUE(form_.Confirm().close);
  prompts_.Forget();
  const uint32_t volume = form_.AddVolume(false);
  ASSERT_NE(volume, 0u);
  EXPECT_EQ(Titles(volume), (std::vector<std::string>{"One", "Three"}));
  ASSERT_EQ(prompts_.Shown().size(), 1u);
  EXPECT_EQ(LastBox().title, "Tracks Not Stored");
  // The report counts the refused tracks against the disc's total: here 1 of 3.
  EXPECT_EQ(LastBox().text,
            "1 of the disc's 3 tracks could not be stored: a track needs a title, an artist and "
            "a category.");
}

TEST_F(VolumeFormTest, PlaylistBecomesAVolumeOfNumberedCopies) {
  const uint32_t a = AddVolume({.title = "Gold"});
  DTrec* waterloo =
      AddTrack(a, {.title = "Waterloo", .index = TrackNumber(7), .time = 165, .composer = "B"});
  const uint32_t b = AddVolume({.artist = "Queen", .title = "Hits"});
  DTrec* radio = AddTrack(b, {.title = "Radio Ga Ga", .artist = "Queen", .index = TrackNumber(3)});
  playlist_.AppendTrack(radio);
  playlist_.AppendTrack(waterloo);
  // The same track listed twice gives two separate copies.
  playlist_.AppendTrack(radio);
  Open(VolumeSource::Playlist, false, 0, "Party");
  EXPECT_EQ(form_.Text(VolumeField::Title), "Party");
  Type(VolumeField::Artist, "Various");
  Type(VolumeField::MediaFormat, "Playlist");
  ASSERT_TRUE(form_.Confirm().close);
  const uint32_t volume = form_.AddVolume(false);
  EXPECT_EQ(Titles(volume), (std::vector<std::string>{"Radio Ga Ga", "Waterloo", "Radio Ga Ga"}));
  const std::vector<DTrec*> tracks = Tracks(volume);
  // Waterloo is second in the playlist, so its copy is stored as 8 (track 2), not 28; time and
  // composer are copied with it.
  EXPECT_EQ(tracks[1]->index, 8u);
  EXPECT_EQ(tracks[1]->time, 165u);
  EXPECT_EQ(Text(Pool::Composers, tracks[1]->composer), "B");
  EXPECT_EQ(Tracks(a).size(), 1u);  // the originals stay where they were
}

TEST_F(VolumeFormTest, PlaylistEntriesBeyondTheLastTrackNumberGoUnnumbered) {
  const uint32_t a = AddVolume({.title = "Gold"});
  DTrec* waterloo = AddTrack(a, {.title = "Waterloo", .index = TrackNumber(1)});
  // Two entries more than a track number can hold.
  for (uint32_t k = 0; k < kTrackIndexMax + 2; ++k) ASSERT_TRUE(playlist_.AppendTrack(waterloo));
  Open(VolumeSource::Playlist, false, 0, "Long");
  Type(VolumeField::Artist, "Abba");
  Type(VolumeField::MediaFormat, "Playlist");
  const uint32_t volume = form_.AddVolume(false);
  std::vector<uint32_t> indexes;
  for (DTrec* t : Tracks(volume)) indexes.push_back(t->index);
  ASSERT_EQ(indexes.size(), kTrackIndexMax + 2);
  // Sorting brings the two unnumbered copies first, whatever order Tracks returns the records in.
  std::sort(indexes.begin(), indexes.end());
  EXPECT_EQ(indexes[0], 0u);
  EXPECT_EQ(indexes[1], 0u);
  EXPECT_EQ(indexes[2], 4u);
  EXPECT_EQ(indexes.back(), kTrackIndexMax * 4);
  // Only the code 0 formats as empty, so every numbered copy shows a number.
  for (uint32_t code : indexes) EXPECT_EQ(FormatTrackIndex(code).empty(), code == 0);
}

TEST_F(VolumeFormTest, AssociationWithTheDiscInTheDrive) {
  const uint32_t volume = AddVolume({.title = "SUITES"});
  form_.SetDisc(Disc({"One"}));
  // Changing a volume of the disc's title (any letter case) offers the association once.
  prompts_.Answer(PromptAnswer::Yes);
  Open(VolumeSource::Manual, true, volume);
  ASSERT_EQ(prompts_.Shown().size(), 1u);
  EXPECT_EQ(LastBox().title, "Query");
  EXPECT_EQ(LastBox().text, "Associate this volume with the current CD of the same title?");
  EXPECT_EQ(form_.Association(), DiscAssociation::Current);
  form_.Associate(DiscAssociation::None);
  // Leaving the title box does not ask a second time in the same showing.
  form_.TitleExit();
  EXPECT_EQ(prompts_.Shown().size(), 1u);  // asked once per showing
  EXPECT_EQ(form_.Association(), DiscAssociation::None);
  EXPECT_FALSE(form_.ShowsOriginal());
  // A disc in the drive keeps the current association available after it was turned down.
  EXPECT_TRUE(form_.CanAssociateCurrent());

  // A volume of another disc can go back to its own.
  const uint32_t other = AddVolume({.title = "Other", .discId = 6, .mediaId = 5});
  Open(VolumeSource::Manual, true, other);
  // A volume with its own ids starts on its original disc, and the form shows that choice.
  EXPECT_EQ(form_.Association(), DiscAssociation::Original);
  EXPECT_TRUE(form_.ShowsOriginal());
  form_.Associate(DiscAssociation::Current);
  EXPECT_EQ(form_.Association(), DiscAssociation::Current);
  form_.Associate(DiscAssociation::Original);
  // Going back to Original restores the volume's own ids 5 and 6.
  EXPECT_EQ(form_.MediaId(), 5u);
  EXPECT_EQ(form_.DiscId(), 6u);

  // Without a disc the current association cannot be chosen.
  form_.SetDisc(std::nullopt);
  Open(VolumeSource::Manual, true, other);
  EXPECT_FALSE(form_.CanAssociateCurrent());
  // With no disc, choosing Current is ignored and the ids stay the original ones.
  form_.Associate(DiscAssociation::Current);
  EXPECT_EQ(form_.MediaId(), 5u);
}

TEST_F(VolumeFormTest, TracksWithoutTimeTakeThemFromTheAssociatedDisc) {
  const uint32_t volume = AddVolume({.title = "Suites"});
  DTrec* untimed = AddTrack(volume, {.title = "One", .index = TrackNumber(1)});
  DTrec* timed = AddTrack(volume, {.title = "Two", .index = TrackNumber(2), .time = 99});
  DTrec* listed = AddTrack(volume, {.title = "Three", .index = TrackNumber(3)});
  DTrec* beyond = AddTrack(volume, {.title = "Four", .index = TrackNumber(4)});
  playlist_.AppendTrack(listed);
  form_.SetDisc(Disc({"One", "Two", "Three"}));
  // The queued Yes associates the volume with the disc while the form opens.
  prompts_.Answer(PromptAnswer::Yes);  // associate
  Open(VolumeSource::Manual, true, volume);
  ASSERT_EQ(form_.Association(), DiscAssociation::Current);
  ASSERT_EQ(form_.AddVolume(false), volume);
  // Track 1 takes the disc track's time, track 2 keeps its own 99, track 3 is in the playlist and
  // stays 0, and track 4 has no disc track to take a time from.
  EXPECT_EQ(untimed->time, 180u);
  EXPECT_EQ(timed->time, 99u);
  EXPECT_EQ(listed->time, 0u);  // locked by the playlist
  EXPECT_EQ(beyond->time, 0u);
}

TEST_F(VolumeFormTest, ChangedVolumeKeepsItsFolderAndLegacyFilesGetTheReminder) {
  const uint32_t volume = AddVolume({.title = "Gold"});
  db_.SetVolumeFolder(db_.VolumeById(volume), db_.AddFolder("/music/abba"));
  Open(VolumeSource::Manual, true, volume);
  Type(VolumeField::Title, "Gold Deluxe");
  ASSERT_TRUE(form_.Confirm().close);
  prompts_.Forget();
  // AddVolume(true) on a changed volume with a folder shows a reminder, and the folder survives
  // the change of title.
  ASSERT_EQ(form_.AddVolume(true), volume);
  EXPECT_EQ(Text(Pool::FolderNames, db_.VolumeById(volume)->folder), "/music/abba");
  EXPECT_EQ(Text(Pool::VolumeTitles, db_.VolumeById(volume)->title), "Gold Deluxe");
  ASSERT_EQ(prompts_.Shown().size(), 1u);
  EXPECT_EQ(LastBox().title, "Reminder");

  // Nothing to lose in a legacy file: no reminder.
  Open(VolumeSource::Manual, false, 0);
  Type(VolumeField::Title, "New");
  Type(VolumeField::Artist, "Abba");
  Type(VolumeField::MediaFormat, "Compact Disc");
  prompts_.Forget();
  // A new volume made by hand has no folder, so AddVolume(true) shows no reminder.
  ASSERT_NE(form_.AddVolume(true), 0u);
  EXPECT_TRUE(prompts_.Shown().empty());
}

TEST_F(VolumeFormTest, VolumeLimitIsReported) {
  // The library is filled to kMaxVolumes directly, without the form, so the form's add is the one
  // over the limit.
  for (uint32_t k = 0; k < LibraryDB::kMaxVolumes; ++k)
    ASSERT_NE(test::AddVolume(db_, {.artist = "A", .title = "T", .format = "CD"}), 0u);
  Open(VolumeSource::Manual, false, 0);
  Type(VolumeField::Title, "One Too Many");
  Type(VolumeField::Artist, "Abba");
  Type(VolumeField::MediaFormat, "CD");
  prompts_.Forget();
  // The add is refused with 0, and the limit message is shown.
  EXPECT_EQ(form_.AddVolume(false), 0u);
  ASSERT_EQ(prompts_.Shown().size(), 1u);
  EXPECT_EQ(LastBox().title, "Limit Reached");
  EXPECT_EQ(LastBox().text, "Cannot have more than 40000 volumes.");
}

}  // namespace
}  // namespace sonarium
