#include "platform/ui/QtText.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace sonarium {
namespace {

TEST(QtTextTest, TextSurvivesTheTripThroughQStringWhole) {
  using namespace std::string_literals;
  const struct {
    std::string utf8;
    qsizetype utf16Units;
  } cases[] = {
      {"", 0},
      {"ABBA", 4},
      {"Bj\xC3\xB6rk", 5},              // two bytes, one unit
      {"\xE6\x97\xA5\xE6\x9C\xAC", 2},  // three bytes, one unit each
      {"\xF0\x9F\x8E\xB5 Song", 7},     // four bytes, a surrogate pair
      {"a\0b"s, 3},                     // a NUL inside counts as text
  };
  for (const auto& c : cases) {
    const QString text = ToQString(c.utf8);
    EXPECT_EQ(text.size(), c.utf16Units) << c.utf8;
    EXPECT_EQ(ToUtf8(text), c.utf8);
  }
}

TEST(QtTextTest, AViewIsReadToItsEndAndNoFurther) {
  constexpr std::string_view kTitle = "Waterloo Sunset";
  EXPECT_EQ(ToQString(kTitle.substr(0, 8)), QStringLiteral("Waterloo"));
  EXPECT_EQ(ToQString(kTitle.substr(9)), QStringLiteral("Sunset"));
}

}  // namespace
}  // namespace sonarium
