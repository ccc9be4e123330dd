/*
 * Checks YearKeys and the free number-box helpers against fixed values, with this year set to 2024
 * so that no result depends on the clock. Apply turns a box's text and a typed key into the text
 * to show, or into nullopt for a key it leaves alone. Step moves a year around a loop that
 * includes 0. NumberBoxKey steps other number boxes the same way, and YearOfText reads text as a
 * year held within 0..9999.
 */
#include "dialogs/YearKeys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace sonarium {
namespace {

TEST(YearKeysTest, KeysStepOrSetTheYearAndAreNeverInserted) {
  const YearKeys keys(2024);
  struct Case {
    const char* box;
    char32_t key;
    std::optional<std::string> shown;
  };
  const Case cases[] = {
      {"", U'+', "1"},
      {"1", U'-', ""},  // below 1 empties the box
      {"", U'-', ""},
      {"1999", U'+', "2000"},
      {"1999", U'-', "1998"},
      {"1999", U'T', "2024"},
      {"", U't', "2024"},
      {"1999", U' ', "2024"},
      {"9999", U'+', "9999"},  // four digits at most
      {"abc", U'+', "1"},      // no number reads as 0
      {"1999", U'7', std::nullopt},
      {"1999", U'x', std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(keys.Apply(c.box, c.key), c.shown) << c.box << " key " << static_cast<int>(c.key);
}

TEST(YearKeysTest, ArrowsWrapBetweenNoYearAndThisYear) {
  const YearKeys keys(2024);
  EXPECT_EQ(keys.Step(1999, 1), 2000);
  EXPECT_EQ(keys.Step(1999, -1), 1998);
  // The loop runs 0, 1, ..., 2024 and back to 0: stepping up from the top gives no year, and
  // stepping down from no year gives the top.
  EXPECT_EQ(keys.Step(2024, 1), 0);
  EXPECT_EQ(keys.Step(0, -1), 2024);
  EXPECT_EQ(keys.Step(0, 1), 1);
  // A year typed beyond this year starts from the top.
  EXPECT_EQ(keys.Step(2050, 1), 0);
  EXPECT_EQ(keys.Step(2050, -1), 2023);
}

TEST(YearKeysTest, NumberBoxesStepButKeepTheirValueForTheTodayKeys) {
  EXPECT_EQ(NumberBoxKey("120", U'+', 999), "121");
  EXPECT_EQ(NumberBoxKey("1", U'-', 999), "");
  EXPECT_EQ(NumberBoxKey("120", U'T', 999), "120");
  EXPECT_EQ(NumberBoxKey("", U' ', 999), "");
  EXPECT_EQ(NumberBoxKey("999", U'+', 999), "999");
  EXPECT_EQ(NumberBoxKey("120", U'5', 999), std::nullopt);
}

TEST(YearKeysTest, YearOfTextStaysWithinFourDigits) {
  EXPECT_EQ(YearOfText(""), 0u);
  EXPECT_EQ(YearOfText("1987"), 1987u);
  EXPECT_EQ(YearOfText("-5"), 0u);
  EXPECT_EQ(YearOfText("123456"), 9999u);
}

TEST(YearKeysTest, ThisYearIsPlausible) {
  EXPECT_GE(YearKeys::ThisYear(), 2024);
  EXPECT_LT(YearKeys::ThisYear(), 2200);
}

}  // namespace
}  // namespace sonarium
