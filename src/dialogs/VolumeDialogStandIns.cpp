// STAND-IN: minimal definitions of the name-order toggle and the year keys, whose real
// implementations (NameOrder.cpp, YearKeys.cpp) come with the volume dialog's branch. CMake
// compiles this file only while NameOrder.cpp is missing, so it drops out by itself once those
// sources are merged; delete it then.
#include <algorithm>
#include <ctime>
#include <sstream>
#include <vector>

#include "dialogs/NameOrder.h"
#include "dialogs/YearKeys.h"
#include "library/FieldFormats.h"

namespace sonarium {

// Splits the text on whitespace and counts the leading run of words that begin with an ASCII
// capital; with fewer than two it returns the text unchanged. Otherwise the first word moves
// behind the rest of the run, and a comma is added unless one was already there. "John Smith band"
// gives "Smith, John band", and "Smith, John" gives back "John Smith".
std::string ToggleNameOrder(std::string_view text) {
  std::vector<std::string> words;
  std::istringstream in{std::string(text)};
  for (std::string word; in >> word;) words.push_back(word);
  size_t names = 0;
  while (names < words.size() && words[names][0] >= 'A' && words[names][0] <= 'Z') ++names;
  if (names < 2) return std::string(text);
  std::string name, rest;
  for (size_t i = 1; i < names; ++i) rest += (i > 1 ? " " : "") + words[i];
  bool hasComma = false;
  // Only the words before the last name word are checked, so a trailing comma on the last name
  // does not count as the separator.
  for (size_t i = 0; i + 1 < names; ++i) hasComma = hasComma || words[i].back() == ',';
  std::string first = words[0];
  if (!hasComma) rest += ",";
  if (first.back() == ',') first.pop_back();
  std::string out = rest + " " + first;
  for (size_t i = names; i < words.size(); ++i) out += " " + words[i];
  return out;
}

// tm_year counts years from 1900, hence the added 1900.
int YearKeys::ThisYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

// The plus, minus, T, t and space keys; every other key is left to the box.
bool YearKeys::Handles(char32_t key) {
  return key == U'+' || key == U'-' || key == U'T' || key == U't' || key == U' ';
}

// Values below 1 give an empty box and values above max show as max, so stepping down from 1
// empties the box.
static std::string Shown(int64_t value, int max) {
  return value < 1 ? std::string() : std::to_string(std::min<int64_t>(value, max));
}

// Plus and minus step the typed year by one; T, t and space replace it with the stored current
// year.
std::optional<std::string> YearKeys::Apply(std::string_view boxText, char32_t key) const {
  if (!Handles(key)) return std::nullopt;
  const int64_t year = ParseNumber(boxText);
  if (key == U'+' || key == U'-') return Shown(year + (key == U'+' ? 1 : -1), kMaxYear);
  return Shown(currentYear_, kMaxYear);
}

// Cycles through 0..top, where top is the current year clamped to kMaxYear: stepping up from top
// gives 0, and stepping down from 0 gives top.
int YearKeys::Step(int year, int delta) const {
  const int top = std::clamp(currentYear_, 0, kMaxYear);
  year = std::clamp(year, 0, top);
  if (delta > 0) return year >= top ? 0 : year + 1;
  if (delta < 0) return year <= 0 ? top : year - 1;
  return year;
}

// Same keys as the year box, but T, t and space only reshow the box's own value, clamped to
// maxValue, instead of inserting a year.
std::optional<std::string> NumberBoxKey(std::string_view boxText, char32_t key, int maxValue) {
  if (!YearKeys::Handles(key)) return std::nullopt;
  const int64_t value = ParseNumber(boxText);
  if (key == U'+' || key == U'-') return Shown(value + (key == U'+' ? 1 : -1), maxValue);
  return Shown(value, maxValue);
}

uint32_t YearOfText(std::string_view boxText) {
  // Text that is not a number, or is negative, gives 0, which the forms treat as no year.
  return static_cast<uint32_t>(std::clamp(ParseNumber(boxText), 0, YearKeys::kMaxYear));
}

}  // namespace sonarium
