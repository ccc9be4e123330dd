/*
 * Turns the millisecond starts and lengths of the audio tracks into frame offsets, second counts
 * and the packed CDDB disc id. It works in frames times 1000, so nothing is rounded before the
 * final divisions.
 */
#include "cd/DiscNumbers.h"

namespace sonarium {
namespace {

// The sum of the decimal digits: 185 gives 14.
uint32_t DigitSum(uint64_t n) {
  uint32_t sum = 0;
  for (; n > 0; n /= 10) sum += static_cast<uint32_t>(n % 10);
  return sum;
}

}  // namespace

DiscNumbers ComputeDiscNumbers(const std::vector<uint32_t>& startMs,
                               const std::vector<uint32_t>& lengthMs) {
  DiscNumbers numbers;
  const size_t n = startMs.size();
  if (n == 0 || lengthMs.size() != n) return numbers;
  // W holds frames x 1000: milliseconds x 75. 64 bits, so no table can overflow it.
  std::vector<uint64_t> w(n + 1);
  for (size_t i = 0; i < n; ++i) {
    w[i] = uint64_t{startMs[i]} * 75;
    numbers.frameOffsets.push_back(static_cast<uint32_t>(w[i] / 1000));
    numbers.trackSeconds.push_back(lengthMs[i] / 1000);
  }
  // The lead-out is the last track's start plus its length plus one frame, which is 1000 in these
  // units.
  w[n] = w[n - 1] + uint64_t{lengthMs[n - 1]} * 75 + 1000;
  uint64_t checksum = 0;
  // Each track's start in whole seconds adds its digit sum: a start at 2000 ms gives w 150000, 2
  // seconds, and adds 2.
  for (size_t i = 0; i < n; ++i) checksum += DigitSum(w[i] / 75000);
  numbers.discSeconds = static_cast<uint32_t>(w[n] / 75000);
  const uint32_t playing = numbers.discSeconds - static_cast<uint32_t>(w[0] / 75000);
  numbers.playingSeconds = playing;
  // Checksum mod 255 in the top byte, playing seconds in the middle, track count in the low byte.
  // One track at 2000 ms lasting 60000 ms gives w 150000 and 4651000, 62 disc seconds, 60 playing,
  // checksum 2, and id 0x02003C01.
  uint32_t id = static_cast<uint32_t>(checksum % 255) << 24 | playing << 8 |
                static_cast<uint32_t>(n);
  // 0 becomes 1, so a computed id never reads as the 0 of a disc without audio tracks.
  numbers.discId = id == 0 ? 1 : id;
  return numbers;
}

}  // namespace sonarium
