/*
 * Holds the text logic of a combo box backed by a ComboPool. Its lookups turn the pool's 1-based
 * positions into 0-based list rows, with -1 for none. It also completes typed keys inline and
 * places the drop-down. Character counts and selection positions are in code points, and the UTF-8
 * text is cut with the text helpers. AutoCompleteKey returns the key to hand on to the box
 * together with an optional new edit state.
 */
#include "widgets/ComboCompletion.h"

#include <algorithm>

#include "platform/TextCodec.h"
#include "widgets/ComboPool.h"

namespace sonarium {
namespace {

std::string Utf8Of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return out;
}

// The one code point of a UTF-8 text, or 0 when it holds none or more than one.
char32_t SingleCodePoint(std::string_view utf8) {
  // The count and validity checks leave one whole encoded character of 1 to 4 bytes, so the switch
  // can decode by length alone.
  if (utf8.empty() || text::CodePointCount(utf8) != 1 || !text::IsValidUtf8(utf8)) return 0;
  const auto b = [&](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(utf8[i])); };
  switch (utf8.size()) {
    case 1: return b(0);
    case 2: return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3: return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    default:
      return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
  }
}

// The first n characters, and the rest from character n on.
std::string_view Head(std::string_view text, size_t n) { return text::TruncateCodePoints(text, n); }
std::string_view Tail(std::string_view text, size_t n) { return text.substr(Head(text, n).size()); }

bool IsTypedCharacter(char32_t key) { return key >= 0x20 && key != 0x7F; }

// Upper case of one character by the user's locale; characters whose upper case is longer ('ß')
// stay as typed.
char32_t UpperKey(char32_t key) {
  const char32_t upper = SingleCodePoint(text::UpperLocale(Utf8Of(key)));
  return upper != 0 ? upper : key;
}

}  // namespace

std::string_view ComboCompletion::RowText(long row) const {
  if (pool_ == nullptr || row < 0 || row >= static_cast<long>(pool_->PoolCount())) return {};
  return pool_->PoolText(static_cast<uint32_t>(row + 1));
}

std::string ComboCompletion::ListItemText(long row) const {
  const std::string_view whole = RowText(row);
  // A longer entry keeps kMaxListItemChars - 1 characters plus a closing '=', so the item is
  // exactly kMaxListItemChars characters long.
  if (text::CodePointCount(whole) <= kMaxListItemChars) return std::string(whole);
  std::string cut(Head(whole, kMaxListItemChars - 1));
  cut += '=';
  return cut;
}

long ComboCompletion::FirstPrefixRow(std::string_view text) const {
  if (pool_ == nullptr) return -1;
  uint32_t first = 0;
  if (pool_->PoolFindPrefix(text, &first, nullptr) == 0) return -1;
  return static_cast<long>(first) - 1;
}

long ComboCompletion::FindString(long start, std::string_view text) const {
  if (pool_ == nullptr) return -1;
  uint32_t first = 0;
  uint32_t last = 0;
  // Searches from row start within the block of entries that share the prefix. With matches at
  // positions 5 to 9 (rows 4 to 8), start 6 gives 6, start 2 gives 4, and start 9 gives -1.
  if (pool_->PoolFindPrefix(text, &first, &last) == 0 || start + 1 > static_cast<long>(last)) return -1;
  return std::max(static_cast<long>(first) - 1, start);
}

long ComboCompletion::FindStringExact(std::string_view text) const {
  if (pool_ == nullptr) return -1;
  return static_cast<long>(pool_->PoolFind(text)) - 1;
}

KeyCompletion ComboCompletion::AutoCompleteKey(const EditState& state, char32_t key,
                                               bool shift) const {
  const size_t start = state.SelectionStart();
  const size_t end = state.SelectionEnd();
  // A space at the very start gets an empty result. Any other first character is upper-cased
  // unless Shift is held.
  if (start == 0 && key == U' ') return {};
  if (start == 0 && key > 0x20 && !shift) key = UpperKey(key);
  // Completion runs only when the selection reaches the end of the text; elsewhere the key goes
  // through unchanged.
  if (end != text::CodePointCount(state.text)) return {key, std::nullopt};

  if (key == kBackspaceKey) {
    // The selected completion goes first; the box then deletes the character before the caret.
    if (start == end) return {key, std::nullopt};
    return {key, EditState{std::string(Head(state.text, start)), start, start}};
  }
  if (pool_ == nullptr || !IsTypedCharacter(key)) return {key, std::nullopt};

  const std::string keyText = Utf8Of(key);
  const std::string typed = std::string(Head(state.text, start)) + keyText;
  uint32_t first = 0;
  if (pool_->PoolFindPrefix(typed, &first, nullptr) == 0) return {key, std::nullopt};
  const std::string_view match = pool_->PoolText(first);
  const size_t matchLength = text::CodePointCount(match);
  // The pool matches prefixes by collation, which may pair characters of different counts
  // ("ß" and "ss"); complete only when the entry really begins with the typed characters.
  if (matchLength <= start ||
      text::UpperLocale(Head(match, start + 1)) != text::UpperLocale(typed))
    return {key, std::nullopt};
  // Text 'Bea' with the caret at 3 and key 't' looks up 'Beat'. A first match 'Beatles' (7
  // characters) gives text 'Beatles', caret 4 and anchor 7, so 'les' stands selected and key 0 is
  // returned in place of 't'.
  EditState completed;
  completed.text = std::string(Head(state.text, start)) + keyText + std::string(Tail(match, start + 1));
  completed.anchor = matchLength;
  completed.caret = start + 1;
  return {0, std::move(completed)};
}

std::optional<std::string> ComboCompletion::MatchPoolSpelling(std::string_view text) const {
  if (pool_ == nullptr || text.empty()) return std::nullopt;
  const uint32_t position = pool_->PoolFind(text);
  if (position == 0) return std::nullopt;
  const std::string_view spelling = pool_->PoolText(position);
  // The pool's own spelling is returned only when it differs from the text as typed; an exact byte
  // match or no entry gives nothing.
  if (spelling == text) return std::nullopt;
  return std::string(spelling);
}

DropDownFit FitDropDown(int screenHeight, int y, int boxHeight, int rowHeight) {
  DropDownFit fit;
  if (rowHeight <= 0) return fit;
  // Opens below when the box's middle lies in the screen's upper half. Screen 1000, y 300 and box
  // 20 give 500 > 310 and space 1000 - 300 - 20 - 8 = 672, which is 42 rows of 16 pixels. At y 800
  // it opens above with (800 - 8) / 16 = 49 rows, and at least 1 row is given.
  fit.below = screenHeight / 2 > y + boxHeight / 2;
  const int space = fit.below ? screenHeight - y - boxHeight - 8 : y - 8;
  fit.rows = std::max(1, space / rowHeight);
  return fit;
}

ListChoice TextAfterListChoice(std::string_view rowText, std::string_view dropText) {
  if (rowText.empty()) return {std::string(dropText), true};
  return {std::string(rowText), false};
}

std::string_view FieldValue(std::string_view shown) {
  return shown == kFilterPlaceholder ? std::string_view() : shown;
}

std::string_view FilterPositionText(std::string_view shown) {
  std::string_view value = FieldValue(shown);
  // Drops one trailing '=' from the shown value.
  if (!value.empty() && value.back() == '=') value.remove_suffix(1);
  return value;
}

TypedText TypeIntoPoolField(std::string_view text, size_t selectionStart, size_t selectionEnd,
                            std::string_view character) {
  const size_t length = text::CodePointCount(text);
  selectionEnd = std::min(selectionEnd, length);
  selectionStart = std::min(selectionStart, selectionEnd);
  const std::string_view before = text::TruncateCodePoints(text, selectionStart);
  const std::string_view after = text.substr(text::TruncateCodePoints(text, selectionEnd).size());
  const size_t caret = selectionStart + text::CodePointCount(character);
  TypedText typed{std::string(before) + std::string(character), caret};
  // Typing at the end keeps a trailing '=' after the new character unless that character is '='
  // itself. 'Rock' with 2..4 selected and 'x' gives 'Rox=' with caret 3; with 1..2 selected it
  // gives 'Rxck'.
  if (selectionEnd == length && character != "=")
    typed.text += '=';
  else
    typed.text += after;
  return typed;
}

}  // namespace sonarium
