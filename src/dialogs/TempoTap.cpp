#include "dialogs/TempoTap.h"

namespace sonarium {

uint32_t TempoTap::Tap(uint32_t nowMs) {
  taps_[next_] = nowMs;
  next_ = (next_ + 1) % kHistory;
  if (count_ < kHistory) ++count_;

  // Walk back from the newest tap while the gaps stay short; differences of the unsigned clock
  // readings stay right across its wrap.
  auto at = [&](size_t back) { return taps_[(next_ + kHistory - 1 - back) % kHistory]; };
  size_t intervals = 0;
  while (intervals + 1 < count_ && at(intervals) - at(intervals + 1) <= kMaxGapMs) ++intervals;
  if (intervals == 0) return 0;
  const uint32_t average = (at(0) - at(intervals)) / static_cast<uint32_t>(intervals);
  return average == 0 ? 0 : 60000 / average;
}

}  // namespace sonarium
