/*
 * Turns a typed '+', '-', 'T', 't' or blank into the new text of a year box or plain number box,
 * steps the year arrows with wrap-round, and reads a year from a box's text. Every shown result
 * goes through Shown, which empties the box below 1 and caps the number at the box's maximum.
 */
#include "dialogs/YearKeys.h"

#include <algorithm>
#include <ctime>

#include "library/FieldFormats.h"

namespace sonarium {
namespace {

// Example: a value of 0 gives an empty box, and 10050 with maxValue 9999 gives "9999".
std::string Shown(int64_t value, int maxValue) {
  if (value < 1) return {};
  return std::to_string(std::min<int64_t>(value, maxValue));
}

}  // namespace

int YearKeys::ThisYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts years since 1900.
  return local.tm_year + 1900;
}

bool YearKeys::Handles(char32_t key) {
  return key == U'+' || key == U'-' || key == U'T' || key == U't' || key == U' ';
}

std::optional<std::string> YearKeys::Apply(std::string_view boxText, char32_t key) const {
  if (!Handles(key)) return std::nullopt;
  const int64_t year = ParseNumber(boxText);
  if (key == U'+') return Shown(year + 1, kMaxYear);
  if (key == U'-') return Shown(year - 1, kMaxYear);
  return Shown(currentYear_, kMaxYear);
}

int YearKeys::Step(int year, int delta) const {
  const int top = std::clamp(currentYear_, 0, kMaxYear);
  year = std::clamp(year, 0, top);
  // With top 2024, stepping up from 2024 wraps to 0, and stepping down from 0 wraps to 2024.
  if (delta > 0) return year >= top ? 0 : year + 1;
  if (delta < 0) return year <= 0 ? top : year - 1;
  return year;
}

std::optional<std::string> NumberBoxKey(std::string_view boxText, char32_t key, int maxValue) {
  if (!YearKeys::Handles(key)) return std::nullopt;
  const int64_t value = ParseNumber(boxText);
  if (key == U'+') return Shown(value + 1, maxValue);
  if (key == U'-') return Shown(value - 1, maxValue);
  return Shown(value, maxValue);
}

uint32_t YearOfText(std::string_view boxText) {
  const int32_t year = ParseNumber(boxText);
  return static_cast<uint32_t>(std::clamp(year, 0, YearKeys::kMaxYear));
}

}  // namespace sonarium
