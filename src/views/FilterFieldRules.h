#pragma once
// The editing rules of the filter fields, as plain text functions: what a field keeps of what the
// user typed, how a time field is rewritten when left, and what the up-down buttons step to.
// Caret positions count characters (code points).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "widgets/ComboCompletion.h"

namespace sonarium {

// A year, index or BPM range as the field keeps it: digits and one "-", at most `digits` digits on
// each side. In tolerance mode (a BPM value with a tolerance beside it) there is no "-" part.
std::string KeepRangeShape(std::string_view text, size_t digits, bool toleranceMode = false);

// A time field keeps the longest beginning of the text that reads as a time.
std::string KeepValidTime(std::string_view text);

// Reads a time field as the filter does: 0 for empty, 65535 for an unreadable text, and at most
// 65535 seconds.
uint16_t TimeFieldSeconds(std::string_view text);

// The text a time field gets when it loses the focus: the maximum field is emptied for 0, the
// spread field shows ":15" when empty and ":00" for 0.
std::string MaxTimeOnLeave(std::string_view text);
std::string SpreadOnLeave(std::string_view text);

// Up-down buttons. Times step by a second and wrap between 0 and 35999; the maximum field shows
// 0 as empty, the spread field as ":00".
std::string StepTime(std::string_view text, int delta, bool isSpread);
// BPM (maximum 511) and tolerance (maximum 99) step by one and wrap; 0 shows as empty.
std::string StepNumber(std::string_view text, int delta, int maximum);

}  // namespace sonarium
