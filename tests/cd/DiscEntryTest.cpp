// The disc entry as a value: read from xmcd text (the CDDB file format document's example), written
// and read back over field lengths from 0 to 1000, escapes and many tracks, compared and copied.
// No drive and no server.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "cd/DiscEntry.h"
#include "cd/XmcdText.h"
#include "platform/TextCodec.h"
#include "support/TestSupport.h"

namespace sonarium::test {
namespace {

std::vector<std::string> FixtureLines(const char* name) {
  return SplitTextLines(
      ReadFileOrDie(std::string(SONARIUM_TEST_DATA_DIR) + "/../cd/data/" + name));
}

// The disc numbers the writer puts into the comments.
DiscNumbers ThreeTrackDisc() {
  DiscNumbers disc;
  disc.discId = 0x270b8617;
  disc.frameOffsets = {150, 14717, 31910};
  disc.discSeconds = 2952;
  return disc;
}

DiscEntry WrittenAndReadBack(const DiscEntry& entry, int protocolLevel = 5) {
  DiscNumbers disc = ThreeTrackDisc();
  disc.frameOffsets.resize(entry.tracks.size(), 150);
  const std::string text = entry.ToXmcd(disc, "Sonarium 0.1 test build", protocolLevel);
  DiscEntry read = DiscEntry::FromXmcd(SplitTextLines(text), entry.tracks.size());
  // The category is not part of the text.
  read.category = entry.category;
  return read;
}

TEST(DiscEntry, ReadsTheFileFormatDocumentsExample) {
  DiscEntry expected;
  expected.artist = "Franske Stemninger";
  expected.title = "Con Spirito";
  expected.year = "1981";
  expected.genre = "Classical";
  // Two EXTD lines make one text; the word cut between them is joined again.
  expected.extendedData =
      "Copyright (c) 1981 MCA Records Inc.\r\nManufactured for MCA Records Inc.";
  expected.discIdText = "270b8617";
  expected.revision = 1;
  expected.tracks = {{"Mille regretz de vous abandonner", "", "Des Prez\r\nYez"},
                     {"Tant que vivray", "", ""},
                     {"L'arche de no", "", "Schmitt: A contre-voix \r\n(excerpt)"}};

  // As a server's answer, after its status line, and as a file on its own.
  std::vector<std::string> lines = FixtureLines("franske-stemninger.xmcd");
  EXPECT_EQ(DiscEntry::FromXmcd(lines, 3, 1), expected);
  lines.erase(lines.begin());
  EXPECT_EQ(DiscEntry::FromXmcd(lines, 3), expected);
  EXPECT_EQ(WrittenAndReadBack(expected), expected);
}

// A value of the given number of characters, in the form reading gives back: no blank at either
// end, line breaks as CR LF. Artists and titles get no "/", which would move their border.
std::string Value(size_t length, std::mt19937& random, bool slashes) {
  static const char* const kParts[] = {"a", "Q", " ", "\\", "\t", "n", "=", "#", "\xC3\xA9",
                                       "\xE2\x82\xAC", "\r\n", "/"};
  std::uniform_int_distribution<size_t> pick(0, std::size(kParts) - 1);
  std::string value;
  for (size_t count = 0; count < length;) {
    std::string_view part = count == 0 || count + 1 == length ? "x" : kParts[pick(random)];
    if ((part == "/" && !slashes) || (part == "\r\n" && count + 2 >= length)) continue;
    value += part;
    count += text::CodePointCount(part);
  }
  return value;
}

TEST(DiscEntry, EveryFieldLengthReadsBackAsWritten) {
  std::mt19937 random(11);
  for (size_t length = 0; length <= 1000; ++length) {
    DiscEntry entry;
    entry.category = "Folk";
    entry.artist = Value(length, random, false);
    entry.title = Value(length, random, false);
    entry.genre = Value(length, random, true);
    entry.year = Value(length, random, true);
    entry.extendedData = Value(length, random, true);
    entry.discIdText = "0a0b0c0d";
    entry.revision = static_cast<int>(length);
    for (int t = 0; t < 3; ++t)
      entry.tracks.push_back({Value(length, random, true), "", Value(length, random, true)});
    ASSERT_EQ(WrittenAndReadBack(entry), entry) << "length " << length;
  }
}

TEST(DiscEntry, CharactersThatNeedEscapingReadBack) {
  DiscEntry entry;
  entry.artist = "Back\\slash";
  entry.title = "Tab\tand \\n literally";
  entry.genre = "\\\\";
  entry.extendedData = "Line one\r\nLine two\r\n\r\nC:\\music\\";
  entry.discIdText = "ffffffff";
  entry.revision = 0;
  entry.tracks = {{"TTITLE1=not a key", "", "# not a comment"},
                  {"=", "", "\\t\\n\\\\"},
                  {"\xE2\x82\xAC 5", "", "EXTT0=x"}};
  EXPECT_EQ(WrittenAndReadBack(entry), entry);

  // Line breaks of any kind read back as CR LF; blanks at the ends go.
  DiscEntry loose = entry;
  loose.extendedData = "  one\ntwo\rthree\t ";
  DiscEntry expected = entry;
  expected.extendedData = "one\r\ntwo\r\nthree";
  EXPECT_EQ(WrittenAndReadBack(loose), expected);
}

TEST(DiscEntry, ManyTracksKeepTheirFields) {
  // TTITLE1= and TTITLE10= begin alike; each track reads only its own lines.
  DiscEntry entry;
  entry.artist = "Artist";
  entry.title = "Title";
  entry.discIdText = "63000f63";
  entry.revision = 3;
  for (int n = 1; n <= 99; ++n)
    entry.tracks.push_back({"Track title " + std::to_string(n) + std::string(n, 'x'), "",
                            n % 2 == 0 ? "" : "Notes on " + std::to_string(n)});
  EXPECT_EQ(WrittenAndReadBack(entry), entry);

  // Protocol level 4 has no year and genre.
  entry.year = "1999";
  entry.genre = "Pop";
  DiscEntry expected = entry;
  expected.year.clear();
  expected.genre.clear();
  EXPECT_EQ(WrittenAndReadBack(entry, 4), expected);
}

TEST(DiscEntry, AVariousArtistsDiscNamesEachTrackArtistInItsTitle) {
  struct Case {
    const char* name;
    const char* discArtist;
    std::vector<std::string> trackArtists;
    std::vector<std::string> titleLines;
  };
  const Case cases[] = {
      {"one artist", "Band", {"Band", ""}, {"TTITLE0=First", "TTITLE1=Second"}},
      {"various", "Various", {"Guest", ""}, {"TTITLE0=Guest / First", "TTITLE1=Various / Second"}},
      {"no disc artist", "", {"Guest", ""},
       {"TTITLE0=Guest / First", "TTITLE1=Unknown Artist / Second"}},
  };
  for (const Case& c : cases) {
    DiscEntry entry;
    entry.artist = c.discArtist;
    entry.title = "Album";
    entry.tracks = {{"First", c.trackArtists[0], ""}, {"Second", c.trackArtists[1], ""}};
    DiscNumbers disc;
    disc.frameOffsets = {150, 15000};
    disc.discSeconds = 400;
    const std::vector<std::string> lines = SplitTextLines(entry.ToXmcd(disc, "via", 5));
    std::vector<std::string> titleLines;
    for (const std::string& line : lines)
      if (line.rfind("TTITLE", 0) == 0) titleLines.push_back(line);
    EXPECT_EQ(titleLines, c.titleLines) << c.name;
  }
}

TEST(DiscEntry, ReadsDiscTitleIdAndRevisionAsThePlayerDoes) {
  struct Case {
    std::vector<std::string> lines;
    const char* artist;
    const char* title;
    const char* discId;
    int revision;
  };
  const Case cases[] = {
      {{"# Revision: 4", "DISCID=370fce16", "DTITLE=AC/DC / Back in Black"}, "AC/DC",
       "Back in Black", "370fce16", 4},
      {{"DISCID=370fce16", "DTITLE=Artist/Title/Reprise"}, "Artist", "Title/Reprise", "370fce16",
       0},
      {{"DISCID=a,b", "DTITLE=No Slash Here"}, "No Slash Here", "No Slash Here", "a,b", 0},
      {{"DISCID=1", "DTITLE=/Leading"}, "/Leading", "/Leading", "1", 0},
      // What an entry with neither artist nor title writes, and no DTITLE at all.
      {{"DISCID=1", "DTITLE=/"}, "", "", "1", 0},
      {{"DISCID=1"}, "", "", "1", 0},
      // No DISCID; a revision after the leading comments is not the entry's.
      {{"# xmcd", "DTITLE=skipped as the DISCID line", "# Revision: 9"}, "", "", "0", 0},
  };
  for (const Case& c : cases) {
    const DiscEntry entry = DiscEntry::FromXmcd(c.lines, 0);
    EXPECT_EQ(entry.artist, c.artist) << c.lines.back();
    EXPECT_EQ(entry.title, c.title) << c.lines.back();
    EXPECT_EQ(entry.discIdText, c.discId) << c.lines.back();
    EXPECT_EQ(entry.revision, c.revision) << c.lines.back();
  }
  // A long title is cut to 1000 characters as the player cuts it, also when the artist is the
  // whole disc title: the text written then reads back as the same entry.
  // A blank left at the end of the cut goes too.
  const std::string longTitle(1200, 't');
  std::string blankAt1000 = longTitle;
  blankAt1000[999] = ' ';
  const std::pair<std::string, std::string> titles[] = {
      {"A / " + longTitle, longTitle.substr(0, 1000)},
      {longTitle, longTitle.substr(0, 1000)},
      {"A / " + blankAt1000, longTitle.substr(0, 999)},
  };
  for (const auto& [discTitle, title] : titles) {
    const DiscEntry cut = DiscEntry::FromXmcd({"DISCID=1", "DTITLE=" + discTitle}, 0);
    EXPECT_EQ(cut.title, title);
    EXPECT_EQ(WrittenAndReadBack(cut), cut);
  }
}

TEST(DiscEntry, IsACopyableValueComparedFieldByField) {
  DiscEntry entry = DiscEntry::FromXmcd(FixtureLines("franske-stemninger.xmcd"), 3, 1);
  entry.category = "Classical";
  DiscEntry copy = entry;
  EXPECT_EQ(copy, entry);
  copy.tracks[2].title = "Changed";
  EXPECT_EQ(entry.tracks[2].title, "L'arche de no");

  const std::vector<std::function<void(DiscEntry&)>> changes = {
      [](DiscEntry& e) { e.category = "Folk"; },
      [](DiscEntry& e) { e.artist += "."; },
      [](DiscEntry& e) { e.title += "."; },
      [](DiscEntry& e) { e.genre += "."; },
      [](DiscEntry& e) { e.year = "1982"; },
      [](DiscEntry& e) { e.extendedData.clear(); },
      [](DiscEntry& e) { e.discIdText = "270b8618"; },
      [](DiscEntry& e) { e.revision = 2; },
      [](DiscEntry& e) { e.tracks[1].artist = "Someone"; },
      [](DiscEntry& e) { e.tracks[0].extra.clear(); },
      [](DiscEntry& e) { e.tracks.pop_back(); },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    DiscEntry changed = entry;
    changes[i](changed);
    EXPECT_NE(changed, entry) << "change " << i;
  }
}

}  // namespace
}  // namespace sonarium::test
