/*
 * Checks the millisecond clocks: a SteadyClock reads 1 first and then follows elapsed time without
 * going back, the process-wide TickClock() and SystemClock() give readings in order, and threads
 * racing for a clock's first reading all get small positive values.
 */
#include "platform/TickClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace sonarium {
namespace {

TEST(TickClock, StartsAtOneAndFollowsTheMonotonicClock) {
  SteadyClock clock;
  EXPECT_EQ(clock.NowMs(), 1u);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const uint32_t later = clock.NowMs();
  // The sleep guarantees at least 30 ms; the upper bound catches a reading that wrapped below its
  // origin.
  EXPECT_GE(later, 30u);
  EXPECT_LT(later, 30000u);
  EXPECT_GE(clock.NowMs(), later);
}

TEST(TickClock, ProcessClockIsShared) {
  const uint32_t a = TickClock();
  const uint32_t b = SystemClock().NowMs();
  const uint32_t c = TickClock();
  EXPECT_GE(a, 1u);
  EXPECT_GE(b, a);
  EXPECT_GE(c, b);
}

TEST(TickClock, ThreadsRacingForTheFirstReadingAllSeeSmallPositiveTimes) {
  for (int round = 0; round < 50; ++round) {
    SteadyClock clock;
    std::vector<uint32_t> seen(4);
    std::vector<std::thread> threads;
    for (auto& value : seen) threads.emplace_back([&clock, &value] { value = clock.NowMs(); });
    for (auto& t : threads) t.join();
    for (uint32_t value : seen) {
      EXPECT_GE(value, 1u);
      EXPECT_LT(value, 10000u);  // no wrap-around from a reading before the origin
    }
  }
}

}  // namespace
}  // namespace sonarium
