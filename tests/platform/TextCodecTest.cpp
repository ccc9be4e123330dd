/*
 * Checks the text layer against fixed byte cases and against ICU: strict UTF-8 validation,
 * Windows-1252 decoding of every byte, encoding into legacy code pages with '?' for what does not
 * fit, code page lookup by name, whole-line decoding, code-point counting and truncation, and
 * locale-aware upper-casing. Hex turns byte strings into readable hex so a failure shows the exact
 * bytes, and IcuDecode converts through ICU as a second, independent decoder. The upper-casing
 * cases set the locale on Collation before each call, since UpperLocale reads it from there.
 */
#include "platform/TextCodec.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <string>
#include <vector>

#include "platform/Collation.h"

namespace sonarium::text {
namespace {

// Writes each byte as two uppercase hex digits and a space, so "AB" becomes "41 42 "; the buffer
// holds those three characters plus the terminator that snprintf adds.
std::string Hex(std::string_view bytes) {
  std::string out;
  char buffer[4];
  for (unsigned char c : bytes) {
    std::snprintf(buffer, sizeof buffer, "%02X ", c);
    out += buffer;
  }
  return out;
}

TEST(TextCodec, ValidatesUtf8Strictly) {
  struct Case {
    const char* what;
    std::string bytes;
    bool valid;
  };
  // The valid rows sit at the edges of each sequence length and around the surrogate range, and
  // the invalid rows just past them, so an off-by-one in any range check flips a row.
  const Case cases[] = {
      {"empty", "", true},
      {"ASCII", "Abba 1974", true},
      {"two bytes", "caf\xC3\xA9", true},
      {"three bytes", "\xE2\x82\xAC", true},
      {"four bytes", "\xF0\x9D\x84\x9E", true},
      {"last before surrogates", "\xED\x9F\xBF", true},
      {"first after surrogates", "\xEE\x80\x80", true},
      {"highest code point", "\xF4\x8F\xBF\xBF", true},
      {"overlong two bytes C0", "\xC0\xAF", false},
      {"overlong two bytes C1", "\xC1\xBF", false},
      {"overlong three bytes", "\xE0\x80\xAF", false},
      {"overlong three bytes below U+0800", "\xE0\x9F\xBF", false},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", false},
      {"high surrogate", "\xED\xA0\x80", false},
      {"low surrogate", "\xED\xBF\xBF", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"lead F5", "\xF5\x80\x80\x80", false},
      {"byte FF", "a\xFF", false},
      {"lone continuation", "\x80", false},
      {"cut at the end", "ab\xE2\x82", false},
      {"cut by ASCII", "\xC3" "A", false},
      {"Windows-1252 text", "caf\xE9", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.what;
}

// ICU's own Windows-1252 converter is the independent reference for the hand-written table.
std::string IcuDecode(const char* page, std::string_view bytes) {
  // The status from ucnv_open flows into the later ICU calls, each of which does nothing when it
  // already holds an error, so the single check at the end covers all three steps.
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(page, &status);
  // Room for two UTF-16 units per input byte plus a terminator; ucnv_toUChars returns the number
  // of units it wrote.
  std::u16string utf16(bytes.size() * 2 + 2, u'\0');
  const int32_t length = ucnv_toUChars(converter, utf16.data(), static_cast<int32_t>(utf16.size()),
                                       bytes.data(), static_cast<int32_t>(bytes.size()), &status);
  ucnv_close(converter);
  // A UTF-16 unit takes at most three UTF-8 bytes, and a surrogate pair takes four bytes for two
  // units, so length * 3 plus the terminator is enough.
  std::string utf8(static_cast<size_t>(length) * 3 + 1, '\0');
  int32_t utf8Length = 0;
  u_strToUTF8(utf8.data(), static_cast<int32_t>(utf8.size()), &utf8Length, utf16.data(), length,
              &status);
  EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  // Trims the buffer to the byte count u_strToUTF8 reported.
  utf8.resize(static_cast<size_t>(utf8Length));
  return utf8;
}

// Byte 0 is left out; each other byte is decoded alone, compared with ICU's result, checked to be
// valid UTF-8, and encoded back, which must report success and give exactly the starting byte.
TEST(TextCodec, Windows1252EveryByteDecodesAsWindowsAndRoundTrips) {
  for (int b = 1; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string decoded = DecodeLegacy(byte);
    EXPECT_EQ(decoded, IcuDecode("windows-1252", byte)) << "byte " << Hex(byte);
    EXPECT_TRUE(IsValidUtf8(decoded)) << "byte " << Hex(byte);
    std::string encoded;
    EXPECT_TRUE(EncodeLegacy(decoded, encoded)) << "byte " << Hex(byte);
    EXPECT_EQ(encoded, byte) << "byte " << Hex(byte);
  }
}

TEST(TextCodec, Windows1252HighControlsAndHoles) {
  struct Case {
    unsigned char byte;
    const char* utf8;
  };
  const Case cases[] = {
      {0x80, "\xE2\x82\xAC"},  // euro sign
      {0x85, "\xE2\x80\xA6"},  // ellipsis
      {0x8A, "\xC5\xA0"},      // S caron
      {0x92, "\xE2\x80\x99"},  // right single quote
      {0x96, "\xE2\x80\x93"},  // en dash
      {0x99, "\xE2\x84\xA2"},  // trade mark
      {0x9F, "\xC5\xB8"},      // Y diaeresis
      // The five holes keep their values as C1 controls.
      {0x81, "\xC2\x81"},
      {0x8D, "\xC2\x8D"},
      {0x8F, "\xC2\x8F"},
      {0x90, "\xC2\x90"},
      {0x9D, "\xC2\x9D"},
      {0xA0, "\xC2\xA0"},
      {0xE9, "\xC3\xA9"},
      {0xFF, "\xC3\xBF"},
  };
  for (const auto& c : cases) {
    const std::string byte(1, static_cast<char>(c.byte));
    EXPECT_EQ(DecodeLegacy(byte), c.utf8) << Hex(byte);
    // The "cp1252" page name must decode exactly like the default page.
    EXPECT_EQ(DecodeLegacy(byte, CodePage{"cp1252"}), c.utf8) << "alias, " << Hex(byte);
  }
}

// EncodeLegacy returns whether every character fit, writing one '?' for each character the page
// lacks and for each byte that is not valid UTF-8; FitsLegacy must give the same answer. An
// unknown or empty page name behaves as Windows-1252.
TEST(TextCodec, EncodingMarksWhatDoesNotFit) {
  struct Case {
    const char* what;
    CodePage page;
    std::string utf8;
    std::string bytes;
    bool fits;
  };
  const Case cases[] = {
      {"ASCII", {}, "Abba", "Abba", true},
      {"accents and euro", {}, "Caf\xC3\xA9 \xE2\x82\xAC" "5", "Caf\xE9 \x80" "5", true},
      {"Greek omega", {}, "x\xCE\xA9y", "x?y", false},
      {"four-byte character", {}, "\xF0\x9D\x84\x9E", "?", false},
      {"bytes that are not UTF-8", {}, "a\xFF\xC3", "a??", false},
      {"unknown page acts as Windows-1252", {"no-such-page"}, "\xC3\xA9\xCE\xA9", "\xE9?", false},
      {"empty name acts as Windows-1252", {""}, "\xE2\x82\xAC", "\x80", true},
      {"DOS Latin", {"ibm-850"}, "\xC3\xA9\xE2\x82\xAC", "\x82?", false},
      {"Cyrillic", {"windows-1251"}, "\xD0\x9F\xD1\x80\xD0\xB8", "\xCF\xF0\xE8", true},
      {"not UTF-8 through ICU", {"windows-1251"}, "a\xFF", "a?", false},
  };
  for (const auto& c : cases) {
    // Starting from "stale" shows that the result replaces the output string rather than being
    // appended to it.
    std::string out = "stale";
    EXPECT_EQ(EncodeLegacy(c.utf8, out, c.page), c.fits) << c.what;
    EXPECT_EQ(Hex(out), Hex(c.bytes)) << c.what;
    EXPECT_EQ(FitsLegacy(c.utf8, c.page), c.fits) << c.what;
  }
}

// Pages other than Windows-1252 decode through ICU; a byte the page leaves undefined becomes
// U+FFFD, the three bytes EF BF BD, while its neighbours decode normally.
TEST(TextCodec, DecodesOtherCodePagesThroughIcu) {
  struct Case {
    const char* page;
    std::string bytes;
    std::string utf8;
  };
  const Case cases[] = {
      {"ibm-850", "\x82t\x82", "\xC3\xA9t\xC3\xA9"},
      {"windows-1251", "\xCF\xF0\xE8", "\xD0\x9F\xD1\x80\xD0\xB8"},
      {"windows-1255", "a\xFF" "b", "a\xEF\xBF\xBD" "b"},  // 0xFF is undefined there
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeLegacy(c.bytes, CodePage{c.page}), c.utf8) << c.page;
}

TEST(TextCodec, FindsOnlyEightBitCodePagesByName) {
  // The returned page keeps the name as the caller spelt it, so "cp1252" comes back as "cp1252".
  for (const char* known : {"windows-1251", "ibm-850", "ISO-8859-15", "cp1252"}) {
    const std::optional<CodePage> page = FindCodePage(known);
    ASSERT_TRUE(page.has_value()) << known;
    EXPECT_EQ(page->name, known);
  }
  for (const char* refused : {"", "no-such-page", "Shift_JIS", "UTF-8", "UTF-16LE"})
    EXPECT_FALSE(FindCodePage(refused).has_value()) << refused;
}

TEST(TextCodec, DecodeLineKeepsUtf8AndDecodesTheRest) {
  // Valid UTF-8 comes back unchanged; anything else is decoded with the given page, or
  // Windows-1252 when none is given.
  EXPECT_EQ(DecodeLine("Caf\xC3\xA9"), "Caf\xC3\xA9");
  EXPECT_EQ(DecodeLine("Caf\xE9"), "Caf\xC3\xA9");
  // One stray byte makes the whole line legacy text, as a line is never mixed.
  EXPECT_EQ(DecodeLine("\xC3\xA9\xE9"), "\xC3\x83\xC2\xA9\xC3\xA9");
  EXPECT_EQ(DecodeLine("\xCF\xF0\xE8", CodePage{"windows-1251"}), "\xD0\x9F\xD1\x80\xD0\xB8");
}

// Builds text from pieces of 1, 2, 3 and 4 bytes plus a stray byte, each one code point.
// TruncateCodePoints keeps the first n pieces, and TruncateBytes keeps the longest run of whole
// pieces within n bytes: for n = 4 it keeps 1 + 2 = 3 bytes, since adding the three-byte piece
// would reach 6.
TEST(TextCodec, CountsAndTruncatesWithoutCuttingSequences) {
  // One character of each length, and a stray byte that counts as one.
  const std::vector<std::string> pieces = {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9D\x84\x9E",
                                           "\xFF", "z"};
  std::string text;
  for (const auto& p : pieces) text += p;
  EXPECT_EQ(CodePointCount(text), pieces.size());

  // Runs one past the count so that asking for more than there is must return the whole text.
  for (size_t n = 0; n <= pieces.size() + 1; ++n) {
    std::string expected;
    for (size_t i = 0; i < n && i < pieces.size(); ++i) expected += pieces[i];
    EXPECT_EQ(TruncateCodePoints(text, n), expected) << n << " code points";
  }
  for (size_t n = 0; n <= text.size() + 1; ++n) {
    std::string expected;
    for (const auto& p : pieces) {
      // Stops at the first piece that would cross the byte limit, which is the cut a truncation
      // that keeps sequences whole must make.
      if (expected.size() + p.size() > n) break;
      expected += p;
    }
    EXPECT_EQ(TruncateBytes(text, n), expected) << n << " bytes";
  }
}

// UpperLocale takes its locale from Collation, so the same ASCII word upper-cases differently
// under tr_TR than under en_US; full case mapping lets one character become two, and a byte that
// is not UTF-8 passes through.
TEST(TextCodec, UpperCasesInTheCollationLocale) {
  struct Case {
    const char* locale;
    std::string text;
    std::string upper;
  };
  const Case cases[] = {
      {"", "abba 1974", "ABBA 1974"},
      {"", "caf\xC3\xA9", "CAF\xC3\x89"},
      {"", "stra\xC3\x9F" "e", "STRASSE"},                 // full case mapping
      {"en_US", "istanbul", "ISTANBUL"},
      {"tr_TR", "istanbul", "\xC4\xB0STANBUL"},           // dotted capital I, even for ASCII
      {"tr", "\xC4\xB1i", "I\xC4\xB0"},                   // dotless i and i
      {"", "\xC3\xA9\xFF" "a", "\xC3\x89\xFF" "A"},       // a stray byte is kept
      {"", "\xF0\x90\x90\xA8", "\xF0\x90\x90\x80"},       // Deseret, outside the BMP
  };
  for (const auto& c : cases) {
    CollationScope scope;
    Collation::SetLocale(c.locale);
    EXPECT_EQ(Hex(UpperLocale(c.text)), Hex(c.upper)) << c.locale << " " << c.text;
  }
}

}  // namespace
}  // namespace sonarium::text
