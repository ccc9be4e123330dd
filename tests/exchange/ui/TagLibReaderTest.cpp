// The TagLib reader on a small folder of real audio files, made by sox and tagged by TagLib here.
#include "exchange/ui/TagLibReader.h"

#include <gtest/gtest.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tpropertymap.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "exchange/FolderProposal.h"
#include "support/TestSupport.h"

namespace sonarium {
namespace {

// Half a second of a tone in the format the name's extension says.
void MakeAudio(const std::string& path) {
  const std::string command = "sox -n -r 8000 -c 1 '" + path + "' synth 0.5 sine 440 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << "sox could not write " << path;
}

struct TagValues {
  std::string title{}, artist{}, album{}, albumArtist{}, genre{}, bpm{};
  unsigned track = 0, year = 0;
};

void WriteTags(const std::string& path, const TagValues& v) {
  TagLib::FileRef file(path.c_str());
  ASSERT_FALSE(file.isNull()) << path;
  TagLib::Tag* tag = file.tag();
  tag->setTitle(TagLib::String(v.title, TagLib::String::UTF8));
  tag->setArtist(TagLib::String(v.artist, TagLib::String::UTF8));
  tag->setAlbum(TagLib::String(v.album, TagLib::String::UTF8));
  tag->setGenre(TagLib::String(v.genre, TagLib::String::UTF8));
  tag->setTrack(v.track);
  tag->setYear(v.year);
  TagLib::PropertyMap properties = file.file()->properties();
  if (!v.albumArtist.empty())
    properties.replace("ALBUMARTIST", TagLib::String(v.albumArtist, TagLib::String::UTF8));
  if (!v.bpm.empty()) properties.replace("BPM", TagLib::String(v.bpm, TagLib::String::UTF8));
  file.file()->setProperties(properties);
  ASSERT_TRUE(file.save()) << path;
}

TEST(TagLibReaderTest, ReadsAFolderOfTaggedUntaggedAndDamagedFiles) {
  test::TempDir dir;
  const std::string folder = dir.Path() + "Out of the Blue";
  ASSERT_EQ(std::system(("mkdir '" + folder + "'").c_str()), 0);
  const auto file = [&](const char* name) { return folder + "/" + name; };
  MakeAudio(file("b.flac"));
  MakeAudio(file("a.ogg"));
  MakeAudio(file("Mr. Blue Sky.wav"));
  WriteTags(file("b.flac"), {.title = "Turn to Stone",
                             .artist = "ELO",
                             .album = "Out of the Blue",
                             .albumArtist = "Electric Light Orchestra",
                             .genre = "Rock",
                             .bpm = "120",
                             .track = 1,
                             .year = 1977});
  WriteTags(file("a.ogg"), {.title = "It\xE2\x80\x99s Over",
                            .artist = "Jeff Lynne",
                            .album = "Out of the Blue",
                            .genre = "Rock",
                            .track = 2,
                            .year = 1978});
  test::WriteFileOrDie(file("notes.txt"), "not audio at all\n");
  // A FLAC file cut off after its first bytes, and bytes that only claim to be MP3.
  const std::string flac = test::ReadFileOrDie(file("b.flac"));
  test::WriteFileOrDie(file("cut.flac"), flac.substr(0, 40));
  test::WriteFileOrDie(file("noise.mp3"), std::string(3000, '\x55'));

  TagLibReader reader;
  AudioFolder proposal;
  ASSERT_EQ(ReadAudioFolder(folder, reader, proposal), std::nullopt);
  EXPECT_EQ(proposal.artist, "Electric Light Orchestra");
  EXPECT_EQ(proposal.title, "Out of the Blue");
  EXPECT_EQ(proposal.genre, "Rock");
  EXPECT_EQ(proposal.year, 1978u);
  ASSERT_EQ(proposal.tracks.size(), 3u);
  const AudioFolderTrack& first = proposal.tracks[0];
  EXPECT_EQ(first.fileName, "b.flac");
  EXPECT_EQ(first.title, "Turn to Stone");
  EXPECT_EQ(first.artist, "ELO");
  EXPECT_EQ(first.number, 1u);
  EXPECT_EQ(first.year, 1977u);
  EXPECT_EQ(first.bpm, 120u);
  EXPECT_EQ(first.seconds, 1u);  // half a second, rounded
  EXPECT_EQ(proposal.tracks[1].fileName, "a.ogg");
  EXPECT_EQ(proposal.tracks[1].title, "It\xE2\x80\x99s Over");
  EXPECT_EQ(proposal.tracks[1].artist, "Jeff Lynne");
  EXPECT_EQ(proposal.tracks[2].title, "Mr. Blue Sky");
  EXPECT_EQ(proposal.tracks[2].number, 3u);  // untagged: numbered after the others

  ASSERT_EQ(proposal.notes.size(), 3u) << ::testing::PrintToString(proposal.notes);
  EXPECT_EQ(proposal.notes[0], "Mr. Blue Sky.wav: no tags; the title is taken from the file name");
  EXPECT_EQ(proposal.notes[1].rfind("cut.flac: left out, it cannot be read (", 0), 0u);
  EXPECT_EQ(proposal.notes[2].rfind("noise.mp3: left out, it cannot be read (", 0), 0u);
}

TEST(TagLibReaderTest, AFileThatCannotBeOpenedSaysWhy) {
  TagLibReader reader;
  AudioFileTags tags;
  tags.title = "stale";
  const std::optional<std::string> problem = reader.Read("/nonexistent/x.flac", tags);
  ASSERT_TRUE(problem.has_value());
  EXPECT_NE(problem->find("No such file"), std::string::npos) << *problem;
  EXPECT_TRUE(tags.title.empty());
}

// A name the folder listing saw as a file can be a pipe by the time it is read: the read must
// neither wait for a writer nor take what the pipe brings for audio.
TEST(TagLibReaderTest, APipeUnderAnAudioFileNameIsRefusedWithoutWaiting) {
  test::TempDir dir;
  const std::string fifo = dir.File("swapped.flac");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Read on a thread of its own, left behind when it hangs: the test still ends.
  auto result = std::make_shared<std::promise<std::optional<std::string>>>();
  std::future<std::optional<std::string>> read = result->get_future();
  std::thread([fifo, result] {
    TagLibReader reader;
    AudioFileTags tags;
    result->set_value(reader.Read(fifo, tags));
  }).detach();
  ASSERT_EQ(read.wait_for(std::chrono::seconds(5)), std::future_status::ready)
      << "reading a pipe waited for a writer";
  const std::optional<std::string> problem = read.get();
  ASSERT_TRUE(problem.has_value());
  EXPECT_EQ(*problem, "it is not a regular file");
}

}  // namespace
}  // namespace sonarium
