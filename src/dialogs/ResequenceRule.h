#pragma once
// The start-index box of the re-index dialog: what was typed is kept up to its first non-digit,
// and the number is accepted exactly between the minimum and the maximum. Carets count characters.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dialogs/TrackFieldRules.h"
#include "library/Reindex.h"

namespace sonarium {

class ResequenceRule {
 public:
  // The box holds four digits: the highest location number.
  static constexpr size_t kMaxChars = 4;

  explicit ResequenceRule(uint32_t minimum = kFirstLocationNumber,
                          uint32_t maximum = kLastLocationNumber)
      : minimum_(minimum), maximum_(maximum) {}

  uint32_t Minimum() const { return minimum_; }
  uint32_t Maximum() const { return maximum_; }

  // "Enter a new start index between 1 and 9999:"
  std::string Prompt() const;
  // What the box holds when the dialog is shown.
  std::string InitialText() const { return std::to_string(minimum_); }

  // The box after a change: its text cut before the first non-digit, the caret where it was
  // (at the end when the cut took the text from under it).
  BoxText Edited(std::string_view text, size_t caret) const;

  // The number at the start of the text; 0 when there is none. Numbers beyond the 32-bit range
  // read as its largest value.
  static uint32_t Value(std::string_view text);
  // True when the number at the start of the text lies between the minimum and the maximum.
  bool Accepts(std::string_view text) const;

 private:
  uint32_t minimum_;
  uint32_t maximum_;
};

}  // namespace sonarium
