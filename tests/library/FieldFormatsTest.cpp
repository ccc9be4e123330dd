/*
 * Tests the library's text converters with tables of inputs and expected results, each mismatch
 * reported with the input that caused it. They cover numbers and times read from typed text, and
 * durations and minutes formatted for display. They also cover volume and track index codes
 * parsed, formatted, stepped and measured, year and tolerance ranges, the one-line escaping of
 * notes, and copying text without splitting a UTF-8 character. The round-trip loops run every
 * valid volume code and every track number through format and parse, so a change to one side must
 * keep the other in step.
 */
#include "library/FieldFormats.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace sonarium {
namespace {

// Read like atoi: leading white space is skipped, and one sign is allowed only right before the
// digits, so "- 7" gives 0. Reading stops at the first non-digit, and values past either int32 end
// clamp to it rather than wrap.
TEST(FieldFormats, ParseNumberIsAtoiThatClamps) {
  const std::pair<const char*, int32_t> cases[] = {
      {"", 0},          {"  42x", 42},   {"+7", 7},
      {"-7", -7},       {"- 7", 0},      {"\t\n12", 12},
      {"x1", 0},        {"007", 7},      {"2147483647", INT32_MAX},
      {"2147483648", INT32_MAX},         {"-2147483648", INT32_MIN},
      {"99999999999999999999", INT32_MAX}, {"-99999999999999999999", INT32_MIN},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ParseNumber(text), expected) << text;
}

// Up to three parts split by ':', ';', '.' or ',' are read as hours, minutes and seconds from the
// right, with no limit of 59 on a part: "1:02:03" is 3600 + 120 + 3 = 3723. An empty first or last
// part counts as 0. An empty middle part, a fourth part, spaces, signs or other characters give
// -1, as do texts over 16 characters, checked before a trailing separator gets its 0. The base is
// added to any nonempty result and the sum clamps at INT32_MAX, e.g. "596523:14:08" is 2147483648
// seconds.
TEST(FieldFormats, ParseTime) {
  struct Case {
    const char* text;
    int32_t base;
    int32_t expected;
  };
  const Case cases[] = {
      {"3:25", 0, 205},
      {"1:02:03", 0, 3723},
      {"90", 0, 90},
      {"5:", 0, 300},
      {":30", 0, 30},
      {":", 0, 0},
      {"1:2:", 0, 3720},
      {"1:75", 0, 135},  // parts are not limited to 59
      {"3;25", 0, 205},
      {"3.25", 0, 205},
      {"3,25", 0, 205},
      {"3:25", 10, 215},
      {"", 10, 0},  // the base is not added to an empty text
      {"1::2", 0, -1},
      {"::", 0, -1},
      {"1:2:3:4", 0, -1},
      {"1:2a", 0, -1},
      {" 3:25", 0, -1},
      {"3:25 ", 0, -1},
      {"-5", 0, -1},
      {"\xC3\xA9", 0, -1},
      {"0000000000001:05", 0, 65},    // 16 characters
      {"00000000000001:05", 0, -1},   // 17 characters
      {"000000000000005:", 0, 300},   // 16, and the appended 0 makes 17
      {"9999999999999999", 0, INT32_MAX},
      {"596523:14:08", 0, INT32_MAX},  // 2147483648 seconds
      {"1:00", INT32_MAX, INT32_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseTime(c.text, c.base), c.expected) << c.text;
}

// The duration is end minus start, or 0 when end is 0 or start is later. It prints as h:mm:ss with
// leading zero parts left out, so 5 seconds is ":05", and anything past 9999:59:59 clamps to it;
// 35999999 seconds is exactly that. minWidth pads with zeros on the left up to ten characters at
// most: width 8 gives "00:01:05", width 20 gives "0000:01:05".
TEST(FieldFormats, FormatDurationAndMinutes) {
  struct Case {
    uint32_t end;
    uint32_t start;
    int minWidth;
    const char* expected;
  };
  const Case cases[] = {
      {65, 0, 0, "1:05"},
      {3723, 0, 0, "1:02:03"},
      {5, 0, 0, ":05"},
      {0, 0, 0, ":00"},
      {36000, 0, 0, "10:00:00"},
      {5, 0, 4, "0:05"},
      {600, 0, 0, "10:00"},
      {65, 0, 8, "00:01:05"},
      {65, 0, 20, "0000:01:05"},
      {75, 10, 0, "1:05"},
      {0, 100, 0, ":00"},   // end 0 means not set, whatever the start
      {10, 20, 0, ":00"},   // never negative
      {35999999, 0, 0, "9999:59:59"},
      {36000000, 0, 0, "9999:59:59"},
      {UINT32_MAX, 0, 0, "9999:59:59"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatDuration(c.end, c.start, c.minWidth), c.expected)
        << c.end << " - " << c.start << " width " << c.minWidth;

  // FormatMinutes prints h:mm, or just the minutes under an hour, and 0 gives empty text. The
  // width pads zeros on the left: 5 with width 2 is "05", 75 with width 5 is "01:15". UINT32_MAX
  // clamps to 9999:59.
  struct MinutesCase {
    uint32_t minutes;
    int width;
    const char* expected;
  };
  const MinutesCase minutes[] = {
      {75, 0, "1:15"}, {0, 0, ""},       {5, 0, "5"},     {5, 2, "05"},
      {600, 0, "10:00"}, {75, 5, "01:15"}, {UINT32_MAX, 0, "9999:59"},
  };
  for (const auto& c : minutes)
    EXPECT_EQ(FormatMinutes(c.minutes, c.width), c.expected) << c.minutes << " width " << c.width;
}

// A volume number is coded as ten times its value plus its first decimal digit: "1234.5" is 12345
// and "12" is 120. More than four integer digits give 0 unless they are leading zeros, and further
// decimals and trailing text are dropped. A decimal counts only when the point lies among the
// first five characters, and only 15 characters are read, so "0000000000001.5" gives 10.
TEST(FieldFormats, VolumeIndexParsing) {
  const std::pair<const char*, uint32_t> numbers[] = {
      {"1234.5", 12345}, {"12", 120},       {"0012.3", 123},   {"12345", 0},
      {".5", 5},         {"", 0},           {"99999", 0},      {"9999.9", 99999},
      {"12.", 120},      {"12.x", 120},     {"12.34", 123},    {" 12", 120},
      {"1234.56", 12345},
      {"12345.6", 0},     // the point is not among the first five characters
      {"0000000000001.5", 10},
      {"0000000000000012", 10},  // only the first 15 characters count
      {"-1", 0},         {"abc", 0},        {"99999999999999", 0},
  };
  for (const auto& [text, code] : numbers) EXPECT_EQ(ParseVolumeIndexNumber(text), code) << text;

  // ParseVolumeIndex splits off the leading prefix, counted in characters rather than bytes (the
  // two-character prefix below is five bytes), and reads the rest as above. A rest longer than 20
  // characters gives 0, and text with no number gives code 0 but keeps its prefix.
  struct Full {
    const char* text;
    const char* prefix;
    uint32_t code;
  };
  const Full full[] = {
      {"CD0012.3", "CD", 123},
      {"LP12", "LP", 120},
      {"C", "C", 0},
      {"", "", 0},
      {"\xC3\x84\xE2\x82\xAC" "0012", "\xC3\x84\xE2\x82\xAC", 120},  // prefix of two characters
      {"CD000000000000000000001", "CD", 0},  // at most 20 characters after the prefix
  };
  for (const auto& c : full) {
    EXPECT_EQ(ParseVolumeIndex(c.text), c.code) << c.text;
    EXPECT_EQ(VolumeIndexPrefix(c.text), c.prefix) << c.text;
  }
}

// Formatting is the inverse: four integer digits padded with zeros, and a decimal only when the
// tenths are not 0, so 1 is "0000.1" and 10 is "0001". Codes 0 and above 99999 give empty text.
TEST(FieldFormats, VolumeIndexFormattingRoundTripsEveryCode) {
  const std::pair<uint32_t, const char*> cases[] = {
      {12345, "1234.5"}, {120, "0012"}, {1, "0000.1"}, {10, "0001"},
      {99999, "9999.9"}, {0, ""},       {100000, ""},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(FormatVolumeIndexNumber(code), text) << code;
  for (uint32_t code = 1; code <= 99999; ++code)
    ASSERT_EQ(ParseVolumeIndexNumber(FormatVolumeIndexNumber(code)), code);

  // MeasureVolumeIndex only raises the width it is given. From 0, a code with a tenth digit such
  // as 123 needs 8, and one without, 0 included, needs 6; widths of 7 or 10 stay as they are.
  struct Measure {
    uint32_t code;
    uint32_t width;
    uint32_t expected;
  };
  const Measure measures[] = {{123, 0, 8}, {120, 0, 6}, {120, 7, 7}, {123, 10, 10}, {0, 0, 6}};
  for (const auto& m : measures) {
    uint32_t width = m.width;
    MeasureVolumeIndex(m.code, width);
    EXPECT_EQ(width, m.expected) << m.code << " from " << m.width;
  }
}

// The number is shifted past the two lowest bits, and the prefix and suffix constants are or-ed in
// as they are. Shift binds tighter than or, so Track(kNone, 12, kNone) is 12 << 2 = 48.
uint32_t Track(uint32_t prefix, uint32_t number, uint32_t suffix) {
  return prefix | number << 2 | suffix;
}
constexpr uint32_t kNone = 0;
constexpr uint32_t A = kTrackSuffixA;
constexpr uint32_t B = kTrackSuffixB;
constexpr uint32_t PA = kTrackPrefixA;
constexpr uint32_t PB = kTrackPrefixB;

// Leading white space and control characters are skipped, then an optional A or B prefix in either
// case, spaces, and a number from 1 to 9999. A letter right after the number is a suffix, and the
// last letter of a run counts ("3AB" has suffix B). A letter followed by a digit is no suffix
// ("1A2" has none), and anything later is ignored. A missing or zero number, one above 9999, two
// leading letters or any other first character give 0.
TEST(FieldFormats, TrackIndexParsing) {
  const std::pair<const char*, uint32_t> cases[] = {
      {"12", Track(kNone, 12, kNone)},
      {"A3", Track(PA, 3, kNone)},
      {"a3", Track(PA, 3, kNone)},
      {"12b", Track(kNone, 12, B)},
      {"12A", Track(kNone, 12, A)},
      {"b9999", Track(PB, 9999, kNone)},
      {"  7", Track(kNone, 7, kNone)},
      {"\t\x01 A12", Track(PA, 12, kNone)},  // control characters are skipped too
      {"A 3", Track(PA, 3, kNone)},          // the number is read after the letter
      {"12a-", Track(kNone, 12, A)},
      {"3AB", Track(kNone, 3, B)},
      {"1A2", Track(kNone, 1, kNone)},
      {"B", 0},
      {"10000", 0},
      {"", 0},
      {"0", 0},
      {"x12", 0},
      {"-3", 0},
      {"AB3", 0},
  };
  for (const auto& [text, code] : cases) EXPECT_EQ(ParseTrackIndex(text), code) << text;
}

// hasSuffix starts as the opposite of the expected value, so each case proves that
// FormatTrackIndex writes it; it turns true only when a suffix letter is printed. A prefix prints
// before the number and hides the suffix bits. A number of 0 or above 9999 prints nothing, and
// prefix value 1 prints like no prefix.
TEST(FieldFormats, TrackIndexFormattingRoundTrips) {
  struct Case {
    uint32_t code;
    const char* text;
    bool hasSuffix;
  };
  const Case cases[] = {
      {Track(kNone, 12, kNone), "12", false},
      {Track(kNone, 12, A), "12A", true},
      {Track(PA, 1, kNone), "A1", false},
      {Track(PB, 12, B), "B12", false},  // a prefix hides suffix bits
      {Track(kNone, 0, B), "", false},
      {Track(kNone, 10000, kNone), "", false},
      {Track(0x10000, 12, A), "12A", true},  // prefix value 1 is no letter
  };
  for (const auto& c : cases) {
    bool hasSuffix = !c.hasSuffix;
    EXPECT_EQ(FormatTrackIndex(c.code, &hasSuffix), c.text) << std::hex << c.code;
    EXPECT_EQ(hasSuffix, c.hasSuffix) << std::hex << c.code;
  }
  for (uint32_t number = 1; number <= kTrackIndexMax; ++number)
    for (uint32_t code : {Track(kNone, number, kNone), Track(kNone, number, A),
                          Track(kNone, number, B), Track(PA, number, kNone), Track(PB, number, kNone)})
      ASSERT_EQ(ParseTrackIndex(FormatTrackIndex(code)), code) << FormatTrackIndex(code);
}

// Plain and prefixed codes step the number by one, and prefixed ones drop any suffix bits.
// Suffixed codes step through halves, 12A to 12B to 13A, and back from 12A to 11B. Next stops at
// 9999 (9999B stays), and a code of 0 steps up to 1 but is left alone by Previous.
TEST(FieldFormats, TrackIndexSteps) {
  struct Case {
    uint32_t code;
    uint32_t next;
    uint32_t previous;
  };
  const Case cases[] = {
      {Track(kNone, 12, kNone), Track(kNone, 13, kNone), Track(kNone, 11, kNone)},
      {Track(kNone, 12, A), Track(kNone, 12, B), Track(kNone, 11, B)},
      {Track(kNone, 12, B), Track(kNone, 13, A), Track(kNone, 12, A)},
      {Track(PA, 12, kNone), Track(PA, 13, kNone), Track(PA, 11, kNone)},
      {Track(PB, 12, B), Track(PB, 13, kNone), Track(PB, 11, kNone)},  // suffix bits dropped
      {Track(kNone, 9999, kNone), Track(kNone, 9999, kNone), Track(kNone, 9998, kNone)},
      {Track(kNone, 9999, A), Track(kNone, 9999, B), Track(kNone, 9998, B)},
      {Track(kNone, 9999, B), Track(kNone, 9999, B), Track(kNone, 9999, A)},
      {Track(PA, 9999, kNone), Track(PA, 9999, kNone), Track(PA, 9998, kNone)},
      {Track(kNone, 0, kNone), Track(kNone, 1, kNone), 0},  // no index: Previous leaves it
  };
  for (const auto& c : cases) {
    uint32_t next = c.code;
    NextTrackIndex(next);
    EXPECT_EQ(next, c.next) << FormatTrackIndex(c.code) << " next";
    uint32_t previous = c.code;
    PreviousTrackIndex(previous);
    EXPECT_EQ(previous, c.previous) << FormatTrackIndex(c.code) << " previous";
  }
}

// Two widths are kept. plain is for codes without a suffix, where a prefix letter counts as a
// character (A12 needs 3). suffixed is for the rest and counts the letter (12A needs 3). Each
// width only grows, and a prefixed code with suffix bits counts as plain.
TEST(FieldFormats, MeasureTrackIndexRaisesTheMatchingWidth) {
  struct Case {
    uint32_t code;
    TrackIndexWidths before;
    TrackIndexWidths after;
  };
  const Case cases[] = {
      {Track(kNone, 5, kNone), {0, 0}, {1, 0}},
      {Track(kNone, 123, kNone), {1, 0}, {3, 0}},
      {Track(PA, 12, kNone), {0, 0}, {3, 0}},
      {Track(PB, 1234, kNone), {3, 0}, {5, 0}},
      {Track(kNone, 12, A), {5, 0}, {5, 3}},
      {Track(kNone, 9999, B), {5, 3}, {5, 5}},
      {Track(kNone, 5, kNone), {5, 5}, {5, 5}},  // never lowers
      {Track(PA, 99, B), {0, 0}, {3, 0}},       // a prefix makes it plain
  };
  for (const auto& c : cases) {
    TrackIndexWidths widths = c.before;
    MeasureTrackIndex(c.code, widths);
    EXPECT_EQ(widths.plain, c.after.plain) << FormatTrackIndex(c.code);
    EXPECT_EQ(widths.suffixed, c.after.suffixed) << FormatTrackIndex(c.code);
  }
}

// Both outputs start at 1, so every case shows that they were written. A single year gives equal
// from and to, a missing end means 32767, and an empty text gives the whole 0 to 32767. A shorter
// second number takes the first one's leading digits: "1990-95" ends at 1995 and "1995-7" at 1997.
// Values clamp at 32767, and a reversed range returns false with both values still stored.
TEST(FieldFormats, Ranges) {
  struct Case {
    const char* text;
    bool ok;
    uint16_t from;
    uint16_t to;
  };
  const Case years[] = {
      {"1990", true, 1990, 1990},
      {"1990-", true, 1990, 32767},
      {"1990 - 1995", true, 1990, 1995},
      {"", true, 0, 32767},
      {"1995-1990", false, 1995, 1990},
      {"1990-95", true, 1990, 1995},
      {"1995-7", true, 1995, 1997},
      {"85-90", true, 85, 90},  // no century is added
      {"1990--1995", true, 1990, 1995},
      {"1990x", true, 1990, 1990},
      {"-1995", true, 0, 32767},  // scanning stops at the missing first number
      {"99999", true, 32767, 32767},
      {"70000-80000", true, 32767, 32767},
  };
  for (const auto& c : years) {
    uint16_t from = 1, to = 1;
    EXPECT_EQ(ParseYearRange(c.text, from, to), c.ok) << c.text;
    EXPECT_EQ(from, c.from) << c.text;
    EXPECT_EQ(to, c.to) << c.text;
  }

  // The range is the centre minus and plus the tolerance, clamped to 0..32767: 3 ± 5 gives 0 to 8,
  // and 32767 ± 5 gives 32762 to 32767. An empty centre gives the whole range, an empty tolerance
  // the centre alone, and a centre with no number reads as 0. A negative tolerance returns false
  // and stores the reversed 125 to 115.
  struct Tolerance {
    const char* centre;
    const char* tolerance;
    bool ok;
    uint16_t from;
    uint16_t to;
  };
  const Tolerance tolerances[] = {
      {"120", "5", true, 115, 125},   {"", "5", true, 0, 32767},
      {"3", "5", true, 0, 8},         {"32767", "5", true, 32762, 32767},
      {"120", "", true, 120, 120},    {"120", "-5", false, 125, 115},
      {"abc", "5", true, 0, 5},       {"99999999999", "99999999999", true, 0, 32767},
  };
  for (const auto& c : tolerances) {
    uint16_t from = 1, to = 1;
    EXPECT_EQ(ParseToleranceRange(c.centre, c.tolerance, from, to), c.ok) << c.centre;
    EXPECT_EQ(from, c.from) << c.centre << " ± " << c.tolerance;
    EXPECT_EQ(to, c.to) << c.centre << " ± " << c.tolerance;
  }
}

// Escaping doubles each backslash, writes a tab as \t, and writes every line break, whether CR LF,
// lone LF or lone CR, as \n. Unescaping turns \n into CR LF, so line ends come back in that one
// form. The loose texts show that an unknown escape or a lone final backslash is kept as it is.
TEST(FieldFormats, NotesOneLineForm) {
  struct Case {
    std::string text;     // as typed
    std::string escaped;  // as pooled
    std::string back;     // as unescaped
  };
  const Case cases[] = {
      {"plain", "plain", "plain"},
      {"a\\b", "a\\\\b", "a\\b"},
      {"a\tb", "a\\tb", "a\tb"},
      {"a\r\nb", "a\\nb", "a\r\nb"},
      {"a\nb", "a\\nb", "a\r\nb"},
      {"a\rb", "a\\nb", "a\r\nb"},
      {"\r\r\n\n", "\\n\\n\\n", "\r\n\r\n\r\n"},
      {"C:\\new\\temp", "C:\\\\new\\\\temp", "C:\\new\\temp"},  // a typed backslash-n survives
      {"end\\", "end\\\\", "end\\"},
      {"\\n\r\n", "\\\\n\\n", "\\n\r\n"},
      {"\x01 marker", "\x01 marker", "\x01 marker"},  // no byte is taken as a placeholder
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscapeNotes(c.text), c.escaped) << c.text;
    EXPECT_EQ(UnescapeNotes(c.escaped), c.back) << c.escaped;
  }
  // Texts that never came from EscapeNotes.
  const std::pair<const char*, const char*> loose[] = {
      {"\\x", "\\x"}, {"\\", "\\"}, {"\\\\\\n", "\\\r\n"}, {"a\\tb\\\\t", "a\tb\\t"}};
  for (const auto& [text, back] : loose) EXPECT_EQ(UnescapeNotes(text), back) << text;
}

// At most size − 1 whole UTF-8 characters are copied, counted as characters and not bytes: "abc"
// with 3 gives "ab", and the second multibyte case with 3 gives two characters in three bytes.
TEST(FieldFormats, CopyTextKeepsWholeCharacters) {
  struct Case {
    const char* source;
    size_t size;
    const char* expected;
  };
  const Case cases[] = {
      {"abc", 0, ""},  {"abc", 1, ""},   {"abc", 3, "ab"},
      {"abc", 10, "abc"}, {"a\xC3\xA9\xE2\x82\xAC", 3, "a\xC3\xA9"},
      {"\xC3\xA9", 2, "\xC3\xA9"},
  };
  for (const auto& c : cases) EXPECT_EQ(CopyText(c.source, c.size), c.expected) << c.source << " " << c.size;
}

}  // namespace
}  // namespace sonarium
