// Location prefixes of media formats, free location numbers and clearing clashing locations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/FieldFormats.h"
#include "library/LibraryDB.h"
#include "platform/Collation.h"
#include "platform/TickClock.h"
#include "support/RecordBuilder.h"
#include "support/TestSupport.h"

namespace sonarium {
namespace {

// Each test gets a fresh LibraryDB built on scripted prompts, a manual clock at 5000 and the base
// folder "/". restore_ is declared first, so it is constructed before db_ and destroyed after it.
class LibraryMediaTest : public ::testing::Test {
 protected:
  void SetUp() override { Collation::SetLocale("en_US"); }

  // The pre-incremented titles_ gives every volume its own title (T1, T2, ...), so each call adds
  // a separate volume. The location text goes through ParseVolumeIndexNumber, and the new volume's
  // id is returned.
  uint32_t Add(const std::string& format, const std::string& prefix, const char* location) {
    return test::AddVolume(db_, {.artist = "Abba",
                                 .title = "T" + std::to_string(++titles_),
                                 .format = format,
                                 .prefix = prefix,
                                 .location = ParseVolumeIndexNumber(location)});
  }
  uint32_t Position(const char* format) { return db_.MediaFormats().Find(format); }
  // Pool lines are read from 1 through Count() and copied out. excluded is a volume id whose own
  // location counts as free; 0 excludes none.
  std::vector<std::string> Ranges(const char* format, uint32_t excluded = 0) {
    StringList& pool = db_.FreeLocationRanges(format, excluded);
    std::vector<std::string> out;
    for (uint32_t p = 1; p <= pool.Count(); ++p) out.emplace_back(pool.Text(p));
    return out;
  }
  std::string Location(uint32_t volume) {
    return FormatVolumeIndexNumber(db_.VolumeById(volume)->location);
  }

  CollationScope restore_;
  test::ScriptedPrompts prompts_;
  ManualClock clock_{5000};
  LibraryDB db_{prompts_, clock_, "/"};
  int titles_ = 0;
};

TEST_F(LibraryMediaTest, MissingPrefixesAreAssignedInOrderAndLetterPrefixesUpperCased) {
  Add("Compact Disc", "CD", "1");
  Add("Vinyl LP", "LP", "1");
  Add("Cassette", "", "");
  EXPECT_EQ(db_.IndexPrefix(Position("Cassette")), "AA");
  // The 25 formats given AB through AZ use up every two-letter prefix beginning with A, so the
  // next missing prefix moves on to BA.
  for (char c = 'B'; c <= 'Z'; ++c) Add(std::string("Format A") + c, std::string("A") + c, "1");
  Add("Reel", "", "");
  EXPECT_EQ(db_.IndexPrefix(Position("Reel")), "BA");

  // The lowercase prefix is stored as given; after the next volume is added it reads back as
  // upper-case CD, as the checks after Tape show.
  db_.SetIndexPrefix(Position("Compact Disc"), "cd");
  EXPECT_EQ(db_.StoredPrefix(Position("Compact Disc")), "cd");
  Add("Tape", "", "");
  EXPECT_EQ(db_.IndexPrefix(Position("Tape")), "BB");
  EXPECT_EQ(db_.StoredPrefix(Position("Compact Disc")), "CD");
  // Position 0 and one past the last format both lie outside the pool and read as an empty prefix.
  EXPECT_EQ(db_.IndexPrefix(0), "");
  EXPECT_EQ(db_.IndexPrefix(db_.MediaFormats().Count() + 1), "");
}

TEST_F(LibraryMediaTest, APrefixIsFreeUnlessAnotherFormatHoldsIt) {
  Add("Compact Disc", "CD", "1");
  EXPECT_FALSE(db_.PrefixFree("Vinyl", "cd"));
  // Holding a prefix only blocks other formats: the same format named in another letter case is
  // free to keep cd.
  EXPECT_TRUE(db_.PrefixFree("compact disc", "cd"));
  EXPECT_TRUE(db_.PrefixFree("Vinyl", "LP"));
}

TEST_F(LibraryMediaTest, FreeLocationRangesListWhatNoVolumeOfTheFormatTakes) {
  EXPECT_EQ(Ranges("Compact Disc"), (std::vector<std::string>{"0001 - 9999.9"}));
  Add("Compact Disc", "CD", "0001");
  const uint32_t decimal = Add("Compact Disc", "CD", "0003.2");
  Add("Vinyl LP", "LP", "0002");  // another format takes nothing of these
  // The whole number 0001 takes itself and all its decimals. 0003.2 takes only itself, which
  // leaves 0003.1 and 0003.3 to 0003.9 free, but not the whole 0003.
  EXPECT_EQ(Ranges("Compact Disc"), (std::vector<std::string>{"0002 - 0002.9", "0003.1",
                                                              "0003.3 - 0003.9", "0004 - 9999.9"}));
  // The volume being edited does not take its own location.
  EXPECT_EQ(Ranges("Compact Disc", decimal), (std::vector<std::string>{"0002 - 9999.9"}));
  Add("Compact Disc", "CD", "9999");
  // With 9999 taken, the last range stops at 9998.9, and the lowercase format name still finds
  // Compact Disc.
  EXPECT_EQ(Ranges("compact disc"), (std::vector<std::string>{"0002 - 0002.9", "0003.1",
                                                              "0003.3 - 0003.9", "0004 - 9998.9"}));
}

TEST_F(LibraryMediaTest, ClearingAWholeNumberClearsItsDecimalsAndADecimalClearsTheWholeNumber) {
  const uint32_t whole = Add("Compact Disc", "CD", "0012");
  const uint32_t first = Add("Compact Disc", "CD", "0012.1");
  const uint32_t ninth = Add("Compact Disc", "CD", "0012.9");
  const uint32_t other = Add("Compact Disc", "CD", "0013");
  const uint32_t lp = Add("Vinyl LP", "LP", "0012");
  db_.ClearModified();
  const uint32_t changes = db_.ChangeCount();
  // 120 is the stored form of 0012: the number times ten plus the decimal digit, just as 0012.3
  // would be 123. The LP at 0012 belongs to another format and keeps its place.
  db_.ClearConflictingLocations(120, "Compact Disc");
  EXPECT_EQ(Location(whole), "");
  EXPECT_EQ(Location(first), "");
  EXPECT_EQ(Location(ninth), "");
  EXPECT_EQ(Location(other), "0013");
  EXPECT_EQ(Location(lp), "0012");
  // Clearing leaves both the modified flag and the change count as they were.
  EXPECT_FALSE(db_.IsModified());
  EXPECT_EQ(db_.ChangeCount(), changes);

  const uint32_t w = Add("Compact Disc", "CD", "0020");
  const uint32_t three = Add("Compact Disc", "CD", "0020.3");
  const uint32_t four = Add("Compact Disc", "CD", "0020.4");
  // 203 stands for 0020.3: it clears itself and its whole number 0020, but not the sibling decimal
  // 0020.4.
  db_.ClearConflictingLocations(203, "Compact Disc");
  EXPECT_EQ(Location(w), "");
  EXPECT_EQ(Location(three), "");
  EXPECT_EQ(Location(four), "0020.4");
}

}  // namespace
}  // namespace sonarium
