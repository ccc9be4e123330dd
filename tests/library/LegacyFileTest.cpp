/*
 * Exercises the legacy library file: hand-built files read through LoadLegacyBytes, damaged files
 * rejected, libraries written with SaveLegacy and read back, the report of what a save would lose,
 * and numbers that overflow the file's fields. The fixture wires one LibraryDB to scripted
 * prompts, a manual clock and a temporary folder. SavedBytes and Load pass bytes between the
 * writer and the reader. prompts_.Shown() shows which message boxes each step raised.
 */
#include "library/LegacyFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "library/FieldFormats.h"
#include "library/LibraryDB.h"
#include "platform/Collation.h"
#include "platform/TickClock.h"
#include "support/LibraryFileBuilder.h"
#include "support/RecordBuilder.h"
#include "support/SampleLibrary.h"
#include "support/TestSupport.h"

namespace sonarium {
namespace {

using test::LegacySpec;

class LegacyFileTest : public ::testing::Test {
 protected:
  void SetUp() override { Collation::SetLocale("en_US"); }

  // Every call writes the same file in the temporary folder, so each call replaces the bytes of
  // the last one.
  std::string SavedBytes() {
    const std::string path = dir_.File("saved.ldb");
    EXPECT_EQ(SaveLegacy(db_, path), std::nullopt);
    return test::ReadFileOrDie(path);
  }
  // ASSERT_EQ inside a void helper only leaves the helper, so a failed load still lets the calling
  // test run on.
  void Load(const std::string& bytes) { ASSERT_EQ(LoadLegacyBytes(db_, bytes), std::nullopt); }

  // Declared first, so it is destroyed after db_ and the other members.
  CollationScope restore_;
  test::ScriptedPrompts prompts_;
  ManualClock clock_{5000};
  test::TempDir dir_;
  // Declared after prompts_ and clock_, which it takes by reference, so both already exist when it
  // is constructed.
  LibraryDB db_{prompts_, clock_, "/opt/sonarium/"};
};

TEST_F(LegacyFileTest, LoadsTheRecordsAndSortsInPlainAsciiOrder) {
  LegacySpec spec;
  spec.mediaFormats = {"Compact Disc"};
  spec.artists = {"Abba", "Zed"};
  spec.categories = {"Pop"};
  // The fields are 1-based indexes into the spec's lists: artist 1 is "Abba" and mediaFormat 1 is
  // "Compact Disc". Location number 12 is expected to read back as 120.
  spec.volumes = {{.artist = 1, .title = 1, .locationNumber = 12, .mediaFormat = 1}};
  // Artist 2 is "Zed", and volume 1 and category 1 are the ones above. Number 7 becomes the track
  // index that FormatTrackIndex prints as "7".
  spec.tracks = {{.artist = 2, .title = 1, .time = 214, .year = 1974, .volume = 1, .number = 7,
                  .category = 1}};
  Load(test::BuildLegacyFile(spec));
  EXPECT_TRUE(prompts_.Shown().empty());
  // A completed load leaves collation in byte order; the Reset at the end of the test brings back
  // the multinational mode.
  EXPECT_EQ(Collation::Mode(), CollationMode::Ascii);
  sVolumeRec v;
  db_.ReadVolume(db_.VolumeById(1), v);
  EXPECT_EQ(v.location, 120u);
  // The prefix is expected to come from the media format name "Compact Disc".
  EXPECT_EQ(v.indexPrefix, "CD");
  EXPECT_EQ(v.artist, "Abba");
  EXPECT_EQ(v.category, "Pop");  // taken from its track
  sTrackRec t;
  db_.ReadTrack(db_.GetTrack(1, 0), t);
  EXPECT_EQ(t.artist, "Zed");
  EXPECT_EQ(FormatTrackIndex(t.index), "7");
  EXPECT_EQ(t.time, 214u);
  EXPECT_EQ(t.year, 1974u);
  // '_' (0x5F) comes after 'Z' (0x5A) when bytes are compared.
  db_.AddArtist("_Zed", false);
  // "_Zed" lands at position 3, after "Zed", so byte order still sorts new entries after the load.
  EXPECT_EQ(db_.Artists().Text(3), "_Zed");
  db_.Reset();
  EXPECT_EQ(Collation::Mode(), CollationMode::Multinational);
}

TEST_F(LegacyFileTest, DamagedFilesAreReportedAndLeaveTheLibraryEmpty) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* detail;
  };
  // Starts from the default spec, applies one change to it and returns the built bytes.
  auto build = [](auto change) {
    LegacySpec spec;
    change(spec);
    return test::BuildLegacyFile(spec);
  };
  // Each case pairs the file bytes with a fragment that the returned error text must contain.
  const std::vector<Case> cases = {
      {"empty", "", "it is empty"},
      {"not a count", "1x\nCD\n", "not a number"},
      {"ends in a list", "1\nCD\nCD\n3\nRock\n", "ends inside the list of Categories"},
      {"short records", build([](LegacySpec& s) { s.cutBytes = 1; }), "records need 19 bytes"},
      {"huge counts", build([](LegacySpec& s) { s.declaredTracks = 0xFFFFFFFFu; }), "4294967295 tracks"},
      {"no volumes", build([](LegacySpec& s) { s.declaredVolumes = 0; }), "tracks but no volumes"},
  };
  // Damage is reported only through the returned message. The library must stay empty and
  // unmodified, and no box is shown.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = LoadLegacyBytes(db_, c.bytes);
    ASSERT_TRUE(result.has_value());
    EXPECT_NE(result->find(c.detail), std::string::npos) << *result;
    EXPECT_EQ(db_.VolumeCount(), 0u);
    EXPECT_EQ(db_.Artists().Count(), 0u);
    EXPECT_FALSE(db_.IsModified());
    EXPECT_TRUE(prompts_.Shown().empty());
  }
}

// The spec holds no third volume, so this track names a volume the file does not contain.
TEST_F(LegacyFileTest, ATrackNamingAVolumeBeyondTheFileIsLeftOutAndReported) {
  test::LegacySpec spec;
  spec.tracks.push_back(test::LegacyTrack{.volume = 3});
  bool clean = true;
  // The load still succeeds, but it clears the flag passed as its fourth argument and shows a
  // "Library File Damaged" box.
  ASSERT_EQ(LoadLegacyBytes(db_, test::BuildLegacyFile(spec), nullptr, &clean), std::nullopt);
  EXPECT_FALSE(clean);
  ASSERT_FALSE(prompts_.Shown().empty());
  EXPECT_EQ(prompts_.Shown()[0].title, "Library File Damaged");
  EXPECT_EQ(db_.TrackCount(), 1u);
}

TEST_F(LegacyFileTest, SaveThenLoadKeepsWhatTheFormatHolds) {
  test::FillSampleLibrary(db_);
  test::Snapshot(db_);
  const std::string first = SavedBytes();
  // Only the fields the legacy format can hold are compared after the reload.
  const test::LibrarySnapshot before = test::Snapshot(db_, test::Kept::Legacy);
  // Clears the prompts recorded by the save above, so the reload starts with none.
  prompts_.Forget();
  Load(first);
  EXPECT_EQ(test::Snapshot(db_, test::Kept::Legacy), before);
  // The edge cases of the format: 12B reads back as 12, 0007.3 as 0007.
  sVolumeRec lp;
  // The first volume is expected to carry an accented title and a location of 70 after passing
  // through the file.
  db_.ReadVolume(db_.VolumeAt(1, 0), lp);
  EXPECT_EQ(lp.title, "Début");
  EXPECT_EQ(lp.location, 70u);
  // A track index saved from "12B" must come back as plain 12.
  bool found12 = false;
  for (uint32_t p = 1; p <= db_.TrackCount(); ++p)
    if (db_.GetTrack(p, 0)->index == ParseTrackIndex("12")) found12 = true;
  EXPECT_TRUE(found12);
  // Read in ASCII order and written again, the file stays the same.
  Load(SavedBytes());
  const std::string second = SavedBytes();
  Load(second);
  EXPECT_EQ(SavedBytes(), second);
}

TEST_F(LegacyFileTest, ALossySaveSaysWhatIsLostAndMayBeCancelled) {
  test::FillSampleLibrary(db_);
  // Answering No to the loss warning makes SaveLegacy return the cancel message and write no file.
  prompts_.Answer(PromptAnswer::No);
  const std::string path = dir_.File("lib.ldb");
  EXPECT_EQ(SaveLegacy(db_, path), kLegacySaveCancelledMessage);
  EXPECT_FALSE(std::filesystem::exists(path));
  ASSERT_EQ(prompts_.Shown().size(), 1u);
  const test::ShownPrompt& box = prompts_.Shown()[0];
  EXPECT_EQ(box.buttons, PromptButtons::YesNo);
  // Each lost item is a line of its own in the box text, ending in CR LF.
  for (const char* line : {"- composers of tracks: 3\r\n", "- subtitles of tracks: 2\r\n",
                           "- track numbers with a letter (saved without it): 4\r\n",
                           "- locations with a decimal digit (saved without it): 1\r\n",
                           "- intro times of tracks: 2\r\n", "- CD identifiers of volumes: 1\r\n",
                           "- categories of volumes that differ from their tracks': 1\r\n"})
    EXPECT_NE(box.text.find(line), std::string::npos) << line << box.text;
  bool legacy = false;
  EXPECT_EQ(db_.Save(path, legacy), std::nullopt);  // answered Yes by default
  EXPECT_TRUE(legacy);
  EXPECT_FALSE(db_.IsModified());

  // A library the format holds completely saves without a word.
  LibraryDB plain(prompts_, clock_, "/");
  const uint32_t gold = test::AddVolume(plain, {.artist = "Abba", .title = "Gold", .format = "CD"});
  test::AddTrack(plain, gold,
                 {.title = "Waterloo", .index = ParseTrackIndex("3"), .category = "Pop"}, "Abba");
  // An empty report means nothing would be lost, so no warning is raised.
  EXPECT_EQ(LegacyLossReport(plain), "");
}

TEST_F(LegacyFileTest, NumbersBeyondItsFieldsAreClampedNotWrapped) {
  const uint32_t volume = test::AddVolume(db_, {.artist = "Abba", .title = "Gold", .format = "CD"});
  // 300 categories and 65536 titles are interned first, so "Cat300" sits at position 300 and "Zzz"
  // at 65537. These exceed the file's limits of 255 and 65535.
  char name[16];
  for (int c = 1; c <= 300; ++c) {
    std::snprintf(name, sizeof name, "Cat%03d", c);
    db_.Categories().Intern(name);
  }
  for (int t = 1; t <= 65536; ++t) {
    std::snprintf(name, sizeof name, "T%05d", t);
    db_.TrackTitles().Intern(name);
  }
  test::AddTrack(db_, volume,
                 {.title = "Zzz",  // position 65537
                  .index = ParseTrackIndex("300"),
                  .category = "Cat300"},  // position 300
                 "Abba");
  const std::string report = LegacyLossReport(db_);
  for (const char* line : {"- track numbers above 255 (saved as 255): 1",
                           "- tracks whose category comes after the 255th (saved with the 255th): 1",
                           "- tracks whose title comes after the 65535th (saved with the 65535th): 1"})
    EXPECT_NE(report.find(line), std::string::npos) << line << report;
  // After the reload, each number over its field's limit reads back as the highest value the field
  // holds, not a wrapped one.
  Load(SavedBytes());
  sTrackRec r;
  db_.ReadTrack(db_.GetTrack(1, 0), r);
  EXPECT_EQ(FormatTrackIndex(r.index), "255");
  EXPECT_EQ(r.category, "Cat255");
  EXPECT_EQ(r.title, "T65535");
}

}  // namespace
}  // namespace sonarium
