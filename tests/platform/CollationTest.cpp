#include "platform/Collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace sonarium {
namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

struct CompareCase {
  const char* locale;
  CollationMode mode;
  const char* a;
  const char* b;
  int expected;
};

TEST(Collation, ComparesByModeAndLocale) {
  const CompareCase cases[] = {
      // Case never matters; accents do.
      {"", CollationMode::Multinational, "abba", "ABBA", 0},
      {"en_US", CollationMode::Multinational, "Abba", "aBBA", 0},
      {"", CollationMode::Multinational, "cafe", "café", -1},
      {"", CollationMode::Multinational, "CAFÉ", "café", 0},
      // Locale order: accented letters sort with their base letter, not after 'z'.
      {"en_US", CollationMode::Multinational, "éclair", "zebra", -1},
      {"de_DE", CollationMode::Multinational, "Äpfel", "Birnen", -1},
      {"sv_SE", CollationMode::Multinational, "Äpple", "Zebra", 1},
      // The underscore: the locale decides under Multinational; bytes decide under Ascii.
      {"", CollationMode::Ascii, "_x", "Zed", 1},
      {"", CollationMode::Ascii, "abba", "ABBA", 0},
      {"", CollationMode::Ascii, "é", "É", Sign(int(0xA9) - int(0x89))},
      {"", CollationMode::Ascii, "ab", "abc", -1},
  };
  for (const auto& c : cases) {
    CollationScope scope;
    Collation::SetLocale(c.locale);
    Collation::SetMode(c.mode);
    EXPECT_EQ(Sign(Collation::Compare(c.a, c.b)), c.expected)
        << c.locale << " " << c.a << " vs " << c.b;
    EXPECT_EQ(Sign(Collation::Compare(c.b, c.a)), -c.expected) << c.a << " vs " << c.b;
  }
}

TEST(Collation, FoldedFormsDecideEquality) {
  CollationScope scope;
  Collation::SetLocale("");
  Collation::SetMode(CollationMode::Multinational);
  std::string a, b;
  Collation::Fold("STRASSE", a);
  Collation::Fold("Straße", b);
  EXPECT_NE(a, b);  // different spellings stay distinct entries
  EXPECT_NE(Collation::Compare("STRASSE", "Straße"), 0);
  Collation::Fold("ÉTÉ", a);
  Collation::Fold("été", b);
  EXPECT_EQ(a, b);
}

TEST(Collation, FoldChangesOnlyLetterCase) {
  CollationScope scope;
  std::string ascii;
  for (int c = 1; c < 0x80; ++c) ascii.push_back(static_cast<char>(c));
  // Every ASCII byte at every alignment, alone and between other characters.
  for (const std::string& text : {ascii, "é" + ascii, ascii + "Ü" + ascii.substr(7)}) {
    std::string lower, upper;
    for (unsigned char c : text) {
      lower.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
      upper.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c));
    }
    std::string folded;
    Collation::SetMode(CollationMode::Multinational);
    Collation::Fold(text, folded);
    // é stays, Ü folds to ü (two bytes each in UTF-8)
    std::string expected = lower;
    if (auto at = expected.find("\xC3\x9C"); at != std::string::npos) expected.replace(at, 2, "ü");
    EXPECT_EQ(folded, expected);
    Collation::SetMode(CollationMode::Ascii);
    Collation::Fold(text, folded);
    EXPECT_EQ(folded, upper);
  }
}

TEST(Collation, SortKeysOrderAsCompareDoes) {
  CollationScope scope;
  const std::vector<std::string> words = {"zebra", "Éclair", "eclair", "ECLAIR2", "a b", "ab",
                                          "Ab",    "ß",      "ss",     "Zoë",     "",    "ÿ",
                                          "1984",  "_x",     "Zed",    "ça",      "ca"};
  for (const char* locale : {"", "en_US", "de_DE", "fr_FR"}) {
    for (CollationMode mode : {CollationMode::Multinational, CollationMode::Ascii}) {
      Collation::SetLocale(locale);
      Collation::SetMode(mode);
      for (const auto& x : words) {
        for (const auto& y : words) {
          std::string fx, fy, kx, ky;
          Collation::Fold(x, fx);
          Collation::Fold(y, fy);
          Collation::SortKey(fx, kx);
          Collation::SortKey(fy, ky);
          EXPECT_EQ(Sign(kx.compare(ky)), Sign(Collation::CompareFolded(fx, fy)))
              << locale << " " << x << " vs " << y;
          // Equal exactly when the folded forms are identical.
          EXPECT_EQ(Collation::CompareFolded(fx, fy) == 0, fx == fy) << x << " vs " << y;
        }
      }
    }
  }
}

TEST(Collation, PosixEnvironmentUsesRootCollation) {
  // Under LANG=C ICU's default is en_US_POSIX, where case is a primary difference; the switch
  // must not inherit that.
  const std::string locale = Collation::Locale();
  EXPECT_EQ(locale.find("POSIX"), std::string::npos);
}

}  // namespace
}  // namespace sonarium
