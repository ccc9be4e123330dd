// The mutual limits of the columns-as-shown options.
#include <gtest/gtest.h>

#include <string>

#include "printing/PrintOptions.h"

namespace sonarium {
namespace {

TEST(PrintOptionsTest, SubheadingAndNotesColumnsNeverOverlap) {
  PrintOptions o;
  o.SetColumns(5);
  EXPECT_EQ(o.TestColumns(), 5);
  EXPECT_EQ(o.MaxLevels(), 5);
  EXPECT_EQ(o.MaxNotes(), 5);
  o.SetNotesColumns(4);
  EXPECT_EQ(o.NotesColumns(), 4);
  // Two subheading levels take two columns: at most three notes columns remain.
  o.SetLevels(2);
  EXPECT_EQ(o.SubheadingColumns(), 2);
  EXPECT_EQ(o.MaxNotes(), 3);
  EXPECT_EQ(o.NotesColumns(), 3);
  // Joining two columns into the first subheading takes a third.
  EXPECT_EQ(o.MaxJoined(), 4);
  o.SetJoined(2);
  EXPECT_EQ(o.SubheadingColumns(), 3);
  EXPECT_EQ(o.MaxNotes(), 2);
  EXPECT_EQ(o.NotesColumns(), 2);
  EXPECT_EQ(o.LevelOf(0), 0);
  EXPECT_EQ(o.LevelOf(1), 0);
  EXPECT_EQ(o.LevelOf(2), 1);
  EXPECT_EQ(o.LevelOf(3), 0);
  // Fewer levels allowed: levels, joins and notes follow.
  o.SetMaxLevels(1);
  EXPECT_EQ(o.Levels(), 1);
  o.SetLevels(1);
  EXPECT_EQ(o.MaxJoined(), 1);
  EXPECT_EQ(o.Joined(), 1);
  EXPECT_EQ(o.MaxNotes(), 4);
}

TEST(PrintOptionsTest, ValuesAreClampedToTheirRanges) {
  PrintOptions o;
  o.SetColumns(3);
  o.SetTestColumns(9);
  EXPECT_EQ(o.TestColumns(), 3);
  o.SetTestColumns(0);
  EXPECT_EQ(o.TestColumns(), 1);
  o.SetLevels(7);
  EXPECT_EQ(o.Levels(), 3);
  EXPECT_EQ(o.MaxNotes(), 0);
  o.SetNotesColumns(2);
  EXPECT_EQ(o.NotesColumns(), 0);
  o.SetJoined(5);
  EXPECT_EQ(o.Joined(), 1);
  // A new column count starts over.
  o.SetColumns(4);
  EXPECT_EQ(o.Levels(), 0);
  EXPECT_EQ(o.NotesColumns(), 0);
  EXPECT_EQ(o.TestColumns(), 4);
  o.Reset();
  EXPECT_EQ(o.Columns(), 1);
  EXPECT_EQ(o.MaxLevels(), 0);
  EXPECT_EQ(o.MaxNotes(), 0);
}

TEST(PrintOptionsTest, NumberBoxesKeepTheirLeadingDigitsWithinTheirRange) {
  struct Case {
    const char* typed;
    int value;
    std::string text;
    bool rewrite;
  };
  // Range 1..12; the option was 4 before the edit.
  const Case cases[] = {
      {"7", 7, "7", false},   {"12", 12, "12", false}, {"3x5", 3, "3", true},
      {"13", 12, "12", true}, {"0", 1, "1", true},     {"007", 7, "7", true},
      {"x9", 4, "", true},    {"", 4, "", false},      {"99999999999", 12, "12", true},
  };
  for (const Case& c : cases) {
    const NumberBoxValue read = ReadNumberBox(c.typed, 1, 12, 4);
    EXPECT_EQ(read.value, c.value) << c.typed;
    EXPECT_EQ(read.text, c.text) << c.typed;
    EXPECT_EQ(read.rewrite, c.rewrite) << c.typed;
  }
  // An arrow applies the box the same way, then steps within the range.
  EXPECT_EQ(StepNumberBox("5", 1, 1, 12, 4).value, 6);
  EXPECT_EQ(StepNumberBox("12", 1, 1, 12, 4).text, "12");
  EXPECT_EQ(StepNumberBox("3x", -1, 1, 12, 4).text, "2");
  EXPECT_EQ(StepNumberBox("", -1, 1, 12, 4).text, "3");
  EXPECT_EQ(StepNumberBox("1", -1, 1, 12, 4).value, 1);
}

}  // namespace
}  // namespace sonarium
