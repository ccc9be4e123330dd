/*
 * Checks LibraryDB's record bookkeeping. It covers how record positions follow the sorted text
 * pools, the tie breaks in volume order and the reuse of volume numbers. It also covers pool
 * limits with rate-limited warnings, refusal of incomplete tracks, delete and undelete, playlist
 * locks, edits, and derived totals, category and year. The remaining tests cover audio link letter
 * case, signatures, orphan removal, file kinds and backup names. Volume and Track build input
 * records with defaults. The fixture holds one library bound to scripted prompts and a manual
 * clock, and tests read prompts_.Shown() to see which boxes appeared.
 */
#include "library/LibraryDB.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "library/NativeFile.h"
#include "library/TextFile.h"
#include "platform/Collation.h"
#include "platform/TickClock.h"
#include "support/TestSupport.h"

namespace sonarium {
namespace {

using test::ScriptedPrompts;

// Builds a volume input record; the format defaults to "CD" and the category to "Rock", and every
// other field keeps its default.
sVolumeRec Volume(const std::string& artist, const std::string& title,
                  const std::string& format = "CD", const std::string& category = "Rock") {
  sVolumeRec v;
  v.artist = artist;
  v.title = title;
  v.mediaFormat = format;
  v.category = category;
  return v;
}

// Builds a track input record for the given volume number, which must name an existing volume or
// AddTrack refuses it. The time defaults to 180 and the category to "Rock".
sTrackRec Track(uint32_t volume, const std::string& artist, const std::string& title,
                uint32_t time = 180, const std::string& category = "Rock") {
  sTrackRec t;
  t.volumeId = volume;
  t.artist = artist;
  t.title = title;
  t.time = time;
  t.category = category;
  return t;
}

class LibraryDBTest : public ::testing::Test {
 protected:
  void SetUp() override { Collation::SetLocale("en_US"); }
  CollationScope restore_;
  ScriptedPrompts prompts_;
  ManualClock clock_{5000};
  // Every library in this file is given "/base/" as its base folder.
  LibraryDB db_{prompts_, clock_, "/base/"};
};

// PositionOf gives a 1-based rank in the sorted artist pool. Adding an artist that sorts first
// moves every other rank up by one, and records keep their pool entries.
TEST_F(LibraryDBTest, AnArtistSortingFirstShiftsEveryRecordsPosition) {
  const uint32_t v1 = db_.AddVolume(Volume("Cream", "Disraeli Gears"));
  const uint32_t v2 = db_.AddVolume(Volume("Yes", "Fragile"));
  DTrec* t1 = db_.AddTrack(Track(v1, "Cream", "Sunshine of Your Love"));
  DTrec* t2 = db_.AddTrack(Track(v2, "Yes", "Roundabout"));
  ASSERT_TRUE(t1 && t2);
  EXPECT_EQ(db_.PositionOf(Pool::Artists, t1->artist), 1u);
  EXPECT_EQ(db_.PositionOf(Pool::Artists, db_.VolumeById(v2)->artist), 2u);
  EXPECT_EQ(db_.VolumeAt(1, 0)->volumeId, v1);

  // "ABBA" sorts before "Cream", so Cream moves from 1 to 2 and Yes from 2 to 3.
  const uint32_t v3 = db_.AddVolume(Volume("ABBA", "Gold"));
  EXPECT_EQ(db_.PositionOf(Pool::Artists, t1->artist), 2u);
  EXPECT_EQ(db_.PositionOf(Pool::Artists, t2->artist), 3u);
  EXPECT_EQ(db_.PositionOf(Pool::Artists, db_.VolumeById(v1)->artist), 2u);
  // The volume table follows artist order; numbers stay with their volumes.
  EXPECT_EQ(db_.VolumeAt(1, 0)->volumeId, v3);
  EXPECT_EQ(db_.VolumePosition(v1, 0), 2u);
  EXPECT_EQ(db_.VolumePosition(v2, 0), 3u);
  // Volume numbers were handed out as 1, 2 and 3 in adding order, whatever position each volume
  // now holds.
  EXPECT_EQ(std::vector<uint32_t>({v1, v2, v3}), std::vector<uint32_t>({1, 2, 3}));
}

TEST_F(LibraryDBTest, VolumeOrderUsesTitleLocationAndIdentifiersAsTieBreaks) {
  auto add = [&](const char* title, uint32_t location, uint32_t discId) {
    sVolumeRec v = Volume("Same", title);
    v.location = location;
    v.discId = discId;
    return db_.AddVolume(v);
  };
  // Every volume shares the artist "Same", so only the tie breaks decide their order.
  const uint32_t b = add("B", 0, 0);
  const uint32_t a20 = add("A", 20, 0);
  const uint32_t a10x = add("A", 10, 0xF0000000u);
  const uint32_t a10 = add("A", 10, 5);
  std::vector<uint32_t> order;
  for (uint32_t p = 1; p <= db_.VolumeCount(); ++p) order.push_back(db_.VolumeAt(p, 0)->volumeId);
  // Title A comes before B, and within A location 10 comes before 20. Within location 10, disc id
  // 5 comes before 0xF0000000, so disc ids compare as unsigned values; as signed 32-bit numbers,
  // 0xF0000000 would be negative and sort first.
  EXPECT_EQ(order, (std::vector<uint32_t>{a10, a10x, a20, b}));
}

TEST_F(LibraryDBTest, VolumesAddedOrDeletedBetweenReadsKeepTheTableInVolumeOrder) {
  // Batches of additions below and above the count that is placed one by one, deletions
  // between them, and reads that put the table in order after each step.
  std::vector<std::pair<std::string, std::string>> expected;
  // A fixed seed and linear congruential step give the same sequence on every run.
  uint32_t seed = 7;
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  // Zero-pads n % 1000 to three digits: n = 42 gives "Artist 042".
  const auto name = [](const char* stem, uint32_t n) {
    std::string digits = std::to_string(n % 1000);
    return stem + std::string(3 - digits.size(), '0') + digits;
  };
  for (const int batch : {1, 5, 1, 40, 3, 100, 1}) {
    for (int i = 0; i < batch; ++i) {
      const std::string artist = name("Artist ", next() >> 8);
      // The "-" and list size suffix makes every pair unique, so the erase below removes exactly
      // one entry.
      const std::string title = name("Title ", next() >> 8) + "-" + std::to_string(expected.size());
      ASSERT_NE(db_.AddVolume(Volume(artist, title)), 0u);
      expected.emplace_back(artist, title);
    }
    // Deletions start only once more than ten volumes exist.
    if (expected.size() > 10) {
      // Picks a random position from 1 to VolumeCount.
      const DVrec* gone = db_.VolumeAt(static_cast<uint32_t>(next() % db_.VolumeCount()) + 1, 0);
      const std::pair<std::string, std::string> key(db_.Artists().TextOf(gone->artist),
                                                    db_.VolumeTitles().TextOf(gone->title));
      ASSERT_TRUE(db_.DeleteVolume(gone->volumeId, false));
      std::erase(expected, key);
    }
    // A plain sort of the pairs gives the artist, then title order expected of the table for these
    // ASCII names.
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(db_.VolumeCount(), expected.size());
    for (uint32_t p = 1; p <= db_.VolumeCount(); ++p) {
      const DVrec* v = db_.VolumeAt(p, 0);
      ASSERT_EQ(db_.Artists().TextOf(v->artist), expected[p - 1].first) << p;
      ASSERT_EQ(db_.VolumeTitles().TextOf(v->title), expected[p - 1].second) << p;
      // VolumePosition must give back the position that VolumeAt was asked for.
      ASSERT_EQ(db_.VolumePosition(v->volumeId, 0), p);
    }
  }
}

TEST_F(LibraryDBTest, VolumeNumbersAreReusedFromTheLowestFreedOne) {
  // Volumes 1 to 5 are created in order.
  for (int i = 0; i < 5; ++i) db_.AddVolume(Volume("A", "T" + std::to_string(i)));
  ASSERT_TRUE(db_.DeleteVolume(4, false));
  ASSERT_TRUE(db_.DeleteVolume(2, false));
  EXPECT_EQ(db_.AddVolume(Volume("B", "x")), 2u);
  EXPECT_EQ(db_.AddVolume(Volume("B", "y")), 4u);  // the search goes on after 2
}

// 255 distinct formats fill the media format pool, and none of these adds raises a box.
TEST_F(LibraryDBTest, MediaFormatLimitFallsBackToTheFirstWithARateLimitedMessage) {
  for (int i = 0; i < 255; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%03d", i);
    ASSERT_NE(db_.AddVolume(Volume("A", name, name)), 0u);
  }
  EXPECT_TRUE(prompts_.Shown().empty());
  // "ZZZ" would be the 256th format, so the volume takes the format at position 1 and one "Limit
  // Reached" box is shown.
  const uint32_t over = db_.AddVolume(Volume("A", "over", "ZZZ"));
  ASSERT_EQ(prompts_.Shown().size(), 1u);
  EXPECT_EQ(prompts_.Shown()[0].title, "Limit Reached");
  EXPECT_EQ(prompts_.Shown()[0].text, "Cannot have more than 255 media formats.");
  EXPECT_EQ(db_.PositionOf(Pool::MediaFormats, db_.VolumeById(over)->mediaFormat), 1u);
  EXPECT_EQ(db_.MediaFormats().Count(), 255u);

  clock_.Advance(1000);  // not more than 1000 ms since the box closed: silent
  db_.AddVolume(Volume("A", "over2", "ZZY"));
  EXPECT_EQ(prompts_.Shown().size(), 1u);
  // At 1001 ms past the box, the next overflow shows the box again.
  clock_.Advance(1);
  db_.AddVolume(Volume("A", "over3", "ZZX"));
  EXPECT_EQ(prompts_.Shown().size(), 2u);
}

// An empty artist, title or category each makes AddTrack return nullptr and leaves the counts
// unchanged.
TEST_F(LibraryDBTest, ATrackWithoutArtistTitleOrCategoryIsRefused) {
  const uint32_t v = db_.AddVolume(Volume("A", "T"));
  for (sTrackRec bad : {Track(v, "", "t"), Track(v, "a", ""), Track(v, "a", "t", 10, "")}) {
    EXPECT_EQ(db_.AddTrack(bad), nullptr);
  }
  // Volume 99 does not exist, so this track is refused too.
  EXPECT_EQ(db_.AddTrack(Track(99, "a", "t")), nullptr);
  EXPECT_EQ(db_.VolumeById(v)->trackCount, 0u);
  EXPECT_EQ(db_.TrackCount(), 0u);
  // Texts interned on the way stay in their pools until an orphan check.
  EXPECT_NE(db_.TrackTitles().Find("t"), 0u);
}

// "Other" takes volume number 1, so the deleted volume is number 2.
TEST_F(LibraryDBTest, DeletingAndUndeletingAVolumeRestoresItsTracksUnderANewNumber) {
  db_.AddVolume(Volume("Other", "Keep"));
  const uint32_t v = db_.AddVolume(Volume("ABBA", "Gold", "CD", "Pop"));
  for (const char* title : {"Waterloo", "SOS", "Fernando"}) db_.AddTrack(Track(v, "ABBA", title, 200, "Pop"));
  const uint32_t titlesBefore = db_.TrackTitles().Count();
  // Passing true keeps the volume and its tracks for UndeleteVolume.
  ASSERT_TRUE(db_.DeleteVolume(v, true));
  EXPECT_EQ(db_.VolumeById(v), nullptr);
  EXPECT_EQ(db_.TrackCount(), 0u);
  EXPECT_EQ(db_.TrackTitles().Count(), titlesBefore - 3);  // unused texts leave their pools
  EXPECT_EQ(db_.Artists().Find("ABBA"), 0u);
  EXPECT_EQ(db_.GetPool(Pool::VolumeFilterArtists).Find("ABBA"), 0u);
  EXPECT_TRUE(db_.HasDeletedVolume());

  // The filler takes the freed number 2, so the restored volume must get another number.
  db_.AddVolume(Volume("Filler", "Takes the number"));
  const uint32_t restored = db_.UndeleteVolume();
  ASSERT_NE(restored, 0u);
  EXPECT_NE(restored, v);
  DVrec* volume = db_.VolumeById(restored);
  EXPECT_EQ(volume->trackCount, 3u);
  EXPECT_EQ(db_.TrackCount(), 3u);
  EXPECT_EQ(db_.ContentsCount(), 3u);
  for (uint32_t i = 1; i <= 3; ++i) EXPECT_EQ(db_.ContentsAt(i)->volumeId, restored);
  EXPECT_EQ(db_.Categories().TextOf(db_.CategoryOf(volume)), "Pop");
  EXPECT_FALSE(db_.HasDeletedVolume());
  // Only the last deleted volume is held; once it is restored, a second undelete returns 0.
  EXPECT_EQ(db_.UndeleteVolume(), 0u);
}

// The track comes back to the volume chosen by SelectVolume.
TEST_F(LibraryDBTest, DeletedTracksComeBackToTheCurrentVolume) {
  const uint32_t v = db_.AddVolume(Volume("A", "T"));
  DTrec* t = db_.AddTrack(Track(v, "A", "One"));
  db_.AddTrack(Track(v, "A", "Two"));
  db_.SelectVolume(v);
  // Passing true keeps the track so that UndeleteTrack can return it.
  ASSERT_TRUE(db_.DeleteTrack(t, true));
  EXPECT_EQ(db_.ContentsCount(), 1u);
  EXPECT_TRUE(db_.HasDeletedTrack());
  DTrec* back = db_.UndeleteTrack();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(db_.TrackTitles().TextOf(back->title), "One");
  EXPECT_EQ(db_.ContentsCount(), 2u);
  EXPECT_FALSE(db_.HasDeletedTrack());
}

TEST_F(LibraryDBTest, TracksInThePlaylistCannotBeDeletedAndKeepTheirLockWhenChanged) {
  const uint32_t v = db_.AddVolume(Volume("A", "T"));
  DTrec* t = db_.AddTrack(Track(v, "A", "One"));
  // A nonzero playlist count on the track and its volume blocks both deletes.
  t->playlistCount = 2;
  t->playlistTime = 77;
  t->playlistPass = 3;
  db_.VolumeById(v)->playlistCount = 2;
  EXPECT_FALSE(db_.DeleteTrack(t, false));
  EXPECT_FALSE(db_.DeleteVolume(v, false));

  // A successful edit keeps the playlist count, time and pass, and replaces the title, time and
  // other fields.
  ASSERT_TRUE(db_.ModifyTrack(t, Track(v, "B", "Uno", 99, "Jazz")));
  EXPECT_EQ(t->playlistCount, 2u);
  EXPECT_EQ(t->playlistTime, 77u);
  EXPECT_EQ(t->playlistPass, 3u);
  EXPECT_EQ(db_.TrackTitles().TextOf(t->title), "Uno");
  EXPECT_EQ(t->time, 99u);
  EXPECT_EQ(db_.TrackPosition(t, 0), 1u);
  EXPECT_EQ(db_.TrackTitles().Find("One"), 0u);  // the old title had no other user
  EXPECT_FALSE(db_.DeleteTrack(t, false));
  // A change that cannot be made leaves the track as it was.
  EXPECT_FALSE(db_.ModifyTrack(t, Track(v, "B", "")));
  EXPECT_EQ(db_.TrackTitles().TextOf(t->title), "Uno");
}

// The edit moves volume v from after "Beck" to before it, while its number stays the same.
TEST_F(LibraryDBTest, ModifyVolumeKeepsItsNumberAndReleasesReplacedTexts) {
  const uint32_t v = db_.AddVolume(Volume("Zappa", "Hot Rats"));
  const uint32_t w = db_.AddVolume(Volume("Beck", "Odelay"));
  sVolumeRec changed = Volume("Abba", "Arrival", "LP", "Pop");
  changed.location = 120;
  changed.indexPrefix = "lp";
  // The replaced artist and title had no other user, so they leave the artist, volume title and
  // volume filter pools.
  db_.ModifyVolume(v, changed);
  EXPECT_EQ(db_.VolumePosition(v, 0), 1u);
  EXPECT_EQ(db_.VolumePosition(w, 0), 2u);
  EXPECT_EQ(db_.Artists().Find("Zappa"), 0u);
  EXPECT_EQ(db_.VolumeTitles().Find("Hot Rats"), 0u);
  EXPECT_EQ(db_.GetPool(Pool::VolumeFilterArtists).Find("Zappa"), 0u);
  // The "lp" prefix is stored with the "LP" media format.
  EXPECT_EQ(db_.StoredPrefix(db_.MediaFormats().Find("LP")), "lp");
  sVolumeRec read;
  db_.ReadVolume(db_.VolumeById(v), read);
  EXPECT_EQ(read.artist, "Abba");
  EXPECT_EQ(read.category, "Pop");
  EXPECT_EQ(read.location, 120u);
}

// The expected totals add one for each counted track after the first: 100+200+300+2 = 602. With a
// repeated index, only the newest track is counted: 300+200+1 = 501. Two tracks at index 0 are
// both counted: 200+100+1 = 301. An empty volume gives 0.
TEST_F(LibraryDBTest, TotalTimeCountsARepeatedIndexOnce) {
  struct Case {
    std::vector<std::pair<uint32_t, uint32_t>> tracks;  // index, time (in adding order)
    uint32_t total;
  } cases[] = {
      {{{4, 100}, {8, 200}, {12, 300}}, 602},
      {{{4, 100}, {4, 200}, {12, 300}}, 501},  // list order is newest first: 300, 200, (100)
      {{{0, 100}, {0, 200}}, 301},
      {{}, 0},
  };
  for (const auto& c : cases) {
    // The total is appended to the title so that every case gets a volume of its own.
    const uint32_t v = db_.AddVolume(Volume("A", "T" + std::to_string(c.total)));
    for (auto [index, time] : c.tracks) {
      sTrackRec t = Track(v, "A", "x" + std::to_string(time), time);
      t.index = index;
      db_.AddTrack(t);
    }
    EXPECT_EQ(db_.TotalTimeOf(db_.VolumeById(v)), c.total);
  }
}

TEST_F(LibraryDBTest, CategoryAndYearAreDerivedFromTheTracks) {
  db_.AddVolume(Volume("A", "seed", "CD", "Blues"));  // makes the categories' positions known
  const uint32_t v = db_.AddVolume(Volume("A", "T", "CD", ""));
  // Folk is added after Blues and so takes the later position.
  db_.AddCategory("Folk", false);
  for (const char* c : {"Folk", "Blues", "Folk", "Blues"}) {
    sTrackRec t = Track(v, "A", std::string("t") + c, 10, c);
    // The Folk tracks get 1971 and the Blues tracks 1968.
    t.year = c[0] == 'F' ? 1971 : 1968;
    db_.AddTrack(t);
  }
  DVrec* volume = db_.VolumeById(v);
  EXPECT_EQ(db_.Categories().TextOf(db_.CategoryOf(volume)), "Blues");  // tie: lower position
  EXPECT_EQ(db_.Categories().TextOf(volume->category), "Blues");        // now stored
  // The expected year is the Folk tracks' 1971, even though the chosen category is Blues.
  EXPECT_EQ(db_.YearOf(volume), 1971u);
}

// Linux tells "Song.flac" from "song.flac": a track's audio file link keeps its letter case when
// another track links the other spelling, and through every library file form. Other texts still
// share one entry whatever their case.
TEST_F(LibraryDBTest, AudioFileLinksKeepTheirLetterCaseInTheLibraryAndItsFiles) {
  using Links = std::map<std::string, std::pair<std::string, std::string>>;  // title -> link
  // Maps each track title to its folder and file name, reading the track table by 0-based index.
  auto linksOf = [](const LibraryDB& db) {
    Links links;
    for (uint32_t i = 0; i < db.TrackCount(); ++i) {
      sTrackRec t;
      db.ReadTrack(db.TrackTable()[i], t);
      links[t.title] = {t.folder, t.fileName};
    }
    return links;
  };
  const uint32_t v = db_.AddVolume(Volume("Yes", "Fragile"));
  // In the order they are added: the first track's link must stay as it is.
  const std::vector<std::pair<std::string, std::pair<std::string, std::string>>> added = {
      {"Roundabout", {"/music/Yes", "Song.flac"}},
      {"Mood for a Day", {"/music/yes", "song.flac"}},
      {"Heart of the Sunrise", {"/music/Yes", "song.flac"}}};
  for (const auto& [title, link] : added) {
    // Only the first track uses "Yes"; the other two use "YES", which differs only in case.
    sTrackRec t = Track(v, title == "Roundabout" ? "Yes" : "YES", title);
    t.folder = link.first;
    t.fileName = link.second;
    ASSERT_NE(db_.AddTrack(t), nullptr) << title;
    // After each addition the first track's link must still be exactly as it was added.
    EXPECT_EQ(linksOf(db_).at("Roundabout"), added[0].second) << title;
  }
  const Links expected(added.begin(), added.end());
  EXPECT_EQ(linksOf(db_), expected);
  // The two spellings of the file name and of the folder each stay separate entries.
  EXPECT_EQ(db_.FileNames().Count(), 2u);
  EXPECT_EQ(db_.FolderNames().Count(), 2u);
  EXPECT_EQ(db_.Artists().Count(), 1u);
  // The artists share a single entry, whose text is expected to be the later spelling "YES".
  EXPECT_EQ(db_.Artists().Text(1), "YES");

  test::TempDir dir;
  // (The legacy file holds no audio file links.)
  for (const char* name : {"links.rlf", "links.txt"}) {
    SCOPED_TRACE(name);
    bool legacy = false;
    ASSERT_EQ(db_.Save(dir.File(name), legacy), std::nullopt);
    LibraryDB loaded(prompts_, clock_, "/base/");
    bool readOnly = false;
    ASSERT_EQ(loaded.Open(dir.File(name), legacy, readOnly), std::nullopt);
    EXPECT_EQ(linksOf(loaded), expected);
    EXPECT_EQ(loaded.FileNames().Count(), 2u);
  }
  // No box was shown at any step of this test.
  EXPECT_TRUE(prompts_.Shown().empty());
}

// A volume's own category and year are stored even when its tracks all imply the same values: once
// the tracks change, the volume must still have its own. Read back through the format's loader:
// Open also fills the volume filter pools, which gives a volume without a category its tracks'.
TEST_F(LibraryDBTest, AVolumesOwnCategoryAndYearSurviveASaveWhenItsTracksImplyThem) {
  test::TempDir dir;
  // Each entry pairs a file name with the loader for that format, so the stored fields are read
  // without going through Open.
  struct Format {
    const char* name;
    std::function<std::optional<std::string>(LibraryDB&, const std::string&)> load;
  } formats[] = {
      {"own.rlf",
       [](LibraryDB& db, const std::string& path) {
         bool readOnly = false;
         return LoadNative(db, path, readOnly);
       }},
      {"own.txt", [](LibraryDB& db, const std::string& path) { return LoadText(db, path); }},
  };
  for (const Format& format : formats) {
    SCOPED_TRACE(format.name);
    LibraryDB saved(prompts_, clock_, "/base/");
    sVolumeRec record = Volume("Miles Davis", "Kind of Blue", "CD", "Jazz");
    record.year = 1959;
    // The volume gets its own category and year, which are the same values its tracks carry.
    const uint32_t number = saved.AddVolume(record);
    for (const char* title : {"So What", "Blue in Green"}) {
      sTrackRec t = Track(number, "Miles Davis", title, 300, "Jazz");
      t.year = 1959;
      ASSERT_NE(saved.AddTrack(t), nullptr);
    }
    bool legacy = false;
    ASSERT_EQ(saved.Save(dir.File(format.name), legacy), std::nullopt);

    LibraryDB loaded(prompts_, clock_, "/base/");
    ASSERT_EQ(format.load(loaded, dir.File(format.name)), std::nullopt);
    ASSERT_EQ(loaded.VolumeCount(), 1u);
    DVrec* v = loaded.VolumeAt(1, 0);
    // The stored fields themselves, before anything derives a value from the tracks.
    EXPECT_EQ(loaded.Categories().TextOf(v->category), "Jazz");
    EXPECT_EQ(v->year, 1959u);

    // Every track is moved to "Bebop" and 1949. The volume must still report its own Jazz and
    // 1959, not the tracks' new values.
    for (uint32_t position = 1; position <= loaded.TrackCount(); ++position) {
      sTrackRec t;
      loaded.ReadTrack(loaded.GetTrack(position, 0), t);
      t.category = "Bebop";
      t.year = 1949;
      ASSERT_TRUE(loaded.ModifyTrack(loaded.GetTrack(position, 0), t));
    }
    EXPECT_EQ(loaded.Categories().TextOf(loaded.CategoryOf(v)), "Jazz");
    EXPECT_EQ(loaded.YearOf(v), 1959u);
  }
}

// Tracks sharing the title "Suite" form one group whatever their subtitles, while "Song" stands
// alone.
TEST_F(LibraryDBTest, GroupTimeSumsTheTracksThatShareATitle) {
  const uint32_t v = db_.AddVolume(Volume("A", "T"));
  sTrackRec part = Track(v, "A", "Suite", 100);
  part.subtitle = "I";
  DTrec* first = db_.AddTrack(part);
  part.subtitle = "II";
  part.time = 50;
  db_.AddTrack(part);
  DTrec* plain = db_.AddTrack(Track(v, "A", "Song", 70));
  EXPECT_EQ(db_.GroupTimeOf(first), 150u);
  EXPECT_EQ(db_.GroupTimeOf(plain), 70u);
  part.subtitle = "III";
  part.time = 25;
  db_.AddTrack(part);
  // The third part adds 25, giving 175 when read through the first part.
  EXPECT_EQ(db_.GroupTimeOf(first), 175u);
}

// File kinds are read from the extension with letter case ignored. A name with no extension, or
// with ".txt", counts as a text file, and an empty name has no kind.
TEST_F(LibraryDBTest, FileKindAndBackupName) {
  struct Kind {
    const char* name;
    LibraryFileKind kind;
  } kinds[] = {{"a.rlf", LibraryFileKind::Native}, {"a.LdB", LibraryFileKind::Legacy},
               {"abc", LibraryFileKind::Text},     {"", LibraryFileKind::None},
               {"music.txt", LibraryFileKind::Text}, {".RLF", LibraryFileKind::Native}};
  for (const auto& k : kinds) EXPECT_EQ(LibraryDB::FileKind(k.name), k.kind) << k.name;

  // The first letter of the extension is replaced by '~': "Music.RLF" gives "Music.~LF". A name
  // without an extension loses its last letter instead, and a dot in a folder name does not count.
  // A bare trailing dot gets "~" added.
  struct Backup {
    const char* name;
    const char* backup;
  } backups[] = {{"Music.RLF", "Music.~LF"},
                 {"/music/my.lib/collection", "/music/my.lib/collectio~"},
                 {"/music/my.lib/songs.txt", "/music/my.lib/songs.~xt"},
                 {"/a/b.", "/a/b.~"}};
  for (const auto& b : backups) EXPECT_EQ(LibraryDB::BackupName(b.name), b.backup) << b.name;
}

TEST_F(LibraryDBTest, BackupFileCopiesTheOldFile) {
  test::TempDir dir;
  const std::string file = dir.File("Music.RLF");
  // The return value is expected to be false both when there is no file and when the copy is made.
  EXPECT_FALSE(db_.BackupFile(file));  // nothing to copy
  test::WriteFileOrDie(file, "old contents");
  EXPECT_FALSE(db_.BackupFile(file));
  EXPECT_EQ(test::ReadFileOrDie(dir.File("Music.~LF")), "old contents");
}

// With no exact match on media id and disc id, the lookup falls back to the last volume added with
// that media id and disc id 0.
TEST_F(LibraryDBTest, FindVolumeByIdsPrefersAnExactMatch) {
  auto add = [&](const char* title, uint32_t media, uint32_t disc) {
    sVolumeRec v = Volume("A", title);
    v.mediaId = media;
    v.discId = disc;
    return db_.AddVolume(v);
  };
  add("a", 7, 0);
  const uint32_t b = add("b", 7, 0);
  const uint32_t c = add("c", 7, 9);
  add("d", 8, 9);
  EXPECT_EQ(db_.FindVolumeByIds(7, 9)->volumeId, c);
  EXPECT_EQ(db_.FindVolumeByIds(7, 5)->volumeId, b);  // the last with that media id and no disc id
  // Media id 6 is not used, so nothing matches, even though a volume has disc id 9.
  EXPECT_EQ(db_.FindVolumeByIds(6, 9), nullptr);
}

TEST_F(LibraryDBTest, SelectVolumeSortsContentsAndFindsAlternativeSources) {
  const uint32_t cd = db_.AddVolume(Volume("A", "On CD"));
  // The ids are set directly on the stored record, making this volume the CD copy.
  db_.VolumeById(cd)->discId = 1;
  db_.VolumeById(cd)->mediaId = 2;
  const uint32_t folder = db_.AddVolume(Volume("A", "Folder"));
  const uint32_t mix = db_.AddVolume(Volume("Various", "Mix"));
  auto add = [&](uint32_t v, const char* artist, const char* title, uint32_t index, const char* file) {
    sTrackRec t = Track(v, artist, title);
    t.index = index;
    if (file) {
      t.folder = "/music";
      t.fileName = file;
    }
    return db_.AddTrack(t);
  };
  DTrec* onCd = add(cd, "A", "Song", 4, "song.flac");
  DTrec* inFolder = add(folder, "A", "Song", 8, "song.flac");
  add(mix, "B", "Zulu", 8, nullptr);
  DTrec* mixSong = add(mix, "A", "Song", 8, "song.flac");
  add(mix, "C", "Alpha", 4, nullptr);

  // Mix contents are sorted by index, then by artist, so Alpha at index 4 comes first and artist
  // A's Song comes before B's Zulu.
  db_.SelectVolume(mix);
  ASSERT_EQ(db_.ContentsCount(), 3u);
  EXPECT_EQ(db_.TrackTitles().TextOf(db_.ContentsAt(1)->title), "Alpha");  // index 1
  EXPECT_EQ(db_.ContentsAt(2), mixSong);  // index 2, artist A before B
  EXPECT_FALSE(db_.SameArtistAsVolume());
  EXPECT_EQ(mixSong->altSource, onCd);  // the CD copy wins over the later folder copy
  EXPECT_EQ(mixSong->altSourceOnCd, 1u);

  // Selecting another volume sets links only for the new contents and clears the old ones.
  db_.SelectVolume(folder);
  EXPECT_TRUE(db_.SameArtistAsVolume());
  EXPECT_EQ(inFolder->altSource, onCd);  // (the mix copy comes later but the CD copy wins)
  EXPECT_EQ(mixSong->altSource, nullptr);  // links of unlisted tracks are dropped

  // Deleting the alternative source leaves no link to it.
  db_.SelectVolume(mix);
  db_.SelectVolume(cd);
  // Mix and then the CD are selected first, so the deleted track is in the current contents.
  ASSERT_TRUE(db_.DeleteTrack(onCd, false));
  db_.SelectVolume(mix);
  // Once the CD copy is gone, the folder copy becomes the source, and it is not on a CD.
  EXPECT_EQ(mixSong->altSource, inFolder);
  EXPECT_EQ(mixSong->altSourceOnCd, 0u);
}

TEST_F(LibraryDBTest, SignaturesMatchTheWindowsProgram) {
  // Expected values: zlib CRC-32 of the upper-cased text in Windows-1252 (or UTF-8 when it does
  // not fit), computed outside this code base.
  struct Case {
    const char *format, *volumeArtist, *volumeTitle, *artist, *title, *subtitle;
    uint32_t signature;
  } cases[] = {
      {"CD", "ABBA", "Gold", "ABBA", "Dancing Queen", "", 0x74bc3ea9},
      {"CD", "Édith Piaf", "Best of", "Édith Piaf", "Non, je ne regrette rien", "", 0x35d9e41f},
      {"LP", "Mötley Crüe", "Straße", "Mötley Crüe", "ÿ µ ß œ", "Live – 1985 €", 0xf16f1ebb},
      {"CD", "Чайковский", "Лебединое озеро", "Чайковский", "Па-де-де", "Акт 2", 0x8f2e9d9b},
  };
  for (const auto& c : cases) {
    const uint32_t v = db_.AddVolume(Volume(c.volumeArtist, c.volumeTitle, c.format));
    sTrackRec t = Track(v, c.artist, c.title);
    t.subtitle = c.subtitle;
    DTrec* track = db_.AddTrack(t);
    EXPECT_EQ(db_.SignatureOf(track), c.signature) << c.title;
    EXPECT_EQ(db_.FindTrackBySignature(c.signature), track);
  }
  // Under another legacy code page the text is taken in that page's bytes (Windows-1251 here),
  // and signatures computed before are not kept.
  DTrec* tchaikovsky = db_.FindTrackBySignature(0x8f2e9d9b);
  ASSERT_NE(tchaikovsky, nullptr);
  // Taking the text in Windows-1251 bytes gives a different signature; an empty code page brings
  // back the first one.
  db_.SetLegacyCodePage(text::CodePage{"windows-1251"});
  EXPECT_EQ(db_.SignatureOf(tchaikovsky), 0xe34359cfu);
  db_.SetLegacyCodePage({});
  EXPECT_EQ(db_.SignatureOf(tchaikovsky), 0x8f2e9d9bu);

  // Changing the volume changes its tracks' signatures.
  const uint32_t v = db_.AddVolume(Volume("ABBA", "Gold", "LP"));
  DTrec* track = db_.AddTrack(Track(v, "ABBA", "Dancing Queen"));
  const uint32_t onLp = db_.SignatureOf(track);
  db_.ModifyVolume(v, Volume("ABBA", "Gold", "CD"));
  // Changing the volume's format to CD gives the signature of the first case, so the format is
  // part of the signed text.
  EXPECT_NE(db_.SignatureOf(track), onLp);
  EXPECT_EQ(db_.SignatureOf(track), 0x74bc3ea9u);
}

TEST_F(LibraryDBTest, RemoveOrphansDropsUnusedEntriesInOnePass) {
  const uint32_t v = db_.AddVolume(Volume("Kept", "Kept"));
  db_.AddTrack(Track(v, "Kept", "Kept"));
  db_.AddTrack(Track(v, "", "Orphan title"));  // refused; its title stays behind
  db_.AddArtist("Orphan artist", false);
  db_.AddComposer("Orphan composer");
  ASSERT_EQ(db_.Artists().Count(), 2u);
  // The modified flag is cleared first, so the check below shows that removing orphans sets it.
  db_.ClearModified();
  // Artist, composer and title entries no record uses are all removed in the same call.
  db_.RemoveOrphans(nullptr);
  EXPECT_EQ(db_.Artists().Count(), 1u);
  EXPECT_EQ(db_.Composers().Count(), 0u);
  EXPECT_EQ(db_.TrackTitles().Find("Orphan title"), 0u);
  EXPECT_EQ(db_.TrackTitles().Count(), 1u);
  EXPECT_TRUE(db_.IsModified());
}

TEST_F(LibraryDBTest, ShortPoolsRefuseEntriesTheirFileFieldsCannotHold) {
  const uint32_t v = db_.AddVolume(Volume("A", "T"));
  // 65534 composers are added, leaving room for exactly one more.
  for (uint32_t i = 1; i < 65535; ++i) db_.AddComposer("Composer " + std::to_string(i));
  ASSERT_EQ(db_.Composers().Count(), 65534u);
  sTrackRec t = Track(v, "A", "x");
  t.composer = "One more";
  // The 65535th composer is still accepted and linked to its track.
  EXPECT_TRUE(db_.AddTrack(t)->composer);
  t.composer = "One too many";
  // Over the limit, the track is still added but without a composer, and one box states the limit.
  DTrec* over = db_.AddTrack(t);
  ASSERT_NE(over, nullptr);
  EXPECT_FALSE(over->composer);
  EXPECT_EQ(db_.Composers().Count(), 65535u);
  ASSERT_EQ(prompts_.Shown().size(), 1u);
  EXPECT_EQ(prompts_.Shown()[0].text, "Cannot have more than 65535 composers.");
}

}  // namespace
}  // namespace sonarium
