// The mutual limits of the columns-as-shown options.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace sonarium
