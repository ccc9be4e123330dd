#pragma once
// Millisecond clocks: every debounce, rate limit and time-out reads one, so tests can inject time.
#include <atomic>
#include <cstdint>

namespace sonarium {

// A source of milliseconds since its first reading (the first reading is 1).
class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint32_t NowMs() = 0;
};

// The real clock over the monotonic system clock. Wraps after 49.7 days like any u32 tick count;
// callers compare by difference. Safe to read from several threads.
class SteadyClock final : public Clock {
 public:
  uint32_t NowMs() override;

 private:
  static constexpr int64_t kNotStarted = INT64_MIN;
  std::atomic<int64_t> originMs_{kNotStarted};
};

// A clock that only moves when told to; for tests.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(uint32_t startMs = 1) : nowMs_(startMs) {}
  uint32_t NowMs() override { return nowMs_; }
  void Advance(uint32_t ms) { nowMs_ += ms; }
  void Set(uint32_t ms) { nowMs_ = ms; }

 private:
  uint32_t nowMs_;
};

// The process-wide steady clock: milliseconds since the first call, which returns 1.
uint32_t TickClock();
// The clock behind TickClock(), for code that takes a Clock&.
Clock& SystemClock();

}  // namespace sonarium
