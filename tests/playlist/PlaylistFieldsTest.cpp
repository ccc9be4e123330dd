/*
 * Checks how the gap-time and nominal-duration edit fields read typed text: each case gives the
 * typed text, the value read and the text the field keeps, and DurationFieldOnLeave gives the text
 * written back when the field is left.
 */
#include "playlist/PlaylistFields.h"

#include <gtest/gtest.h>

#include <string>

namespace sonarium {
namespace {

// Gap times stay within -99..99, so "150" reads as 99 and asks for a rewrite; a lone "-" or an
// empty field is kept as typed and reads as 0.
TEST(PlaylistFieldsTest, GapTimeField) {
  const struct {
    const char* typed;
    int32_t seconds;
    bool rewrite;
    const char* shown;
  } cases[] = {
      {"150", 99, true, "99"},   {"-", 0, false, "-"},      {"00", 0, false, "00"}, {"", 0, false, ""},
      {"-5", -5, false, "-5"},   {"-150", -99, true, "-99"}, {"abc", 0, true, "0"},  {"7x", 7, true, "7"},
      {"1-", 1, true, "1"},      {"0-", 0, true, "0"},
  };
  for (const auto& c : cases) {
    const GapFieldValue v = ReadGapField(c.typed);
    EXPECT_EQ(v.seconds, c.seconds) << c.typed;
    EXPECT_EQ(v.rewrite, c.rewrite) << c.typed;
    EXPECT_EQ(v.text, c.shown) << c.typed;
  }
}

// "1:30" and "90" both read as 90 minutes; reading stops at the first unreadable character, so
// "1:3x" keeps "1:3" and reads as 63.
TEST(PlaylistFieldsTest, NominalDurationField) {
  const struct {
    const char* typed;
    uint32_t minutes;
    const char* kept;
  } cases[] = {
      {"1:30", 90, "1:30"},   {"0000:00", 0, "0000:00"}, {"90", 90, "90"},      {"", 0, ""},
      {"1:3x", 63, "1:3"},    {"abc", 0, ""},            {"9999:59", 599999, "9999:59"},
      {"10000:00", 10000, "10000"},  // 600000 minutes or more cannot be held
  };
  for (const auto& c : cases) {
    const DurationFieldValue v = ReadDurationField(c.typed);
    EXPECT_EQ(v.minutes, c.minutes) << c.typed;
    EXPECT_EQ(v.text, c.kept) << c.typed;
    // A field counts as shortened exactly when the kept text differs from what was typed.
    EXPECT_EQ(v.shortened, std::string(c.kept) != c.typed) << c.typed;
  }
  EXPECT_EQ(DurationFieldOnLeave("90", 90), "1:30");
  EXPECT_EQ(DurationFieldOnLeave("", 0), "");
}

}  // namespace
}  // namespace sonarium
