/*
 * Typing rules of the track dialog's small boxes. The time boxes rely on ParseTime, where a
 * negative result means the text is not a time. The index box relies on ParseTrackIndex, where 0
 * means not an index, and on NextTrackIndex, PreviousTrackIndex and FormatTrackIndex. Trimming
 * from the end always removes whole UTF-8 sequences.
 */
#include "dialogs/TrackFieldRules.h"

#include <algorithm>

#include "library/FieldFormats.h"

namespace sonarium {
namespace {

// UTF-8 continuation bytes have the bit form 10xxxxxx.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Drops the last character (a whole UTF-8 sequence).
void DropLastCharacter(std::string& text) {
  while (!text.empty() && IsContinuation(text.back())) text.pop_back();
  if (!text.empty()) text.pop_back();
}

constexpr std::string_view kIndexCharacters = "0123456789ABab";

}  // namespace

std::string CutToTime(std::string_view text, int32_t base) {
  std::string cut(text);
  while (!cut.empty() && ParseTime(cut, base) < 0) DropLastCharacter(cut);
  return cut;
}

std::string TimeOnLeave(std::string_view text, int32_t base) {
  const int32_t value = ParseTime(text, base);
  // Both 0 and an unreadable text give an empty box. A parsed value of 70000 is shown as 65535,
  // the value that is stored.
  if (value <= 0) return {};
  return FormatDuration(std::min<uint32_t>(static_cast<uint32_t>(value), kMaxStoredTime),
                        static_cast<uint32_t>(base), 0);
}

uint32_t StoredTime(std::string_view text, int32_t base) {
  const int32_t value = ParseTime(text, base);
  return value <= 0 ? 0 : std::min<uint32_t>(static_cast<uint32_t>(value), kMaxStoredTime);
}

BoxText DigitsOnly(std::string_view text, size_t caret) {
  BoxText out;
  size_t position = 0;  // characters of text passed
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsContinuation(text[i])) continue;
    // The caret moves only for digits that stood before it. For "1a23" with the caret at 3, the
    // result is "123" with the caret at 2.
    if (position < caret && text[i] >= '0' && text[i] <= '9') ++out.caret;
    if (text[i] >= '0' && text[i] <= '9') out.text.push_back(text[i]);
    ++position;
  }
  return out;
}

std::string CutTrackIndex(std::string_view text) {
  size_t run = 0;
  // Stops at the first character outside 0-9, A, B, a and b, or after five characters. These
  // characters are single bytes, so the byte count is the character count.
  while (run < text.size() && run < kTrackIndexChars &&
         kIndexCharacters.find(text[run]) != std::string_view::npos)
    ++run;
  return std::string(text.substr(0, run));
}

size_t CutTrackIndexOnLeave(std::string& text) {
  size_t dropped = 0;
  // Ends when the text parses to a non-zero index or is empty. Each pass removes one character and
  // counts it.
  while (!text.empty() && ParseTrackIndex(text) == 0) {
    DropLastCharacter(text);
    ++dropped;
  }
  return dropped;
}

uint32_t LeadingTrackNumber(std::string_view indexText) {
  uint32_t number = 0;
  for (char c : indexText) {
    if (c < '0' || c > '9') break;
    // Capping at 99999 keeps number * 10 + 9 well inside 32 bits, however long the digit run is.
    number = std::min<uint32_t>(number * 10 + static_cast<uint32_t>(c - '0'), 99999);
  }
  return number;
}

std::optional<std::string> TrackIndexKey(std::string_view text, char32_t key) {
  switch (key) {
    case U'+': return StepTrackIndex(text, 1);
    case U'-': return StepTrackIndex(text, -1);
    case U'T':
    case U't':
    // These keys are used up but change nothing.
    case U' ': return std::string(text);
    default: return std::nullopt;
  }
}

std::string StepTrackIndex(std::string_view text, int delta) {
  // A delta of zero or less steps down.
  uint32_t code = ParseTrackIndex(text);
  if (delta > 0)
    NextTrackIndex(code);
  else
    PreviousTrackIndex(code);
  return FormatTrackIndex(code);
}

}  // namespace sonarium
