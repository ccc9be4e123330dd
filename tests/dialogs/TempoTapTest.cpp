/*
 * Feeds a fresh TempoTap the millisecond times of each case's taps and checks the tempo, in beats
 * per minute, it reports after the last tap.
 */
#include "dialogs/TempoTap.h"

#include <gtest/gtest.h>

#include <vector>

namespace sonarium {
namespace {

TEST(TempoTapTest, TheTempoOfTheLatestSeriesOfCloseTaps) {
  const struct {
    const char* name;
    std::vector<uint32_t> taps;
    uint32_t tempo;  // after the last tap
  } cases[] = {
      {"a first tap starts a series", {1000}, 0},
      {"four taps half a second apart", {1000, 1500, 2000, 2500}, 120},
      {"a tap five seconds after the last", {1000, 1500, 2000, 2500, 7500}, 0},
      {"the series after a gap counts alone", {1000, 6000, 6600, 7200}, 100},
      {"a gap of exactly four seconds still joins", {1000, 5000}, 15},
      {"uneven taps give the mean interval", {1000, 1400, 2000}, 120},
      {"the mean interval is whole milliseconds", {1000, 1333, 1666, 2000}, 180},
      {"taps in the same millisecond", {1000, 1000}, 0},
      {"only the last ten taps count",
       {1000, 3000, 3500, 4000, 4500, 5000, 5500, 6000, 6500, 7000, 7500, 8000},
       120},
      {"across the wrap of the clock", {0xFFFFFE0Cu, 0, 500}, 120},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempoTap tap;
    uint32_t tempo = 99;
    // Only the value after the final tap is checked. The 99 never survives, because every case
    // taps at least once.
    for (uint32_t at : c.taps) tempo = tap.Tap(at);
    EXPECT_EQ(tempo, c.tempo);
  }
}

}  // namespace
}  // namespace sonarium
