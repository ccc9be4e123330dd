#include "platform/TickClock.h"

#include <chrono>

namespace sonarium {

uint32_t SteadyClock::NowMs() {
  const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
  int64_t origin = originMs_.load(std::memory_order_acquire);
  if (origin == kNotStarted) {
    // The first reading is 1. When two threads race, the loser adopts the winner's origin.
    const int64_t mine = now - 1;
    if (originMs_.compare_exchange_strong(origin, mine, std::memory_order_acq_rel))
      origin = mine;
  }
  // A reading taken just before another thread set the origin must not go below 1.
  const int64_t elapsed = now - origin;
  return elapsed < 1 ? 1u : static_cast<uint32_t>(elapsed);
}

Clock& SystemClock() {
  static SteadyClock clock;
  return clock;
}

uint32_t TickClock() { return SystemClock().NowMs(); }

}  // namespace sonarium
