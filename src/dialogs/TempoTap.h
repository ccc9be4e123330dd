#pragma once
// Tempo by tapping a button in time with the music: the beats per minute of the latest taps that
// follow each other closely.
#include <array>
#include <cstddef>
#include <cstdint>

namespace sonarium {

class TempoTap {
 public:
  // Taps further apart than this start a new series.
  static constexpr uint32_t kMaxGapMs = 4000;
  // Taps remembered: a series spans at most this many, so at most one interval fewer.
  static constexpr size_t kHistory = 10;

  // Records a tap at nowMs (a millisecond clock reading) and returns the tempo it gives: 60000
  // over the mean interval of the series, in whole milliseconds. 0 when the tap starts a series
  // (the first tap, or one after a gap) or the taps came too fast to tell apart.
  uint32_t Tap(uint32_t nowMs);

 private:
  std::array<uint32_t, kHistory> taps_{};  // a ring: taps_[next_ - 1] is the newest
  size_t next_ = 0;
  size_t count_ = 0;
};

}  // namespace sonarium
