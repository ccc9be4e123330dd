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

TEST(PrintPassesTest, ASlicedCountGoesOnWhereItStoppedAndGivesWayToTheUser) {
  PrintPasses passes;
  int slicePages = 2;  // pages counted per slice
  int counted = 0;
  passes.SetCountSlice([&] { return ++counted % slicePages == 0; });
  ASSERT_EQ(passes.NextPass(), PassStep::Preview);
  Visit(passes, 95, 10);
  // Each slice counts two pages and stops; the next goes on from the last page it found, so
  // that no slice walks the pages before it again.
  ASSERT_EQ(passes.NextPass(), PassStep::Count);
  EXPECT_EQ(Visit(passes, 95, 10).size(), 20u);
  EXPECT_TRUE(passes.Counting());
  EXPECT_EQ(passes.Pages(), 0u);
  EXPECT_EQ(passes.KnownPages(), 3u);
  ASSERT_EQ(passes.NextPass(), PassStep::Count);
  std::vector<uint32_t> visited = Visit(passes, 95, 10);
  EXPECT_EQ(visited.size(), 10u + 20u);
  EXPECT_EQ(visited[10], 21u);
  // A page already known is previewed at once, in the middle of the count.
  passes.ShowPage(4);
  ASSERT_EQ(passes.NextPass(), PassStep::Preview);
  EXPECT_EQ(passes.FirstPage(), 4u);
  visited = Visit(passes, 95, 10);
  EXPECT_EQ(visited.size(), 20u);
  EXPECT_EQ(visited[10], 31u);
  // Then the count goes on, to the end.
  slicePages = 1000;
  ASSERT_EQ(passes.NextPass(), PassStep::Count);
  Visit(passes, 95, 10);
  EXPECT_EQ(passes.PageStarts(), (std::vector<uint32_t>{1, 11, 21, 31, 41, 51, 61, 71, 81, 91}));
  EXPECT_EQ(passes.NextPass(), PassStep::Wait);
  EXPECT_FALSE(passes.Counting());
  EXPECT_EQ(passes.Pages(), 10u);
  EXPECT_EQ(passes.FirstPage(), 4u);

  // Print during a count starts at once; the range is bounded by the listing's end only.
  slicePages = 1;
  passes.Restart();
  ASSERT_EQ(passes.NextPass(), PassStep::Preview);
  Visit(passes, 95, 10);
  ASSERT_EQ(passes.NextPass(), PassStep::Count);
  Visit(passes, 95, 10);
  passes.Print(2, 50);
  ASSERT_EQ(passes.NextPass(), PassStep::Print);
  EXPECT_EQ(passes.FirstPage(), 2u);
  EXPECT_EQ(passes.LastPage(), 50u);
  EXPECT_EQ(Visit(passes, 95, 10).size(), 95u);
  // The preview comes back at page 1 and the count goes on from where it was.
  ASSERT_EQ(passes.NextPass(), PassStep::Preview);
  Visit(passes, 95, 10);
  ASSERT_EQ(passes.NextPass(), PassStep::Count);
  EXPECT_EQ(Visit(passes, 95, 10).size(), 20u);
  EXPECT_EQ(passes.KnownPages(), 3u);
  // Done during a count ends the command at once.
  passes.Finish();
  EXPECT_EQ(passes.NextPass(), PassStep::Done);
}

TEST(PrintPassesTest, ASlicedCountKeepsItsContinuationPagesAndGoesOnFromTheLastPageFound) {
  PrintPasses passes;
  bool over = false;
  passes.SetCountSlice([&] { return over; });
  ASSERT_EQ(passes.NextPass(), PassStep::Preview);
  ASSERT_EQ(passes.NextPass(), PassStep::Count);
  passes.BeginDocument();
  uint32_t r = 5;
  passes.NewPage(&r);       // page 2 starts with record 5
  passes.NewPage(nullptr);  // page 3 goes on with record 5's notes
  over = true;
  r = 9;
  passes.NewPage(&r);  // page 4 starts with record 9: the slice ends here
  EXPECT_EQ(r, PrintPasses::kPastTheEnd);
  over = false;
  ASSERT_EQ(passes.NextPass(), PassStep::Count);
  passes.BeginDocument();
  r = 2;
  passes.NewPage(&r);
  EXPECT_EQ(r, 9u);
  EXPECT_EQ(passes.PageNumber(), 4);
  r = 12;
  passes.NewPage(&r);
  EXPECT_EQ(passes.NextPass(), PassStep::Wait);
  EXPECT_EQ(passes.PageStarts(), (std::vector<uint32_t>{1, 5, 0, 9, 12}));
}

}  // namespace
}  // namespace sonarium
