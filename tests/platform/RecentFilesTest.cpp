/*
 * Tests the recent-files list and its menu captions. The list holds at most 13 distinct paths,
 * newest first, and a reopened path moves to the front. Captions number only the first nine
 * entries with "&1" to "&9" and double every ampersand in a path.
 */
#include "platform/RecentFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace sonarium {
namespace {

std::string File(int n) { return "/music/library" + std::to_string(n) + ".RLF"; }

TEST(RecentFilesTest, FourteenthFilePushesTheOldestOutAndTheMenuShowsNine) {
  RecentFiles recent;
  // Fourteen pushes into a 13-entry list drop file 1; the nine captions then run from file 14 down
  // to file 6.
  for (int n = 1; n <= 14; ++n) recent.Push(File(n));
  ASSERT_EQ(recent.Items().size(), 13u);
  EXPECT_EQ(recent.Items().front(), File(14));
  EXPECT_EQ(recent.Items().back(), File(2));  // file 1 is gone

  const std::vector<std::string> captions = RecentMenuCaptions(recent.Items());
  ASSERT_EQ(captions.size(), 9u);
  EXPECT_EQ(captions.front(), "&1 " + File(14));
  EXPECT_EQ(captions.back(), "&9 " + File(6));
}

TEST(RecentFilesTest, ReopeningAFileMovesItToTheFrontOnce) {
  RecentFiles recent;
  for (int n = 1; n <= 13; ++n) recent.Push(File(n));
  // The list is full, yet re-pushing file 5 evicts nothing: the entry only moves to the front.
  recent.Push(File(5));
  ASSERT_EQ(recent.Items().size(), 13u);  // nothing fell out: the entry only moved
  EXPECT_EQ(recent.Items()[0], File(5));
  EXPECT_EQ(recent.Items()[12], File(1));
  EXPECT_EQ(std::count(recent.Items().begin(), recent.Items().end(), File(5)), 1);
}

TEST(RecentFilesTest, StoredListsLoseEmptyAndRepeatedEntries) {
  RecentFiles recent;
  std::vector<std::string> stored = {File(1), "", File(2), File(1)};
  for (int n = 3; n <= 20; ++n) stored.push_back(File(n));
  // The empty entry and the second File(1) are dropped, which leaves File(1), File(2) and File(3)
  // to File(20); only the first 13 of these are kept.
  recent.Assign(stored);
  ASSERT_EQ(recent.Items().size(), 13u);
  EXPECT_EQ(recent.Items()[0], File(1));
  EXPECT_EQ(recent.Items()[1], File(2));
  EXPECT_EQ(recent.Items()[2], File(3));
}

TEST(RecentFilesTest, AmpersandsInPathsShowAsThemselves) {
  const struct {
    size_t number;
    const char* path;
    const char* caption;
  } cases[] = {
      {1, "/music/Rock & Roll.RLF", "&1 /music/Rock && Roll.RLF"},
      {2, "/a&b/&&.RLF", "&2 /a&&b/&&&&.RLF"},
      {9, "/plain.RLF", "&9 /plain.RLF"},
  };
  // Every '&' in a path is doubled, so "/a&b/&&.RLF" becomes "/a&&b/&&&&.RLF" after the "&2 "
  // prefix.
  for (const auto& c : cases) EXPECT_EQ(RecentFileCaption(c.number, c.path), c.caption) << c.path;
}

}  // namespace
}  // namespace sonarium
