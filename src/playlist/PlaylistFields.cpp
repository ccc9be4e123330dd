/*
 * Turns the typed text of the gap and nominal duration fields into a value plus the text the field
 * should show afterwards; the functions keep no state and each call stands alone.
 */
#include "playlist/PlaylistFields.h"

#include <algorithm>

#include "library/FieldFormats.h"
#include "platform/TextCodec.h"

namespace sonarium {

GapFieldValue ReadGapField(std::string_view text) {
  GapFieldValue value;
  const std::string_view head = text::TruncateCodePoints(text, 8);
  // Only the first 8 code points are read, and the value is held to -99..99, so "150" gives 99.
  value.seconds = std::clamp<int32_t>(ParseNumber(head), -99, 99);
  value.text = std::string(text);
  // A non-zero value is shown in its plain decimal form: "05" reads 5 and is rewritten to "5".
  if (value.seconds != 0) {
    const std::string shown = std::to_string(value.seconds);
    value.rewrite = shown != text;
    value.text = shown;
    return value;
  }
  // A zero stays as typed only when it is digits with at most a minus in front, so "-0" stays and
  // "x" becomes "0".
  bool plain = true;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!((c >= '0' && c <= '9') || (i == 0 && c == '-'))) plain = false;
  }
  if (!plain) {
    value.rewrite = true;
    value.text = "0";
  }
  return value;
}

DurationFieldValue ReadDurationField(std::string_view text) {
  DurationFieldValue value;
  std::string_view kept = text;
  for (;;) {
    if (kept.empty()) break;
    // A result outside 0..599999 is taken as unreadable: the last code point is dropped and the
    // shorter text tried again, and an empty text leaves the minutes at 0.
    const int32_t minutes = ParseTime(kept, 0);
    if (minutes >= 0 && minutes < 600000) {
      value.minutes = static_cast<uint32_t>(minutes);
      break;
    }
    kept = text::TruncateCodePoints(kept, text::CodePointCount(kept) - 1);
  }
  value.shortened = kept.size() != text.size();
  value.text = std::string(kept);
  return value;
}

std::string DurationFieldOnLeave(std::string_view text, uint32_t minutes) {
  // A cleared field stays empty instead of being filled with a formatted zero.
  if (text.empty()) return std::string();
  return FormatDuration(minutes, 0, 0);
}

}  // namespace sonarium
