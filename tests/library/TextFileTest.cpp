/*
 * Exercises the plain-text library format end to end: each test fills a LibraryDB through helpers,
 * or imports a fixture file or an in-memory byte string, then reads records back by position or
 * checks the saved text. The fixture builds a fresh database per test over scripted prompts, a
 * manual clock and a temporary directory, and sets the collation locale before each test.
 * Round-trip tests save with SaveText, load the bytes into a second LibraryDB and compare
 * snapshots, pools or counts. Loaders return nullopt on success and an error message string
 * otherwise.
 */
#include "library/TextFile.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "library/FieldFormats.h"
#include "library/LibraryDB.h"
#include "platform/Collation.h"
#include "platform/Progress.h"
#include "platform/TextCodec.h"
#include "platform/TickClock.h"
#include "support/RecordBuilder.h"
#include "support/SampleLibrary.h"
#include "support/TestSupport.h"

namespace sonarium {
namespace {

// Joins the compile-time test data directory with the text fixture folder, e.g. "blank-lines.txt"
// becomes <data dir>/library/text/blank-lines.txt.
std::string Fixture(const char* name) {
  return std::string(SONARIUM_TEST_DATA_DIR) + "/library/text/" + name;
}

// Records the progress calls and cancels at a chosen bar position.
class RecordingProgress final : public ProgressSink {
 public:
  // The default of -1 matches none of the percents these tests see, so such a sink never cancels.
  explicit RecordingProgress(int cancelAt = -1) : cancelAt_(cancelAt) {}
  void Begin(std::string_view title) override { calls.push_back("begin " + std::string(title)); }
  void Status(std::string_view text) override { calls.push_back("status " + std::string(text)); }
  // Every percent is recorded before answering; returning false is the cancel signal, so with
  // cancelAt 50 the 50 is still logged and then refused.
  bool Percent(int percent) override {
    percents.push_back(percent);
    return percent != cancelAt_;
  }
  // Begin, Status and End go into one ordered list while percents are kept apart, so a test can
  // compare each sequence on its own.
  void End() override { calls.push_back("end"); }
  std::vector<std::string> calls;
  std::vector<int> percents;

 private:
  int cancelAt_;
};

class TextFileTest : public ::testing::Test {
 protected:
  // Runs before every test body, so collation-dependent ordering is the same in each test.
  void SetUp() override { Collation::SetLocale("en_US"); }

  // Both helpers return nullopt on success or the loader's error message, without touching the
  // fixture's other state.
  std::optional<std::string> Import(const char* fixture) { return LoadText(db_, Fixture(fixture)); }
  std::optional<std::string> ImportBytes(const std::string& bytes) {
    return LoadTextBytes(db_, bytes);
  }
  // Copies the volume at a 1-based position into a plain record, so tests compare fields by value
  // rather than through database pointers.
  sVolumeRec VolumeAt(uint32_t position) {
    sVolumeRec r;
    db_.ReadVolume(db_.VolumeAt(position, 0), r);
    return r;
  }
  sTrackRec TrackAt(uint32_t position) {
    sTrackRec r;
    db_.ReadTrack(db_.GetTrack(position, 0), r);
    return r;
  }
  // A save error is reported as a non-fatal failure and the file is still read, so the test
  // continues and shows what was written.
  std::string Saved() {
    const std::string path = dir_.File("saved.txt");
    EXPECT_EQ(SaveText(db_, path), std::nullopt);
    return test::ReadFileOrDie(path);
  }

  // Declared first, so it is constructed before and destroyed after every other member.
  CollationScope restore_;
  test::ScriptedPrompts prompts_;
  ManualClock clock_{5000};
  test::TempDir dir_;
  // Declared after prompts_ and clock_, so both exist before the database is built with them and
  // are destroyed after it.
  LibraryDB db_{prompts_, clock_, "/opt/sonarium/"};
};

// rfind(..., 0) only matches at position 0, so this is a starts-with check: the comment line,
// COUNTS and MEDIA must open the file in exactly this order with CR LF line ends.
TEST_F(TextFileTest, WritesTheSectionsAndNumberedListsAsTheWindowsProgramReadsThem) {
  const uint32_t volume = test::AddVolume(
      db_, {.artist = "Abba", .title = "Gold", .prefix = "CD", .location = 120, .year = 1979});
  for (const char* title : {"Waterloo", "Fernando"})
    test::AddTrack(db_, volume, {.title = title, .category = "Pop"}, "Abba");
  db_.VolumeById(volume)->year = 1979;  // tracks without a year on a volume of 1979
  const std::string text = Saved();
  EXPECT_EQ(text.rfind(std::string(kTextUtf8Comment) + "\r\n[COUNTS]\r\nVolumes=1\r\nTracks=2\r\n"
                       "ARTISTS_1=500\r\n\r\n[MEDIA]\r\nCD=Compact Disc\r\n", 0), 0u) << text;
  // Each fragment begins with an empty line, so every section must be set off by a blank line;
  // location 120 with prefix CD must appear as L=CD0012, and tracks without a year as Y=0.
  for (const char* expected : {"\r\n\r\n[ARTISTS_1]\r\nA1=Abba\r\n", "\r\n\r\n[V1]\r\nL=CD0012\r\nA=1\r\n",
                               "\r\n\r\n[T1]\r\nV=1\r\n", "\r\n\r\n[T2]\r\nV=1\r\n", "\r\nY=0\r\n",
                               "\r\n\r\n[CATEGORIES]\r\nC1=Pop\r\n"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  EXPECT_EQ(text.find("\xEF\xBB\xBF"), std::string::npos);  // no byte-order mark
  EXPECT_EQ(text.find("COMPOSERS"), std::string::npos);

  // Read back, a track without a year stays without one.
  LibraryDB other(prompts_, clock_, "/opt/sonarium/");
  // Loaded into a second database, the track keeps year 0 instead of taking the volume's 1979.
  ASSERT_EQ(LoadTextBytes(other, text), std::nullopt);
  sTrackRec r;
  other.ReadTrack(other.GetTrack(1, 0), r);
  EXPECT_EQ(r.year, 0u);
  EXPECT_EQ(other.VolumeById(1)->year, 1979u);
}

// The whole sample library must survive save and reload under the snapshot's default Kept setting,
// and the import must show no prompt.
TEST_F(TextFileTest, SaveThenImportIntoAnEmptyLibraryKeepsWhatTheFormatHolds) {
  test::FillSampleLibrary(db_);
  test::Snapshot(db_);
  const std::string text = Saved();
  const test::LibrarySnapshot before = test::Snapshot(db_);
  LibraryDB other(prompts_, clock_, "/opt/sonarium/");
  ASSERT_EQ(LoadTextBytes(other, text), std::nullopt);
  EXPECT_EQ(test::Snapshot(other), before);
  EXPECT_TRUE(prompts_.Shown().empty());
}

// An empty MEDIA section still loads and yields zero formats, unlike the no-media fixture that is
// refused in the refusal test.
TEST_F(TextFileTest, VolumesWithoutAMediaFormatAreWrittenSoTheyReadBack) {
  test::AddVolume(db_, {.artist = "Abba", .title = "Arrival", .format = ""});
  const std::string text = Saved();
  EXPECT_NE(text.find("\r\n[MEDIA]\r\n\r\n["), std::string::npos);  // an empty list
  LibraryDB other(prompts_, clock_, "/");
  ASSERT_EQ(LoadTextBytes(other, text), std::nullopt);
  EXPECT_EQ(other.VolumeCount(), 1u);
  EXPECT_EQ(other.MediaFormats().Count(), 0u);
}

// legacy starts true so the test can see Open clear it for a text file; the first open into an
// empty database leaves it unmodified, the second appends a copy and marks it modified.
TEST_F(TextFileTest, OpeningIntoAnEmptyLibraryLeavesItUnmodifiedAndTwiceDoublesIt) {
  bool legacy = true, readOnly = false;
  ASSERT_EQ(db_.Open(Fixture("unknown-volume.txt"), legacy, readOnly), std::nullopt);
  EXPECT_FALSE(legacy);
  EXPECT_FALSE(db_.IsModified());
  EXPECT_EQ(db_.VolumeCount(), 1u);
  EXPECT_EQ(db_.TrackCount(), 1u);  // the track naming volume 7 is skipped
  ASSERT_EQ(db_.Open(Fixture("unknown-volume.txt"), legacy, readOnly), std::nullopt);
  EXPECT_TRUE(db_.IsModified());
  EXPECT_EQ(db_.VolumeCount(), 2u);
  EXPECT_EQ(db_.TrackCount(), 2u);
  EXPECT_EQ(db_.Open(Fixture("missing.txt"), legacy, readOnly), "File not found");
}

// The final counts confirm that none of the six refused imports left a volume or a media format
// behind.
TEST_F(TextFileTest, FilesWithoutCountsOrMediaFormatsAreRefusedBeforeAnythingIsAdded) {
  EXPECT_EQ(Import("no-media.txt"), kNoMediaFormatsMessage);
  EXPECT_EQ(Import("zero-volumes.txt"), kNoVolumeCountMessage);
  EXPECT_EQ(ImportBytes("[COUNTS]\r\nTracks=1\r\n\r\n[MEDIA]\r\nCD=Compact Disc\r\n"),
            kNoVolumeCountMessage);
  // Without a COUNTS section the file is no library at all: notes, a section of something else,
  // binary data.
  EXPECT_EQ(ImportBytes("Shopping list\r\nmilk\r\n"), kNotALibraryMessage);
  EXPECT_EQ(ImportBytes("[MEDIA]\r\nCD=Compact Disc\r\n"), kNotALibraryMessage);
  // The explicit length keeps the embedded NUL bytes, which constructing from a plain C string
  // would stop at.
  EXPECT_EQ(ImportBytes(std::string("\0\x01\xFF garbage", 12)), kNotALibraryMessage);
  EXPECT_EQ(db_.VolumeCount(), 0u);
  EXPECT_EQ(db_.MediaFormats().Count(), 0u);
}

// Pool entries may be named by their text, and a number that matches no entry is kept as its
// digits, as the second track's artist 99 and category 7 show.
TEST_F(TextFileTest, NamesMayBeGivenAsTextAndUnknownNumbersAreText) {
  ASSERT_EQ(Import("literal-names.txt"), std::nullopt);
  const sVolumeRec v = VolumeAt(1);
  EXPECT_EQ(v.artist, "Queen");
  EXPECT_EQ(v.category, "Rock");
  EXPECT_EQ(v.location, 70u);
  EXPECT_EQ(v.mediaFormat, "Compact Disc");
  // A set makes the check independent of the positions the tracks end up at.
  std::set<std::string> tracks;
  for (uint32_t p = 1; p <= db_.TrackCount(); ++p) {
    const sTrackRec t = TrackAt(p);
    tracks.insert(t.title + "|" + t.artist + "|" + t.composer + "|" + t.category + "|" +
                  std::to_string(t.time));
  }
  EXPECT_EQ(tracks, (std::set<std::string>{"Bohemian Rhapsody|Queen Latifah|Freddie Mercury|Rock|355",
                                           "Love of My Life|99||7|0"}));
}

TEST_F(TextFileTest, EmptyAndShortLinesSeparateNothing) {
  ASSERT_EQ(Import("blank-lines.txt"), std::nullopt);
  const sVolumeRec v = VolumeAt(1);
  EXPECT_EQ(v.artist, "Abba");
  EXPECT_EQ(v.title, "Arrival");
  EXPECT_EQ(v.indexPrefix, "LP");
  const sTrackRec t = TrackAt(1);
  EXPECT_EQ(t.title, "???");  // "T=" is too short to be an entry
  EXPECT_EQ(t.category, "Pop");
  EXPECT_EQ(t.time, 194u);
}

// Each track is paired with its own volume's title through volumeId, and the pairs go into a set,
// so the check holds whatever order the positions take.
TEST_F(TextFileTest, AnyLineEndEndsALine) {
  ASSERT_EQ(Import("line-ends.txt"), std::nullopt);
  ASSERT_EQ(db_.VolumeCount(), 2u);
  ASSERT_EQ(db_.TrackCount(), 2u);
  EXPECT_EQ(db_.MediaFormats().Text(1), "Compact Disc");
  std::set<std::string> titles;
  for (uint32_t p = 1; p <= 2; ++p) {
    sVolumeRec v;
    db_.ReadVolume(db_.VolumeById(db_.GetTrack(p, 0)->volumeId), v);
    titles.insert(v.title + "/" + TrackAt(p).title);
  }
  EXPECT_EQ(titles, (std::set<std::string>{"Arrival/Fernando", "Gold/Waterloo"}));
}

TEST_F(TextFileTest, LongValuesAreReadWholeAndStartNoSection) {
  ASSERT_EQ(Import("long-value.txt"), std::nullopt);
  ASSERT_EQ(db_.VolumeCount(), 1u);
  const sVolumeRec v = VolumeAt(1);
  // The notes must be exactly 4094 + 4 + 2000 = 6098 bytes long, so the whole long value is kept.
  EXPECT_EQ(v.notes.size(), 4094u + 4 + 2000);
  EXPECT_EQ(v.year, 1992u);  // the line after the long one still belongs to the volume
  EXPECT_EQ(db_.TrackCount(), 1u);
}

// The declared volume count is far above the V sections present, yet reading ends after the two
// that exist; percents go 0, 50, 100 and then 0 once more.
TEST_F(TextFileTest, AHugeVolumeCountStopsWhereTheSectionsEnd) {
  RecordingProgress progress;
  ASSERT_EQ(LoadText(db_, Fixture("huge-count.txt"), &progress), std::nullopt);
  EXPECT_EQ(db_.VolumeCount(), 2u);
  EXPECT_EQ(progress.calls, (std::vector<std::string>{"begin Text File Read Status",
                                                      "status Reading Volumes...",
                                                      "status Reading Tracks...", "end"}));
  EXPECT_EQ(progress.percents, (std::vector<int>{0, 50, 100, 0}));
}

// Percent answers false at 50, after the first of two volumes: the reader stops adding volumes,
// reads no tracks and still calls End.
TEST_F(TextFileTest, CancellingStopsTheVolumesAndSkipsTheTracks) {
  RecordingProgress progress(50);
  ASSERT_EQ(LoadText(db_, Fixture("line-ends.txt"), &progress), std::nullopt);
  EXPECT_EQ(db_.VolumeCount(), 1u);
  EXPECT_EQ(db_.TrackCount(), 0u);
  EXPECT_EQ(progress.calls.back(), "end");
}

// A CD prefix already exists before the import, so imported formats must not take it; every
// resulting prefix must be two letters, unique ignoring case.
TEST_F(TextFileTest, ImportedPrefixesMustBeTwoLettersFreeForTheFormat) {
  test::AddVolume(db_, {.artist = "Queen", .title = "Jazz", .prefix = "CD", .location = 10});
  ASSERT_EQ(Import("prefixes.txt"), std::nullopt);
  std::set<std::string> prefixes;
  for (uint32_t p = 1; p <= db_.MediaFormats().Count(); ++p) {
    const std::string prefix = db_.IndexPrefix(p);
    SCOPED_TRACE(std::string(db_.MediaFormats().Text(p)) + "=" + prefix);
    ASSERT_EQ(prefix.size(), 2u);
    EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(prefix[0])) &&
                std::isalpha(static_cast<unsigned char>(prefix[1])));
    // insert reports false on a duplicate; upper-casing first makes prefixes that differ only in
    // letter case count as duplicates.
    EXPECT_TRUE(prefixes.insert(text::UpperLocale(prefix)).second);
  }
  EXPECT_EQ(db_.IndexPrefix(db_.MediaFormats().Find("Compact Disc")), "CD");
  // Kept as given; the next prefix assigned to any format upper-cases it.
  EXPECT_EQ(db_.IndexPrefix(db_.MediaFormats().Find("Reel")), "xy");
  EXPECT_NE(db_.MediaFormats().Find("???"), 0u);  // "1A" names no format

  // Written and read again, every format keeps its line.
  LibraryDB other(prompts_, clock_, "/opt/sonarium/");
  // The saved text of db_ is loaded into a fresh database, and every format must come back, so
  // none is lost or merged on the way.
  ASSERT_EQ(LoadTextBytes(other, Saved()), std::nullopt);
  EXPECT_EQ(other.MediaFormats().Count(), db_.MediaFormats().Count());
}

TEST_F(TextFileTest, SectionNamesAndKeysIgnoreLetterCase) {
  ASSERT_EQ(Import("letter-case.txt"), std::nullopt);
  ASSERT_EQ(db_.VolumeCount(), 1u);
  const sVolumeRec v = VolumeAt(1);
  EXPECT_EQ(v.artist, "Abba");
  EXPECT_EQ(v.title, "Gold");
  EXPECT_EQ(v.location, 123u);
  EXPECT_EQ(v.year, 1992u);
  EXPECT_EQ(v.discId, 0x760A6E0Bu);
  EXPECT_EQ(v.mediaId, 0x1234ABCDu);
  const sTrackRec t = TrackAt(1);
  // FormatTrackIndex turns the stored packed index back into its text form for comparison.
  EXPECT_EQ(FormatTrackIndex(t.index), "A12");
  EXPECT_EQ(t.leadIn, 6u);
  EXPECT_EQ(t.bpm, 121u);
}

TEST_F(TextFileTest, TrackTextsInAnotherLetterCaseLeaveTheLastSpellingAsAddingThemDoes) {
  // Each sequence is given to the artist, composer, category and folder of successive tracks;
  // the pools must end as adding the same texts one by one leaves them.
  const std::vector<std::vector<std::string>> cases = {
      {"ABBA", "Abba", "ABBA"},
      {"Abba", "ABBA", "abba", "Abba"},
      {"abba", "abba", "ABBA", "ABBA"},
      {"ABBA", "Queen", "Abba", "Queen", "ABBA"},
  };
  const Pool pools[] = {Pool::Artists, Pool::Composers, Pool::Categories, Pool::FolderNames};
  // Each case builds the library twice, once by importing text with one track per spelling and
  // once by adding the same tracks directly; the pools must then match line for line.
  for (const auto& spellings : cases) {
    std::string text =
        "[COUNTS]\r\nVolumes=1\r\n[MEDIA]\r\nCD=Compact Disc\r\n[V1]\r\nA=Various\r\nT=Hits\r\n";
    LibraryDB added(prompts_, clock_, "/");
    const uint32_t volume =
        test::AddVolume(added, {.artist = "Various", .title = "Hits", .format = ""});
    for (size_t i = 0; i < spellings.size(); ++i) {
      const std::string& s = spellings[i];
      text += "[T" + std::to_string(i + 1) + "]\r\nV=1\r\nT=Song " + std::to_string(i) +
              "\r\nA=" + s + "\r\nW=" + s + "\r\nC=" + s + "\r\nP=" + s + "\r\n";
      ASSERT_NE(test::AddTrack(added, volume,
                               {.title = "Song " + std::to_string(i),
                                .artist = s,
                                .category = s,
                                .composer = s,
                                .folder = s}),
                nullptr);
    }
    LibraryDB imported(prompts_, clock_, "/");
    ASSERT_EQ(LoadTextBytes(imported, text), std::nullopt);
    for (Pool pool : pools) {
      SCOPED_TRACE(spellings.front() + "... pool " + std::to_string(static_cast<int>(pool)));
      const StringList& list = imported.GetPool(pool);
      const StringList& expected = added.GetPool(pool);
      ASSERT_EQ(list.Count(), expected.Count());
      for (uint32_t p = 1; p <= list.Count(); ++p) EXPECT_EQ(list.Text(p), expected.Text(p));
      // In an exact pool every spelling has its own line; otherwise Find("abba") matches ignoring
      // case and the line must hold the last spelling given.
      if (list.Case() == PoolCase::Exact) {
        // Folders are pooled exactly: every spelling stays as it was given.
        for (const auto& s : spellings) EXPECT_EQ(list.Text(list.Find(s)), s);
      } else {
        EXPECT_EQ(list.Text(list.Find("abba")), spellings.back());
      }
    }
  }
}

TEST_F(TextFileTest, EightBitTextAndByteOrderMarksAreDecoded) {
  ASSERT_EQ(Import("windows-1252.txt"), std::nullopt);
  EXPECT_EQ(VolumeAt(1).artist, "Beyonc\xC3\xA9");
  EXPECT_EQ(VolumeAt(1).title, "Stra\xC3\x9F" "e \xE2\x80\x93 Live");
  EXPECT_EQ(TrackAt(1).title, "Price \xE2\x82\xAC 5");

  // UTF-16 with its mark, as an editor may save a hand-made file.
  const std::string text = "[COUNTS]\r\nVolumes=1\r\n[MEDIA]\r\nCD=Compact Disc\r\n[V1]\r\nA=M\xC3\xBCller\r\nT=\xE2\x82\xAC\r\n";
  // Re-encodes the UTF-8 text as two-byte units, low byte first, after the FF FE mark.
  std::string utf16 = "\xFF\xFE";
  for (size_t i = 0; i < text.size();) {
    char32_t cp = static_cast<unsigned char>(text[i]);
    size_t n = 1;
    // A lead byte of 0xE0 or more takes four bits from itself and six from each of the next two
    // bytes; 0xC0 or more takes five plus six; any other byte is one unit as it stands.
    if (cp >= 0xE0) { cp = ((cp & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F); n = 3; }
    else if (cp >= 0xC0) { cp = ((cp & 0x1F) << 6) | (text[i + 1] & 0x3F); n = 2; }
    utf16.push_back(static_cast<char>(cp & 0xFF));
    utf16.push_back(static_cast<char>(cp >> 8));
    i += n;
  }
  LibraryDB other(prompts_, clock_, "/");
  ASSERT_EQ(LoadTextBytes(other, utf16), std::nullopt);
  EXPECT_EQ(other.Artists().Text(1), "M\xC3\xBCller");
  EXPECT_EQ(other.VolumeTitles().Text(1), "\xE2\x82\xAC");
  LibraryDB third(prompts_, clock_, "/");
  // The same text behind a UTF-8 mark must decode to the same artist.
  ASSERT_EQ(LoadTextBytes(third, "\xEF\xBB\xBF" + text), std::nullopt);
  EXPECT_EQ(third.Artists().Text(1), "M\xC3\xBCller");
}

// 65535 is the largest unsigned 16-bit value; the track names that last category by number and
// must still resolve to it.
TEST_F(TextFileTest, AFullListOfCategoriesKeepsItsLastEntry) {
  std::string text = "[COUNTS]\r\nVolumes=1\r\n[MEDIA]\r\nCD=Compact Disc\r\n[CATEGORIES]\r\n";
  for (int c = 1; c <= 65535; ++c) text += "C" + std::to_string(c) + "=Cat" + std::to_string(c) + "\r\n";
  text += "[V1]\r\nA=Abba\r\nT=Gold\r\n[T1]\r\nV=1\r\nA=Abba\r\nT=Waterloo\r\nC=65535\r\n";
  ASSERT_EQ(ImportBytes(text), std::nullopt);
  EXPECT_EQ(TrackAt(1).category, "Cat65535");
}

}  // namespace
}  // namespace sonarium
