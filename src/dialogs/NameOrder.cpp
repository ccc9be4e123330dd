#include "dialogs/NameOrder.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <vector>

#include "platform/AsciiText.h"
#include "platform/TextCodec.h"

namespace sonarium {
namespace {

constexpr size_t kMaxRestChars = 1000;

// A word begins with an upper-case letter when upper-casing leaves its first character as it is
// and lower-casing changes it (so digits, marks and title-case letters do not count).
bool BeginsUpper(std::string_view word) {
  if (word.empty()) return false;
  int32_t i = 0;
  UChar32 c = 0;
  U8_NEXT(reinterpret_cast<const uint8_t*>(word.data()), i, static_cast<int32_t>(word.size()), c);
  if (c < 0) return false;
  return u_toupper(c) == c && u_tolower(c) != c;
}

size_t Chars(std::string_view text) { return text::CodePointCount(text); }

}  // namespace

NameOrderEdit ToggleNameOrder(std::string_view original, size_t caret) {
  size_t leading = 0;  // blanks are single bytes, so bytes and characters agree here
  while (leading < original.size() && ascii::IsBlank(original[leading])) ++leading;
  const std::string_view text = ascii::Trim(original);
  caret = caret > leading ? caret - leading : 0;

  // The name part: the leading capitalised words; the tail: everything from the first other word.
  std::vector<std::string_view> words;
  size_t pos = 0;
  while (pos < text.size() && BeginsUpper(text.substr(pos))) {
    size_t end = text.find(' ', pos);
    if (end == std::string_view::npos) end = text.size();
    words.push_back(text.substr(pos, end - pos));
    pos = end;
    while (pos < text.size() && ascii::IsBlank(text[pos])) ++pos;
  }
  const std::string_view tail = text.substr(pos);
  std::string name;
  for (std::string_view w : words) {
    if (!name.empty()) name += ' ';
    name += w;
  }

  auto join = [&tail](std::string head) {
    if (!head.empty() && !tail.empty()) head += ' ';
    head += tail;
    return head;
  };

  if (words.size() < 2) {
    NameOrderEdit same{join(name), 0};
    same.caret = std::min(caret, Chars(same.text));
    return same;
  }

  const size_t firstBlank = name.find(' ');
  std::string first(ascii::Trim(std::string_view(name).substr(0, firstBlank)));
  std::string rest(text::TruncateCodePoints(
      ascii::Trim(std::string_view(name).substr(firstBlank + 1)), kMaxRestChars));
  const size_t firstChars = Chars(first);
  const size_t comma = name.find(", ");
  if (comma == std::string::npos) rest += ',';
  // 'Beatles, The': the first word carries the comma that made it the last name; it goes.
  if (comma != std::string::npos && comma + 1 == first.size()) first.pop_back();

  NameOrderEdit result{join(rest + ' ' + first), 0};
  const size_t blankChars = Chars(std::string_view(name).substr(0, firstBlank));
  if (caret <= blankChars)
    result.caret = Chars(rest) + 1;
  else
    result.caret = caret >= firstChars + 1 ? caret - (firstChars + 1) : 0;
  result.caret = std::min(result.caret, Chars(result.text));
  return result;
}

std::string ToggleNameOrder(std::string_view text) { return ToggleNameOrder(text, 0).text; }

}  // namespace sonarium
