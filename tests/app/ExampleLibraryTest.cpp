/*
 * Checks the example library in two ways. The first test regenerates the file and compares it with
 * the shipped one. It does this by opening each file with LibraryDB and saving it again in text
 * form, under the root collation locale. The second test opens the shipped file under en_US and
 * checks that it shows enough of the program's data: volumes, media formats, index prefixes,
 * locations, notes, and tracks both with and without a file name.
 */
#include "ExampleLibrary.h"

#include <gtest/gtest.h>

#include <set>

#include "app/ExampleLibrary.h"
#include "library/LibraryDB.h"
#include "platform/Collation.h"
#include "platform/TickClock.h"
#include "support/TestSupport.h"

namespace sonarium::test {
namespace {

// The library's contents in the sectioned text form, which does not change with the native file's.
std::string AsText(const std::string& libraryFile, const TempDir& dir, const char* name) {
  ScriptedPrompts prompts;
  ManualClock clock;
  LibraryDB library(prompts, clock, "/opt/sonarium/");
  bool legacy = false, readOnly = false;
  // Open and Save return false on success, so a true result here is a failure; the legacy and
  // read-only flags only receive what Open reports.
  EXPECT_FALSE(library.Open(libraryFile, legacy, readOnly));
  EXPECT_FALSE(library.Save(dir.File(name), legacy));
  return ReadFileOrDie(dir.File(name));
}

TEST(ExampleLibraryTest, TheShippedFileHoldsWhatTheGeneratorWrites) {
  const std::string shipped = FindExampleLibrary();
  ASSERT_FALSE(shipped.empty()) << "share/sonarium/Example.RLF is missing";
  // The generator runs under the root locale. CollationScope puts the earlier locale back when the
  // test ends.
  CollationScope restore;
  Collation::SetLocale("root");
  TempDir dir;
  ASSERT_FALSE(WriteExampleLibrary(dir.File("Example.RLF")));
  EXPECT_EQ(AsText(dir.File("Example.RLF"), dir, "generated.txt"), AsText(shipped, dir, "shipped.txt"))
      << "regenerate it: build/src/app/example_library_generator share/sonarium/Example.RLF";
}

TEST(ExampleLibraryTest, ItShowsWhatTheProgramKeeps) {
  CollationScope restore;
  Collation::SetLocale("en_US");
  ScriptedPrompts prompts;
  ManualClock clock;
  LibraryDB library(prompts, clock, "/opt/sonarium/");
  bool legacy = false, readOnly = false;
  ASSERT_FALSE(library.Open(FindExampleLibrary(), legacy, readOnly));
  // Opening must not have raised any prompt.
  EXPECT_TRUE(prompts.Shown().empty());
  EXPECT_GE(library.VolumeCount(), 24u);
  EXPECT_GE(library.MediaFormats().Count(), 3u);
  std::set<std::string> prefixes;
  uint32_t located = 0, withNotes = 0;
  // Volumes are numbered from 1 up to VolumeCount, inclusive.
  for (uint32_t v = 1; v <= library.VolumeCount(); ++v) {
    DVrec* volume = library.VolumeAt(v, 0);
    // The prefixes are collected per media format position, so three distinct prefixes need
    // volumes of at least three formats.
    prefixes.insert(library.IndexPrefix(library.MediaFormats().PositionOf(volume->mediaFormat)));
    located += volume->location != 0;
    withNotes += volume->notes ? 1 : 0;
  }
  EXPECT_EQ(located, library.VolumeCount());
  EXPECT_GE(prefixes.size(), 3u);
  EXPECT_GE(withNotes, 5u);
  uint32_t linked = 0;
  for (uint32_t t = 0; t < library.TrackCount(); ++t) linked += library.TrackTable()[t]->fileName ? 1 : 0;
  EXPECT_GT(linked, 0u);
  // Some tracks, but not all, are linked to a file.
  EXPECT_LT(linked, library.TrackCount());
}

}  // namespace
}  // namespace sonarium::test
