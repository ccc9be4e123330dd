#include "platform/AsciiText.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>

namespace sonarium::ascii {
namespace {

// Every byte against the C library in the "C" locale (which the tests run in): the classes and
// the letter case agree with it, and bytes of 0x80 and above are never touched.
TEST(AsciiText, CharacterRulesAgreeWithTheCLocaleForEveryByte) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const char c = static_cast<char>(b);
    EXPECT_EQ(IsBlank(c), b <= 0x20);
    EXPECT_EQ(IsWhiteSpace(c), std::isspace(b) != 0);
    EXPECT_EQ(IsSpaceOrTab(c), b == ' ' || b == '\t');
    EXPECT_EQ(IsDigit(c), std::isdigit(b) != 0);
    EXPECT_EQ(IsLetter(c), std::isalpha(b) != 0);
    EXPECT_EQ(HexDigitValue(c) >= 0, std::isxdigit(b) != 0);
    EXPECT_EQ(static_cast<unsigned char>(ToUpper(c)), std::toupper(b));
    EXPECT_EQ(static_cast<unsigned char>(ToLower(c)), std::tolower(b));
  }
  EXPECT_EQ(HexDigitValue('0'), 0);
  EXPECT_EQ(HexDigitValue('9'), 9);
  EXPECT_EQ(HexDigitValue('a'), 10);
  EXPECT_EQ(HexDigitValue('F'), 15);
}

TEST(AsciiText, ComparesIgnoringAsciiCaseOnly) {
  struct Case {
    std::string_view a, b;
    bool equal;
  };
  const Case cases[] = {
      {"", "", true},
      {".txt", ".TXT", true},
      {"Year", "yEAR", true},
      {"abc", "abd", false},
      {"abc", "ab", false},
      // '@' and '`' sit beside the letters; only 'a'..'z' pair with 'A'..'Z'.
      {"@[", "`{", false},
      // UTF-8 letters keep their case: "é" and "É" differ.
      {"caf\xC3\xA9", "CAF\xC3\x89", false},
      {"caf\xC3\xA9", "CAF\xC3\xA9", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + std::string(c.b));
    EXPECT_EQ(EqualsNoCase(c.a, c.b), c.equal);
    EXPECT_EQ(EqualsNoCase(c.b, c.a), c.equal);
  }
  EXPECT_TRUE(StartsWithNoCase("proxy-authorization: x", "Proxy-Authorization: "));
  EXPECT_FALSE(StartsWithNoCase("Proxy", "Proxy-Authorization: "));
  EXPECT_TRUE(EndsWithNoCase("music.rlf", ".RLF"));
  EXPECT_FALSE(EndsWithNoCase("music.rlfx", ".RLF"));
  EXPECT_FALSE(EndsWithNoCase("LF", ".RLF"));
  EXPECT_EQ(ToUpper("Abba \xC3\xA9t\xC3\xA9 1974"), "ABBA \xC3\xA9T\xC3\xA9 1974");
  EXPECT_EQ(ToLower("HTTP/1.1 \xC3\x89"), "http/1.1 \xC3\x89");
}

TEST(AsciiText, TrimsBlanksOrSpacesAndTabs) {
  // Blanks are the space and every control byte; a no-break space (C2 A0) is text.
  const std::string_view text = "\t\r\n \001Abba \xC2\xA0 x\x1F \r\n";
  EXPECT_EQ(Trim(text), "Abba \xC2\xA0 x");
  EXPECT_EQ(TrimLeft(text), "Abba \xC2\xA0 x\x1F \r\n");
  EXPECT_EQ(TrimRight(text), "\t\r\n \001Abba \xC2\xA0 x");
  EXPECT_EQ(Trim(" \t\r\n"), "");
  EXPECT_EQ(Trim(""), "");
  // The result views the text it was cut from.
  EXPECT_EQ(Trim(text).data(), text.data() + 5);

  EXPECT_EQ(TrimSpacesAndTabs(" \t a b \t "), "a b");
  EXPECT_EQ(TrimSpacesAndTabs("\r a \n"), "\r a \n");
  EXPECT_EQ(TrimSpacesAndTabs(" \t"), "");

  EXPECT_TRUE(IsAllBlank(""));
  EXPECT_FALSE(IsAllBlank(" \t\x7F"));  // DEL is no blank
  EXPECT_TRUE(IsAllBlank(" \t\r\n"));
  EXPECT_FALSE(IsAllBlank("  .  "));
}

TEST(AsciiText, ClampsIntegersIntoTheTargetType) {
  EXPECT_EQ(ClampTo<uint16_t>(uint32_t{65535}), 65535);
  EXPECT_EQ(ClampTo<uint16_t>(uint32_t{65536}), 65535);
  EXPECT_EQ(ClampTo<uint16_t>(uint32_t{0xFFFFFFFF}), 65535);
  EXPECT_EQ(ClampTo<uint16_t>(int64_t{-1}), 0);
  EXPECT_EQ(ClampTo<int32_t>(int64_t{INT32_MAX} + 1), INT32_MAX);
  EXPECT_EQ(ClampTo<int32_t>(int64_t{INT32_MIN} - 1), INT32_MIN);
  EXPECT_EQ(ClampTo<int32_t>(int64_t{-42}), -42);
  // Signed and unsigned mixed: a huge unsigned value is not read as negative.
  EXPECT_EQ(ClampTo<int32_t>(uint64_t{0xFFFFFFFFFFFFFFFF}), INT32_MAX);
  EXPECT_EQ(ClampTo<uint32_t>(int32_t{-5}), 0u);
  EXPECT_EQ(ClampTo<uint32_t>(int32_t{7}), 7u);
  EXPECT_EQ(ClampTo<int32_t>(uint32_t{5}), 5);
}

}  // namespace
}  // namespace sonarium::ascii
