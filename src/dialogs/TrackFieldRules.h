#pragma once
// The typing rules of the track dialog's small boxes: the playing time and intro boxes, the track
// index box, and the year and tempo boxes with their step keys. Text is UTF-8; carets and lengths
// count characters.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sonarium {

// The playing time counts from 0; the intro from 1, so that an intro of no seconds (shown ':00')
// stays apart from no intro (an empty box).
inline constexpr int32_t kPlayingTimeBase = 0;
inline constexpr int32_t kIntroTimeBase = 1;
inline constexpr size_t kPlayingTimeChars = 8;
inline constexpr size_t kIntroTimeChars = 6;
// A track holds its times in 16 bits.
inline constexpr uint32_t kMaxStoredTime = 65535;

// While typing: characters are dropped from the end until the text reads as a time.
std::string CutToTime(std::string_view text, int32_t base);
// On leaving the box: the time in its usual form ('3:02'); empty when it is 0 or not a time. A
// value beyond what a track holds shows as the most it holds, so the box shows what is stored.
std::string TimeOnLeave(std::string_view text, int32_t base);
// The value stored for the box's text: seconds plus base, 0 for an empty or invalid text.
uint32_t StoredTime(std::string_view text, int32_t base);

// A box's text with its caret.
struct BoxText {
  std::string text;
  size_t caret = 0;
  friend bool operator==(const BoxText&, const BoxText&) = default;
};

// The year and tempo boxes keep only digits; the caret stays among the characters it stood after.
BoxText DigitsOnly(std::string_view text, size_t caret);

inline constexpr size_t kTrackIndexChars = 5;
inline constexpr size_t kYearChars = 4;
inline constexpr size_t kTempoChars = 3;
inline constexpr int kMaxTempo = 999;

// The index box while typing: its leading run of digits and the letters A and B, at most
// kTrackIndexChars characters.
std::string CutTrackIndex(std::string_view text);
// The index box on leaving: characters are dropped from the end until the text is a track index
// or empty. Returns how many were dropped (each earns a warning beep).
size_t CutTrackIndexOnLeave(std::string& text);
// The number at the start of the index box (0 when it begins with a letter): the disc track it
// names.
uint32_t LeadingTrackNumber(std::string_view indexText);

// The step keys of the index box: '+' and '-' step the index (12 -> 13, 12A -> 12B -> 13A; one
// below 1 empties the box); 'T', 't' and a blank, which set a year box to this year, leave it as
// it is. The box's new text when the key is one of them (used up); nullopt for any other key.
std::optional<std::string> TrackIndexKey(std::string_view text, char32_t key);
// The index one step up (delta > 0) or down; empty below 1.
std::string StepTrackIndex(std::string_view text, int delta);

}  // namespace sonarium
