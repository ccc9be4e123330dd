/*
 * Checks how a folder of audio files becomes a proposed volume. ProposeAudioFolder takes a folder
 * path, file names and an AudioTagReader, and returns an AudioFolder holding ordered tracks,
 * volume values chosen from the tags, and notes on files it guessed about or left out. The tests
 * give it a FakeTagReader whose maps decide, per full path, what each read returns, and which
 * records every path it is asked for. ListAudioFiles and ReadAudioFolder run against real
 * temporary folders. ReadAudioFolder turns a folder with nothing usable, or a folder name a link
 * cannot keep, into one message.
 */
#include "exchange/FolderProposal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "exchange/AudioTagReader.h"
#include "support/TestSupport.h"

namespace sonarium {
namespace {

// Made-up files: tags by path, or why the file cannot be read.
class FakeTagReader final : public AudioTagReader {
 public:
  // Clears tags before anything else, so a path in neither map reads as a file with no tags rather
  // than a failure. A path in broken returns its reason even if files also holds it. Every call is
  // logged in paths first, failures included.
  std::optional<std::string> Read(const std::string& path, AudioFileTags& tags) override {
    paths.push_back(path);
    tags = {};
    if (auto bad = broken.find(path); bad != broken.end()) return bad->second;
    if (auto file = files.find(path); file != files.end()) tags = file->second;
    return std::nullopt;
  }
  // Tags handed back by full path, as ProposeAudioFolder builds it from the folder and a name.
  std::map<std::string, AudioFileTags> files;
  // Failure message returned for a full path; it ends up inside the "cannot be read" note.
  std::map<std::string, std::string> broken;
  // Each path passed to Read, in call order; tests check the first one and that none were read.
  std::vector<std::string> paths;
};

// Only title, track, artist and album are set; the other fields keep AudioFileTags defaults. The
// default artist and album let most cases share one volume.
AudioFileTags Tagged(std::string title, uint32_t track, std::string artist = "Abba",
                     std::string album = "Gold") {
  AudioFileTags tags;
  tags.title = std::move(title);
  tags.track = track;
  tags.artist = std::move(artist);
  tags.album = std::move(album);
  return tags;
}

std::vector<std::string> Names(const std::map<std::string, AudioFileTags>& files) {
  std::vector<std::string> names;
  // Keeps the text after the last '/'. With no '/', rfind gives npos and npos + 1 wraps to 0, so
  // the whole key is kept. The names come out in the map's path order.
  for (const auto& [path, tags] : files) names.push_back(path.substr(path.rfind('/') + 1));
  return names;
}

std::vector<std::string> FileNames(const AudioFolder& folder) {
  std::vector<std::string> out;
  for (const AudioFolderTrack& t : folder.tracks) out.push_back(t.fileName);
  return out;
}

// Two files claim track 1: b.flac and d.flac, kept in file-name order. Then comes a.flac with 2.
// The two unnumbered files follow in file-name order, 0.flac before c.flac, and take the numbers
// after the highest: 3 and 4.
TEST(FolderProposalTest, TracksFollowTheirNumbersThenFileNamesWithUnnumberedLast) {
  FakeTagReader reader;
  reader.files["/m/Gold/a.flac"] = Tagged("Waterloo", 2);
  reader.files["/m/Gold/b.flac"] = Tagged("Dancing Queen", 1);
  reader.files["/m/Gold/c.flac"] = Tagged("Bonus", 0);
  reader.files["/m/Gold/d.flac"] = Tagged("SOS", 1);  // a second disc's track 1
  reader.files["/m/Gold/0.flac"] = Tagged("Hidden Track", 0);
  // The folder is given with a trailing '/'. The first path read is still "/m/Gold/0.flac", so the
  // folder and the first name are joined with a single slash.
  const AudioFolder folder = ProposeAudioFolder("/m/Gold/", Names(reader.files), reader);
  EXPECT_EQ(folder.folder, "/m/Gold");  // no trailing '/': the links join it with one
  EXPECT_EQ(FileNames(folder),
            (std::vector<std::string>{"b.flac", "d.flac", "a.flac", "0.flac", "c.flac"}));
  EXPECT_EQ(folder.tracks[0].title, "Dancing Queen");
  EXPECT_EQ(folder.tracks[0].number, 1u);
  // The unnumbered follow the highest number, so that a list in number order shows them last.
  EXPECT_EQ(folder.tracks[3].number, 3u);
  EXPECT_EQ(folder.tracks[4].number, 4u);
  // Every file has a title tag, so there is nothing to note.
  EXPECT_TRUE(folder.notes.empty());
  EXPECT_EQ(reader.paths.front(), "/m/Gold/0.flac");
}

// Each case names its files f0.mp3, f1.mp3, and so on, under "/m/x", then checks the volume's
// artist, title, genre and year.
TEST(FolderProposalTest, VolumeValuesComeFromTheTags) {
  struct Case {
    const char* name;
    std::vector<AudioFileTags> files;
    std::string artist, title, genre;
    uint32_t year;
  };
  AudioFileTags withAlbumArtist = Tagged("One", 1, "Guest");
  withAlbumArtist.albumArtist = "Abba";
  AudioFileTags otherAlbum = Tagged("Three", 3, "Abba", "More Gold");
  otherAlbum.genre = "Pop";
  otherAlbum.year = 1993;
  AudioFileTags rock = Tagged("Two", 2);
  rock.genre = "Rock";
  rock.year = 1992;
  AudioFileTags pop = Tagged("Four", 4);
  pop.genre = "Pop";
  // In the "most files" case, three files say Gold and one says More Gold, so the title is Gold.
  // Pop appears twice against one Rock, so the genre is Pop. The years are 1993, 1992, 0 and 0, so
  // the latest, 1993, wins. In the tie case, A and B have one file each and the first track's
  // album, B, is chosen.
  const Case cases[] = {
      {"one artist", {Tagged("One", 1), Tagged("Two", 2)}, "Abba", "Gold", "", 0},
      {"artists differ",
       {Tagged("One", 1), Tagged("Two", 2, "Queen")},
       "Various Artists",
       "Gold",
       "",
       0},
      {"the album artist wins",
       {withAlbumArtist, Tagged("Two", 2, "Queen")},
       "Abba",
       "Gold",
       "",
       0},
      {"files without an artist do not count",
       {Tagged("One", 1, ""), Tagged("Two", 2)},
       "Abba",
       "Gold",
       "",
       0},
      {"no artist at all", {Tagged("One", 1, "")}, "", "Gold", "", 0},
      {"most files' album and genre, the latest year",
       {otherAlbum, rock, pop, Tagged("Five", 5)},
       "Abba",
       "Gold",
       "Pop",
       1993},
      {"a tie goes to the first track",
       {Tagged("One", 1, "Abba", "B"), Tagged("Two", 2, "Abba", "A")},
       "Abba",
       "B",
       "",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTagReader reader;
    std::vector<std::string> names;
    // Each name goes into both the list and the reader's map, so file i is read with tags
    // c.files[i].
    for (size_t i = 0; i < c.files.size(); ++i) {
      names.push_back("f" + std::to_string(i) + ".mp3");
      reader.files["/m/x/" + names.back()] = c.files[i];
    }
    const AudioFolder folder = ProposeAudioFolder("/m/x", names, reader);
    EXPECT_EQ(folder.artist, c.artist);
    EXPECT_EQ(folder.title, c.title);
    EXPECT_EQ(folder.genre, c.genre);
    EXPECT_EQ(folder.year, c.year);
    EXPECT_TRUE(folder.notes.empty()) << folder.notes.front();
  }
}

// Five names give two tracks. Telephone Line carries track 1. Mr. Blue Sky has no tags, so it is
// unnumbered and follows. The broken file and both unkeepable names are dropped, each with a note.
TEST(FolderProposalTest, UntaggedAndUnreadableFilesAreListedNotGuessedSilently) {
  FakeTagReader reader;
  AudioFileTags noTitle;
  noTitle.artist = "ELO";
  noTitle.track = 1;
  reader.files["/m/ELO/Mr. Blue Sky.flac"] = {};  // no tags at all
  reader.files["/m/ELO/Telephone Line.v2.ogg"] = noTitle;
  reader.broken["/m/ELO/broken.mp3"] = "not an audio file";
  // Names a link cannot hold: not UTF-8 (Latin-1 'e' acute), a line break.
  const AudioFolder folder = ProposeAudioFolder(
      "/m/ELO",
      {"Mr. Blue Sky.flac", "Telephone Line.v2.ogg", "broken.mp3", "Caf\xE9.mp3", "two\nlines.mp3"},
      reader);
  ASSERT_EQ(folder.tracks.size(), 2u);                     // the broken file is left out
  EXPECT_EQ(folder.tracks[0].title, "Telephone Line.v2");  // cut at the last '.'
  EXPECT_EQ(folder.tracks[1].title, "Mr. Blue Sky");
  EXPECT_EQ(folder.tracks[1].fileName, "Mr. Blue Sky.flac");
  EXPECT_EQ(folder.artist, "ELO");
  EXPECT_EQ(folder.title, "ELO");  // no album tag: the folder's name, and the notes say so
  // Notes follow the given name order, with the folder-wide note last. The line break in a name is
  // shown as '?', so the note stays on one line.
  EXPECT_EQ(folder.notes,
            (std::vector<std::string>{
                "Mr. Blue Sky.flac: no tags; the title is taken from the file name",
                "Telephone Line.v2.ogg: no title tag; the title is taken from the file name",
                "broken.mp3: left out, it cannot be read (not an audio file)",
                "Caf\xC3\xA9.mp3: left out, its name cannot be kept in a link",
                "two?lines.mp3: left out, its name cannot be kept in a link",
                "No file names its album: the title is the folder's name"}));
}

// The first track is b.wav: its number 3 sorts before a.wav, whose 12000 counts as unnumbered.
TEST(FolderProposalTest, ValuesAreCutToWhatTheLibraryKeeps) {
  FakeTagReader reader;
  // 600 characters go over kMaxTagChars. The artist's "\r\n" becomes two spaces and the tab
  // becomes one. The trailing space and the spaces around "Pop" are trimmed.
  AudioFileTags big = Tagged(std::string(600, 'x'), 12000, "Line\r\nbreak\tand tab ");
  big.year = 20240;
  big.bpm = 900;
  big.seconds = 70000;
  big.genre = "  Pop  ";
  reader.files["/m/x/a.wav"] = big;
  AudioFileTags small = Tagged("\xC3\xA9t\xC3\xA9", 3);
  small.year = 1999;
  small.bpm = 120;
  small.seconds = 245;
  reader.files["/m/x/b.wav"] = small;
  const AudioFolder folder = ProposeAudioFolder("/m/x", {"a.wav", "b.wav"}, reader);
  ASSERT_EQ(folder.tracks.size(), 2u);
  const AudioFolderTrack& b = folder.tracks[0];
  EXPECT_EQ(b.title, "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(b.number, 3u);
  EXPECT_EQ(b.year, 1999u);
  EXPECT_EQ(b.bpm, 120u);
  EXPECT_EQ(b.seconds, 245u);
  const AudioFolderTrack& a = folder.tracks[1];
  EXPECT_EQ(a.title, std::string(kMaxTagChars, 'x'));
  EXPECT_EQ(a.artist, "Line  break and tab");
  EXPECT_EQ(a.genre, "Pop");
  EXPECT_EQ(a.number, 4u);  // no index holds 12000: numbered after the others
  // The year, bpm and seconds are each held to a ceiling. The volume year is the latest of 4095
  // and 1999.
  EXPECT_EQ(a.year, 4095u);
  EXPECT_EQ(a.bpm, 511u);
  EXPECT_EQ(a.seconds, 65535u);
  EXPECT_EQ(folder.year, 4095u);
}

// Only regular files directly in the folder count, matched on the extension without regard to
// case. Left out are .hidden.flac, notes.txt, cover.jpg, a file named just "flac", and the folder
// sub.flac with its inner.flac.
TEST(FolderProposalTest, OnlyTheFolderOwnAudioFilesAreListed) {
  test::TempDir dir;
  for (const char* name : {"b.flac", "A.MP3", "c.Opus", ".hidden.flac", "notes.txt", "cover.jpg",
                           "flac", "d.aiff", "e.wv", "f.m4a"})
    test::WriteFileOrDie(dir.File(name), "x");
  ASSERT_EQ(mkdir(dir.File("sub.flac").c_str(), 0700), 0);
  test::WriteFileOrDie(dir.File("sub.flac/inner.flac"), "x");
  std::vector<std::string> names;
  EXPECT_EQ(ListAudioFiles(dir.Path(), names), std::nullopt);
  EXPECT_EQ(names,
            (std::vector<std::string>{"A.MP3", "b.flac", "c.Opus", "d.aiff", "e.wv", "f.m4a"}));

  // names still holds six entries from the last call. A folder that cannot be opened returns a
  // "cannot be read" message and leaves names empty.
  const std::optional<std::string> missing = ListAudioFiles(dir.File("none"), names);
  ASSERT_TRUE(missing.has_value());
  EXPECT_NE(missing->find("cannot be read"), std::string::npos);
  EXPECT_TRUE(names.empty());
}

// One folder grows across three calls. With only notes.txt there is no audio file. Adding an
// unreadable bad.mp3 gives a message quoting its note. Adding good.mp3 succeeds, and the reused
// AudioFolder then holds good.mp3 alone.
TEST(FolderProposalTest, AFolderWithNothingReadableIsAFailure) {
  test::TempDir dir;
  FakeTagReader reader;
  AudioFolder folder;
  test::WriteFileOrDie(dir.File("notes.txt"), "x");
  const std::optional<std::string> empty = ReadAudioFolder(dir.Path(), reader, folder);
  ASSERT_TRUE(empty.has_value());
  EXPECT_NE(empty->find("holds no audio files"), std::string::npos);

  test::WriteFileOrDie(dir.File("bad.mp3"), "x");
  reader.broken[dir.File("bad.mp3")] = "no audio";
  const std::optional<std::string> unreadable = ReadAudioFolder(dir.Path(), reader, folder);
  ASSERT_TRUE(unreadable.has_value());
  EXPECT_NE(unreadable->find("bad.mp3: left out, it cannot be read (no audio)"), std::string::npos);

  test::WriteFileOrDie(dir.File("good.mp3"), "x");
  EXPECT_EQ(ReadAudioFolder(dir.Path(), reader, folder), std::nullopt);
  EXPECT_EQ(FileNames(folder), (std::vector<std::string>{"good.mp3"}));
}

TEST(FolderProposalTest, AFolderOfManyUnreadableFilesListsOnlyTheFirst) {
  // The box must keep its buttons on the screen.
  test::TempDir dir;
  FakeTagReader reader;
  // Names bad100 to bad199 have three digits each, so name order is number order and bad100 sorts
  // first.
  for (int i = 0; i < 100; ++i) {
    const std::string name = dir.File("bad" + std::to_string(100 + i) + ".mp3");
    test::WriteFileOrDie(name, "x");
    reader.broken[name] = "no audio";
  }
  AudioFolder folder;
  const std::optional<std::string> problem = ReadAudioFolder(dir.Path(), reader, folder);
  ASSERT_TRUE(problem.has_value());
  // Lines are counted by '\n'. The expected count is a heading, kFolderNotesShown notes, and one
  // closing line counting the notes left out: 80 here.
  size_t lines = 1;
  for (size_t at = problem->find('\n'); at != std::string::npos; at = problem->find('\n', at + 1))
    ++lines;
  EXPECT_EQ(lines, 1 + kFolderNotesShown + 1);
  EXPECT_NE(problem->find("bad100.mp3: left out"), std::string::npos);
  EXPECT_EQ(problem->find("bad199.mp3"), std::string::npos);
  EXPECT_TRUE(problem->ends_with("\r\n(and 80 more)")) << *problem;
}

TEST(FolderProposalTest, AFolderWhoseNameALinkCannotKeepIsRefused) {
  // Legal folder names on Linux that the library would store changed: every link would miss.
  test::TempDir dir;
  FakeTagReader reader;
  // A trailing space and a tab are both refused. The folder is given with a trailing '/', which
  // must not hide the trailing space.
  for (const char* name : {"Gold ", "Gold\t2"}) {
    const std::string folderPath = dir.File(name);
    ASSERT_EQ(mkdir(folderPath.c_str(), 0700), 0);
    test::WriteFileOrDie(folderPath + "/a.mp3", "x");
    AudioFolder folder;
    const std::optional<std::string> problem = ReadAudioFolder(folderPath + "/", reader, folder);
    ASSERT_TRUE(problem.has_value()) << name;
    EXPECT_NE(problem->find("cannot be stored as a link"), std::string::npos) << *problem;
    EXPECT_TRUE(folder.tracks.empty()) << name;
  }
  // Refused before any file is read: no path reached the reader.
  EXPECT_TRUE(reader.paths.empty());
}

}  // namespace
}  // namespace sonarium
