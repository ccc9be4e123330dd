// The xmcd text rules: escapes, 70-character pieces, fields across continuation lines, words.
#include <gtest/gtest.h>

#include <random>

#include "cd/XmcdText.h"
#include "platform/AsciiText.h"
#include "platform/TextCodec.h"

namespace sonarium::test {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// What a value reads back as: trimmed, with every line break as CR LF.
std::string ReadBackForm(const std::string& value) {
  std::string out;
  const std::string_view trimmed = ascii::Trim(value);
  for (size_t i = 0; i < trimmed.size(); ++i) {
    if (trimmed[i] == '\r' || trimmed[i] == '\n') {
      out += "\r\n";
      if (trimmed[i] == '\r' && i + 1 < trimmed.size() && trimmed[i + 1] == '\n') ++i;
    } else {
      out += trimmed[i];
    }
  }
  return out;
}

TEST(XmcdText, EscapesAndUnescapes) {
  EXPECT_EQ(EscapeXmcd("a\\b\tc\r\nd"), "a\\\\b\\tc\\nd");
  // A lone LF or CR is a line break too; raw, it would end the entry's line.
  EXPECT_EQ(EscapeXmcd("one\ntwo\rthree"), "one\\ntwo\\nthree");
  EXPECT_EQ(UnescapeXmcd("a\\\\b\\tc\\nd"), "a\\b\tc\r\nd");
  // An escaped backslash before an n stays a backslash and an n.
  EXPECT_EQ(UnescapeXmcd("\\\\n"), "\\n");
  EXPECT_EQ(UnescapeXmcd("\\\\\\n"), "\\\r\n");
  EXPECT_EQ(UnescapeXmcd("C:\\x\\"), "C:\\x\\");
  EXPECT_EQ(UnescapeXmcd("\x01"), "\x01");
}

TEST(XmcdText, LongValuesAreCutInsideWords) {
  std::string text;
  AppendXmcdField(text, "EXTD", std::string(150, 'x'));
  EXPECT_EQ(text, "EXTD=" + std::string(70, 'x') + "\nEXTD=" + std::string(70, 'x') +
                      "\nEXTD=" + std::string(10, 'x') + "\n");

  text.clear();
  AppendXmcdField(text, "EXTD", "  ");
  EXPECT_EQ(text, "EXTD=\n");

  // Words of 9 letters and a blank: every cut falls inside a word, never next to a blank.
  std::string words;
  for (int i = 0; i < 30; ++i) words += "abcdefghi ";
  text.clear();
  AppendXmcdField(text, "TTITLE3", words);
  for (const std::string& line : Lines(text)) {
    ASSERT_EQ(line.rfind("TTITLE3=", 0), 0u);
    const std::string piece = line.substr(8);
    EXPECT_LE(piece.size(), 70u);
    EXPECT_NE(piece.front(), ' ');
    EXPECT_NE(piece.back(), ' ');
  }
  EXPECT_EQ(ReadXmcdField(Lines(text), 0, "TTITLE3"), ascii::Trim(words));

  // Characters, not bytes: 100 two-byte letters make pieces of 70 and 30 letters.
  std::string umlauts;
  for (int i = 0; i < 100; ++i) umlauts += "\xC3\xA4";
  const std::vector<std::string> pieces = XmcdPieces(umlauts);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(text::CodePointCount(pieces[0]), 70u);
}

TEST(XmcdText, ReadsFieldsAcrossContinuationLines) {
  const std::vector<std::string> lines = {
      "DISCID=270b8617",      "TTITLE1=One",  "TTITLE10=Ten",    "EXTD=Copyright (c) 1981 ",
      "",                     "EXTD=MCA\\nManufactured f",  "EXTD=or MCA",  "EXTT0=x",
      "EXTD=not part of it",
  };
  EXPECT_EQ(ReadXmcdField(lines, 0, "EXTD"),
            "Copyright (c) 1981 MCA\r\nManufactured for MCA");
  EXPECT_EQ(ReadXmcdField(lines, 0, "TTITLE1"), "One");
  EXPECT_EQ(ReadXmcdField(lines, 0, "TTITLE10"), "Ten");
  EXPECT_EQ(ReadXmcdField(lines, 2, "TTITLE1"), "");
  EXPECT_EQ(ReadXmcdField(lines, 0, "DGENRE"), "");
  // Legal lines reach 256 characters; nothing is cut.
  const std::string longTitle(248, 'L');
  EXPECT_EQ(ReadXmcdField({"TTITLE0=" + longTitle}, 0, "TTITLE0"), longTitle);
}

// Values of every length from 0 to 1000 of words, blanks, escapes, line breaks and non-ASCII
// letters come back as written, and no written line is longer than the format allows.
TEST(XmcdText, EveryValueReadsBackAsWritten) {
  // The last part is a stray continuation byte, as a damaged entry may hold.
  const char* parts[] = {"word", " ", "\\", "\t", "\r\n", "\n", "\r", "\xC3\xA9", "x", "ab",
                         "  ", "\\n", "\xE2\x82\xAC", "\x9D"};
  std::mt19937 random(7);
  for (size_t length = 0; length <= 1000; ++length) {
    std::string value;
    while (text::CodePointCount(value) < length)
      value += parts[std::uniform_int_distribution<size_t>(0, std::size(parts) - 1)(random)];
    std::string text;
    AppendXmcdField(text, "EXTT98", value);
    const std::vector<std::string> lines = Lines(text);
    for (const std::string& line : lines) {
      ASSERT_LE(text::CodePointCount(line) + 1, 256u) << line;
      ASSERT_EQ(line.find_first_of("\r\t"), std::string::npos);
    }
    ASSERT_EQ(ReadXmcdField(lines, 0, "EXTT98"), ReadBackForm(value)) << "length " << length;
  }
}

TEST(XmcdText, WordsOfResponseLines) {
  struct Case {
    const char* line;
    int n;
    bool toEnd;
    const char* word;
  };
  const Case cases[] = {
      {"rock 370fce16 Artist / Title", 1, false, "rock"},
      {"rock 370fce16 Artist / Title", 2, false, "370fce16"},
      {"rock 370fce16 Artist / Title", 3, true, "Artist / Title"},
      {"  rock   370fce16  ", 2, false, "370fce16"},
      {"one two", 5, false, "two"},
      {"a\tb", 2, false, "b"},
      {"a\tb c", 2, false, "c"},
      {"# Revision: 14", 3, false, "14"},
      {"", 2, false, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(GetWord(c.line, c.n, c.toEnd), c.word) << c.line;
}

TEST(XmcdText, LeadingNumbersAndLines) {
  EXPECT_EQ(LeadingNumber("  42abc"), 42);
  EXPECT_EQ(LeadingNumber("-7"), -7);
  EXPECT_EQ(LeadingNumber("x1"), 0);
  EXPECT_GT(LeadingNumber("99999999999999999999999999"), 0);
  // CR LF and LF end lines; a Latin-1 line is decoded, a UTF-8 line kept.
  EXPECT_EQ(SplitTextLines("a\r\nb\n\xE9t\xE9\nna\xC3\xAFve"),
            (std::vector<std::string>{"a", "b", "\xC3\xA9t\xC3\xA9", "na\xC3\xAFve"}));
}

}  // namespace
}  // namespace sonarium::test
