// Update Audio File Links on a small library over a temporary folder of audio files.
#include "exchange/AudioFileLinks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "exchange/PlayTracks.h"
#include "playlist/PlaylistDB.h"
#include "views/ViewsFixture.h"

namespace sonarium {
namespace {

using test::TrackNumber;

class AudioFileLinksTest : public test::ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    // The tests write files into these folders, so they must exist before any test runs.
    for (const char* folder : {"old", "new", "twin"})
      std::filesystem::create_directory(dir_.File(folder));
    volume_ = AddVolume({.artist = "ELO", .title = "Out of the Blue", .category = "Rock"});
  }

  std::string Folder(const char* name) const { return dir_.File(name); }
  void Touch(const std::string& path) const { test::WriteFileOrDie(path, "audio"); }
  // Resolves a track's file through the library; a track with no file gives an empty string, as
  // the twin test expects.
  std::string Path(const DTrec* track) const { return AudioFilePath(db_, *track); }

  test::TempDir dir_;
  uint32_t volume_ = 0;
};

TEST_F(AudioFileLinksTest, AMissingFileIsFoundInAnotherKnownFolder) {
  Touch(Folder("new") + "/02 Mr. Blue Sky.flac");
  Touch(Folder("new") + "/03 Other.flac");
  DTrec* moved = AddTrack({.title = "Mr. Blue Sky",
                           .time = 303,
                           .folder = Folder("old"),
                           .fileName = "02 Mr. Blue Sky.flac"});
  DTrec* present =
      AddTrack({.title = "Other", .folder = Folder("new"), .fileName = "03 Other.flac"});
  DTrec* gone = AddTrack({.title = "Gone", .folder = Folder("old"), .fileName = "gone.flac"});
  PlaylistDB playlist(db_);

  // Only one track counts as relocated: "present" already points at an existing file, and "gone"
  // exists in no known folder.
  const LinkRepair repair = UpdateAudioFileLinks(db_, playlist, {});
  EXPECT_EQ(repair.relocated, 1u);
  EXPECT_EQ(Path(moved), Folder("new") + "/02 Mr. Blue Sky.flac");
  EXPECT_EQ(Path(present), Folder("new") + "/03 Other.flac");
  EXPECT_EQ(Path(gone), Folder("old") + "/gone.flac");  // nowhere to be found: left as it was
}

TEST_F(AudioFileLinksTest, AShownTrackTakesItsTwinsFileAndMissingValues) {
  Touch(Folder("twin") + "/blue.flac");
  const uint32_t best = AddVolume({.artist = "ELO", .title = "Best Of", .category = "Rock"});
  AddTrackTo(best,
             {.title = "Mr. Blue Sky",
              .time = 310,
              .year = 1977,
              .bpm = 90,
              .composer = "Jeff Lynne",
              .notes = "single",
              .folder = Folder("twin"),
              .fileName = "blue.flac"},
             "ELO");
  AddTrackTo(best,
             {.title = "Mr. Blue Sky",
              .time = 400,
              .year = 1900,
              .folder = Folder("twin"),
              .fileName = "blue.flac"},
             "ELO");
  // Its 303 seconds lie 7 from the first twin's 310 and 97 from the second's 400, so only the
  // first twin's file and values are taken.
  DTrec* track = AddTrackTo(volume_, {.title = "Mr. Blue Sky", .time = 303, .year = 1978}, "ELO");
  // At 347 seconds it is 37 from 310 and 53 from 400, so neither twin matches.
  DTrec* longer = AddTrackTo(volume_, {.title = "Mr. Blue Sky", .time = 347}, "ELO");
  DTrec* other = AddTrackTo(volume_, {.title = "Turn to Stone"}, "ELO");
  // Read before the repair so the count can be checked to grow by exactly the one track that gains
  // a file.
  const uint32_t filesBefore = db_.VolumeById(volume_)->fileTrackCount;

  // In the playlist: the track stays there and the playlist's times follow its new values.
  PlaylistDB playlist(db_);
  ASSERT_TRUE(playlist.AppendTrack(track));
  ASSERT_TRUE(playlist.AppendTrack(other));
  // The second entry's start depends on the first track's time, which keeps its 303 seconds, so
  // this start must not move.
  const uint32_t secondStart = playlist.StartTime(2);

  const LinkRepair repair = UpdateAudioFileLinks(db_, playlist, {track, longer, other});
  EXPECT_EQ(repair.twinned, 1u);
  EXPECT_EQ(Path(track), Folder("twin") + "/blue.flac");
  sTrackRec r;
  db_.ReadTrack(track, r);
  EXPECT_EQ(r.time, 303u);  // its own values stay
  EXPECT_EQ(r.year, 1978u);
  // The track had no bpm, composer or notes, so the first twin's values fill them, while its own
  // time and year are kept.
  EXPECT_EQ(r.bpm, 90u);  // empty ones come from the twin
  EXPECT_EQ(r.composer, "Jeff Lynne");
  EXPECT_EQ(r.notes, "single");
  EXPECT_EQ(Path(longer), "");  // 37 seconds off: no twin
  EXPECT_EQ(Path(other), "");
  EXPECT_EQ(db_.VolumeById(volume_)->fileTrackCount, filesBefore + 1);
  EXPECT_EQ(playlist.Count(), 2u);
  EXPECT_EQ(playlist.TrackAt(1), track);
  EXPECT_EQ(playlist.StartTime(2), secondStart);
}

TEST_F(AudioFileLinksTest, AChangedTimeMovesThePlaylistOn) {
  Touch(Folder("twin") + "/blue.flac");
  AddTrackTo(
      volume_,
      {.title = "Mr. Blue Sky", .time = 303, .folder = Folder("twin"), .fileName = "blue.flac"},
      "ELO");
  // With no time of its own, it takes the twin's 303 seconds, so the next entry starts 303 seconds
  // later.
  DTrec* untimed = AddTrackTo(volume_, {.title = "Mr. Blue Sky"}, "ELO");
  DTrec* next = AddTrackTo(volume_, {.title = "Next", .time = 100}, "ELO");
  PlaylistDB playlist(db_);
  ASSERT_TRUE(playlist.AppendTrack(untimed));
  ASSERT_TRUE(playlist.AppendTrack(next));
  const uint32_t before = playlist.StartTime(2);

  EXPECT_EQ(UpdateAudioFileLinks(db_, playlist, {untimed}).twinned, 1u);
  EXPECT_EQ(playlist.TrackAt(1), untimed);
  EXPECT_EQ(playlist.StartTime(2), before + 303);
}

}  // namespace
}  // namespace sonarium
