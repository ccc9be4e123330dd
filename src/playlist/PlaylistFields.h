#pragma once
// The playlist page's entry fields read as the playlist takes them: the gap between entries and
// the nominal duration, whatever was typed.
#include <cstdint>
#include <string>
#include <string_view>

namespace sonarium {

// The gap time field: the first 8 characters read as a decimal number clamped to -99..99. The
// field is rewritten when the number is not 0 and reads differently, or when it is 0 and the
// text is not digits with an optional leading minus ("", "-" and "00" stay as typed).
struct GapFieldValue {
  int32_t seconds = 0;
  bool rewrite = false;
  std::string text;  // the field's text afterwards
};
GapFieldValue ReadGapField(std::string_view text);

// The nominal duration field ("hours:minutes"): characters are dropped from the end until the
// text reads as a time below 600000 minutes.
struct DurationFieldValue {
  uint32_t minutes = 0;
  bool shortened = false;
  std::string text;
};
DurationFieldValue ReadDurationField(std::string_view text);
// Leaving a non-empty field rewrites it from the minutes ("1:30").
std::string DurationFieldOnLeave(std::string_view text, uint32_t minutes);

}  // namespace sonarium
