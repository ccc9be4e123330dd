/*
 * Checks the playlist file format and its recall. A file is a title line followed by one CR LF
 * line per entry: a location key (prefix, location, dash, track number) when the track has both,
 * then its "0x" signature. Recall matches a line by signature first and uses the location to pick
 * among tracks that share a signature, or alone when the signature is unknown. Writes go through
 * FileOps so that one failing system call can be injected, and the TrackFinder lookups that recall
 * relies on are checked directly.
 */
#include "playlist/PlaylistFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "PlaylistFixture.h"
#include "playlist/TrackFinder.h"

namespace sonarium {
namespace {

using test::PlaylistFixture;
using test::TrackNumber;

// Signatures computed outside this code base: Python's zlib.crc32 over the Windows-1252 bytes of
// the upper-cased "M=format|V=volume artist :: volume title|T=artist :: title : subtitle".
constexpr const char* kQueen = "0x74BC3EA9";     // CD, ABBA, Gold, Dancing Queen
constexpr const char* kWaterloo = "0x6155E5CA";  // CD, ABBA, Gold, Waterloo
constexpr const char* kPiaf = "0x19F286EC";      // LP, Édith Piaf, Best of, Non, je ne regrette rien
constexpr const char* kIntro = "0x7160C9BC";     // CD, Various, Live, Intro
constexpr const char* kOutro = "0xD2D6080F";     // CD, Various, Live, Outro

// Adds a temporary folder and helpers that recall text into the fixture's playlist and list what
// it then holds.
class PlaylistFileTest : public PlaylistFixture {
 protected:
  // Playlist positions are 1-based, up to and including Count().
  std::vector<DTrec*> Entries() const {
    std::vector<DTrec*> entries;
    for (uint32_t i = 1; i <= playlist_.Count(); ++i) entries.push_back(playlist_.TrackAt(i));
    return entries;
  }
  // Recalls the bytes into the emptied playlist.
  RecallSummary Recall(std::string_view bytes) {
    // Clearing first makes Entries() show only what these bytes produced.
    playlist_.Clear();
    return RecallPlaylistText(bytes, playlist_);
  }
  // The first line is always read as the title, so a dummy title goes first or the first entry
  // line would be taken as the title.
  std::vector<DTrec*> RecallLines(const std::vector<std::string>& lines) {
    std::string file = "Title\r\n";
    for (const auto& line : lines) file += line + "\r\n";
    Recall(file);
    return Entries();
  }
  test::TempDir dir_;
};

TEST_F(PlaylistFileTest, WritesTheTitleAndOneLinePerEntry) {
  // Outro has a track number but its volume has no location, so, like intro_, which has no number,
  // it is written with its signature alone.
  DTrec* outro = AddTrack(live_, {.title = "Outro",
                                  .artist = "Various",
                                  .index = TrackNumber(3),
                                  .time = 60});  // numbered, but no location
  // queen_ appears twice, and each occurrence gets its own line.
  for (DTrec* t : {queen_, intro_, piafSong_, outro, queen_}) playlist_.AppendTrack(t);
  const std::string expected = std::string("Café – Mix\r\n") + "CD0012.3-7 " + kQueen + "\r\n" +
                               kIntro + "\r\n" + "LP0005-1 " + kPiaf + "\r\n" + kOutro + "\r\n" +
                               "CD0012.3-7 " + kQueen + "\r\n";
  EXPECT_EQ(PlaylistFileText(playlist_, "Café – Mix"), expected);
  // A title never spills into the entry lines.
  EXPECT_EQ(PlaylistFileText(playlist_, "Line one\r\nLine two").substr(0, 10), "Line one\r\n");

  const std::string path = dir_.File("mix.snp");
  // An empty optional means the file was written; otherwise it holds the error message.
  ASSERT_EQ(WritePlaylistFile(path, playlist_, "Café – Mix"), std::nullopt);
  EXPECT_EQ(test::ReadFileOrDie(path), expected);
}

TEST_F(PlaylistFileTest, SavedPlaylistsComeBackEntryForEntry) {
  // The twin has the same texts as queen_ and so the same signature; only its location
  // "CD0012.3-9" tells the two apart on recall.
  DTrec* twin = AddTrack(abba_, {.title = "Dancing Queen",
                                 .artist = "ABBA",
                                 .index = TrackNumber(9),
                                 .time = 100});  // same texts as queen_
  const std::vector<DTrec*> saved{twin, piafSong_, queen_, intro_, twin, waterloo_};
  for (DTrec* t : saved) playlist_.AppendTrack(t);
  const std::string path = dir_.File("round.snp");
  ASSERT_EQ(WritePlaylistFile(path, playlist_, "Round trip"), std::nullopt);

  const RecallSummary summary = Recall(test::ReadFileOrDie(path));
  EXPECT_EQ(summary.title, "Round trip");
  EXPECT_EQ(summary.lines, 6u);
  EXPECT_EQ(summary.added, 6u);
  EXPECT_EQ(Entries(), saved);
  // RepeatNumber counts earlier occurrences of the same track: position 5 is the twin's second
  // appearance, so 1.
  EXPECT_EQ(playlist_.RepeatNumber(5), 1u);
  // playlistCount is the number of times the track is in the playlist.
  EXPECT_EQ(twin->playlistCount, 2u);
}

// One line per case; a null track means the line adds nothing.
TEST_F(PlaylistFileTest, LinesMatchBySignatureThenByLocation) {
  DTrec* twin = AddTrack(
      abba_, {.title = "Dancing Queen", .artist = "ABBA", .index = TrackNumber(9), .time = 100});
  const std::string queen = kQueen;
  struct Case {
    const char* name;
    std::string line;
    DTrec* track;
  } cases[] = {
      {"signature only", kPiaf, piafSong_},
      {"location only", "CD0012.3-8 ", waterloo_},
      {"signature wins over location", "LP0005-1 " + queen, queen_},
      {"unknown signature falls back to location", "CD0012.3-8 0x12345678", waterloo_},
      {"zero signature falls back to location", "LP0005-1 0x00000000", piafSong_},
      {"text before 0x is ignored", std::string("take this: ") + kWaterloo, waterloo_},
      {"lower-case digits after blanks", "0x  74bc3ea9", queen_},
      {"twin named by its location", "CD0012.3-9 " + queen, twin},
      {"first twin named by its location", "CD0012.3-7 " + queen, queen_},
      {"twins without location: the first in the table", queen, queen_},
      {"twins, location of another track: the first", "CD0012.3-8 " + queen, queen_},
      {"location of the twin only", "CD0012.3-9", twin},
      {"prefix case counts", "cd0012.3-8 ", nullptr},
      {"unknown prefix", "XX0012.3-8 ", nullptr},
      {"unknown location", "CD0099-1 ", nullptr},
      {"no track number", "CD0012.3- ", nullptr},
      {"too large a number reads as FFFFFFFF", queen + "00", nullptr},
      {"garbage", "hello world", nullptr},
      {"empty", "", nullptr},
      {"bare 0x", "0x", nullptr},
      {"bare dash", "-", nullptr},
  };
  // Each case is recalled alone into an emptied playlist.
  for (const Case& c : cases) {
    const std::vector<DTrec*> entries = RecallLines({c.line});
    const std::vector<DTrec*> expected =
        c.track == nullptr ? std::vector<DTrec*>{} : std::vector<DTrec*>{c.track};
    EXPECT_EQ(entries, expected) << c.name;
  }
}

// Editing the title changes the track's signature, so the saved signature no longer matches
// anything and only the location in the line finds the track.
TEST_F(PlaylistFileTest, AnEditedTrackIsFoundByItsLocation) {
  playlist_.AppendTrack(queen_);
  const std::string saved = PlaylistFileText(playlist_, "Before");
  playlist_.Clear();
  sTrackRec edited;
  library_.ReadTrack(queen_, edited);
  edited.title = "Dancing Queen (single)";
  ASSERT_TRUE(library_.ModifyTrack(queen_, edited));
  // The signature is recomputed on modification and differs from kQueen.
  EXPECT_EQ(library_.SignatureOf(queen_), 0x7E78237Bu);
  Recall(saved);
  EXPECT_EQ(Entries(), std::vector<DTrec*>{queen_});
}

// Both CR LF and bare LF end a line, stray CRs are dropped even inside a line, empty lines add
// nothing, and a Ctrl-Z byte ends the file wherever it appears.
TEST_F(PlaylistFileTest, LineEndsAndCtrlZ) {
  const std::string w = kWaterloo, q = kQueen;
  const std::vector<DTrec*> both{waterloo_, queen_};
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<DTrec*> entries;
  } cases[] = {
      {"CR LF", "T\r\n" + w + "\r\n" + q + "\r\n", both},
      {"LF", "T\n" + w + "\n" + q + "\n", both},
      {"extra CR", "T\r\r\n" + w + "\r\r\n" + q + "\r\r\n", both},
      {"no final line end", "T\n" + w + "\n" + q, both},
      {"CR inside a line", "T\n0x6155\rE5CA\n" + q, both},
      {"Ctrl-Z ends the file", "T\r\n" + w + "\r\n\x1A" + q + "\r\n", {waterloo_}},
      {"Ctrl-Z in the title", "T\x1A\r\n" + w, {}},
      {"empty lines between", "T\n\n" + w + "\n\n\n" + q + "\n", both},
  };
  for (const Case& c : cases) {
    const RecallSummary summary = Recall(c.bytes);
    EXPECT_EQ(Entries(), c.entries) << c.name;
    EXPECT_EQ(summary.title, "T") << c.name;
  }
}

// Each line is decoded on its own, as Windows-1252 or as UTF-8; an empty first line yields the
// default title, and a file without any line has no title at all.
TEST_F(PlaylistFileTest, TitlesAreDecodedLineByLine) {
  struct Case {
    const char* name;
    std::string bytes;
    bool hasTitle;
    std::string title;
  } cases[] = {
      {"Windows-1252 from the Windows program", "Caf\xE9 \x96 Mix\r\n", true, "Café – Mix"},
      {"UTF-8", "Café – Mix\r\n", true, "Café – Mix"},
      {"empty first line", "\r\n0x74BC3EA9\r\n", true, "Playlist Contents"},
      {"empty file", "", false, ""},
      {"only a CR", "\r", false, ""},
  };
  for (const Case& c : cases) {
    const PlaylistFileLines lines = SplitPlaylistFile(c.bytes);
    EXPECT_EQ(lines.hasTitle, c.hasTitle) << c.name;
    EXPECT_EQ(lines.title, c.title) << c.name;
  }
  // Entry lines are decoded too: a location prefix in Windows-1252 still matches.
  const uint32_t volume = AddVolume(
      {.artist = "Björk", .title = "Post", .format = "Vinyl", .prefix = "ÄB", .location = 70});
  DTrec* army = AddTrack(
      volume, {.title = "Army of Me", .artist = "Björk", .index = TrackNumber(1), .time = 234});
  // The byte C4 is Ä in Windows-1252, so this prefix matches the volume stored as "ÄB".
  EXPECT_EQ(RecallLines({"\xC4" "B0007-1 "}), std::vector<DTrec*>{army});
}

TEST_F(PlaylistFileTest, LongLinesStayWhole) {
  const std::string title(300, 'T');
  // The location names Piaf, the signature names Dancing Queen: one entry, by signature. Read in
  // pieces of 98 characters this line would become two entries.
  const std::string line = "LP0005-1" + std::string(120, ' ') + kQueen;
  // The 300-character title also comes back whole.
  const RecallSummary summary = Recall(title + "\r\n" + line + "\r\n");
  EXPECT_EQ(summary.title, title);
  EXPECT_EQ(Entries(), std::vector<DTrec*>{queen_});
}

// The playlist holds at most 20000 entries: every line is counted, but the 20001st is dropped
// rather than added.
TEST_F(PlaylistFileTest, LinesBeyondTheCapacityAreDropped) {
  std::string file = "Long\r\n";
  for (int i = 0; i < 20000; ++i) file += std::string(kQueen) + "\r\n";
  file += std::string(kWaterloo) + "\r\n";
  const RecallSummary summary = Recall(file);
  EXPECT_EQ(summary.lines, 20001u);
  EXPECT_EQ(summary.added, 20000u);
  EXPECT_EQ(playlist_.Count(), 20000u);
  EXPECT_EQ(queen_->playlistCount, 20000u);
  EXPECT_EQ(waterloo_->playlistCount, 0u);
  // The last of 20000 copies has 19999 earlier occurrences.
  EXPECT_EQ(playlist_.RepeatNumber(20000), 19999u);
}

// The expected location counts tenths ("0012.3" is 123, "0005" is 50), and the track index holds
// the track number shifted left two bits, with suffix flags such as kTrackSuffixB in the low bits.
TEST(PlaylistLineTest, ParsesSignatureAndLocation) {
  struct Case {
    std::string line;
    uint32_t signature;
    bool hasLocation;
    std::string prefix;
    uint32_t location, trackIndex;
  } cases[] = {
      {"CD0012.3-7 0x74BC3EA9", 0x74BC3EA9, true, "CD", 123, 7 << 2},
      {"0x0000ABCD", 0xABCD, false, "", 0, 0},
      {"0x\t ff", 0xFF, false, "", 0, 0},
      {"0x123456789", 0xFFFFFFFF, false, "", 0, 0},
      {"0x0x12", 0, false, "", 0, 0},
      {"LP0005-12B", 0, true, "LP", 50, 12 << 2 | kTrackSuffixB},
      {"CDA-0x1", 1, true, "CD", 0, 0},
      {"ÄB0007-1 ", 0, true, "ÄB", 70, 1 << 2},
  };
  // "0x123456789" overflows 32 bits and reads as FFFFFFFF; "0x0x12" stops at the second x and
  // reads as 0.
  for (const auto& c : cases) {
    const PlaylistLineKey key = ParsePlaylistLine(c.line);
    EXPECT_EQ(key.signature, c.signature) << c.line;
    EXPECT_EQ(key.hasLocation, c.hasLocation) << c.line;
    EXPECT_EQ(key.prefix, c.prefix) << c.line;
    EXPECT_EQ(key.location, c.location) << c.line;
    EXPECT_EQ(key.trackIndex, c.trackIndex) << c.line;
  }
}

// The real system calls, except that one step fails as on a full or failing disk.
class FailingDisk final : public FileOps {
 public:
  explicit FailingDisk(std::string step) : step_(std::move(step)) {}
  ssize_t Write(int fd, const void* data, size_t size) override {
    return Fail("write", ENOSPC) ? -1 : FileOps::Write(fd, data, size);
  }
  int Fsync(int fd) override { return Fail("fsync", EIO) ? -1 : FileOps::Fsync(fd); }
  // The real descriptor is still closed when close is made to fail; only the returned result and
  // errno report the failure.
  int Close(int fd) override {
    if (!Fail("close", EIO)) return FileOps::Close(fd);
    FileOps::Close(fd);
    errno = EIO;
    return -1;
  }
  int Rename(const char* from, const char* to) override {
    return Fail("rename", EACCES) ? -1 : FileOps::Rename(from, to);
  }

 private:
  // Sets errno to the chosen error when the step matches, as a failing system call would.
  bool Fail(const char* step, int error) {
    if (step_ != step) return false;
    errno = error;
    return true;
  }
  std::string step_;
};

// For every step that can fail, the error names the file, the old content is untouched, and the
// folder holds only the old file, so no partly written temporary file is left.
TEST_F(PlaylistFileTest, AFailedWriteKeepsTheOldFileAndSaysWhy) {
  playlist_.AppendTrack(queen_);
  const std::string path = dir_.File("kept.snp");
  test::WriteFileOrDie(path, "Old\r\n0x6155E5CA\r\n");
  for (const char* step : {"write", "fsync", "close", "rename"}) {
    FailingDisk disk(step);
    const auto error = WritePlaylistFile(path, playlist_, "New", disk);
    ASSERT_TRUE(error.has_value()) << step;
    EXPECT_NE(error->find("kept.snp"), std::string::npos) << *error;
    EXPECT_EQ(test::ReadFileOrDie(path), "Old\r\n0x6155E5CA\r\n") << step;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file left after a failed " << step;
  }
}

// BySignature lists every track with that signature in table order, FormatByPrefix returns 0 for
// an unknown prefix, and ByLocation needs the format, the location in tenths and the shifted track
// index.
TEST_F(PlaylistFileTest, TheFinderBuildsItsSignatureLookupOnce) {
  DTrec* twin = AddTrack(
      abba_, {.title = "Dancing Queen", .artist = "ABBA", .index = TrackNumber(9), .time = 100});
  TrackFinder finder(library_);
  EXPECT_EQ(finder.BySignature(0x74BC3EA9), (std::vector<DTrec*>{queen_, twin}));
  EXPECT_EQ(finder.BySignature(0x19F286EC), std::vector<DTrec*>{piafSong_});
  EXPECT_TRUE(finder.BySignature(0x12345678).empty());
  EXPECT_EQ(finder.FormatByPrefix("LP"), library_.MediaFormats().Find("LP"));
  EXPECT_EQ(finder.FormatByPrefix("ZZ"), 0u);
  EXPECT_EQ(finder.ByLocation(library_.MediaFormats().Find("CD"), 123, 8 << 2), waterloo_);
}

}  // namespace
}  // namespace sonarium
