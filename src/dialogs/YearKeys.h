#pragma once
// The keys of the dialogs' year boxes: '+' one year on, '-' one year back, 'T', 't' or a blank
// this year; the key itself is never inserted. The arrows beside a year box step within 0 to this
// year and wrap round. The same keys step the other number boxes (tempo) by one.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sonarium {

class YearKeys {
 public:
  // The year boxes hold four digits.
  static constexpr int kMaxYear = 9999;

  explicit YearKeys(int currentYear) : currentYear_(currentYear) {}

  // This year by the system's local calendar.
  static int ThisYear();

  int CurrentYear() const { return currentYear_; }

  // True for the keys a year box handles itself.
  static bool Handles(char32_t key);

  // The box's text after a typed key, to be shown selected whole: the number in the box (0 when
  // it holds none) stepped or replaced by this year; a result below 1 empties the box, and a year
  // never grows past four digits. Nothing for keys that act normally.
  std::optional<std::string> Apply(std::string_view boxText, char32_t key) const;

  // A click on the arrows beside the box: one year up or down within 0..this year, wrapping round
  // at both ends (0 shows as an empty box). A year outside that range starts from its nearest end.
  int Step(int year, int delta) const;

 private:
  int currentYear_;
};

// The same keys in a plain number box (tempo, at most maxValue): '+' and '-' step the number by
// one, 'T', 't' and a blank keep it; the result shows as YearKeys::Apply's does. Nothing for keys
// that act normally.
std::optional<std::string> NumberBoxKey(std::string_view boxText, char32_t key, int maxValue);

// The year a box's text stands for: its leading number, 0 when it holds none or a negative one,
// at most YearKeys::kMaxYear.
uint32_t YearOfText(std::string_view boxText);

}  // namespace sonarium
