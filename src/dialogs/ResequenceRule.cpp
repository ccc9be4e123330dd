/*
 * Checks the start-index box of the re-index dialog. Edited keeps only the leading run of digits,
 * and Value reads that run as a number that saturates at the 32-bit maximum. Accepts checks that a
 * non-empty run lies within [minimum_, maximum_], and Prompt states that range.
 */
#include "dialogs/ResequenceRule.h"

#include <algorithm>
#include <limits>

namespace sonarium {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t LeadingDigits(std::string_view text) {
  size_t n = 0;
  while (n < text.size() && IsDigit(text[n])) ++n;
  return n;
}

}  // namespace

std::string ResequenceRule::Prompt() const {
  return "Enter a new start index between " + std::to_string(minimum_) + " and " +
         std::to_string(maximum_) + ":";
}

BoxText ResequenceRule::Edited(std::string_view text, size_t caret) const {
  // The kept text is digits only: its characters and bytes agree.
  const size_t kept = LeadingDigits(text);
  return {std::string(text.substr(0, kept)), std::min(caret, kept)};
}

uint32_t ResequenceRule::Value(std::string_view text) {
  uint64_t value = 0;
  for (size_t i = 0; i < LeadingDigits(text); ++i) {
    value = value * 10 + static_cast<uint64_t>(text[i] - '0');
    // Stopping at the first overflow keeps the 64-bit accumulator from wrapping: "99999999999"
    // reads as 4294967295.
    if (value > std::numeric_limits<uint32_t>::max()) return std::numeric_limits<uint32_t>::max();
  }
  return static_cast<uint32_t>(value);
}

bool ResequenceRule::Accepts(std::string_view text) const {
  const uint32_t value = Value(text);
  // An empty digit run reads as 0, so the length check keeps "" or "x5" from passing when minimum_
  // is 0.
  return LeadingDigits(text) > 0 && value >= minimum_ && value <= maximum_;
}

}  // namespace sonarium
