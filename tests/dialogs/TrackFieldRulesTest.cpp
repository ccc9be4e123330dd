/*
 * Checks the free functions behind the track boxes. They cut typed text to a time, format it on
 * leaving and store it in seconds; keep only digits, with the caret kept among them; and cut, step
 * and read a track index.
 */
#include "dialogs/TrackFieldRules.h"

#include <gtest/gtest.h>

#include <string>

namespace sonarium {
namespace {

// Worked values: "3:2" shows as "3:02" and stores 3*60+2 = 182. An intro stores one more than its
// seconds, so ":00" stores 1 while empty stores 0. Typing 99999 is capped at 65535 seconds, which
// is 18:12:15.
TEST(TrackFieldRulesTest, TimeBoxesKeepWhatReadsAsATimeAndShowItInTheUsualForm) {
  const struct {
    const char* typed;
    int32_t base;
    const char* kept;      // while typing
    const char* left;      // after leaving the box
    uint32_t stored;
  } cases[] = {
      {"3:2x", kPlayingTimeBase, "3:2", "3:02", 182},
      {"0", kPlayingTimeBase, "0", "", 0},
      {"", kPlayingTimeBase, "", "", 0},
      {"1::2", kPlayingTimeBase, "1:", "1:00", 60},
      {"1:02:03", kPlayingTimeBase, "1:02:03", "1:02:03", 3723},
      {"9a", kPlayingTimeBase, "9", ":09", 9},
      {"é5", kPlayingTimeBase, "", "", 0},
      // More than a track holds shows, and stores, as the most it holds.
      {"99999", kPlayingTimeBase, "99999", "18:12:15", 65535},
      // An intro of no seconds is kept apart from no intro.
      {"0", kIntroTimeBase, "0", ":00", 1},
      {":00", kIntroTimeBase, ":00", ":00", 1},
      {"", kIntroTimeBase, "", "", 0},
      {"1:05", kIntroTimeBase, "1:05", "1:05", 66},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.base == kIntroTimeBase ? " (intro)" : ""));
    const std::string kept = CutToTime(c.typed, c.base);
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(TimeOnLeave(kept, c.base), c.left);
    EXPECT_EQ(StoredTime(kept, c.base), c.stored);
    // Storing the text shown after leaving gives the same seconds, so leaving a box never changes
    // the stored value.
    EXPECT_EQ(StoredTime(TimeOnLeave(kept, c.base), c.base), c.stored);
  }
}

TEST(TrackFieldRulesTest, NumberBoxesKeepDigitsAndTheCaretStaysAmongThem) {
  const struct {
    const char* text;
    size_t caret;
    BoxText out;
  } cases[] = {
      {"19x5", 3, {"195", 2}},
      {"x1995", 1, {"1995", 0}},
      {"1995", 4, {"1995", 4}},
      {"1é9", 2, {"19", 1}},  // the caret counts characters, not bytes
      {"abc", 3, {"", 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The caret keeps its place among the kept characters. In "19x5" with the caret at 3, the two
    // digits before it remain, so the caret becomes 2.
    EXPECT_EQ(DigitsOnly(c.text, c.caret), c.out);
  }
}

TEST(TrackFieldRulesTest, TheIndexBoxKeepsAnIndexAndStepsInItsOwnOrder) {
  // An index is cut at the first character that cannot continue it and at five characters. A
  // leading blank leaves nothing.
  EXPECT_EQ(CutTrackIndex("12bx9"), "12b");
  EXPECT_EQ(CutTrackIndex("123456"), "12345");
  EXPECT_EQ(CutTrackIndex(" 12"), "");

  const struct {
    const char* text;
    const char* left;
    size_t dropped;  // warning beeps
  } leaving[] = {
      {"B", "", 1}, {"12", "12", 0}, {"A12", "A12", 0}, {"12b", "12b", 0},
      {"99999", "9999", 1}, {"0", "", 1}, {"", "", 0},
  };
  for (const auto& c : leaving) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    // The return value is the number of warning beeps. "99999" loses a digit on leaving; "B" and
    // "0" are not indexes and are cleared.
    EXPECT_EQ(CutTrackIndexOnLeave(text), c.dropped);
    EXPECT_EQ(text, c.left);
  }

  const struct {
    const char* text;
    char32_t key;
    std::optional<std::string> out;
  } keys[] = {
      {"12", U'+', "13"},   {"12B", U'+', "13A"}, {"12A", U'+', "12B"}, {"A12", U'+', "A13"},
      {"", U'+', "1"},      {"13", U'-', "12"},   {"12A", U'-', "11B"}, {"1", U'-', ""},
      {"12", U't', "12"},   {"12", U' ', "12"},   {"12", U'5', std::nullopt},
  };
  // '+' and '-' step through suffixes first, so 12A, 12B, 13A, and '-' from 12A gives 11B.
  // Stepping down from 1 clears the box. 't' and space are taken but change nothing, while a digit
  // gives nullopt and is left to be typed.
  for (const auto& c : keys) {
    SCOPED_TRACE(std::string(c.text) + " " + static_cast<char>(c.key));
    EXPECT_EQ(TrackIndexKey(c.text, c.key), c.out);
  }

  // Only digits at the very start count; a prefix letter or empty text gives 0.
  EXPECT_EQ(LeadingTrackNumber("12B"), 12u);
  EXPECT_EQ(LeadingTrackNumber("A3"), 0u);
  EXPECT_EQ(LeadingTrackNumber(""), 0u);
}

}  // namespace
}  // namespace sonarium
