// Tables of contents: the form CD tools print, the checks before any arithmetic, and the
// Windows driver's millisecond values.
#include <gtest/gtest.h>

#include "cd/CdToc.h"
#include "cd/CdTestDrive.h"

namespace sonarium::test {
namespace {

// Tabs and the trailing newline count as separators. The first three numbers are the first track,
// the last track and the lead-out, and each number after them is the start of one track.
TEST(CdToc, ParsesTheFormCdToolsPrint) {
  CdToc toc;
  ASSERT_EQ(ParseTocText("2 4 40000  150 15000\t30000\n", toc), std::nullopt);
  EXPECT_EQ(toc.firstTrack, 2);
  EXPECT_EQ(toc.lastTrack, 4);
  EXPECT_EQ(toc.leadOutFrame, 40000u);
  ASSERT_EQ(toc.tracks.size(), 3u);
  // Tracks are indexed from the first track, so track 4 of a table that begins at track 2 sits at
  // index 2.
  EXPECT_EQ(toc.tracks[2].number, 4);
  EXPECT_EQ(toc.tracks[2].startFrame, 30000u);

  // The strings break the form in different ways: too few or too many starts for the track range,
  // track 0 or 100, a stray letter, a minus sign, and a number larger than 32 bits.
  for (const char* bad : {"", "1 1 400", "1 2 400 150", "1 1 400 150 300", "0 1 400 150",
                          "1 100 400 150", "1 1 400 15x0", "1 1 -400 150", "1 1 99999999999 150"})
    EXPECT_NE(ParseTocText(bad, toc), std::nullopt) << bad;
}

TEST(CdToc, RefusesTablesThatMakeNoSense) {
  EXPECT_EQ(ValidateToc(MakeToc("1 3 40000 150 15000 30000")), std::nullopt);
  // A lead-out one frame after the only track's start is enough.
  EXPECT_EQ(ValidateToc(MakeToc("1 1 151 150")), std::nullopt);
  const char* bad[] = {
      "1 3 40000 150 15000 15000",  // two tracks at one address
      "1 3 40000 150 30000 15000",  // starts going backwards
      "1 2 15000 150 15000",        // lead-out at the last start
      "1 2 10000 150 15000",        // lead-out before it
      "1 1 2000000 150",            // beyond any MSF address
  };
  for (const char* text : bad) EXPECT_NE(ValidateToc(MakeToc(text)), std::nullopt) << text;

  CdToc gap = MakeToc("1 3 40000 150 15000 30000");
  gap.tracks[1].number = 5;
  EXPECT_NE(ValidateToc(gap), std::nullopt);
  CdToc missing = MakeToc("1 3 40000 150 15000 30000");
  missing.tracks.pop_back();
  EXPECT_NE(ValidateToc(missing), std::nullopt);
  // The starts rise and the lead-out of 20000 lies past the last start of 15000, so only the count
  // of 100 tracks makes this table bad.
  CdToc tooMany;
  tooMany.firstTrack = 1;
  tooMany.lastTrack = 100;
  for (int n = 1; n <= 100; ++n) tooMany.tracks.push_back({n, 150u * static_cast<uint32_t>(n), false});
  tooMany.leadOutFrame = 20000;
  EXPECT_NE(ValidateToc(tooMany), std::nullopt);
}

TEST(CdToc, WindowsMillisecondsRoundTripEveryFrame) {
  // The expected values follow 1000 ms per 75 frames plus one: frame 0 gives 1 and frame 75 gives
  // 1001. A frame between them has a fractional value that is cut down, so frame 1 gives 14.
  EXPECT_EQ(WindowsMs(0), 1u);
  EXPECT_EQ(WindowsMs(1), 14u);
  EXPECT_EQ(WindowsMs(2), 27u);
  EXPECT_EQ(WindowsMs(75), 1001u);
  EXPECT_EQ(WindowsMs(150), 2001u);
  // ASSERT ends the loop at the first frame that fails, rather than reporting every frame up to
  // kCdMaxFrame.
  for (uint32_t frame = 0; frame <= kCdMaxFrame; ++frame)
    ASSERT_EQ(FrameOfWindowsMs(WindowsMs(frame)), frame) << frame;
  // Zero is below every value the expectations above give WindowsMs, and it still maps to frame 0.
  EXPECT_EQ(FrameOfWindowsMs(0), 0u);
}

}  // namespace
}  // namespace sonarium::test
