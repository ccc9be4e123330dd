// The passes of a print command and the pages they skip.
#include <gtest/gtest.h>

#include <vector>

#include "printing/PrintPasses.h"

namespace sonarium {
namespace {

// Runs a pretend listing of `records` records, `perPage` to a page, as the listings do; returns
// the records it visited.
std::vector<uint32_t> Visit(PrintPasses& passes, uint32_t records, uint32_t perPage) {
  std::vector<uint32_t> visited;
  passes.BeginDocument();
  uint32_t onPage = 0;
  for (uint32_t r = 1; r <= records; ++r) {
    if (onPage == perPage) {
      passes.NewPage(&r);
      onPage = 0;
      if (r > records) break;
    }
    visited.push_back(r);
    ++onPage;
  }
  return visited;
}

TEST(PrintPassesTest, FirstPageThenCountPreviewPagesPrintARangeAndFinish) {
  PrintPasses passes;
  // Page 1 comes first, before anything is counted, and the pass stops after it.
  ASSERT_EQ(passes.NextPass(), PassStep::Preview);
  EXPECT_EQ(passes.FirstPage(), 1u);
  EXPECT_EQ(Visit(passes, 25, 10).size(), 10u);
  EXPECT_EQ(passes.Pages(), 0u);
  ASSERT_EQ(passes.NextPass(), PassStep::Count);
  EXPECT_FALSE(passes.PageInRange());
  Visit(passes, 25, 10);
  EXPECT_EQ(passes.PageStarts(), (std::vector<uint32_t>{1, 11, 21}));
  // Page 1 is on show already.
  EXPECT_EQ(passes.NextPass(), PassStep::Wait);
  EXPECT_EQ(passes.Pages(), 3u);
  EXPECT_EQ(passes.NextPass(), PassStep::Wait);
  passes.ShowPage(3);
  ASSERT_EQ(passes.NextPass(), PassStep::Preview);
  EXPECT_EQ(passes.FirstPage(), 3u);
  // From page 1's end the listing goes straight to page 3: page 2 is never visited.
  EXPECT_EQ(Visit(passes, 25, 10).size(), 10u + 5u);
  passes.Print(2, 9);
  ASSERT_EQ(passes.NextPass(), PassStep::Print);
  EXPECT_EQ(passes.FirstPage(), 2u);
  EXPECT_EQ(passes.LastPage(), 3u);
  Visit(passes, 25, 10);
  // After printing, the preview comes back at page 1.
  ASSERT_EQ(passes.NextPass(), PassStep::Preview);
  EXPECT_EQ(passes.FirstPage(), 1u);
  passes.Restart();
  ASSERT_EQ(passes.NextPass(), PassStep::Preview);
  Visit(passes, 5, 10);
  EXPECT_EQ(passes.NextPass(), PassStep::Count);
  Visit(passes, 5, 10);
  EXPECT_EQ(passes.NextPass(), PassStep::Wait);
  passes.Finish();
  EXPECT_EQ(passes.NextPass(), PassStep::Done);
  // The next command starts over.
  EXPECT_EQ(passes.NextPass(), PassStep::Preview);
}

TEST(PrintPassesTest, ARangeOfTenPagesStartsAtItsFirstRecordAndStopsAfterItsLastPage) {
  PrintPasses passes(false);
  passes.Print(3, 4);
  ASSERT_EQ(passes.NextPass(), PassStep::Count);
  Visit(passes, 100, 10);
  ASSERT_EQ(passes.NextPass(), PassStep::Print);
  const std::vector<uint32_t> visited = Visit(passes, 100, 10);
  // Page 1 (walked, not drawn), pages 3 and 4, then the last page's records.
  std::vector<uint32_t> expected;
  for (uint32_t r = 1; r <= 10; ++r) expected.push_back(r);
  for (uint32_t r = 21; r <= 40; ++r) expected.push_back(r);
  for (uint32_t r = 91; r <= 100; ++r) expected.push_back(r);
  EXPECT_EQ(visited, expected);
  EXPECT_EQ(passes.NextPass(), PassStep::Done);
}

TEST(PrintPassesTest, PagesThatBeginWithAContinuationResumeAtThePageBefore) {
  PrintPasses passes(false);
  passes.Print(3, 3);
  ASSERT_EQ(passes.NextPass(), PassStep::Count);
  passes.BeginDocument();
  uint32_t r = 5;
  passes.NewPage(&r);       // page 2 starts with record 5
  passes.NewPage(nullptr);  // page 3 goes on with record 5's notes
  r = 9;
  passes.NewPage(&r);  // page 4 starts with record 9
  ASSERT_EQ(passes.NextPass(), PassStep::Print);
  passes.BeginDocument();
  r = 3;
  passes.NewPage(&r);
  EXPECT_EQ(r, 5u);
  EXPECT_EQ(passes.PageNumber(), 2);
  EXPECT_FALSE(passes.PageInRange());
  passes.NewPage(nullptr);
  EXPECT_TRUE(passes.PageInRange());
}

}  // namespace
}  // namespace sonarium
