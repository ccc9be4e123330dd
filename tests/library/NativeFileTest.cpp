/*
 * Loads library files that test::BuildNativeFile assembles byte by byte from a NativeSpec, then
 * checks what lands in the LibraryDB, the load report and the prompts shown. The tests also cover
 * how track index codes pack into 16 bits and how damaged files, checksum mismatches, dangling
 * line numbers and orphaned pool lines are rejected, warned about or repaired. They check the
 * choice between UTF-8 and Windows-1252 text. On the saving side they check the CRC trailer and
 * extension block, clamped values, and relative folder lines. Saving, loading and saving again
 * must give identical bytes.
 */
#include "library/NativeFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "library/FieldFormats.h"
#include "library/LibraryDB.h"
#include "library/LibraryFileSupport.h"
#include "platform/Collation.h"
#include "platform/Progress.h"
#include "platform/TickClock.h"
#include "support/LibraryFileBuilder.h"
#include "support/RecordBuilder.h"
#include "support/SampleLibrary.h"
#include "support/TestSupport.h"

namespace sonarium {
namespace {

using test::NativeSpec;
using test::NativeTrack;
using test::NativeVolume;

// Shares one temporary folder and one LibraryDB whose program folder is /opt/sonarium/; relative
// folder lines in a file are resolved against that folder.
class NativeFileTest : public ::testing::Test {
 protected:
  void SetUp() override { Collation::SetLocale("en_US"); }

  // Fails the test unless the bytes load without an error message, then returns the report so
  // callers can check clean, crcMatched and utf8Marked.
  NativeLoadReport Load(const std::string& bytes) {
    NativeLoadReport report;
    EXPECT_EQ(LoadNativeBytes(db_, bytes, nullptr, &report), std::nullopt);
    return report;
  }
  // Saves to saved.rlf in the temporary folder and returns its bytes; every call overwrites that
  // same file.
  std::string SavedBytes() {
    const std::string path = dir_.File("saved.rlf");
    EXPECT_EQ(SaveNative(db_, path), std::nullopt);
    return test::ReadFileOrDie(path);
  }
  // Gives prompt titles in the order they were shown, so a test can check both which messages came
  // and their order.
  std::vector<std::string> Titles() const {
    std::vector<std::string> out;
    for (const auto& shown : prompts_.Shown()) out.push_back(shown.title);
    return out;
  }

  CollationScope restore_;
  test::ScriptedPrompts prompts_;
  ManualClock clock_{5000};
  test::TempDir dir_;
  LibraryDB db_{prompts_, clock_, "/opt/sonarium/"};
};

TEST_F(NativeFileTest, LoadsEveryFieldOfTheRecords) {
  NativeSpec spec;
  spec.mediaFormats = {"Compact Disc", "Vinyl LP"};
  spec.prefixBytes = std::string("CD\0\0", 4);
  spec.categories = {"Jazz", "Rock"};
  spec.artists = {"Bill Evans", "Miles Davis"};
  spec.composers = {"Bill Evans"};
  spec.volumeTitles = {"Kind of Blue"};
  spec.trackTitles = {"Blue in Green", "So What"};
  spec.folders = {".\\Music\\Kind of Blue", "/mnt/other"};
  spec.fileNames = {"so what.mp3"};
  spec.volumeNotes = {"Remastered"};
  spec.trackNotes = {"Evans' tune"};
  spec.subtitles = {"Take 1"};
  // locationNumber 12 with locationDigit 3 reads back as location 123, the number times ten plus
  // the digit.
  NativeVolume v{.discId = 0x760A6E0B, .mediaId = 0x12345678, .yearField = 0xF000 | 1959,
                 .folder = 1, .artist = 2, .title = 1, .locationNumber = 12, .locationDigit = 3,
                 .notes = 1, .mediaFormat = 1, .category = 1};
  spec.volumes = {v};
  // packedIndex 0x800C is code 8 over 12 (shown as A12). 0x4388 is code 4 over 0x388 = 904, and
  // 4096 + 904 = 5000. Folder 0 leaves the track on its volume's folder.
  NativeTrack so{.yearField = 1959, .subtitle = 1, .title = 2, .fileName = 1, .notes = 0,
                 .folder = 0, .artist = 2, .composer = 0, .volume = 1, .packedIndex = 0x800C,
                 .time = 562, .intro = 0x8000, .tempoHalf = 60, .tempoLowBit = 0xFF, .category = 1};
  NativeTrack blue{.yearField = 0, .subtitle = 0, .title = 1, .fileName = 0, .notes = 1,
                   .folder = 2, .artist = 1, .composer = 1, .volume = 1, .packedIndex = 0x4388,
                   .time = 337, .intro = 30, .tempoHalf = 0, .tempoLowBit = 0, .category = 2};
  spec.tracks = {so, blue};
  const NativeLoadReport report = Load(test::BuildNativeFile(spec));
  EXPECT_TRUE(report.clean);
  EXPECT_TRUE(report.crcMatched);
  EXPECT_TRUE(prompts_.Shown().empty()) << prompts_.Shown()[0].text;

  ASSERT_EQ(db_.VolumeCount(), 1u);
  DVrec* volume = db_.VolumeById(1);
  ASSERT_NE(volume, nullptr);
  sVolumeRec r;
  db_.ReadVolume(volume, r);
  EXPECT_EQ(r.discId, 0x760A6E0Bu);
  EXPECT_EQ(r.mediaId, 0x12345678u);
  EXPECT_EQ(r.year, 1959u);  // bits 12..15 are not part of the year
  EXPECT_EQ(r.location, 123u);
  EXPECT_EQ(r.artist, "Miles Davis");
  EXPECT_EQ(r.title, "Kind of Blue");
  EXPECT_EQ(r.notes, "Remastered");
  EXPECT_EQ(r.category, "Jazz");
  EXPECT_EQ(r.mediaFormat, "Compact Disc");
  EXPECT_EQ(r.indexPrefix, "CD");
  // Only one of the two tracks names a file, so fileTrackCount is 1 while trackCount is 2.
  EXPECT_EQ(volume->trackCount, 2u);
  EXPECT_EQ(volume->fileTrackCount, 1u);

  ASSERT_EQ(db_.TrackCount(), 2u);
  const DTrec* t1 = db_.GetTrack(1, 0);
  const DTrec* t2 = db_.GetTrack(2, 0);
  sTrackRec a, b;
  db_.ReadTrack(t1, a);
  db_.ReadTrack(t2, b);
  EXPECT_EQ(a.title, "So What");
  EXPECT_EQ(FormatTrackIndex(a.index), "A12");
  EXPECT_EQ(a.leadIn, 1u);  // 0x8000: an intro of zero seconds
  EXPECT_EQ(a.bpm, 121u);   // 60 × 2 + bit 0 of byte 55 only
  EXPECT_EQ(a.year, 1959u);
  EXPECT_EQ(a.subtitle, "Take 1");
  EXPECT_EQ(a.fileName, "so what.mp3");
  // The volume's folder line .\Music\Kind of Blue is resolved against /opt/sonarium/, with its
  // backslashes turned into slashes.
  EXPECT_EQ(a.folder, "/opt/sonarium/Music/Kind of Blue");  // the volume's folder stands in
  EXPECT_TRUE(t1->pathCode);
  EXPECT_EQ(b.title, "Blue in Green");
  EXPECT_EQ(FormatTrackIndex(b.index), "5000");
  // The stored lead-in is the intro in seconds plus one: intro 30 reads as 31, just as 0x8000
  // reads as 1.
  EXPECT_EQ(b.leadIn, 31u);
  EXPECT_EQ(b.composer, "Bill Evans");
  EXPECT_EQ(b.notes, "Evans' tune");
  EXPECT_EQ(b.category, "Rock");
  // A track with a folder line of its own keeps it as written when that line is an absolute path.
  EXPECT_EQ(b.folder, "/mnt/other");
  EXPECT_FALSE(db_.IsModified());
}

TEST_F(NativeFileTest, EveryTrackIndexHasOnePackedFormThatReadsBack) {
  // The two low bits of a code hold the letter state, so code = number << 2 | letters; every
  // number with each of the five states must survive packing and unpacking.
  for (uint32_t number = 0; number <= kTrackIndexMax; ++number) {
    for (uint32_t letters : {0u, kTrackSuffixA, kTrackSuffixB, kTrackPrefixA, kTrackPrefixB}) {
      const uint32_t code = number << 2 | letters;
      const uint16_t packed = PackTrackIndex(code);
      // The top four bits of the packed form are its code, and code 1 must not appear in any
      // packed output.
      ASSERT_NE(packed >> 12, 1) << code;  // code 1 is never written
      ASSERT_EQ(UnpackTrackIndex(packed), code) << number << " " << letters;
    }
  }
  // A12 packs with code 8 and 12B with code 3, each over the number 12 (0x00C) in the low twelve
  // bits.
  EXPECT_EQ(PackTrackIndex(ParseTrackIndex("A12")), 0x800C);
  EXPECT_EQ(PackTrackIndex(ParseTrackIndex("12B")), 0x300C);
  EXPECT_EQ(PackTrackIndex(ParseTrackIndex("5000")), 0x4388);
  EXPECT_EQ(UnpackTrackIndex(0x100C), ParseTrackIndex("12"));  // code 1 reads as plain
  // 12000 packs the same as 9999 does, instead of its low bits wrapping around.
  EXPECT_EQ(PackTrackIndex(12000 << 2), PackTrackIndex(9999 << 2));  // clamped, never wrapped
}

// The upper codes of the packed form, each worked out by hand: code << 12 | (number mod 4096),
// where the code names the part of the number above 4095 and the letter.
TEST_F(NativeFileTest, UpperPackedCodesCarryTheHighPartAndTheLetter) {
  struct Case {
    const char* index;  // as shown
    uint32_t number;
    uint32_t letter;
    uint16_t packed;
  } cases[] = {
      {"A4096", 4096, kTrackPrefixA, 0x9000},  // code 9: 4096 + 0, prefix A
      {"A4100", 4100, kTrackPrefixA, 0x9004},  // 4100 = 4096 + 4
      {"8192A", 8192, kTrackSuffixA, 0xA000},  // code 10: 8192 + 0, suffix A
      {"8200A", 8200, kTrackSuffixA, 0xA008},  // 8200 = 8192 + 8
      {"8193B", 8193, kTrackSuffixB, 0xB001},  // code 11: 8192 + 1, suffix B
      {"9999B", 9999, kTrackSuffixB, 0xB70F},  // 9999 = 8192 + 1807 (0x70F)
      {"B7", 7, kTrackPrefixB, 0xC007},        // code 12: prefix B below 4096
      {"B4095", 4095, kTrackPrefixB, 0xCFFF},
      {"B4096", 4096, kTrackPrefixB, 0xD000},  // code 13: 4096 + 0, prefix B
      {"B8191", 8191, kTrackPrefixB, 0xDFFF},  // 8191 = 4096 + 4095
      {"A8192", 8192, kTrackPrefixA, 0xE000},  // code 14: 8192 + 0, prefix A
      {"A9999", 9999, kTrackPrefixA, 0xE70F},
      {"B8192", 8192, kTrackPrefixB, 0xF000},  // code 15: 8192 + 0, prefix B
      {"B9000", 9000, kTrackPrefixB, 0xF328},  // 9000 = 8192 + 808 (0x328)
  };
  // Each row is checked three ways: the code formats as the shown index, packs to the listed
  // value, and unpacks back to the same code.
  for (const Case& c : cases) {
    const uint32_t code = c.number << 2 | c.letter;
    ASSERT_EQ(FormatTrackIndex(code), c.index);
    EXPECT_EQ(PackTrackIndex(code), c.packed) << c.index;
    EXPECT_EQ(UnpackTrackIndex(c.packed), code) << c.index;
  }
}

// A file that cannot be a library file is reported; nothing is loaded and nothing else is said.
TEST_F(NativeFileTest, DamagedFilesAreReportedAndLeaveTheLibraryEmpty) {
  struct Case {
    const char* name;
    NativeSpec spec;
    const char* detail;
  };
  std::vector<Case> cases;
  // Each case starts from a default spec and applies a single change, so the named detail is the
  // only thing wrong in its file.
  auto add = [&](const char* name, const char* detail, auto change) {
    NativeSpec spec;
    change(spec);
    cases.push_back({name, spec, detail});
  };
  add("bad signature", "does not begin as a library file", [](NativeSpec& s) { s.badSignature = true; });
  add("count not a number", "count of the list of Media Formats is not a number",
      [](NativeSpec& s) { s.mediaCountLine = "1x"; });
  // A count of four billion lines runs past the end of the file and is reported as ending inside
  // the list.
  add("count beyond the lines", "ends inside", [](NativeSpec& s) { s.mediaCountLine = "4000000000"; });
  // 256 formats are refused; the prefix bytes are cleared along with the default formats.
  add("256 media formats", "256 media formats", [](NativeSpec& s) {
    s.mediaFormats.clear();
    for (int i = 0; i < 256; ++i) s.mediaFormats.push_back("F" + std::to_string(i));
    s.prefixBytes.clear();
  });
  add("huge track count", "4294967295 tracks", [](NativeSpec& s) { s.declaredTracks = 0xFFFFFFFFu; });
  add("more tracks than bytes", "records need 156 bytes",
      [](NativeSpec& s) { s.declaredTracks = 2; s.noTrailer = true; });
  add("too many volumes", "40001 volumes", [](NativeSpec& s) { s.declaredVolumes = 40001; });
  add("tracks without volumes", "tracks but no volumes", [](NativeSpec& s) { s.declaredVolumes = 0; });
  add("short records", "records need 96 bytes", [](NativeSpec& s) { s.cutBytes = 1; });
  // The empty-file case gets no built bytes, because the loop below passes an empty string for it.
  cases.push_back({"empty file", NativeSpec{}, "it is empty"});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Prompts are forgotten for each case, so the empty-prompt check covers only this one load.
    prompts_.Forget();
    const std::string bytes = std::string(c.name) == "empty file" ? "" : test::BuildNativeFile(c.spec);
    NativeLoadReport report;
    const auto result = LoadNativeBytes(db_, bytes, nullptr, &report);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->rfind("The library file is damaged: ", 0), 0u) << *result;
    EXPECT_NE(result->find(c.detail), std::string::npos) << *result;
    EXPECT_FALSE(report.clean);
    EXPECT_EQ(db_.VolumeCount(), 0u);
    EXPECT_EQ(db_.TrackCount(), 0u);
    // No pool keeps a line from a rejected file and the library stays unmodified; the reason is
    // given only through the returned message, never as a prompt.
    for (int p = 0; p < kPoolCount; ++p) EXPECT_EQ(db_.GetPool(static_cast<Pool>(p)).Count(), 0u);
    EXPECT_FALSE(db_.IsModified());
    EXPECT_TRUE(prompts_.Shown().empty());
  }
}

TEST_F(NativeFileTest, OpenReportsDamageAndAMissingFile) {
  bool legacy = true, readOnly = true;
  // legacy and readOnly start as true, so the later check can see that Open set legacy to false
  // for a native file.
  EXPECT_EQ(db_.Open(dir_.File("missing.rlf"), legacy, readOnly), "File not found");
  // Far larger than any library (a sparse file): refused before it is read into memory.
  test::WriteFileOrDie(dir_.File("huge.rlf"), test::BuildNativeFile(NativeSpec{}));
  // truncate extends the file to 5 GiB (5 << 30 bytes) without writing data; where the file system
  // refuses, this check is skipped.
  if (::truncate(dir_.File("huge.rlf").c_str(), off_t{5} << 30) == 0) {
    EXPECT_EQ(db_.Open(dir_.File("huge.rlf"), legacy, readOnly),
              "This file is too large to be a Sonarium library");
  }
  NativeSpec spec;
  spec.badSignature = true;
  test::WriteFileOrDie(dir_.File("bad.rlf"), test::BuildNativeFile(spec));
  const auto result = db_.Open(dir_.File("bad.rlf"), legacy, readOnly);
  ASSERT_TRUE(result.has_value());
  EXPECT_NE(result->find("damaged"), std::string::npos);
  EXPECT_FALSE(legacy);
  EXPECT_EQ(db_.VolumeCount(), 0u);
}

TEST_F(NativeFileTest, AChecksumMismatchWarnsOnceAndStillLoads) {
  // Both a trailer with the wrong value and a file with no trailer at all must give exactly one
  // warning and still load the single track.
  for (bool noTrailer : {false, true}) {
    prompts_.Forget();
    NativeSpec spec;
    spec.wrongCrc = !noTrailer;
    spec.noTrailer = noTrailer;
    const NativeLoadReport report = Load(test::BuildNativeFile(spec));
    EXPECT_FALSE(report.crcMatched);
    EXPECT_FALSE(report.clean);
    ASSERT_EQ(prompts_.Shown().size(), 1u);
    EXPECT_EQ(prompts_.Shown()[0].icon, PromptIcon::Warning);
    EXPECT_NE(prompts_.Shown()[0].text.find("checksum does not match"), std::string::npos);
    EXPECT_EQ(db_.TrackCount(), 1u);
  }
}

TEST_F(NativeFileTest, NumbersWithoutLinesAreRepairedAndUnusedLinesReported) {
  NativeSpec spec;
  spec.artists = {"Abba", "Queen"};
  spec.trackTitles = {"Orphan", "Waterloo"};
  NativeTrack t;
  t.title = 2;
  t.artist = 7;  // no such line
  NativeTrack u = t;
  u.artist = 9;  // a second fault in the same pool is repaired silently
  spec.tracks = {t, u};
  NativeLoadReport report;
  ASSERT_EQ(LoadNativeBytes(db_, test::BuildNativeFile(spec), nullptr, &report), std::nullopt);
  EXPECT_FALSE(report.clean);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Re-Indexing Fault Detected", "Warning"}));
  EXPECT_NE(prompts_.Shown()[0].text.find("Artists"), std::string::npos);
  EXPECT_NE(prompts_.Shown()[1].text.find("\"Orphan\""), std::string::npos);
  sTrackRec r;
  db_.ReadTrack(db_.GetTrack(2, 0), r);
  EXPECT_EQ(r.artist, "Queen");  // the last artist stands in
  EXPECT_EQ(db_.TrackTitles().Count(), 1u);
  EXPECT_TRUE(db_.IsModified());  // the repair is saved only by the next save
}

// Records the progress window's title and status lines.
class RecordingProgress final : public ProgressSink {
 public:
  // Begin, Status and End append to calls in order; Percent is not recorded and always returns
  // true.
  void Begin(std::string_view title) override { calls.push_back("begin " + std::string(title)); }
  void Status(std::string_view text) override { calls.push_back(std::string(text)); }
  bool Percent(int) override { return true; }
  void End() override { calls.push_back("end"); }
  std::vector<std::string> calls;
};

// The count and pool text are passed in verbatim, so the plural wording and the ", beginning
// with:" suffix come from the caller. Paragraphs are separated by pairs of CRLF.
std::string OrphanMessage(const char* count, const char* pool, const char* first) {
  return std::string(count) + " found in the list of " + pool + "\r\n\r\n    \"" + first +
         "\"\r\n\r\nThe orphaned data will be removed now, but this will not become permanent "
         "until the next time you save changes.";
}

TEST_F(NativeFileTest, OrphansOfSeveralPoolsAreReportedInPoolOrderThenRemoved) {
  NativeSpec spec;
  spec.categories = {"Jazz", "Rock"};
  spec.performanceTypes = {"Ballad"};  // never used by any record
  spec.artists = {"Abba", "Yes", "Queen"};
  spec.composers = {"Bach"};
  spec.trackTitles = {"Waterloo", "SOS"};
  spec.volumeNotes = {"Signed"};
  spec.subtitles = {"Live", "Demo"};
  spec.reservedA = {"kept for later"};  // a pool without a name is repaired without a word
  spec.tracks[0].category = 2;
  RecordingProgress progress;
  ASSERT_EQ(LoadNativeBytes(db_, test::BuildNativeFile(spec), &progress, nullptr), std::nullopt);

  // The first orphan named is the one with the lowest line number, not the first in order.
  const std::pair<std::string, std::string> expected[] = {
      {"Warning", OrphanMessage("1 orphaned text string was", "Categories", "Jazz")},
      {"Warning", OrphanMessage("1 orphaned text string was", "Performance Types", "Ballad")},
      {"Warning",
       OrphanMessage("2 orphaned text strings were", "Artists, beginning with:", "Yes")},
      {"Warning", OrphanMessage("1 orphaned text string was", "Composers", "Bach")},
      {"Warning", OrphanMessage("1 orphaned text string was", "Track Titles", "SOS")},
      {"Warning", OrphanMessage("1 orphaned text string was", "Volume Notes", "Signed")},
      {"Warning",
       OrphanMessage("2 orphaned text strings were", "Subtitles, beginning with:", "Live")},
  };
  // One warning comes per pool that had orphans, in the order of the expected list, from
  // Categories through Subtitles.
  ASSERT_EQ(prompts_.Shown().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(prompts_.Shown()[i].title, expected[i].first) << i;
    EXPECT_EQ(prompts_.Shown()[i].text, expected[i].second) << i;
    EXPECT_EQ(prompts_.Shown()[i].icon, PromptIcon::Warning) << i;
  }

  // The repair pass writes one status line per pool in its own order. That order is not the order
  // of the warnings, it includes pools that had no warning, and it has no line for Performance
  // Types.
  const std::vector<std::string> repair = {
      "begin Repair Status",
      "Removing orphans from list of Artists...",
      "Removing orphans from list of Composers...",
      "Removing orphans from list of Volume Titles...",
      "Removing orphans from list of Volume Notes...",
      "Removing orphans from list of Folder Names...",
      "Removing orphans from list of File Names...",
      "Removing orphans from list of Path Codes...",
      "Removing orphans from list of Subtitles...",
      "Removing orphans from list of Track Notes...",
      "Removing orphans from list of Categories...",
      "Removing orphans from list of Media Formats...",
      "Removing orphans from list of Track Titles...",
      "end"};
  EXPECT_EQ(progress.calls, repair);
  // Two of the three artists and one of the two categories were orphans, so one of each remains,
  // while the only composer goes entirely.
  EXPECT_EQ(db_.Artists().Count(), 1u);
  EXPECT_EQ(db_.Categories().Count(), 1u);
  EXPECT_EQ(db_.Composers().Count(), 0u);
  EXPECT_EQ(db_.TrackTitles().Count(), 1u);
  EXPECT_TRUE(db_.IsModified());
}

TEST_F(NativeFileTest, ATrackWhoseRequiredTextCannotBeRepairedIsDropped) {
  NativeSpec spec;
  spec.categories.clear();  // the track's category names nothing, and nothing can stand in
  NativeLoadReport report;
  // The load still succeeds: only the track is dropped, and its volume stays.
  ASSERT_EQ(LoadNativeBytes(db_, test::BuildNativeFile(spec), nullptr, &report), std::nullopt);
  EXPECT_FALSE(report.clean);
  ASSERT_FALSE(prompts_.Shown().empty());
  EXPECT_NE(prompts_.Shown()[0].text.find("extraneous and has been deleted"), std::string::npos);
  EXPECT_EQ(db_.VolumeCount(), 1u);
  EXPECT_EQ(db_.TrackCount(), 0u);
  EXPECT_EQ(db_.TrackTitles().Count(), 0u);  // its texts went with it
}

TEST_F(NativeFileTest, ATrackNamingAVolumeBeyondTheFileIsLeftOutAndReported) {
  NativeSpec spec;
  spec.trackTitles = {"Waterloo", "Lost"};
  NativeTrack lost;
  lost.title = 2;
  lost.volume = 7;  // the file holds one volume
  spec.tracks.push_back(lost);
  // Load requires success, so a track naming a missing volume is repaired rather than rejected.
  const NativeLoadReport report = Load(test::BuildNativeFile(spec));
  EXPECT_FALSE(report.clean);  // so the next save keeps the backup
  ASSERT_FALSE(prompts_.Shown().empty());
  EXPECT_EQ(prompts_.Shown()[0].title, "Library File Damaged");
  EXPECT_NE(prompts_.Shown()[0].text.find("1 track of the library file name a volume"), std::string::npos);
  EXPECT_EQ(db_.TrackCount(), 1u);
  // Find returns 0 when no line holds the text, since pool positions start at 1; the dropped
  // track's title was not kept.
  EXPECT_EQ(db_.TrackTitles().Find("Lost"), 0u);
}

TEST_F(NativeFileTest, TextIsUtf8WhereValidAndWindows1252Otherwise) {
  struct Case {
    test::Extension extension;
    bool marked;
  };
  // Only a valid UTF-8 extension marks the file. With no extension, a damaged one or one with the
  // wrong magic, the flag stays false, yet the checks below expect the same decoded text in every
  // case.
  for (const Case c : {Case{test::Extension::None, false}, Case{test::Extension::Utf8, true},
                       Case{test::Extension::DamagedCrc, false},
                       Case{test::Extension::WrongMagic, false}}) {
    NativeSpec spec;
    spec.artists = {"Beyonc\xE9", "Bj\xC3\xB6rk", "Price \x80 5 \x96 Stra\xDF" "e"};
    // The track uses artist 3 and the volume uses artist 2, which leaves artist 1 unused.
    spec.tracks[0].artist = 3;
    spec.volumes[0].artist = 2;
    spec.extension = c.extension;
    const NativeLoadReport report = Load(test::BuildNativeFile(spec));
    EXPECT_EQ(report.utf8Marked, c.marked);
    // The main checksum still matches when the extension block is damaged or foreign.
    EXPECT_TRUE(report.crcMatched);
    // Beyoncé is an orphan: its removal is the only message, and it names the text in UTF-8.
    ASSERT_EQ(prompts_.Shown().size(), 1u);
    EXPECT_NE(prompts_.Shown()[0].text.find("Beyonc\xC3\xA9"), std::string::npos);
    // Prompts are forgotten before the next pass, so each pass sees only its own.
    prompts_.Forget();
    EXPECT_EQ(db_.Artists().Text(1), "Bj\xC3\xB6rk");
    EXPECT_EQ(db_.Artists().Text(2), "Price \xE2\x82\xAC 5 \xE2\x80\x93 Stra\xC3\x9F" "e");
  }
}

TEST_F(NativeFileTest, SaveWritesUtf8LinesAndTheExtensionBlockAfterTheTrailer) {
  test::FillSampleLibrary(db_);
  const std::string bytes = SavedBytes();
  EXPECT_EQ(bytes.rfind(std::string(kNativeSignature), 0), 0u);
  EXPECT_NE(bytes.find("\nBj\xC3\xB6rk\n"), std::string::npos);
  // The block must hold these two lines verbatim, and the crc line after it must end the file.
  const std::string block = "SONARIUM-EXTENSION 1\ntext=UTF-8\n";
  const size_t at = bytes.find(block);
  ASSERT_NE(at, std::string::npos);
  // The trailer covers everything before it and sits right before the block.
  EXPECT_EQ(test::TestCrc32(bytes.substr(0, at - 4)),
            uint32_t(uint8_t(bytes[at - 4])) | uint32_t(uint8_t(bytes[at - 3])) << 8 |
                uint32_t(uint8_t(bytes[at - 2])) << 16 | uint32_t(uint8_t(bytes[at - 1])) << 24);
  // crc=, eight hex digits, a newline and the terminator need 14 bytes, well inside 24. The
  // block's own CRC is checked, not the file's.
  char crc[24];
  std::snprintf(crc, sizeof crc, "crc=%08X\n", test::TestCrc32(block));
  EXPECT_EQ(bytes.substr(at + block.size()), crc);
}

TEST_F(NativeFileTest, SaveThenLoadKeepsEveryField) {
  test::FillSampleLibrary(db_);
  db_.GetPool(Pool::Labels).Intern("Blue Note");  // stored though nothing refers to it
  // Reading the volumes settles what they derive from their tracks (as opening a file does) and
  // saving settles their common folders; then nothing changes any more.
  test::Snapshot(db_);
  const std::string first = SavedBytes();
  const test::LibrarySnapshot before = test::Snapshot(db_);
  NativeLoadReport report;
  ASSERT_EQ(LoadNativeBytes(db_, first, nullptr, &report), std::nullopt);
  EXPECT_TRUE(report.clean);
  EXPECT_TRUE(report.utf8Marked);
  // Reloading the saved bytes must restore exactly the state snapshotted before the save,
  // including the unreferenced Labels line.
  EXPECT_EQ(test::Snapshot(db_), before);
  EXPECT_EQ(db_.GetPool(Pool::Labels).Text(1), "Blue Note");
  // Pools are written in pool order, so a second save is the same file.
  EXPECT_EQ(SavedBytes(), first);
}

TEST_F(NativeFileTest, ValuesTheRecordsCannotHoldAreClampedNotWrapped) {
  const uint32_t v =
      test::AddVolume(db_, {.artist = "A", .title = "T", .format = "CD", .year = 5000});
  test::AddTrack(db_, v,
                 {.title = "T",
                  .category = "C",
                  .year = 4096,
                  .bpm = 600,
                  .leadIn = 40001},  // an intro of 40000 s
                 "A");
  Load(SavedBytes());
  sTrackRec r;
  db_.ReadTrack(db_.GetTrack(1, 0), r);
  // BPM 600 is held at 511, and a lead-in of 40001 at 32768. Both track year 4096 and volume year
  // 5000 stop at 4095, the largest value of the twelve bits that hold a year.
  EXPECT_EQ(r.bpm, 511u);
  EXPECT_EQ(r.year, 4095u);
  EXPECT_EQ(r.leadIn, 32768u);  // 32767 s
  EXPECT_EQ(db_.VolumeById(1)->year, 4095u);
}

TEST_F(NativeFileTest, FoldersBelowTheProgramFolderAreStoredRelative) {
  struct Case {
    const char* folder;
    const char* line;
  };
  for (const Case c : {Case{"/opt/sonarium", "."}, Case{"/opt/sonarium/Music/Jazz", ".\\Music\\Jazz"},
                       Case{"/opt/sonariumX/a", "/opt/sonariumX/a"}, Case{"/mnt/music", "/mnt/music"}}) {
    EXPECT_EQ(FolderToFileLine(c.folder, "/opt/sonarium/"), c.line);
    // Only relative lines are read back; absolute ones are checked only on the way out.
    if (c.line[0] == '.') {
      EXPECT_EQ(FolderFromFileLine(c.line, "/opt/sonarium/"), c.folder);
    }
  }
  test::FillSampleLibrary(db_);
  const std::string bytes = SavedBytes();
  // The saved sample library has one folder line of each kind, one below the program folder and
  // one outside it.
  EXPECT_NE(bytes.find("\n.\\Music\\Kind of Blue\n"), std::string::npos);
  EXPECT_NE(bytes.find("\n/mnt/music/Piaf\n"), std::string::npos);
}

}  // namespace
}  // namespace sonarium
