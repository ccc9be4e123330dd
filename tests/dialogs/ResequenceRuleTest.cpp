/*
 * Checks ResequenceRule, which filters what is typed into the start-index box and decides which
 * texts count as a start index within its bounds. The default bounds are 1 to 9999, and a rule can
 * be built with other bounds, which its prompt and initial text follow.
 */
#include "dialogs/ResequenceRule.h"

#include <gtest/gtest.h>

#include <string>

namespace sonarium {
namespace {

TEST(ResequenceRuleTest, BoxKeepsTheDigitsBeforeTheFirstOtherCharacter) {
  const ResequenceRule rule;
  const struct {
    const char* typed;
    size_t caret;
    const char* kept;
    size_t keptCaret;
  } cases[] = {
      {"12x", 3, "12", 2},
      {"1x2", 2, "1", 1},
      {"x12", 1, "", 0},
      {"1", 1, "1", 1},
      {"12", 0, "12", 0},     // a caret within the digits stays where it was
      {"1é2", 2, "1", 1},
      {" 12", 1, "", 0},      // no blanks in front either
      {"", 0, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Only the leading run of digits is kept, and a caret past it is pulled back to its end. For
    // example, "1x2" with the caret at 2 becomes "1" with the caret at 1.
    EXPECT_EQ(rule.Edited(c.typed, c.caret), (BoxText{c.kept, c.keptCaret}));
  }
}

TEST(ResequenceRuleTest, AcceptsExactlyTheMinimumToTheMaximum) {
  const ResequenceRule rule;
  EXPECT_EQ(rule.Prompt(), "Enter a new start index between 1 and 9999:");
  EXPECT_EQ(rule.InitialText(), "1");
  for (const char* text : {"1", "0001", "12", "9999"}) EXPECT_TRUE(rule.Accepts(text)) << text;
  // Leading zeros are fine while the value is in range. Empty text, zero and values above the
  // maximum are rejected, including one too long for 32 bits.
  for (const char* text : {"", "0", "0000", "10000", "99999999999"})
    EXPECT_FALSE(rule.Accepts(text)) << text;
  EXPECT_EQ(ResequenceRule::Value("0012"), 12u);

  // The constructor takes the minimum and maximum; the prompt names both, and the initial text is
  // the minimum.
  const ResequenceRule narrow(5, 20);
  EXPECT_EQ(narrow.Prompt(), "Enter a new start index between 5 and 20:");
  EXPECT_EQ(narrow.InitialText(), "5");
  EXPECT_FALSE(narrow.Accepts("4"));
  EXPECT_TRUE(narrow.Accepts("20"));
  EXPECT_FALSE(narrow.Accepts("21"));
}

}  // namespace
}  // namespace sonarium
