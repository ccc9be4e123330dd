/*
 * Checks and parses CD tables of contents, and converts frame counts to the driver's millisecond
 * values and media identity. ParseTocText checks only the shape of the text and leaves the values
 * to ValidateToc, which must accept a table before MediaIdentity or other arithmetic uses it.
 */
#include "cd/CdToc.h"

#include <charconv>

namespace sonarium {

std::optional<std::string> ValidateToc(const CdToc& toc) {
  if (toc.firstTrack < 1 || toc.firstTrack > kCdMaxTracks || toc.lastTrack < toc.firstTrack ||
      toc.lastTrack > kCdMaxTracks)
    return "The track numbers " + std::to_string(toc.firstTrack) + " to " +
           std::to_string(toc.lastTrack) + " are not those of an audio CD.";
  // After the range check, count is between 1 and 99, so tracks.back() below never runs on an
  // empty vector.
  const size_t count = static_cast<size_t>(toc.lastTrack - toc.firstTrack + 1);
  if (toc.tracks.size() != count)
    return "The table of contents lists " + std::to_string(toc.tracks.size()) +
           " tracks instead of " + std::to_string(count) + ".";
  for (size_t i = 0; i < count; ++i) {
    const CdTocTrack& track = toc.tracks[i];
    // Each track must carry the next number in turn and start strictly after its predecessor.
    if (track.number != toc.firstTrack + static_cast<int>(i))
      return "Track " + std::to_string(track.number) + " is out of order.";
    if (i > 0 && track.startFrame <= toc.tracks[i - 1].startFrame)
      return "Track " + std::to_string(track.number) + " does not start after track " +
             std::to_string(toc.tracks[i - 1].number) + ".";
  }
  if (toc.leadOutFrame <= toc.tracks.back().startFrame)
    return "The lead-out does not lie after the last track.";
  // The lead-out must also fit the largest address an MSF triple can hold.
  if (toc.leadOutFrame > kCdMaxFrame) return "The lead-out lies beyond the end of any CD.";
  return std::nullopt;
}

std::optional<std::string> ParseTocText(std::string_view text, CdToc& out) {
  std::vector<uint32_t> numbers;
  size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r') {
      ++pos;
      continue;
    }
    uint32_t value = 0;
    const char* begin = text.data() + pos;
    const char* end = text.data() + text.size();
    // For an unsigned value, from_chars accepts only digits: a sign, or a value above 4294967295,
    // fails, and a number glued to other characters, such as "0x10", is refused.
    auto [next, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || (next != end && *next != ' ' && *next != '\t' && *next != '\n' &&
                              *next != '\r'))
      return "'" + std::string(text.substr(pos, text.find_first_of(" \t\r\n", pos) - pos)) +
             "' is not a frame number.";
    numbers.push_back(value);
    pos = static_cast<size_t>(next - text.data());
  }
  // At least four numbers are needed: first track, last track, lead-out and one offset.
  if (numbers.size() < 4) return "A table of contents needs FIRST LAST LEADOUT and one offset.";
  const uint32_t first = numbers[0];
  const uint32_t last = numbers[1];
  if (first < 1 || first > kCdMaxTracks || last < first || last > kCdMaxTracks)
    return "The track numbers " + std::to_string(first) + " to " + std::to_string(last) +
           " are not those of an audio CD.";
  const size_t expected = last - first + 1;
  // Example: "1 2 180000 150 20000" holds 5 numbers, and 5 - 3 = 2 offsets, one each for tracks 1
  // and 2.
  if (numbers.size() - 3 != expected)
    return "Tracks " + std::to_string(first) + " to " + std::to_string(last) + " need " +
           std::to_string(expected) + " offsets, not " + std::to_string(numbers.size() - 3) + ".";
  CdToc toc;
  toc.firstTrack = static_cast<int>(first);
  toc.lastTrack = static_cast<int>(last);
  toc.leadOutFrame = numbers[2];
  for (size_t i = 0; i < expected; ++i)
    toc.tracks.push_back({static_cast<int>(first + i), numbers[3 + i], false});
  out = std::move(toc);
  return std::nullopt;
}

uint32_t WindowsMs(uint32_t frames) {
  // The product is 64-bit, so no frame count overflows: 75 frames gives 75000 / 75 + 1 = 1001 ms,
  // and 0 frames gives 1 ms.
  return static_cast<uint32_t>(uint64_t{frames} * 1000 / kCdFramesPerSecond + 1);
}

uint32_t FrameOfWindowsMs(uint32_t ms) {
  if (ms == 0) return 0;
  // Inverts WindowsMs with rounding: 1001 ms gives (1000 * 75 + 500) / 1000 = 75 frames, and 1 ms
  // gives frame 0.
  return static_cast<uint32_t>((uint64_t{ms - 1} * kCdFramesPerSecond + 500) / 1000);
}

uint32_t MediaIdentity(const CdToc& toc) {
  uint32_t sum = 0;
  for (const CdTocTrack& track : toc.tracks) {
    // Example: frame 4650 is 1 minute, 62 % 60 = 2 seconds and 0 frames, adding (1 << 16) | (2 <<
    // 8).
    const uint32_t minutes = track.startFrame / (60 * kCdFramesPerSecond);
    const uint32_t seconds = track.startFrame / kCdFramesPerSecond % 60;
    const uint32_t frames = track.startFrame % kCdFramesPerSecond;
    sum += (minutes << 16) | (seconds << 8) | frames;
  }
  // A disc of 1 or 2 tracks also adds the first start's frame part and the lead-out distance from
  // that start.
  if (toc.tracks.size() < 3 && !toc.tracks.empty()) {
    const uint32_t first = toc.tracks.front().startFrame;
    sum += first % kCdFramesPerSecond + (toc.leadOutFrame - first);
  }
  return sum;
}

}  // namespace sonarium
