#pragma once
// The table of contents of a disc in CD frames (75 a second), and the arithmetic the Windows CD
// driver did on it: its millisecond values and its media identity. Stored disc ids and media ids
// in users' files were computed from exactly these numbers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sonarium {

inline constexpr int kCdMaxTracks = 99;
inline constexpr uint32_t kCdFramesPerSecond = 75;
// The largest address an MSF triple can hold (255:59:74); nothing on a disc lies beyond it.
inline constexpr uint32_t kCdMaxFrame = 255u * 60u * 75u + 59u * 75u + 74u;

struct CdTocTrack {
  int number = 0;         // as printed on the disc, 1..99
  uint32_t startFrame = 0;  // absolute address, the two-second lead-in included (LBA + 150)
  bool data = false;      // a data track (control bit 0x04)
};

struct CdToc {
  int firstTrack = 0;
  int lastTrack = 0;
  std::vector<CdTocTrack> tracks;  // firstTrack..lastTrack in disc order
  uint32_t leadOutFrame = 0;       // absolute address of the lead-out
};

// Checks what a drive, a file or a user gave before any arithmetic is done on it: track numbers
// 1..99 and consecutive, starts increasing, the lead-out after the last start and within an MSF
// address. Returns the problem in words.
std::optional<std::string> ValidateToc(const CdToc& toc);

// The table of contents as CD tools print it: "FIRST LAST LEADOUT OFFSET1 ... OFFSETN", frames,
// separated by blanks. Data tracks are marked afterwards. Checks the form only (numbers, count);
// ValidateToc checks the values.
std::optional<std::string> ParseTocText(std::string_view text, CdToc& out);

// Milliseconds as the Windows driver reported a frame count: floor(frames * 1000 / 75) + 1.
uint32_t WindowsMs(uint32_t frames);
// The frame the Windows driver played for a millisecond position (the inverse of WindowsMs).
uint32_t FrameOfWindowsMs(uint32_t ms);

// The media identity the Windows driver computed: the sum over all tracks (data tracks included)
// of (M << 16) | (S << 8) | F of each start address; a disc with fewer than 3 tracks adds the F of
// its first track and its length in frames. The table must be valid.
uint32_t MediaIdentity(const CdToc& toc);

}  // namespace sonarium
