// Small library files kept as annotated hex, written out field by field from the published
// layouts: the writers must produce them byte for byte and the readers must read them back.
#include <gtest/gtest.h>

#include <string>

#include "library/FieldFormats.h"
#include "library/LegacyFile.h"
#include "library/LibraryDB.h"
#include "library/NativeFile.h"
#include "platform/Collation.h"
#include "platform/TickClock.h"
#include "support/LibraryFileBuilder.h"
#include "support/RecordBuilder.h"
#include "support/TestSupport.h"

namespace sonarium {
namespace {

// Lies under the library root "/opt/sonarium/" that db_ is built with; after loading, the track's
// folder reads back as this full path.
constexpr const char* kJazzFolder = "/opt/sonarium/Music/Jazz";

// Turns the annotated hex from the test data tree into the raw bytes the writers must match.
std::string Golden(const char* name) {
  return test::ParseAnnotatedHex(
      test::ReadFileOrDie(std::string(SONARIUM_TEST_DATA_DIR) + "/library/golden/" + name));
}

class GoldenFileTest : public ::testing::Test {
 protected:
  // The locale is fixed so that collation does not depend on the machine running the test.
  void SetUp() override { Collation::SetLocale("en_US"); }

  // Kind of Blue on a compact disc, with the category and year given.
  uint32_t AddKindOfBlue(const char* category, uint32_t year, uint32_t location) {
    // Returns the new volume's id, which AddTrack takes.
    return test::AddVolume(db_, {.artist = "Miles Davis",
                                 .title = "Kind of Blue",
                                 .prefix = "CD",
                                 .location = location,
                                 .category = category,
                                 .year = year});
  }
  // One of its tracks: by Miles Davis, Jazz, from 1959.
  void AddTrack(uint32_t volume, test::TrackSpec spec) {
    // Every track gets its category and year from here, whatever the caller put in spec.
    spec.category = "Jazz";
    spec.year = 1959;
    test::AddTrack(db_, volume, spec, "Miles Davis");
  }
  // The writer is picked from the file name's kind, legacy or native. EXPECT rather than ASSERT
  // lets a failed save still show the byte comparison.
  std::string Saved(const char* name) {
    const std::string path = dir_.File(name);
    const bool legacy = LibraryDB::FileKind(name) == LibraryFileKind::Legacy;
    EXPECT_EQ(legacy ? SaveLegacy(db_, path) : SaveNative(db_, path), std::nullopt);
    return test::ReadFileOrDie(path);
  }

  CollationScope restore_;
  test::ScriptedPrompts prompts_;
  // The clock stays at 5000; no test here advances it.
  ManualClock clock_{5000};
  test::TempDir dir_;
  // Declared after prompts_ and clock_, which it takes, so both are constructed first.
  LibraryDB db_{prompts_, clock_, "/opt/sonarium/"};
};

// Location 120 is the code that formats as "0012", as the read-back check shows.
TEST_F(GoldenFileTest, OneVolumeWithoutTracks) {
  test::AddVolume(db_, {.artist = "Abba",
                        .title = "Gold",
                        .prefix = "CD",
                        .location = 120,
                        .category = "Rock",
                        .year = 1992,
                        .discId = 0x12345678,
                        .mediaId = 0x9ABCDEF0});
  const std::string golden = Golden("one-volume.rlf.hex");
  EXPECT_EQ(Saved("a.rlf"), golden);

  // The golden bytes are then loaded into db_; the report must show a clean load of a file marked
  // as UTF-8.
  NativeLoadReport report;
  ASSERT_EQ(LoadNativeBytes(db_, golden, nullptr, &report), std::nullopt);
  EXPECT_TRUE(report.clean);
  EXPECT_TRUE(report.utf8Marked);
  sVolumeRec r;
  db_.ReadVolume(db_.VolumeById(1), r);
  EXPECT_EQ(r.artist + "|" + r.title + "|" + r.category + "|" + r.indexPrefix + FormatVolumeIndexNumber(r.location),
            "Abba|Gold|Rock|CD0012");
  EXPECT_EQ(r.discId, 0x12345678u);
  EXPECT_EQ(r.mediaId, 0x9ABCDEF0u);
  EXPECT_EQ(r.year, 1992u);
  EXPECT_EQ(db_.TrackCount(), 0u);
}

// One track of each index shape: A12 with a prefix, 12B with a suffix and a plain 5000, along with
// tempo, lead-in, composer and subtitle.
TEST_F(GoldenFileTest, ThreeTracksWithTempoIntroIndexesAndARelativeFolder) {
  const uint32_t v = AddKindOfBlue("Jazz", 1959, 71);
  AddTrack(v, {.title = "So What",
               .index = ParseTrackIndex("A12"),
               .time = 562,
               .bpm = 121,
               .leadIn = 1,
               .folder = kJazzFolder,
               .fileName = "so what.mp3"});
  AddTrack(v, {.title = "Blue in Green",
               .index = ParseTrackIndex("12B"),
               .time = 337,
               .folder = kJazzFolder,
               .fileName = "blue in green.mp3"});
  AddTrack(v, {.title = "Flamenco Sketches",
               .index = ParseTrackIndex("5000"),
               .time = 566,
               .composer = "Bill Evans",
               .subtitle = "Take 1",
               .folder = kJazzFolder,
               .fileName = "flamenco.mp3"});
  const std::string golden = Golden("three-tracks.rlf.hex");
  EXPECT_EQ(Saved("b.rlf"), golden);

  ASSERT_EQ(LoadNativeBytes(db_, golden), std::nullopt);
  ASSERT_EQ(db_.TrackCount(), 3u);
  sTrackRec so;
  // After loading, GetTrack(2, 0) is So What, 1 is Blue in Green and 3 is Flamenco Sketches, which
  // is not the order they were added in.
  db_.ReadTrack(db_.GetTrack(2, 0), so);
  EXPECT_EQ(so.title, "So What");
  EXPECT_EQ(FormatTrackIndex(so.index), "A12");
  EXPECT_EQ(so.bpm, 121u);
  EXPECT_EQ(so.leadIn, 1u);
  EXPECT_EQ(so.folder, "/opt/sonarium/Music/Jazz");
  EXPECT_EQ(FormatTrackIndex(db_.GetTrack(1, 0)->index), "12B");
  EXPECT_EQ(FormatTrackIndex(db_.GetTrack(3, 0)->index), "5000");
  EXPECT_EQ(db_.VolumeById(1)->location, 71u);
}

// The file carries no UTF-8 mark: its 8-bit text is converted on loading without any prompt, and
// the names must arrive as the UTF-8 bytes checked below.
TEST_F(GoldenFileTest, AWindowsFileIn8BitTextReadsAsUtf8) {
  NativeLoadReport report;
  ASSERT_EQ(LoadNativeBytes(db_, Golden("windows-1252.rlf.hex"), nullptr, &report), std::nullopt);
  EXPECT_TRUE(report.clean);
  EXPECT_FALSE(report.utf8Marked);
  EXPECT_TRUE(prompts_.Shown().empty());
  sVolumeRec v;
  db_.ReadVolume(db_.VolumeById(1), v);
  EXPECT_EQ(v.artist, "Beyonc\xC3\xA9");
  EXPECT_EQ(v.title, "Stra\xC3\x9F" "e");
  EXPECT_EQ(v.category, "Pop");  // taken from its track
  sTrackRec t;
  db_.ReadTrack(db_.GetTrack(1, 0), t);
  EXPECT_EQ(t.artist, "M\xC3\xBCller");
  EXPECT_EQ(t.title, "Price \xE2\x82\xAC 5 \xE2\x80\x93 Live");
  EXPECT_EQ(t.time, 200u);
  EXPECT_EQ(FormatTrackIndex(t.index), "1");
}

// A volume without category or year, whose track supplies Jazz and 1959; the legacy file must read
// back the track's fields and the location 70.
TEST_F(GoldenFileTest, LegacyFile) {
  const uint32_t v = AddKindOfBlue("", 0, 70);
  AddTrack(v, {.title = "So What", .index = ParseTrackIndex("1"), .time = 562});
  const std::string golden = Golden("legacy.ldb.hex");
  EXPECT_EQ(Saved("d.ldb"), golden);
  EXPECT_TRUE(prompts_.Shown().empty());  // nothing to lose

  ASSERT_EQ(LoadLegacyBytes(db_, golden), std::nullopt);
  sTrackRec t;
  db_.ReadTrack(db_.GetTrack(1, 0), t);
  EXPECT_EQ(t.title + "|" + t.artist + "|" + t.category, "So What|Miles Davis|Jazz");
  EXPECT_EQ(t.time, 562u);
  EXPECT_EQ(t.year, 1959u);
  EXPECT_EQ(FormatTrackIndex(t.index), "1");
  EXPECT_EQ(db_.VolumeById(1)->location, 70u);
}

}  // namespace
}  // namespace sonarium
