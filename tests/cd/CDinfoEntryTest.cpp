// The disc entry: choosing a match, reading a server's xmcd answer (the CDDB file format
// document's example and a various-artists entry in Latin-1), finding track artists, and
// building and checking a submission.
#include <gtest/gtest.h>

#include "cd/CDinfo.h"
#include "cd/ConversationLog.h"
#include "cd/DiscEntry.h"
#include "cd/DiscInDriveOf.h"
#include "cd/XmcdText.h"
#include "cd/CdTestDrive.h"
#include "support/TestSupport.h"

namespace sonarium::test {
namespace {

// Each test puts a disc in a CdTestDrive and wraps it in a CDinfo that reads that disc. It then
// feeds CDinfo server answers as text lines, either fixture files from the test data directory or
// field lines built here. The tests check the match's category, artist and title, the track
// artists and titles split out of the entry, the submission text and header, and the reasons given
// for refusing to submit or validate. EntryDisc reads the disc in its constructor, so every call
// on info comes after ReadDisc. Both answer helpers call SetMatches and SelectMatch before
// ParseEntry.
std::string Fixture(const char* name) {
  return ReadFileOrDie(std::string(SONARIUM_TEST_DATA_DIR) + "/../cd/data/" + name);
}

// The fixed version, comment text and new-entry address let submission texts be matched exactly.
// The new-entry address is the one RevisionsAndWhatMaySubmit switches to.
CDinfoOptions TestOptions() {
  CDinfoOptions options;
  options.clientVersion = "0.1";
  options.commentText = "test build";
  options.noteText = "For support, send e-mail to support@example.org";
  options.newEntryAddress = "new-entry@example.org";
  return options;
}

// drive is declared before info, so it is built first and info's constructor receives a device
// that already exists.
struct EntryDisc {
  CdTestDrive drive;
  CDinfo info;
  explicit EntryDisc(const char* toc) : drive(MakeToc(toc)), info(drive.device, TestOptions()) {
    info.ReadDisc();
  }
  // As the server client reads an answer: the match from the status line, then the entry.
  void ReadAnswer(const std::vector<std::string>& lines) {
    // The match line is assembled in the form SelectMatch reads: category and disc id taken from
    // the status line, then the DTITLE field's artist / title.
    const std::string match = GetWord(lines.at(0), 2) + " " + GetWord(lines.at(0), 3) + " " +
                              ReadXmcdField(lines, 0, "DTITLE");
    info.SetMatches({match}, {match});
    info.SelectMatch(0);
    info.ParseEntry(lines);
  }
  // An answer made of field lines for titles and extras.
  void ReadFields(const std::vector<std::string>& fields) {
    // Status 210 with the disc's own id, an xmcd header at revision 2 and a DISCID of x, followed
    // by the caller's fields.
    std::vector<std::string> lines = {"210 rock " + DiscIdText(info.DiscId()) + " entry",
                                      "# xmcd", "# Revision: 2", "DISCID=x"};
    lines.insert(lines.end(), fields.begin(), fields.end());
    // The match names Disc Artist, which tracks fall back to when no artist is found in the
    // fields.
    info.SetMatches({"rock " + DiscIdText(info.DiscId()) + " Disc Artist / Disc Title"}, {});
    info.SelectMatch(0);
    info.ParseEntry(lines);
  }
  // CDinfo's track accessors count from 1 up to TrackCount.
  std::vector<std::string> Artists() const {
    std::vector<std::string> artists;
    for (int n = 1; n <= info.TrackCount(); ++n) artists.push_back(info.TrackArtist(n));
    return artists;
  }
  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (int n = 1; n <= info.TrackCount(); ++n) titles.push_back(info.TrackTitle(n));
    return titles;
  }
};

// Three tracks for the file format document's example, four for the various-artists fixture.
constexpr const char* kFranskeToc = "1 3 221400 150 14717 31910";
constexpr const char* kNordicToc = "1 4 67650 150 17000 33000 50000";

TEST(CdEntry, TheDialogsTakeTheDiscWithItsEntryAndTrackLengths) {
  EntryDisc disc(kFranskeToc);
  disc.ReadAnswer(SplitTextLines(Fixture("franske-stemninger.xmcd")));
  // DiscInDriveOf copies ids, disc texts and per-track data out of CDinfo. Each field is compared
  // with CDinfo's own answer, and track seconds must be nonzero.
  const DiscInDrive drive = DiscInDriveOf(disc.info);
  EXPECT_EQ(drive.mediaId, disc.info.MediaId());
  EXPECT_EQ(drive.discId, disc.info.DiscId());
  EXPECT_TRUE(drive.HasBothIds());
  EXPECT_EQ(drive.artist, "Franske Stemninger");
  EXPECT_EQ(drive.title, "Con Spirito");
  EXPECT_EQ(drive.category, "Classical");
  EXPECT_EQ(drive.year, "1981");
  ASSERT_EQ(drive.TrackCount(), 3);
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(drive.TrackTitle(n), disc.info.TrackTitle(n)) << n;
    EXPECT_EQ(drive.TrackSeconds(n), disc.info.TrackSeconds(n)) << n;
    EXPECT_NE(drive.TrackSeconds(n), 0u) << n;
  }
}

TEST(CdEntry, ReadsTheFileFormatDocumentsExample) {
  // The fields of the text itself are DiscEntry's reading (its own tests check them); the
  // player adds the category of the match and the track artists it finds.
  EntryDisc disc(kFranskeToc);
  const std::vector<std::string> lines = SplitTextLines(Fixture("franske-stemninger.xmcd"));
  disc.ReadAnswer(lines);
  // The expected entry is DiscEntry's own reading of the same lines; only what CDinfo adds on top
  // is set by hand.
  DiscEntry expected = DiscEntry::FromXmcd(lines, 3, 1);
  expected.category = "Classical";
  for (DiscTrack& track : expected.tracks) track.artist = "Franske Stemninger";
  EXPECT_EQ(disc.info.Entry(), expected);
  EXPECT_EQ(disc.info.Category(), "Classical");
  // EntryDiscId is the DISCID field of the text, not the id computed from the drive's TOC.
  EXPECT_EQ(disc.info.EntryDiscId(), "270b8617");
  EXPECT_EQ(disc.info.Artist(), "Franske Stemninger");
  EXPECT_EQ(disc.info.Title(), "Con Spirito");
  EXPECT_EQ(disc.info.ServerRevision(), 1);
  EXPECT_EQ(disc.Artists(), std::vector<std::string>(3, "Franske Stemninger"));
  EXPECT_FALSE(disc.info.IsVariousArtists());
  // One artist throughout means no separator was used to split titles.
  EXPECT_EQ(disc.info.SeparatorUsed(), "");
}

TEST(CdEntry, ReadsAVariousArtistsEntryInLatin1) {
  EntryDisc disc(kNordicToc);
  // The fixture is in Latin-1, and every expected string below is UTF-8, so text is converted as
  // it is read.
  disc.ReadAnswer(SplitTextLines(Fixture("nordic-nights.xmcd")));
  EXPECT_EQ(disc.info.Artist(), "Various");
  EXPECT_EQ(disc.info.Title(), "Nordic Nights");
  EXPECT_EQ(disc.info.ServerRevision(), 7);
  // The tab and backslash escapes of the EXTD field are undone.
  EXPECT_EQ(disc.info.ExtendedData(), "Tabs\tand\\backslashes");
  EXPECT_EQ(disc.Artists(), (std::vector<std::string>{"Bj\xC3\xB6rk", "Kent", "Sigur R\xC3\xB3s",
                                                      "Lasse Stefanz"}));
  EXPECT_EQ(disc.info.TrackTitle(1), "J\xC3\xB3ga");
  // The 252-character line is read whole, and the title split off it is not cut either.
  EXPECT_EQ(disc.info.TrackTitle(2).rfind("Om det inte hade varit f\xC3\xB6r vinden", 0), 0u);
  // Counted in code points rather than bytes, since the title holds multibyte characters.
  EXPECT_EQ(text::CodePointCount(disc.info.TrackTitle(2)), 237u);
  EXPECT_EQ(disc.info.TrackTitle(3), "Sv\xC3\xAD\xC3\xB0 Hj\xC3\xA1 \\ Tv\xC3\xB6");
  EXPECT_EQ(disc.info.TrackTitle(4), "En g\xC3\xA5ng i Stockholm");
  // The fixture's titles are split at " / " with the artist on the left, so nothing is reported as
  // transposed.
  EXPECT_EQ(disc.info.SeparatorUsed(), " / ");
  EXPECT_FALSE(disc.info.Transposed());
  EXPECT_TRUE(disc.info.IsVariousArtists());
}

TEST(CdEntry, FindsTrackArtistsInTitlesAndNotes) {
  struct Case {
    const char* name;
    std::vector<std::string> fields;
    std::vector<std::string> titles;
    std::vector<std::string> artists;
    const char* separator;
  };
  // A separator is used only when every title carries it. In "not every title" neither title is
  // split, and a note running over two lines is not taken as an artist, so both tracks fall back
  // to the match's Disc Artist.
  const Case cases[] = {
      {"title - artist",
       {"TTITLE0=Ashes to Ashes - David Bowie", "TTITLE1=Hallo Spaceboy Again - Pet Shop Boys"},
       {"Ashes to Ashes", "Hallo Spaceboy Again"},
       {"David Bowie", "Pet Shop Boys"},
       " - "},
      {"artist in parentheses",
       {"TTITLE0=Space Oddity (David Bowie)", "TTITLE1=Linger Longer Now (The Cranberries )"},
       {"Space Oddity", "Linger Longer Now"},
       {"David Bowie", "The Cranberries"},
       " ("},
      {"semicolon",
       {"TTITLE0=Heroes;Bowie", "TTITLE1=Dreams;Cranberries"},
       {"Heroes", "Dreams"},
       {"Bowie", "Cranberries"},
       ";"},
      {"one-line notes",
       {"TTITLE0=Heroes", "TTITLE1=Dreams", "EXTT0=David Bowie", "EXTT1=The Cranberries"},
       {"Heroes", "Dreams"},
       {"David Bowie", "The Cranberries"},
       ""},
      {"not every title",
       {"TTITLE0=Heroes - David Bowie", "TTITLE1=Dreams", "EXTT0=Notes\\non two lines"},
       {"Heroes - David Bowie", "Dreams"},
       {"Disc Artist", "Disc Artist"},
       ""},
      // Split at the dash the artist repeats on the left: transposed, and swapped back.
      {"artist - title",
       {"TTITLE0=Bob Dylan - Hurricane", "TTITLE1=Bob Dylan - Isis",
        "TTITLE2=Bob Dylan - Mozambique"},
       {"Hurricane", "Isis", "Mozambique"},
       {"Bob Dylan", "Bob Dylan", "Bob Dylan"},
       " - "},
  };
  for (const Case& c : cases) {
    // The TOC's track count must match the fields: three-title cases get three tracks, the rest
    // two.
    EntryDisc disc(c.titles.size() == 3 ? "1 3 40000 150 15000 30000" : "1 2 30000 150 15000");
    disc.ReadFields(c.fields);
    EXPECT_EQ(disc.Titles(), c.titles) << c.name;
    EXPECT_EQ(disc.Artists(), c.artists) << c.name;
    EXPECT_EQ(disc.info.SeparatorUsed(), c.separator) << c.name;
  }
}

TEST(CdEntry, TranspositionIsNotedAndCanBeUndone) {
  EntryDisc disc("1 3 40000 150 15000 30000");
  disc.ReadFields({"TTITLE0=Bob Dylan - Hurricane", "TTITLE1=Bob Dylan - Isis",
                   "TTITLE2=Bob Dylan - Mozambique"});
  EXPECT_TRUE(disc.info.Transposed());
  // SwapArtistsAndTitles exchanges the two again, giving back the titles as the entry wrote them.
  disc.info.SwapArtistsAndTitles();
  EXPECT_EQ(disc.info.TrackTitle(1), "Bob Dylan");
  EXPECT_EQ(disc.info.TrackArtist(1), "Hurricane");
}

TEST(CdEntry, ListArtistsMovesArtistsBetweenNotesAndArtists) {
  EntryDisc disc("1 2 30000 150 15000");
  disc.ReadFields({"TTITLE0=Heroes", "TTITLE1=Dreams", "EXTT0=David Bowie", "EXTT1=Cranberries"});
  // With ListArtists off, each track artist moves into the track's note and the artist is left
  // empty; turning it on moves them back.
  disc.info.SetListArtists(false);
  EXPECT_EQ(disc.info.TrackExtra(1), "David Bowie");
  EXPECT_EQ(disc.info.TrackArtist(1), "");
  disc.info.SetListArtists(true);
  EXPECT_EQ(disc.info.TrackExtra(2), "");
  EXPECT_EQ(disc.info.TrackArtist(2), "Cranberries");
}

TEST(CdEntry, SelectMatchSplitsArtistAndTitle) {
  struct Case {
    const char* line;
    const char* category;
    const char* artist;
    const char* title;
  };
  // A match splits at " / " when present, otherwise at the first "/". With no slash, or only a
  // leading one, artist and title both take the whole text. The category word is capitalised,
  // non-ASCII letters included, and "x" gives an empty category.
  const Case cases[] = {
      {"rock 370fce16 AC/DC / Back in Black", "Rock", "AC/DC", "Back in Black"},
      {"rock 370fce16 Artist/Title/Reprise", "Rock", "Artist", "Title/Reprise"},
      {"misc 370fce16 No Slash Here", "Misc", "No Slash Here", "No Slash Here"},
      {"misc 370fce16 /Leading", "Misc", "/Leading", "/Leading"},
      {"x 370fce16 A / B", "", "A", "B"},
      {"\xC3\xA9lectro 370fce16 A / B", "\xC3\x89lectro", "A", "B"},
  };
  for (const Case& c : cases) {
    EntryDisc disc("1 2 30000 150 15000");
    disc.info.SetMatches({c.line}, {c.line});
    // SelectMatch returns the disc id of the chosen match.
    EXPECT_EQ(disc.info.SelectMatch(0), "370fce16");
    EXPECT_EQ(disc.info.Category(), c.category) << c.line;
    EXPECT_EQ(disc.info.Artist(), c.artist) << c.line;
    EXPECT_EQ(disc.info.Title(), c.title) << c.line;
  }
  EntryDisc none("1 2 30000 150 15000");
  // An index past the matches returns "0" and leaves the revision at 0.
  EXPECT_EQ(none.info.SelectMatch(3), "0");
  EXPECT_EQ(none.info.Revision(), 0);
}

TEST(CdEntry, SettersNormaliseTheirText) {
  EntryDisc disc("1 2 30000 150 15000");
  // Surrounding spaces are trimmed and trailing non-digits dropped. 0, negative and five-digit
  // years store as empty, while 2999 is kept.
  for (auto [input, stored] : std::vector<std::pair<const char*, const char*>>{
           {"19999", ""}, {"0", ""}, {" 1999 ", "1999"}, {"2999", "2999"}, {"1999abc", "1999"},
           {"-5", ""}, {"", ""}}) {
    disc.info.SetYear(input);
    EXPECT_EQ(disc.info.Year(), stored) << input;
  }
  // The title is trimmed and its "/" becomes "-".
  disc.info.SetTitle(" Either/Or ");
  EXPECT_EQ(disc.info.Title(), "Either-Or");
  disc.info.SetTrackTitle(1, "One");
  // This two-track disc has no track 3, so the call changes nothing.
  disc.info.SetTrackTitle(3, "ignored");
  EXPECT_EQ(disc.info.TrackTitle(3), "");
  // A disc by one artist: its tracks follow the disc artist.
  disc.info.SetArtist("Elliott Smith");
  EXPECT_EQ(disc.info.TrackArtist(2), "Elliott Smith");
  // A various-artists disc keeps its track artists.
  disc.info.SetTrackArtist(2, "Someone Else");
  disc.info.SetArtist("Various");
  EXPECT_EQ(disc.info.TrackArtist(1), "Elliott Smith");
  EXPECT_EQ(disc.info.TrackArtist(2), "Someone Else");
  // On a various-artists disc, a cleared track artist reads as the disc artist "Various", not the
  // fallback passed in.
  disc.info.SetTrackArtist(1, "");
  EXPECT_EQ(disc.info.TrackArtist(1, "Unknown Artist"), "Various");
}

TEST(CdEntry, BuildsTheSubmissionText) {
  EntryDisc disc("1 2 30000 150 15000");
  // Level 5 writes DYEAR and DGENRE; level 4, below, leaves them out.
  disc.info.SetProtocolLevel(5);
  disc.info.BeginQuery();
  disc.info.SetCategory("Rock");
  disc.info.SetArtist("Band");
  disc.info.SetTitle("Album");
  disc.info.SetYear("2001");
  disc.info.SetGenre("Indie Rock");
  disc.info.SetTrackTitle(1, "First");
  disc.info.SetExtendedData("Line one\nLine two");
  disc.info.SetTrackExtra(2, "Tab\there");
  disc.info.BuildSubmission();
  const std::string id = DiscIdText(disc.info.DiscId());
  // Comment lines end in CRLF and field lines in LF, and the text closes with PLAYORDER= and CRLF.
  // The disc length comes from the lead-out: 30000 frames / 75 = 400 seconds. The untitled track 2
  // is written as "Track 2", EXTD's newline and EXTT1's tab are escaped, and track 1's empty note
  // still writes EXTT0=.
  EXPECT_EQ(disc.info.SubmissionText(),
            "# xmcd\r\n# Track frame offsets:\r\n# 150\r\n# 15000\r\n#\r\n"
            "# Disc length: 400 seconds\r\n# Revision: 0\r\n"
            "# Submitted via: Sonarium 0.1 test build\r\n"
            "DISCID=" + id + "\nDTITLE=Band / Album\nDYEAR=2001\nDGENRE=Indie Rock\n"
            "TTITLE0=First\nTTITLE1=Track 2\nEXTD=Line one\\nLine two\nEXTT0=\n"
            "EXTT1=Tab\\there\nPLAYORDER=\r\n");
  // The header lowercases the category and uses the id computed from the TOC.
  EXPECT_EQ(disc.info.SubmissionHeader(), "Category: rock\r\nDiscid: " + id + "\r\n");

  // Protocol level 4 sends no year and genre; a various-artists disc names each track's artist.
  disc.info.SetProtocolLevel(4);
  // A different artist on track 2 makes the disc various-artists, so every TTITLE becomes "artist
  // / title", with track 1 taking the disc artist Band.
  disc.info.SetTrackArtist(2, "Guest");
  disc.info.BuildSubmission();
  const std::string& text = disc.info.SubmissionText();
  EXPECT_EQ(text.find("DYEAR="), std::string::npos);
  EXPECT_NE(text.find("TTITLE0=Band / First\n"), std::string::npos);
  EXPECT_NE(text.find("TTITLE1=Guest / Track 2\n"), std::string::npos);
}

TEST(CdEntry, RevisionsAndWhatMaySubmit) {
  EntryDisc disc(kNordicToc);
  disc.info.SetEmail("listener@example.org");
  disc.ReadAnswer(SplitTextLines(Fixture("nordic-nights.xmcd")));
  // MarkServerEntry records the current entry as the server's, so an unedited entry has nothing to
  // submit.
  disc.info.MarkServerEntry();
  EXPECT_EQ(disc.info.WhyNotSubmittable(), "No changed data to submit");

  disc.info.SetTrackTitle(1, "J\xC3\xB3ga (remix)");
  EXPECT_EQ(disc.info.WhyNotSubmittable(), std::nullopt);
  // One edit raises the revision from the server's 7 to 8, and the text carries it. Track 1's
  // title is written with its artist because the disc is various-artists.
  EXPECT_EQ(disc.info.Revision(), 8);
  EXPECT_NE(disc.info.SubmissionText().find("# Revision: 8\r\n"), std::string::npos);
  EXPECT_NE(disc.info.SubmissionText().find("TTITLE0=Bj\xC3\xB6rk / J\xC3\xB3ga (remix)\n"),
            std::string::npos);

  // A server entry may not move to another category, and the refusal names the original one, Misc.
  disc.info.SetCategory("Rock");
  EXPECT_EQ(disc.info.WhyNotSubmittable(),
            "Please submit any changes against this existing CD title using the original "
            "category (Misc), even if you believe a different category would have been better");

  // The configured new-entry address submits a new entry: revision 0, any category.
  disc.info.SetEmail("new-entry@example.org");
  // Another edit so that there is changed data to submit under the new address.
  disc.info.SetTrackTitle(2, "Changed");
  EXPECT_EQ(disc.info.WhyNotSubmittable(), std::nullopt);
  EXPECT_EQ(disc.info.Revision(), 0);
}

TEST(CdEntry, AnotherDiscsEntryIsSubmittedUnderTheComputedId) {
  // The document's entry belongs to disc 270b8617; the disc in the drive is another one.
  EntryDisc disc(kFranskeToc);
  disc.ReadAnswer(SplitTextLines(Fixture("franske-stemninger.xmcd")));
  // The id computed from the drive's TOC, which the assertion requires to differ from the entry's.
  const std::string computed = DiscIdText(disc.info.DiscId());
  ASSERT_NE(computed, "270b8617");
  disc.info.BuildSubmission();
  // The server entry belongs to another disc, so this is a new entry at revision 0 under the
  // computed id.
  EXPECT_EQ(disc.info.Revision(), 0);
  EXPECT_NE(disc.info.SubmissionText().find("DISCID=" + computed + "\n"), std::string::npos);
  EXPECT_EQ(disc.info.SubmissionHeader(), "Category: classical\r\nDiscid: " + computed + "\r\n");
}

TEST(CdEntry, ValidationNamesTheFirstProblem) {
  // Each case sets disc texts, track titles and any track artists, then validates with the two
  // allowances.
  struct Case {
    const char* name;
    const char* artist;
    const char* title;
    std::vector<const char*> titles;
    std::vector<const char*> artists;
    bool allowDiscTexts, allowTrackTitles, valid;
    const char* reason;
  };
  const Case cases[] = {
      {"complete", "A", "T", {"1", "2"}, {}, false, false, true, ""},
      {"no title", "A", " ", {"1", "2"}, {}, false, false, false, "Missing CD title"},
      {"no artist", "", "T", {"1", "2"}, {}, false, false, false, "Missing CD artist"},
      {"disc texts allowed", "", "", {"1", "2"}, {}, true, false, true, ""},
      {"track title", "A", "T", {"1", ""}, {}, false, false, false, "Missing track title"},
      {"track title allowed", "A", "T", {"1", ""}, {}, false, true, true, "Missing track title"},
      {"various, artist missing", "A", "T", {"1", "2"}, {"B", ""}, false, false, false,
       "Missing track artist"},
  };
  for (const Case& c : cases) {
    EntryDisc disc("1 2 30000 150 15000");
    disc.info.SetArtist(c.artist);
    disc.info.SetTitle(c.title);
    for (int n = 1; n <= 2; ++n) disc.info.SetTrackTitle(n, c.titles[static_cast<size_t>(n - 1)]);
    for (size_t i = 0; i < c.artists.size(); ++i)
      disc.info.SetTrackArtist(static_cast<int>(i + 1), c.artists[i]);
    EXPECT_EQ(disc.info.ValidateEntry({.allowMissingDiscTexts = c.allowDiscTexts,
                                       .allowMissingTrackTitles = c.allowTrackTitles}),
              c.valid)
        << c.name;
    // Reason is checked only where a case gives one. "track title allowed" shows that Reason still
    // names the missing title even though the entry is valid.
    if (*c.reason != '\0') {
      EXPECT_EQ(disc.info.Reason(), c.reason) << c.name;
    }
  }
  // A CDinfo over an empty drive fails validation with "Audio CD not detected", even with artist
  // and title filled in.
  CdTestDrive empty;
  empty.device.Open(std::string());
  CDinfo noDisc(empty.device);
  noDisc.ReadDisc();
  noDisc.SetArtist("A");
  noDisc.SetTitle("T");
  EXPECT_FALSE(noDisc.ValidateEntry());
  EXPECT_EQ(noDisc.Reason(), "Audio CD not detected");
}

TEST(CdEntry, NewDiscClearsTheEntryAndLogsIt) {
  // The log collects every line CDinfo writes, joined in order.
  struct Log final : ConversationLog {
    std::string text;
    void Write(std::string_view line) override { text += line; }
  } log;
  EntryDisc disc(kNordicToc);
  disc.info.SetConversationLog(&log);
  disc.ReadAnswer(SplitTextLines(Fixture("nordic-nights.xmcd")));
  disc.info.ReadDisc();  // the same disc: the entry stays
  EXPECT_EQ(disc.info.Title(), "Nordic Nights");
  disc.drive.backend.TakeDiscOut();
  disc.drive.backend.InsertDisc(MakeToc("1 2 30000 150 15000"));
  // CheckMediaChange lets the device notice the swapped disc. ReadDisc then clears the entry and
  // takes the new two-track table.
  disc.drive.device.CheckMediaChange();
  disc.info.ReadDisc();
  EXPECT_EQ(disc.info.Title(), "");
  EXPECT_EQ(disc.info.TrackCount(), 2);
  EXPECT_EQ(disc.info.TrackTitle(2), "");
  disc.info.ResetMedia();
  EXPECT_EQ(disc.info.DiscId(), 0u);
  // The first logged line names the first disc's media id and disc id; ResetMedia adds the reset
  // line later.
  const std::string nordic = "*** MEDIA ID = " +
                             Hex8(MediaIdentity(MakeToc(kNordicToc))) + "; DISC ID = 26038404\n";
  EXPECT_EQ(log.text.substr(0, nordic.size()), nordic);
  EXPECT_NE(log.text.find("*** MEDIA ID RESET\n"), std::string::npos);
}

}  // namespace
}  // namespace sonarium::test
