// The volume dialog's folder mode: a folder of audio files proposed as a new volume with its
// tracks, nothing added before the confirm.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogsFixture.h"
#include "dialogs/VolumeForm.h"

namespace sonarium {
namespace {

// Passed to Fill, but the folder's own year 1977 is what gets shown.
constexpr int kThisYear = 2024;

class VolumeFormFolderTest : public test::DialogsTest {
 protected:
  // The three tracks cover what the tests check: full tags with time and bpm, a track with its own
  // artist, genre and year, and an untagged file numbered 0 whose title comes from the file name.
  // The folder sets no genre, so the category has to be typed.
  static AudioFolder Folder() {
    AudioFolder folder;
    folder.folder = "/music/ELO/Out of the Blue";
    folder.artist = "ELO";
    folder.title = "Out of the Blue";
    folder.year = 1977;
    folder.tracks = {
        {.number = 1, .title = "Turn to Stone", .fileName = "01.flac", .seconds = 229, .bpm = 120},
        {.number = 2,
         .title = "It's Over",
         .artist = "Jeff Lynne",
         .genre = "Pop",
         .fileName = "02.flac",
         .year = 1978},
        {.number = 0, .title = "Mr. Blue Sky", .fileName = "Mr. Blue Sky.flac"},
    };
    // Each note line becomes part of the box shown as the dialog opens.
    folder.notes = {"Mr. Blue Sky.flac: no tags; the title is taken from the file name"};
    return folder;
  }
  // SetMode puts the form in folder mode, SetFolder hands it the folder, and Fill then proposes
  // the fields from it; this writes nothing to the library.
  void Open(const AudioFolder& folder) {
    form_.SetMode(VolumeSource::Folder, false, {}, 0);
    form_.SetFolder(folder);
    form_.Fill(kThisYear);
  }

  // Declared here, so it is built after the base fixture's members it takes.
  VolumeForm form_{db_, playlist_, prompts_, clock_};
};

TEST_F(VolumeFormFolderTest, ProposesTheFolderAndAddsItsTracksOnlyWhenConfirmed) {
  Open(Folder());
  EXPECT_EQ(form_.Caption(), "Add New Volume from Folder");
  // The folder mode has its own caption and help topic.
  EXPECT_EQ(form_.HelpTopic(), 1085);
  EXPECT_EQ(form_.Text(VolumeField::Artist), "ELO");
  EXPECT_EQ(form_.Text(VolumeField::Title), "Out of the Blue");
  EXPECT_EQ(form_.Text(VolumeField::Year), "1977");
  EXPECT_EQ(form_.Text(VolumeField::MediaFormat), "Audio Files");
  // The files not read from their tags are shown as the dialog opens.
  ASSERT_EQ(prompts_.Shown().size(), 1u);
  EXPECT_EQ(prompts_.Shown()[0].title, "Files of the Folder");
  EXPECT_NE(prompts_.Shown()[0].text.find("Mr. Blue Sky.flac: no tags"), std::string::npos);
  // Opening the dialog adds nothing; the volume appears only with AddVolume.
  EXPECT_EQ(db_.VolumeCount(), 0u);

  // No file names a genre: the category is asked for, as the tracks need one.
  EXPECT_EQ(form_.InvalidField(), VolumeField::Category);
  form_.Edit(VolumeField::Category, "Rock");
  form_.Edit(VolumeField::Artist, "Electric Light Orchestra");
  // Settling applies both edits before Confirm reads the fields.
  clock_.Advance(VolumeForm::kSettleMs);
  form_.Tick();
  ASSERT_TRUE(form_.Confirm().close) << form_.Problem();
  // Confirm only validates and closes; AddVolume writes the volume and its tracks and returns the
  // new id, or 0.
  const uint32_t volume = form_.AddVolume(false);
  ASSERT_NE(volume, 0u);

  sVolumeRec v;
  db_.ReadVolume(db_.VolumeById(volume), v);
  EXPECT_EQ(v.folder, "/music/ELO/Out of the Blue");
  EXPECT_EQ(v.mediaFormat, "Audio Files");
  const std::vector<DTrec*> tracks = Tracks(volume);
  ASSERT_EQ(tracks.size(), 3u);
  std::vector<std::string> titles, artists, categories, files;
  for (DTrec* t : tracks) {
    sTrackRec r;
    db_.ReadTrack(t, r);
    titles.push_back(r.title);
    artists.push_back(r.artist);
    categories.push_back(r.category);
    files.push_back(r.folder + "/" + r.fileName);
  }
  // The file numbered 0 comes first, before tracks 1 and 2.
  EXPECT_EQ(titles, (std::vector<std::string>{"Mr. Blue Sky", "Turn to Stone", "It's Over"}));
  // A file without an artist or genre takes the volume's as confirmed.
  EXPECT_EQ(artists, (std::vector<std::string>{"Electric Light Orchestra",
                                               "Electric Light Orchestra", "Jeff Lynne"}));
  // Only tracks without a genre take the typed category; track 2 keeps its own Pop.
  EXPECT_EQ(categories, (std::vector<std::string>{"Rock", "Rock", "Pop"}));
  EXPECT_EQ(files, (std::vector<std::string>{"/music/ELO/Out of the Blue/Mr. Blue Sky.flac",
                                             "/music/ELO/Out of the Blue/01.flac",
                                             "/music/ELO/Out of the Blue/02.flac"}));
  EXPECT_EQ(tracks[0]->index, 0u);  // no number in the tags: none made up
  // Track 1 is stored as 4, and its time and bpm come from the tags.
  EXPECT_EQ(tracks[1]->index, 4u);
  EXPECT_EQ(tracks[1]->time, 229u);
  EXPECT_EQ(tracks[1]->bpm, 120u);
  // Track 1 has no year and takes the folder's 1977, while track 2 keeps its own 1978.
  EXPECT_EQ(tracks[1]->year, 1977u);
  EXPECT_EQ(tracks[2]->year, 1978u);
}

// An existing volume with a folder and no disc ids lends its format "MP3 Folder" in place of
// "Audio Files". Setting the folder's genre fills the category, so the form is ready at once.
TEST_F(VolumeFormFolderTest, TakesTheFormatOfAFolderVolumeAndShowsLongNoteListsCut) {
  sVolumeRec existing;
  existing.artist = "Abba";
  existing.title = "Gold";
  existing.mediaFormat = "MP3 Folder";
  existing.folder = "/music/Abba/Gold";
  db_.AddVolume(existing);
  AudioFolder folder = Folder();
  folder.genre = "Rock";
  folder.notes.clear();
  // 25 notes, but the box lists the first 20 and counts the other 5.
  for (int i = 0; i < 25; ++i) folder.notes.push_back("f" + std::to_string(i) + ".mp3: no tags");
  Open(folder);
  EXPECT_EQ(form_.Text(VolumeField::MediaFormat), "MP3 Folder");
  EXPECT_TRUE(form_.Ready()) << form_.Problem();
  ASSERT_EQ(prompts_.Shown().size(), 1u);
  const std::string& text = prompts_.Shown()[0].text;
  EXPECT_NE(text.find("f19.mp3"), std::string::npos);
  EXPECT_EQ(text.find("f20.mp3"), std::string::npos);
  EXPECT_NE(text.find("(and 5 more)"), std::string::npos);
}

// A volume with disc and media ids lends no format even though it has a folder, so the default
// "Audio Files" stays.
TEST_F(VolumeFormFolderTest, ADiscLinkedToItsRipLendsNoFormat) {
  sVolumeRec disc;
  disc.artist = "Abba";
  disc.title = "Gold";
  disc.mediaFormat = "Compact Disc";
  disc.mediaId = 0x1234;
  disc.discId = 0x5678;
  disc.folder = "/music/rips/Abba Gold";
  db_.AddVolume(disc);
  Open(Folder());
  EXPECT_EQ(form_.Text(VolumeField::MediaFormat), "Audio Files");
}

}  // namespace
}  // namespace sonarium
