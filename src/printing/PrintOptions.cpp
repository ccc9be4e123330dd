/*
 * Keeps the columns-as-shown options inside their mutual limits. Each setter clamps its own value
 * and then tightens the limits that depend on it: the levels bound how many columns may be joined,
 * and levels plus joined bound the notes columns. The number-box helpers turn typed or stepped
 * text into a clamped value and the text the box should show.
 */
#include "printing/PrintOptions.h"

#include <algorithm>

namespace sonarium {

void PrintOptions::SetColumns(int n) {
  // An unchanged count keeps every other option. That is why Reset follows its SetColumns call
  // with explicit limit resets.
  if (n == columns_) return;
  columns_ = std::max(n, 0);
  testColumns_ = columns_;
  notesColumns_ = 0;
  levels_ = 0;
  // Levels are zeroed first, so with J = 1 the notes maximum comes out as the full column count.
  // For example, n = 4 gives maxLevels 4 and maxNotes 4.
  SetMaxLevels(columns_);
  SetMaxNotes(columns_);
}

void PrintOptions::SetMaxNotes(int m) {
  // Notes may only use columns outside the subheadings. For example, 5 columns with L = 2 and J =
  // 2 give S = 3, so at most 2 notes columns.
  maxNotes_ = std::max(0, std::min(m, columns_ - SubheadingColumns()));
  notesColumns_ = std::min(notesColumns_, maxNotes_);
}

void PrintOptions::SetMaxLevels(int m) {
  maxLevels_ = std::max(m, 0);
  levels_ = std::min(levels_, maxLevels_);
}

void PrintOptions::SetMaxJoined(int m) {
  // With levels, the first subheading may join up to maxLevels - levels + 1 columns; with none it
  // is 1. For example, maxLevels 4 and levels 2 give at most 3.
  maxJoined_ = std::max(1, std::min(m, levels_ > 0 ? maxLevels_ - levels_ + 1 : 1));
  joined_ = std::min(joined_, maxJoined_);
}

void PrintOptions::SetLevels(int value) {
  levels_ = std::clamp(value, 0, maxLevels_);
  // The 99 only means "as many as allowed": the real limits come from the levels just set.
  SetMaxJoined(99);
  SetMaxNotes(99);
}

void PrintOptions::SetJoined(int value) {
  joined_ = std::min(std::max(value, 1), maxJoined_);
  // Joining more columns widens the subheadings, so the notes maximum shrinks with it.
  SetMaxNotes(99);
}

void PrintOptions::SetNotesColumns(int value) { notesColumns_ = std::clamp(value, 0, maxNotes_); }

// At least one column is always tested for duplicates.
void PrintOptions::SetTestColumns(int value) { testColumns_ = std::clamp(value, 1, columns_); }

void PrintOptions::Reset() {
  // If there is already one column, SetColumns returns at once. The three calls after it still
  // force the levels, joined and notes down to the automatic values.
  SetColumns(1);
  SetMaxLevels(0);
  SetMaxJoined(1);
  SetMaxNotes(0);
}

// For example, with J = 2 and L = 2 (S = 3), columns 0 and 1 are both level 0 as the joined first
// subheading, and column 2 is level 1.
int PrintOptions::LevelOf(int column) const {
  if (column >= SubheadingColumns()) return 0;
  return std::max(column + 1 - Joined(), 0);
}

NumberBoxValue ReadNumberBox(std::string_view text, int min, int max, int current) {
  size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  NumberBoxValue result;
  if (digits == 0) {
    // With no leading digit the value stays the current one. Non-empty text such as "x" is
    // rewritten to the empty result text.
    result.value = std::clamp(current, min, max);
    result.rewrite = !text.empty();
    return result;
  }
  // Long runs of digits only ever mean "more than max".
  int64_t value = 0;
  for (size_t i = 0; i < digits; ++i)
    value = std::min<int64_t>(value * 10 + (text[i] - '0'), 1 << 30);
  result.value = static_cast<int>(std::clamp<int64_t>(value, min, max));
  result.text = std::to_string(result.value);
  // For example, "12a" with max 9 reads as 9 and is rewritten to "9", and "007" is rewritten to
  // "7".
  result.rewrite = result.text != text;
  return result;
}

NumberBoxValue StepNumberBox(std::string_view text, int delta, int min, int max, int current) {
  NumberBoxValue result = ReadNumberBox(text, min, max, current);
  // An empty box steps from the current value. For example, current 3 and delta -1 give 2.
  result.value = std::clamp(result.value + delta, min, max);
  result.text = std::to_string(result.value);
  result.rewrite = result.text != text;
  return result;
}

}  // namespace sonarium
