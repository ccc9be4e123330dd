#pragma once
// Byte-wise text rules that look at ASCII only: character classes, trimming, letter case and
// comparisons that ignore it, hex digits, and numbers brought into the range of their type. Bytes
// of 0x80 and above (parts of UTF-8 characters) are never blank, letters or digits and keep their
// case, whatever the locale: names of file extensions, keys of text files and protocol words must
// compare the same on every machine. Unicode-aware case rules live in TextCodec.
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace sonarium::ascii {

// A blank: the space or any control character below it (what "not greater than a blank" means to
// the fields and files of the program).
constexpr bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// The C library's white space: space, tab, line feed, vertical tab, form feed, carriage return.
constexpr bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

constexpr bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// 0..15 for '0'..'9', 'A'..'F' and 'a'..'f'; -1 for any other byte.
constexpr int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

constexpr char ToUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char ToLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string ToUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ToUpper(c);
  return out;
}

inline std::string ToLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ToLower(c);
  return out;
}

// Equal bytes once 'a'..'z' and 'A'..'Z' count as the same letters.
constexpr bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ToUpper(a[i]) != ToUpper(b[i])) return false;
  return true;
}

constexpr bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

constexpr bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// The text without the blanks (IsBlank) at its start, its end, or both. The result views the
// argument: keep it no longer than the text it was cut from.
constexpr std::string_view TrimLeft(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

constexpr std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

constexpr std::string_view Trim(std::string_view text) { return TrimRight(TrimLeft(text)); }

// The text without spaces and tabs at either end (line breaks and other control bytes stay).
constexpr std::string_view TrimSpacesAndTabs(std::string_view text) {
  while (!text.empty() && IsSpaceOrTab(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpaceOrTab(text.back())) text.remove_suffix(1);
  return text;
}

// True when the text is empty or holds blanks only.
constexpr bool IsAllBlank(std::string_view text) { return TrimLeft(text).empty(); }

// The integer brought into the range of To: below it gives To's least value, above it its
// greatest. For numbers read from text (or summed from such) that go into a narrower field.
template <typename To, typename From>
constexpr To ClampTo(From value) {
  static_assert(std::is_integral_v<To> && std::is_integral_v<From>);
  if (std::cmp_less(value, std::numeric_limits<To>::min())) return std::numeric_limits<To>::min();
  if (std::cmp_greater(value, std::numeric_limits<To>::max()))
    return std::numeric_limits<To>::max();
  return static_cast<To>(value);
}

}  // namespace sonarium::ascii
