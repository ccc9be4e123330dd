#pragma once
// The CDDB disc id and the values derived with it, computed from the millisecond tables of
// CDdevice exactly as the Windows program computed them from the Windows driver's values.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sonarium {

struct DiscNumbers {
  uint32_t discId = 0;                // 0 without audio tracks
  std::vector<uint32_t> frameOffsets;  // start of each audio track in frames
  std::vector<uint32_t> trackSeconds;  // length of each audio track in whole seconds
  uint32_t discSeconds = 0;            // lead-out in whole seconds
  uint32_t playingSeconds = 0;         // disc seconds less the first track's start
};

// Starts and lengths of the audio tracks in milliseconds from the start of the disc. Only the last
// track's length enters the lead-out, to which one frame is added (the driver reported the last
// track one frame short).
DiscNumbers ComputeDiscNumbers(const std::vector<uint32_t>& startMs,
                               const std::vector<uint32_t>& lengthMs);

}  // namespace sonarium
