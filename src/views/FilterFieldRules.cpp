/*
 * Plain text rules for the filter fields; none keeps state. ParseTime returning a negative value
 * means the text is not a time; the functions turn that into a cut text, 0 or 65535, each as its
 * rule needs.
 */
#include "views/FilterFieldRules.h"

#include <algorithm>

#include "library/FieldFormats.h"
#include "platform/TextCodec.h"

namespace sonarium {
namespace {

constexpr int32_t kTimeWrap = 36000;  // 10 hours

// An unreadable time counts as 0 seconds.
int32_t TimeValue(std::string_view text) { return std::max(ParseTime(FieldValue(text)), 0); }

}  // namespace

// Example with 4 digits: "19901-" keeps "19901-", the dash at 5 lies beyond 4 so it is cut to
// "19901", and the length cap gives "1990". "1990-2005x" keeps "1990-2005".
std::string KeepRangeShape(std::string_view text, size_t digits, bool toleranceMode) {
  if (text == kFilterPlaceholder) return std::string(text);
  std::string out;
  bool dash = false;
  for (char c : text) {
    if (c == '-') {
      if (dash) break;  // only the first "-" is kept
      dash = true;
    } else if (c < '0' || c > '9') {
      break;
    }
    out.push_back(c);
  }
  size_t dashAt = out.find('-');
  if (dashAt != std::string::npos && (dashAt > digits || toleranceMode)) {
    out.resize(dashAt);
    dashAt = std::string::npos;
  }
  const size_t dashPlace = dashAt == std::string::npos ? 0 : dashAt + 1;
  if (out.size() > digits + dashPlace) out.resize(digits + dashPlace);
  return out;
}

std::string KeepValidTime(std::string_view text) {
  if (text == kFilterPlaceholder) return std::string(text);
  while (!text.empty() && ParseTime(text) < 0) text.remove_suffix(1);
  return std::string(text);
}

uint16_t TimeFieldSeconds(std::string_view text) {
  const int32_t seconds = ParseTime(FieldValue(text));
  // 65535 is also the top of an open time range, so an unreadable maximum filters nothing out.
  if (seconds < 0) return 65535;
  return static_cast<uint16_t>(std::min<int32_t>(seconds, 65535));
}

std::string MaxTimeOnLeave(std::string_view text) {
  const int32_t seconds = TimeValue(text);
  return seconds == 0 ? std::string() : FormatDuration(static_cast<uint32_t>(seconds), 0, 0);
}

std::string SpreadOnLeave(std::string_view text) {
  if (FieldValue(text).empty()) return ":15";
  return FormatDuration(static_cast<uint32_t>(TimeValue(text)), 0, 0);
}

std::string StepTime(std::string_view text, int delta, bool isSpread) {
  // The modulo makes a time past 9:59:59 step from its remainder. Stepping down from 0 gives
  // 35999, and stepping up from 35999 gives 0.
  int32_t seconds = TimeValue(text) % kTimeWrap + delta;
  if (seconds < 0) seconds = kTimeWrap - 1;
  if (seconds >= kTimeWrap) seconds = 0;
  if (seconds == 0) return isSpread ? ":00" : std::string();
  return FormatDuration(static_cast<uint32_t>(seconds), 0, 0);
}

std::string StepNumber(std::string_view text, int delta, int maximum) {
  // Clamped before stepping, so an out-of-range value steps from 0 or the maximum; 0 minus 1 wraps
  // to the maximum.
  int32_t value = std::clamp(ParseNumber(FieldValue(text)), 0, maximum) + delta;
  if (value < 0) value = maximum;
  if (value > maximum) value = 0;
  return value == 0 ? std::string() : std::to_string(value);
}

}  // namespace sonarium
