// Paste: our own copies pasted back into an empty library, rows a spreadsheet might hold (unknown
// columns, missing fields, text formulas, duplicates), and pastes that stop part way.
#include "exchange/Paste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/ClipboardParser.h"
#include "exchange/DelimitedExport.h"
#include "platform/Progress.h"
#include "views/ViewsFixture.h"

namespace sonarium {
namespace {

using test::TrackSpec;
using test::VolumeSpec;

// Cancels at the given call of Percent (1-based); 0 never.
class CancellingProgress final : public ProgressSink {
 public:
  // With cancelAt 0 no call cancels, because the count is at least 1 by the time it is compared.
  explicit CancellingProgress(int cancelAt = 0) : cancelAt_(cancelAt) {}
  // Begin and Status both go into titles, so one list shows the dialog title and then each status
  // text.
  void Begin(std::string_view title) override { titles.emplace_back(title); }
  void Status(std::string_view text) override { titles.emplace_back(text); }
  // Returns false only on the cancelAt-th call, which asks Paste to stop. Later calls go on
  // counting and do not cancel again.
  bool Percent(int) override { return ++calls_ != cancelAt_; }
  // Counts End calls; the cancel test expects one even when Paste stops early.
  void End() override { ++ends; }
  std::vector<std::string> titles;
  int ends = 0;

 private:
  int cancelAt_;
  int calls_ = 0;
};

class PasteTest : public test::ViewsTest {
 protected:
  // current is the volume id that TracksOfVolume pastes into; the other modes pass 0.
  PasteOutcome Run(PasteMode mode, const std::string& text, uint32_t current = 0) {
    return Paste(db_, mode, current, text, prompts_, progress_);
  }

  // The library as every column of a page shows it.
  std::string Copy(LibraryDB& db, ListPage page, CopyForm form) {
    // Filters are cleared and applied to db before copying, so the copy lists every row, not what
    // a filter left. RequestClearAll has no effect until Run.
    FilterController filters;
    filters.RequestClearAll();
    filters.Run(db);
    ListColumns columns;
    ListContext context{db, columns};
    // The row count is brought up to date for this page before ClipboardCopy reads the rows.
    SyncRowCount(context, page);
    return ClipboardCopy(context, page, true, form);
  }

  // Three volumes and five tracks. The notes hold a literal backslash-n and quotes, there is
  // Cyrillic and CJK text, non-zero disc and media ids, and a track with a subtitle. A track index
  // is its number times 4, plus kTrackSuffixA on one track.
  void AddSample() {
    AddVolume({.artist = "Simon & Garfunkel",
               .title = "Bridge Over Troubled Water",
               .prefix = "CD",
               .location = 120,
               .category = "Folk",
               .year = 1970,
               .notes = "Recorded\\n\"New York\"",
               .discId = 0x0A0B0C0D,
               .mediaId = 0x00001234});
    AddTrack({.title = "The Boxer",
              .index = 2 * 4,
              .time = 308,
              .category = "Folk",
              .year = 1969,
              .bpm = 90,
              .leadIn = 6,
              .composer = "Paul Simon",
              .notes = "Line one\\nLine\\ttwo",
              .folder = "/music/s&g",
              .fileName = "02 The Boxer.flac"});
    AddTrack({.title = "Cecilia",
              .index = 3 * 4 + kTrackSuffixA,
              .time = 45,
              .category = "Folk",
              .year = 1970,
              .subtitle = "Live"});
    AddVolume({.artist = "Мумий Тролль",
               .title = "Морская",
               .format = "Vinyl LP",
               .prefix = "LP",
               .location = 35,
               .category = "Rock",
               .year = 1997});
    AddTrack({.title = "Утекай",
              .artist = "Лагутенко",
              .index = 1 * 4,
              .time = 225,
              .category = "Rock",
              .year = 1997});
    // No location and no identifiers: its rows find their volume by artist, title and format.
    AddVolume({.artist = "坂本龍一",
               .title = "音楽図鑑",
               .format = "Audio Files",
               .category = "Electronic",
               .year = 1984});
    AddTrack({.title = "Tibetan Dance",
              .index = 1 * 4,
              .time = 300,
              .category = "Electronic",
              .year = 1984});
    AddTrack(
        {.title = "Etude", .index = 2 * 4, .time = 200, .category = "Electronic", .year = 1984});
  }

  // Every volume and track as the records handed to callers, in library order.
  static std::string Records(LibraryDB& db) {
    // Volumes are compared in table order. Each volume's tracks are sorted, so two libraries whose
    // track lists are linked in different orders still compare equal.
    std::string out;
    for (DVrec* v : db.VolumeTable()) {
      sVolumeRec r;
      db.ReadVolume(v, r);
      out += r.artist + "|" + r.title + "|" + r.notes + "|" + r.category + "|" + r.mediaFormat +
             "|" + r.indexPrefix + "|" + std::to_string(r.location) + "|" + std::to_string(r.year) +
             "|" + std::to_string(r.discId) + "|" + std::to_string(r.mediaId) + "\n";
      std::vector<std::string> tracks;
      // Tracks of a volume form a list linked through firstTrack and nextInVolume, ending at
      // nullptr.
      for (const DTrec* t = v->firstTrack; t != nullptr; t = t->nextInVolume) {
        sTrackRec k;
        db.ReadTrack(t, k);
        tracks.push_back("  " + std::to_string(k.index) + "|" + k.artist + "|" + k.title + "|" +
                         k.subtitle + "|" + k.composer + "|" + k.category + "|" + k.notes + "|" +
                         k.folder + "|" + k.fileName + "|" + std::to_string(k.time) + "|" +
                         std::to_string(k.leadIn) + "|" + std::to_string(k.year) + "|" +
                         std::to_string(k.bpm) + "\n");
      }
      std::sort(tracks.begin(), tracks.end());
      for (const std::string& t : tracks) out += t;
    }
    return out;
  }

  CancellingProgress progress_;
};

// Each copy of the Tracks page is pasted into a fresh library. It must give 5 rows, 3 volumes and
// 5 tracks with no prompt, copy back as the same text, and hold the same records.
TEST_F(PasteTest, OurOwnCopiesPasteBackAsTheSameRecords) {
  AddSample();
  // Tracks with their volumes from the Tracks page, each copy ending with a line break. (Copied
  // first: reading a volume's record gives its format a location prefix.)
  const std::string copies[] = {Copy(db_, ListPage::Tracks, CopyForm::Normal),
                                Copy(db_, ListPage::Tracks, CopyForm::Spreadsheet)};
  for (CopyForm form : {CopyForm::Normal, CopyForm::Spreadsheet}) {
    SCOPED_TRACE(form == CopyForm::Normal ? "normal" : "spreadsheet");
    const std::string& copy = copies[form == CopyForm::Normal ? 0 : 1];
    ASSERT_TRUE(copy.ends_with("\r\n"));
    test::ScriptedPrompts prompts;
    // A new library per form, with its own prompts, so each paste starts empty and prompts from
    // one form do not count against the other.
    LibraryDB pasted(prompts, clock_, "/base/");
    const PasteOutcome outcome =
        Paste(pasted, PasteMode::VolumesAndTracks, 0, copy, prompts, progress_);
    EXPECT_EQ(outcome.rows, 5u);
    EXPECT_EQ(outcome.usedRows, 5u);
    EXPECT_EQ(outcome.skippedRows, 0u);
    EXPECT_EQ(outcome.volumesAdded, 3u);
    EXPECT_EQ(outcome.tracksAdded, 5u);
    EXPECT_TRUE(prompts.Shown().empty()) << prompts.Shown().front().text;
    EXPECT_EQ(Copy(pasted, ListPage::Tracks, form), copy);
    EXPECT_EQ(Records(pasted), Records(db_));
  }
}

// A Volumes-page copy pasted in VolumesOnly mode. It includes a volume with no tracks and must
// give back all four volumes, with notes, ids, location and prefix unchanged.
TEST_F(PasteTest, VolumesPageCopyPastesBackAsVolumes) {
  AddSample();
  AddVolume({.artist = "Nobody",
             .title = "Empty Shelf",
             .format = "Cassette",
             .prefix = "CA",
             .location = 10,
             .category = "Spoken"});
  const std::string copy = Copy(db_, ListPage::Volumes, CopyForm::Spreadsheet);
  test::ScriptedPrompts prompts;
  LibraryDB pasted(prompts, clock_, "/base/");
  const PasteOutcome outcome = Paste(pasted, PasteMode::VolumesOnly, 0, copy, prompts, progress_);
  EXPECT_EQ(outcome.volumesAdded, 4u);
  EXPECT_EQ(outcome.tracksAdded, 0u);
  EXPECT_TRUE(prompts.Shown().empty());
  // Progress shows its title and then a single status.
  EXPECT_EQ(progress_.titles, (std::vector<std::string>{"Paste Status", "Adding Volumes..."}));
  for (DVrec* v : pasted.VolumeTable()) {
    sVolumeRec r;
    pasted.ReadVolume(v, r);
    if (r.title == "Bridge Over Troubled Water") {
      EXPECT_EQ(r.notes, "Recorded\\n\"New York\"");
      EXPECT_EQ(r.discId, 0x0A0B0C0Du);
      EXPECT_EQ(r.mediaId, 0x1234u);
      EXPECT_EQ(r.location, 120u);
      EXPECT_EQ(r.indexPrefix, "CD");
    }
  }
}

// Header names match without regard to case or the spaces around them. A row may end in "\r\n",
// "\n" or a lone "\r", which gives three data rows here.
TEST_F(PasteTest, ParserLinesCellsAndFormulas) {
  ClipboardParser parser("Track_Title\t NO. \tYEAR\r\n=T(\"00123\")\t 7 \n\tx\t\rlast\r\n");
  EXPECT_EQ(parser.RowCount(), 3u);
  // Fields are numbered in the order they are registered, 0 to 3; GetField takes that number.
  parser.RegisterField("TRACK_TITLE");
  parser.RegisterField("no.");
  parser.RegisterField("YEAR");
  parser.RegisterField("ARTIST");
  bool found = false;
  parser.SelectRow(0);
  // The =T("...") formula gives the text inside the quotes, leading zeros kept.
  EXPECT_EQ(parser.GetField(0, found), "00123");
  EXPECT_TRUE(found);
  // Spaces around a cell are trimmed: " 7 " gives "7".
  EXPECT_EQ(parser.GetField(1, found), "7");
  EXPECT_EQ(parser.GetField(2, found), "");
  EXPECT_FALSE(found);  // the row is too short
  EXPECT_EQ(parser.GetField(3, found), "");
  EXPECT_FALSE(found);  // no such column
  parser.SelectRow(1);
  // Row 1 is "\tx\t", three cells with the last one empty. It is found but has no text, unlike a
  // cell past the row's end.
  EXPECT_EQ(parser.GetField(2, found), "");
  EXPECT_TRUE(found);
  parser.SelectRow(2);
  EXPECT_EQ(parser.GetField(0), "last");
  // A row past the last one gives empty text, not found.
  parser.SelectRow(3);
  EXPECT_EQ(parser.GetField(0, found), "");
  EXPECT_FALSE(found);
  // A header alone, or no text at all, gives no data rows.
  EXPECT_EQ(ClipboardParser("ARTIST\r\n").RowCount(), 0u);
  EXPECT_EQ(ClipboardParser("").RowCount(), 0u);
}

// No data rows means nothing is added, no prompt appears, and progress is never begun.
TEST_F(PasteTest, OnlyAHeaderDoesNothing) {
  const PasteOutcome outcome = Run(PasteMode::VolumesAndTracks, "ARTIST\tTRACK_TITLE\r\n");
  EXPECT_EQ(outcome.rows, 0u);
  EXPECT_EQ(db_.VolumeCount(), 0u);
  EXPECT_TRUE(prompts_.Shown().empty());
  EXPECT_TRUE(progress_.titles.empty());
}

TEST_F(PasteTest, RowsOfOneVolumeWithoutLocationMakeOneVolume) {
  // An unknown column is ignored; a formula keeps the leading zeros of a title.
  const PasteOutcome outcome =
      Run(PasteMode::VolumesAndTracks,
          "volume_artist\tVOLUME_TITLE\tMEDIA_FORMAT\tRATING\tARTIST\t"
          "TRACK_TITLE\tCATEGORY\tTIME\r\n"
          "Can\tTago Mago\tVinyl LP\t5\tCan\tMushroom\tKrautrock\t4:08\r\n"
          "CAN\ttago mago\t\t4\tCan\t=T(\"00123\")\tKrautrock\tnot a time\r\n");
  // The second row differs in case and leaves MEDIA_FORMAT empty, yet both rows land in one
  // volume. The RATING column is ignored.
  EXPECT_EQ(outcome.volumesAdded, 1u);
  EXPECT_EQ(outcome.tracksAdded, 2u);
  EXPECT_TRUE(prompts_.Shown().empty());
  ASSERT_EQ(db_.VolumeCount(), 1u);
  const DVrec* v = db_.VolumeTable()[0];
  ASSERT_EQ(v->trackCount, 2u);
  std::vector<std::string> titles;
  for (const DTrec* t = v->firstTrack; t != nullptr; t = t->nextInVolume) {
    titles.emplace_back(db_.TrackTitles().TextOf(t->title));
    if (titles.back() == "00123")
      EXPECT_EQ(t->time, 0u);  // not the longest time there is
    else
      EXPECT_EQ(t->time, 248u);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"00123", "Mushroom"}));
}

// Each case gives one Warning. Row numbers count the header as row 1, so the first data row is row
// 2.
TEST_F(PasteTest, MissingFieldsAreReportedByColumn) {
  struct Case {
    const char* name;
    std::string text;
    std::string report;
  } cases[] = {
      {"no volume title",
       "VOLUME_ARTIST\tMEDIA_FORMAT\tARTIST\tTRACK_TITLE\tCATEGORY\r\n"
       "Can\tVinyl LP\tCan\tHalleluwah\tKrautrock\r\n",
       "Row 2 was skipped or only partially imported, due to insufficient or unrecognized data.\r\n"
       "Check the following column(s):\r\n\r\n   VOLUME_TITLE (no data)\r\n   INDEX (no data)\r\n"
       "   LOCATION (no data)"},
      {"a location of no volume and no title",
       "LOCATION\tARTIST\tTRACK_TITLE\tCATEGORY\r\nXX0099-1\tCan\tOh Yeah\tKrautrock\r\n"
       "XX0098-1\tCan\tPeking O\tKrautrock\r\n",
       "2 rows, starting at row 2, were skipped or only partially imported, due to insufficient or "
       "unrecognized data.\r\nCheck the following column(s):\r\n\r\n   LOCATION (unrecognized "
       "value)"},
      {"no track title or category",
       "VOLUME_ARTIST\tVOLUME_TITLE\tMEDIA_FORMAT\tARTIST\r\nCan\tEge Bamyasi\tCD\tCan\r\n",
       "Row 2 was skipped or only partially imported, due to insufficient or unrecognized data.\r\n"
       "Check the following column(s):\r\n\r\n   TRACK_TITLE (no data)\r\n   CATEGORY (no data)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Forget clears earlier prompts, so each case counts only its own.
    prompts_.Forget();
    Run(PasteMode::VolumesAndTracks, c.text);
    ASSERT_EQ(prompts_.Shown().size(), 1u);
    EXPECT_EQ(prompts_.Shown()[0].title, "Warning");
    EXPECT_EQ(prompts_.Shown()[0].text, c.report);
  }
}

// CD0012.3 names the existing volume's prefix CD and location 123, so both rows raise the
// duplicate-index question.
TEST_F(PasteTest, LocationOfAnExistingVolumeAsksOnce) {
  const uint32_t existing = AddVolume({.artist = "Can",
                                       .title = "Future Days",
                                       .prefix = "CD",
                                       .location = 123,
                                       .category = "Krautrock"});
  // A LOCATION cell gives the location and, without a NO. column, the track number.
  const std::string rows =
      "LOCATION\tVOLUME_ARTIST\tVOLUME_TITLE\tMEDIA_FORMAT\tARTIST\tTRACK_TITLE\tCATEGORY\r\n"
      "CD0012.3-5\tCan\tSoon Over Babaluma\tCompact Disc\tCan\tDizzy Dizzy\tKrautrock\r\n"
      "CD0012.3-6\tCan\tSoon Over Babaluma\tCompact Disc\tCan\tCome Sta, La Luna\tKrautrock\r\n";
  // Answered No: the rows' tracks join the existing volume and no volume is added. Track "-6"
  // gives the expected index 6 * 4 = 24.
  prompts_.Answer(PromptAnswer::No);
  const PasteOutcome no = Run(PasteMode::VolumesAndTracks, rows);
  ASSERT_EQ(prompts_.Shown().size(), 1u);  // asked once for both rows
  EXPECT_EQ(prompts_.Shown()[0].title, "Duplicate Volume Index Detected");
  EXPECT_EQ(prompts_.Shown()[0].text,
            "Allow duplicate volume index entries? (If unsure, choose \"No\".)");
  EXPECT_EQ(no.volumesAdded, 0u);
  EXPECT_EQ(db_.VolumeCount(), 1u);
  const DVrec* v = db_.VolumeById(existing);
  ASSERT_EQ(v->trackCount, 2u);
  EXPECT_EQ(v->firstTrack->index, 6u * 4);

  prompts_.Forget();
  prompts_.Answer(PromptAnswer::Yes);
  // Answered Yes: a second volume with the same index is made and gets both tracks.
  const PasteOutcome yes = Run(PasteMode::VolumesAndTracks, rows);
  EXPECT_EQ(yes.volumesAdded, 1u);
  EXPECT_EQ(yes.tracksAdded, 2u);
  EXPECT_EQ(db_.VolumeCount(), 2u);
}

// Row 3 repeats track 3 of the volume as "can" / "MOONSHAKE" with another category, and it still
// counts as a duplicate.
TEST_F(PasteTest, ADuplicateTrackIsAskedAboutAndNoHalts) {
  AddVolume({.artist = "Can",
             .title = "Future Days",
             .prefix = "CD",
             .location = 10,
             .category = "Krautrock"});
  AddTrack({.title = "Moonshake", .index = 3 * 4});
  const std::string rows = "INDEX\tNO.\tARTIST\tTRACK_TITLE\tCATEGORY\r\n"
                           "CD0001\t1\tCan\tSpray\tKrautrock\r\n"
                           "CD0001\t3\tcan\tMOONSHAKE\tRock\r\n"
                           "CD0001\t4\tCan\tBel Air\tKrautrock\r\n";
  // Answering No halts at row 3. Spray from row 2 is already in, and Bel Air in row 4 is never
  // reached. The library holds Moonshake and Spray: 2 tracks.
  prompts_.Answer(PromptAnswer::No);
  const PasteOutcome outcome = Run(PasteMode::VolumesAndTracks, rows);
  EXPECT_TRUE(outcome.halted);
  EXPECT_EQ(outcome.tracksAdded, 1u);
  ASSERT_EQ(prompts_.Shown().size(), 2u);
  EXPECT_EQ(prompts_.Shown()[0].title, "Duplicate Track Entry Detected");
  EXPECT_EQ(prompts_.Shown()[1].title, "Paste Incomplete");
  EXPECT_EQ(prompts_.Shown()[1].text, "Paste operation halted at row 3.");
  EXPECT_EQ(db_.TrackCount(), 2u);
}

// The rows' volume columns are ignored and both tracks go into the current volume. Each track's
// missing artist and category come from that volume, and an empty YEAR cell does not stop the row.
TEST_F(PasteTest, ContentsPasteAddsToTheCurrentVolumeOnly) {
  const uint32_t current =
      AddVolume({.artist = "Can", .title = "Tago Mago", .category = "Krautrock"});
  const PasteOutcome outcome =
      Run(PasteMode::TracksOfVolume,
          "VOLUME_ARTIST\tVOLUME_TITLE\tMEDIA_FORMAT\tTRACK_TITLE\tYEAR\r\n"
          "Other\tElsewhere\tCD\tPaperhouse\t1971\r\n"
          "Other\tElsewhere\tCD\tOh Yeah\t\r\n",
          current);
  EXPECT_EQ(outcome.volumesAdded, 0u);
  EXPECT_EQ(outcome.tracksAdded, 2u);
  EXPECT_EQ(db_.VolumeCount(), 1u);
  // Artist and category from the volume.
  for (const DTrec* t = db_.VolumeById(current)->firstTrack; t != nullptr; t = t->nextInVolume) {
    EXPECT_EQ(db_.Artists().TextOf(t->artist), "Can");
    EXPECT_EQ(db_.Categories().TextOf(t->category), "Krautrock");
  }
}

TEST_F(PasteTest, CancellingReportsWhatWasAdded) {
  // Cancels on the second Percent call, with two volumes and their tracks in. The report says
  // "after row 3": the header is row 1, followed by two data rows.
  CancellingProgress cancel(2);
  const std::string rows = "VOLUME_ARTIST\tVOLUME_TITLE\tMEDIA_FORMAT\tTRACK_TITLE\tCATEGORY\r\n"
                           "A\tOne\tCD\tT1\tPop\r\nB\tTwo\tCD\tT2\tPop\r\nC\tThree\tCD\tT3\tPop\r\n"
                           "D\tFour\tCD\tT4\tPop\r\n";
  const PasteOutcome outcome = Paste(db_, PasteMode::VolumesAndTracks, 0, rows, prompts_, cancel);
  EXPECT_TRUE(outcome.cancelled);
  EXPECT_EQ(cancel.ends, 1);
  EXPECT_EQ(db_.VolumeCount(), 2u);
  EXPECT_EQ(db_.TrackCount(), 2u);
  ASSERT_EQ(prompts_.Shown().size(), 1u);
  EXPECT_EQ(prompts_.Shown()[0].title, "Paste Incomplete");
  EXPECT_EQ(prompts_.Shown()[0].text,
            "Paste operation cancelled after row 3.  2 volumes and 2 tracks were added.");
}

TEST_F(PasteTest, AFullLibraryIsReportedNotCountedAsSuccess) {
  // One volume short of the limit.
  sVolumeRec filler;
  filler.artist = "Filler";
  filler.title = "Shelf";
  filler.mediaFormat = "CD";
  // n runs from 1 to kMaxVolumes - 1, which leaves room for exactly one more volume.
  for (uint32_t n = 1; n < LibraryDB::kMaxVolumes; ++n) ASSERT_NE(db_.AddVolume(filler), 0u);
  const PasteOutcome outcome =
      Run(PasteMode::VolumesAndTracks,
          "VOLUME_ARTIST\tVOLUME_TITLE\tMEDIA_FORMAT\tTRACK_TITLE\tCATEGORY\r\n"
          "A\tOne\tCD\tT1\tPop\r\nA\tOne\tCD\tT2\tPop\r\nB\tTwo\tCD\tT3\tPop\r\n");
  // Volume A and both its tracks fit. Volume B, in row 4, does not, so the paste stops there and
  // reports the library as full. The report says "1 volume" in the singular and "2 tracks" in the
  // plural.
  EXPECT_TRUE(outcome.full);
  EXPECT_EQ(outcome.volumesAdded, 1u);
  EXPECT_EQ(outcome.tracksAdded, 2u);
  EXPECT_EQ(db_.VolumeCount(), LibraryDB::kMaxVolumes);
  ASSERT_EQ(prompts_.Shown().size(), 1u);
  EXPECT_EQ(prompts_.Shown()[0].title, "Paste Incomplete");
  EXPECT_EQ(
      prompts_.Shown()[0].text,
      "The library is full: paste operation halted at row 4.  1 volume and 2 tracks were added.");
}

}  // namespace
}  // namespace sonarium
