/*
 * Exercises the library filter. FilterController holds the text of each filter field and turns
 * typing, entering, leaving and stepping into kept texts. Its Run applies the edited fields to the
 * database and sets bit 0 of viewFlags on the volumes that view 1 lists. SetFilter does the same
 * for another view by number, using that view's own pool selections and flag bit. The free text
 * rules are tested without a database, and row lists are compared sorted so that the current sort
 * order plays no part.
 */
#include "views/LibraryFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "playlist/PlaylistDB.h"
#include "views/FilterController.h"
#include "ViewsFixture.h"

namespace sonarium {
namespace {

using Titles = std::vector<std::string>;

// Five volumes (one of them empty) with tracks spread over categories, years, tempos and times.
class LibraryFilterTest : public test::ViewsTest {
 protected:
  // Each AddTrack goes into the volume added last. The three Folk-category tracks therefore fall
  // into Folk Songs (Ballad, Reel) and Magical Ring (Harry's Game), which is why the category test
  // lists exactly those two volumes.
  void SetUp() override {
    ViewsTest::SetUp();
    abbey_ = AddVolume({.artist = "Beatles", .title = "Abbey Road", .prefix = "CD", .location = 90000,
                        .category = "Rock"});
    AddTrack({.title = "Come Together", .time = 259, .year = 1969, .bpm = 120});
    AddTrack({.title = "Something", .time = 182, .year = 1969, .bpm = 66});
    folk_ = AddVolume({.artist = "Bear Family", .title = "Folk Songs", .location = 90990, .category = "Folk"});
    AddTrack({.title = "Ballad", .time = 225, .category = "Folk", .year = 1985, .bpm = 112});
    // Reel is the only track given a folder and file name. The audio-only switch therefore keeps
    // it alone, and it is the track put on the playlist.
    reel_ = AddTrack({.title = "Reel", .time = 240, .category = "Folk", .year = 1990, .bpm = 128,
                      .folder = "/music", .fileName = "reel.mp3"});
    // Magical Ring has neither a location nor a category of its own. Its Vinyl LP format is the
    // one the format tests match.
    ring_ = AddVolume({.artist = "Clannad", .title = "Magical Ring", .format = "Vinyl LP"});
    AddTrack({.title = "Harry's Game", .time = 241, .category = "Folk", .year = 1983});
    AddTrack({.title = "Tower Hill", .time = 239, .category = "Pop", .year = 1983});
    // The locations 90000, 90990 and 91000 are chosen so that the index range 9000-99 takes the
    // first two volumes and 9100 takes only this empty one.
    empty_ = AddVolume({.artist = "Empty Volume", .title = "Nothing Yet", .location = 91000});
    AddVolume({.artist = "Beach Boys", .title = "Pet Sounds", .category = "Pop"});
    AddTrack({.title = "Wouldn't It Be Nice", .time = 153, .category = "Pop", .year = 1966, .bpm = 124});
    ShowEverything();
  }

  // Row order follows the current sort, so lists are compared after sorting.
  static Titles Sorted(Titles titles) {
    std::sort(titles.begin(), titles.end());
    return titles;
  }
  Titles Tracks() { return Sorted(TrackRows()); }
  Titles Volumes() { return Sorted(VolumeRows()); }

  // Volume ids are kept so that tests can look volumes up and read their view flags.
  uint32_t abbey_ = 0, folk_ = 0, ring_ = 0, empty_ = 0;
  DTrec* reel_ = nullptr;
};

TEST_F(LibraryFilterTest, EmptyFieldsListTheWholeLibraryWithEmptyVolumes) {
  // With no criterion set, all seven tracks are listed and the empty volume stays in view 1.
  EXPECT_EQ(db_.ViewTrackCount(1), 7u);
  EXPECT_EQ(Volumes(), (Titles{"Abbey Road", "Folk Songs", "Magical Ring", "Nothing Yet", "Pet Sounds"}));
  EXPECT_FALSE(filters_.VolumesDropped());
  // Bit 0 of viewFlags marks membership of view 1; view 5 uses bit 4 further down.
  EXPECT_NE(db_.VolumeById(empty_)->viewFlags & 1, 0);
}

TEST_F(LibraryFilterTest, TrackCriteriaNarrowTheVolumes) {
  Filter(FilterField::TrackCategory, "folk");  // exact, any case
  EXPECT_EQ(Tracks(), (Titles{"Ballad", "Harry's Game", "Reel"}));
  EXPECT_EQ(Volumes(), (Titles{"Folk Songs", "Magical Ring"}));
  // Once a track criterion is set, a volume is listed only if one of its tracks passes. The empty
  // volume is dropped, and VolumesDropped reports that.
  EXPECT_TRUE(filters_.VolumesDropped());
  EXPECT_EQ(db_.VolumeById(empty_)->viewFlags & 1, 0);
  EXPECT_NE(db_.VolumeById(folk_)->viewFlags & 1, 0);
}

TEST_F(LibraryFilterTest, TypedTextSelectsEntriesBeginningWithIt) {
  // The typed text gets a trailing "=". "bea" then matches Beatles, Bear Family and Beach Boys,
  // whose 2 + 2 + 1 tracks make the 5 counted below.
  TypeInto(FilterField::TrackArtist, "bea");
  EXPECT_EQ(filters_.Text(FilterField::TrackArtist), "bea=");
  // Typing only edits the field; the view changes on Run.
  filters_.Run(db_);
  EXPECT_EQ(Volumes(), (Titles{"Abbey Road", "Folk Songs", "Pet Sounds"}));
  EXPECT_EQ(db_.ViewTrackCount(1), 5u);
}

TEST_F(LibraryFilterTest, RangesAsTyped) {
  // Worked cases: "1985-90" takes the leading digits of the first bound, giving 1985 to 1990.
  // "120-8" gives 120 to 128, keeping tempos 120, 128 and 124 but not Ballad's 112. A 4:00 maximum
  // with the default :15 spread takes 225 to 240 seconds, so Harry's Game at 241 is out. A
  // reversed range lists nothing.
  struct Case {
    FilterField field;
    const char* text;
    Titles tracks;
  } cases[] = {
      {FilterField::TrackYear, "1985-90", {"Ballad", "Reel"}},
      {FilterField::TrackYear, "1990-", {"Reel"}},
      {FilterField::TrackYear, "1995-1990", {}},
      {FilterField::TrackBpm, "120-8", {"Come Together", "Reel", "Wouldn't It Be Nice"}},
      {FilterField::TrackMaxTime, "4:00", {"Ballad", "Reel", "Tower Hill"}},  // spread :15
      {FilterField::VolumeIndex, "9000-99", {"Ballad", "Come Together", "Reel", "Something"}},
      {FilterField::VolumeYear, "1983-", {"Ballad", "Harry's Game", "Reel", "Tower Hill"}},
  };
  for (const auto& c : cases) {
    // Each case starts from the full view, so only its own range narrows the tracks.
    ShowEverything();
    Filter(c.field, c.text);
    EXPECT_EQ(Tracks(), c.tracks) << c.text;
  }
  // The last range, on the volume year, goes by the latest year of a volume's tracks: Abbey Road
  // (1969) is out, and so is the empty volume, which has no year.
  EXPECT_EQ(Volumes(), (Titles{"Folk Songs", "Magical Ring"}));
}

TEST_F(LibraryFilterTest, IndexRangeListsVolumesByNumber) {
  // The range is read against volume locations, so Magical Ring and Pet Sounds, which have none,
  // are left out.
  Filter(FilterField::VolumeIndex, "9000-99");
  EXPECT_EQ(Volumes(), (Titles{"Abbey Road", "Folk Songs"}));
  Filter(FilterField::VolumeIndex, "9100");
  EXPECT_EQ(Volumes(), (Titles{"Nothing Yet"}));  // no track excluded by track criteria
}

TEST_F(LibraryFilterTest, TempoToleranceAndTimeSpread) {
  filters_.ShowTolerance();
  // With a tolerance of 8, a tempo of 120 keeps 112 to 128 with both ends included: Ballad at 112
  // and Reel at 128 pass, while Something at 66 does not.
  filters_.Edit(FilterField::TrackBpmTolerance, "8");
  Filter(FilterField::TrackBpm, "120");
  EXPECT_EQ(Tracks(), (Titles{"Ballad", "Come Together", "Reel", "Wouldn't It Be Nice"}));
  filters_.DoubleClick(FilterField::TrackBpm);  // empties it and hides the tolerance
  EXPECT_FALSE(filters_.ToleranceShown());
  filters_.Run(db_);
  EXPECT_EQ(db_.ViewTrackCount(1), 7u);

  Filter(FilterField::TrackMaxTime, "4:00");
  // A spread of 0 shows as :00 and keeps only tracks of exactly 4:00, here Reel at 240 seconds.
  Filter(FilterField::TrackSlackTime, "0");
  EXPECT_EQ(filters_.Text(FilterField::TrackSlackTime), ":00");
  EXPECT_EQ(Tracks(), (Titles{"Reel"}));
}

TEST_F(LibraryFilterTest, SwitchesKeepPlaylistAndAudioFileItems) {
  filters_.SetPlaylistOnly(true);
  // With the playlist switch on, Run reports a change, and an empty playlist lists no tracks or
  // volumes.
  EXPECT_TRUE(filters_.Run(db_));
  EXPECT_EQ(db_.ViewTrackCount(1), 0u);  // an empty playlist lists nothing
  EXPECT_EQ(db_.ViewVolumeCount(1), 0u);
  {
    PlaylistDB playlist(db_);
    ASSERT_TRUE(playlist.AppendTrack(reel_));
    // After the append, a filter request and the switch set off and on again make the next run
    // list the playlist's single track and its volume.
    filters_.RequestFilter();
    filters_.SetPlaylistOnly(false);
    filters_.SetPlaylistOnly(true);
    filters_.Run(db_);
    EXPECT_EQ(Tracks(), (Titles{"Reel"}));
    EXPECT_EQ(Volumes(), (Titles{"Folk Songs"}));
  }
  filters_.SetPlaylistOnly(false);
  // With the playlist switch off, audio-only keeps Reel, the only track with a file.
  filters_.SetAudioOnly(true);
  filters_.Run(db_);
  EXPECT_EQ(Tracks(), (Titles{"Reel"}));
  EXPECT_EQ(Volumes(), (Titles{"Folk Songs"}));
}

TEST_F(LibraryFilterTest, VolumeFieldsUseTheirOwnSelectionOfSharedPools) {
  // The volume artist field lists Beatles volumes and, through them, their tracks, while the track
  // artist selection in the shared Artists pool stays whole.
  Filter(FilterField::VolumeArtist, "Beatles");
  EXPECT_EQ(Volumes(), (Titles{"Abbey Road"}));
  EXPECT_EQ(Tracks(), (Titles{"Come Together", "Something"}));
  EXPECT_EQ(db_.Artists().Count(1), db_.Artists().Count());  // the track artist filter is untouched
  // A volume without its own category is tested with the one its tracks give it.
  ShowEverything();
  // Magical Ring's tracks are Folk and Pop; the Folk one lets it pass.
  Filter(FilterField::VolumeCategory, "Folk");
  EXPECT_EQ(Volumes(), (Titles{"Folk Songs", "Magical Ring"}));
}

TEST_F(LibraryFilterTest, ClearingTrackFiltersKeepsTheSharedFormatFilter) {
  // The track and volume format fields share one text, so editing either one changes both.
  filters_.Edit(FilterField::TrackFormat, "vinyl lp");
  EXPECT_EQ(filters_.Text(FilterField::VolumeFormat), "vinyl lp");
  Filter(FilterField::TrackCategory, "Pop");
  // Pop alone would also list Wouldn't It Be Nice; the Vinyl LP format leaves only Tower Hill.
  EXPECT_EQ(Tracks(), (Titles{"Tower Hill"}));
  filters_.SetAudioOnly(true);
  // Clearing the track filters resets the category to its placeholder, the spread to :15 and the
  // audio switch. The shared format is kept, so both Vinyl LP tracks return.
  filters_.RequestClearTrackFilters();
  EXPECT_TRUE(filters_.Run(db_));
  EXPECT_EQ(Tracks(), (Titles{"Harry's Game", "Tower Hill"}));
  EXPECT_EQ(filters_.Text(FilterField::TrackCategory), kFilterPlaceholder);
  EXPECT_EQ(filters_.Text(FilterField::TrackSlackTime), ":15");
  EXPECT_FALSE(filters_.AudioOnly());
  // Clearing everything drops the format too, which gives back all seven tracks.
  filters_.RequestClearAll();
  filters_.Run(db_);
  EXPECT_EQ(db_.ViewTrackCount(1), 7u);
}

TEST_F(LibraryFilterTest, UnchangedFieldsKeepTheirSelection) {
  Filter(FilterField::TrackCategory, "Folk");
  // Of the three Folk tracks, this title text drops Reel.
  Filter(FilterField::TrackTitle, "=a=");
  EXPECT_EQ(Tracks(), (Titles{"Ballad", "Harry's Game"}));
  // Nothing changed: no run.
  filters_.RequestFilter();
  // Run returns false when no field was edited since the last run, even after a filter request.
  EXPECT_FALSE(filters_.Run(db_));
}

TEST_F(LibraryFilterTest, RecordsAddedLaterShowAfterTheFieldsAreReadAgain) {
  AddTrackTo(empty_, {.title = "Brand New", .category = "Jazz"}, "Empty Volume");
  // The track was added after the fields were last read. RequestRemarkAll makes the next Run mark
  // every record again, giving eight tracks.
  filters_.RequestRemarkAll();
  filters_.Run(db_);
  EXPECT_EQ(db_.ViewTrackCount(1), 8u);
  EXPECT_NE(db_.TrackPosition(db_.GetTrack(db_.ViewTrackCount(1), 0), 1), 0u);
}

TEST_F(LibraryFilterTest, OtherViewsUseTheirOwnSetsAndFlags) {
  // View numbers 0 and 9 are rejected.
  EXPECT_FALSE(SetFilter(db_, 0, {}));
  EXPECT_FALSE(SetFilter(db_, 9, {}));
  // Every pool gets an empty expression for view 5, so only the year range narrows that view.
  for (Pool pool : {Pool::MediaFormats, Pool::Categories, Pool::Artists, Pool::Composers,
                    Pool::TrackTitles, Pool::TrackNotes, Pool::VolumeTitles, Pool::VolumeNotes})
    db_.GetPool(pool).ApplyFilterExpression("", 5);
  FilterRanges ranges;
  ranges.yearFrom = 1983;
  ranges.yearTo = 1983;
  // 1983 to 1983 keeps Harry's Game and Tower Hill, both on Magical Ring. View 5 marks volumes in
  // bit 4, while view 1 keeps its bit 0 and its seven tracks.
  EXPECT_TRUE(SetFilter(db_, 5, ranges));
  EXPECT_EQ(db_.ViewTrackCount(5), 2u);  // Harry's Game and Tower Hill
  EXPECT_EQ(db_.ViewVolumeCount(5), 1u);
  EXPECT_EQ(db_.View(5).yearFrom, 1983);
  EXPECT_NE(db_.VolumeById(ring_)->viewFlags & (1 << 4), 0);
  EXPECT_EQ(db_.VolumeById(abbey_)->viewFlags & (1 << 4), 0);
  EXPECT_NE(db_.VolumeById(abbey_)->viewFlags & 1, 0);  // view 1 untouched
  EXPECT_EQ(db_.ViewTrackCount(1), 7u);
}

// A range keeps at most the given number of digits per bound, one dash and a second bound.
// "19855-90" stops at the fifth digit, a third part is dropped and letters leave nothing. With a
// tolerance no second bound is kept, so "120-8" becomes "120".
TEST(FilterFieldRulesTest, RangeFieldsKeepARangeShape) {
  struct Case {
    const char* typed;
    size_t digits;
    bool tolerance;
    const char* kept;
  } cases[] = {
      {"1985-90", 4, false, "1985-90"},   {"1985-1990x", 4, false, "1985-1990"},
      {"19855", 4, false, "1985"},        {"19855-90", 4, false, "1985"},
      {"1985-19901", 4, false, "1985-1990"}, {"1985-90-95", 4, false, "1985-90"},
      {"abc", 4, false, ""},              {"-5", 4, false, "-5"},
      {"120-8", 3, false, "120-8"},       {"120-8", 3, true, "120"},
      {"1200", 3, false, "120"},
  };
  for (const auto& c : cases) EXPECT_EQ(KeepRangeShape(c.typed, c.digits, c.tolerance), c.kept) << c.typed;
  EXPECT_EQ(KeepRangeShape(kFilterPlaceholder, 4), kFilterPlaceholder);
}

TEST(FilterFieldRulesTest, TimeFields) {
  // Text is cut at the first character that breaks a time.
  EXPECT_EQ(KeepValidTime("4:0x"), "4:0");
  EXPECT_EQ(KeepValidTime("abc"), "");
  EXPECT_EQ(TimeFieldSeconds(""), 0);
  EXPECT_EQ(TimeFieldSeconds(kFilterPlaceholder), 0);
  EXPECT_EQ(TimeFieldSeconds("4:00"), 240);
  // Unreadable text and times beyond 65535 seconds both read as 65535; 20:00:00 would be 72000
  // seconds.
  EXPECT_EQ(TimeFieldSeconds("x"), 65535);
  EXPECT_EQ(TimeFieldSeconds("20:00:00"), 65535);  // beyond 16 bits: the longest, not wrapped
  // On leaving, bare digits are read as seconds, so 400 is 6 minutes 40. Zero empties the field,
  // and an empty or placeholder spread falls back to :15.
  EXPECT_EQ(MaxTimeOnLeave("400"), "6:40");
  EXPECT_EQ(MaxTimeOnLeave("0"), "");
  EXPECT_EQ(SpreadOnLeave(""), ":15");
  EXPECT_EQ(SpreadOnLeave(kFilterPlaceholder), ":15");
  EXPECT_EQ(SpreadOnLeave("0"), ":00");
  // Stepping wraps: down from empty gives 9:59:59, and up from 9:59:59 gives empty, or :00 with
  // the third argument set. StepNumber wraps between empty and its maximum, and steps a range from
  // its first bound.
  EXPECT_EQ(StepTime("", -1, false), "9:59:59");
  EXPECT_EQ(StepTime("9:59:59", 1, false), "");
  EXPECT_EQ(StepTime("9:59:59", 1, true), ":00");
  EXPECT_EQ(StepTime("4:00", 1, false), "4:01");
  EXPECT_EQ(StepNumber("", -1, 511), "511");
  EXPECT_EQ(StepNumber("511", 1, 511), "");
  EXPECT_EQ(StepNumber("1", -1, 99), "");
  EXPECT_EQ(StepNumber("120-130", 1, 511), "121");
}

// An empty or fully selected field gets a trailing "=". Text ending in "=" keeps it after the
// insertion, and other text takes the typed characters as they are. Positions count characters, so
// after the two-byte character the caret is 2, not 3.
TEST(FilterFieldRulesTest, TypingIntoAPoolField) {
  struct Case {
    const char* text;
    size_t from, to;
    const char* typed;
    const char* result;
    size_t caret;
  } cases[] = {
      {"", 0, 0, "b", "b=", 1},          {"b=", 1, 1, "e", "be=", 2},
      {"bea=", 0, 4, "x", "x=", 1},      {"ab", 0, 0, "x", "xab", 1},
      {"ab", 2, 2, "=", "ab=", 3},       {"\xC3\xA9=", 1, 1, "t", "\xC3\xA9t=", 2},
  };
  for (const auto& c : cases) {
    const TypedText typed = TypeIntoPoolField(c.text, c.from, c.to, c.typed);
    EXPECT_EQ(typed.text, c.result) << c.text;
    EXPECT_EQ(typed.caret, c.caret) << c.text;
  }
}

TEST(FilterControllerTest, FieldEditsMarkWhatTheNextRunReads) {
  FilterController f;
  // Entering a placeholder field empties it, and leaving it empty restores the placeholder.
  EXPECT_EQ(f.Text(FilterField::TrackTitle), kFilterPlaceholder);
  EXPECT_EQ(f.Text(FilterField::TrackBpmTolerance), "88");
  f.Enter(FilterField::TrackYear);
  EXPECT_EQ(f.Text(FilterField::TrackYear), "");
  // Edit returns the text the field's rule keeps, here cut to four digits.
  EXPECT_EQ(f.Edit(FilterField::TrackYear, "19855"), "1985");
  f.Leave(FilterField::TrackYear);
  EXPECT_EQ(f.Text(FilterField::TrackYear), "1985");
  f.Enter(FilterField::TrackTitle);
  f.Leave(FilterField::TrackTitle);
  EXPECT_EQ(f.Text(FilterField::TrackTitle), kFilterPlaceholder);
  // The volume format mirrors into the track format, and the edit requests a filter.
  f.Edit(FilterField::VolumeFormat, "CD");
  EXPECT_EQ(f.Text(FilterField::TrackFormat), "CD");
  EXPECT_TRUE(f.FilterRequested());
  f.Enter(FilterField::TrackMaxTime);
  // A typed "4" is read as seconds on leaving and shown as :04.
  f.Type(FilterField::TrackMaxTime, 0, 0, "4");
  f.Leave(FilterField::TrackMaxTime);
  EXPECT_EQ(f.Text(FilterField::TrackMaxTime), ":04");
  EXPECT_EQ(f.Type(FilterField::TrackTitle, 0, 5, "l").text, "l=");
  // Stepping down from the placeholder wraps to the tempo maximum, 511.
  f.Step(FilterField::TrackBpm, -1);
  EXPECT_EQ(f.Text(FilterField::TrackBpm), "511");
  test::ScriptedPrompts prompts;
  const LibraryDB empty(prompts, SystemClock(), "/");
  // An empty library asks the getting-started question unless the second argument is true.
  EXPECT_TRUE(FilterController::AsksGettingStarted(empty, false));
  EXPECT_FALSE(FilterController::AsksGettingStarted(empty, true));
  // Field names resolve per page; a name that is no field of that page gives no value.
  EXPECT_EQ(FilterFieldByName(ListPage::Tracks, "bpm_pm"), FilterField::TrackBpmTolerance);
  EXPECT_EQ(FilterFieldByName(ListPage::Volumes, "Notes"), FilterField::VolumeNotes);
  EXPECT_FALSE(FilterFieldByName(ListPage::Volumes, "TNotes").has_value());
}

}  // namespace
}  // namespace sonarium
