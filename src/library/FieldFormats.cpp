/*
 * Parsers and formatters for the text forms of library fields, sharing a few private helpers.
 * FormatSeconds underlies both FormatDuration and FormatMinutes. The track index helpers unpack
 * the bit layout that ParseTrackIndex packs, and the next and previous steps rebuild that layout
 * while keeping the prefix bits. ClampRange fits the year and tolerance ranges into
 * 0..kOpenRangeEnd. EscapeNotes and UnescapeNotes map between multi-line notes and a single-line
 * form.
 */
#include "library/FieldFormats.h"

#include <algorithm>
#include <cstdio>

#include "platform/AsciiText.h"
#include "platform/TextCodec.h"

namespace sonarium {
namespace {

// All four are equal, so "1.30" reads like "1:30".
bool IsTimeSeparator(char c) { return c == ':' || c == ';' || c == '.' || c == ','; }

// Negative results become 0 and large ones become the open end.
uint16_t ClampRange(int64_t value) {
  return static_cast<uint16_t>(std::clamp<int64_t>(value, 0, kOpenRangeEnd));
}

// Everything after the first n characters.
std::string_view SkipCodePoints(std::string_view text, size_t n) {
  // The truncated prefix's byte size is the byte offset of code point n.
  return text.substr(text::TruncateCodePoints(text, n).size());
}

std::string FormatSeconds(int64_t seconds, int minWidth) {
  seconds = std::clamp<int64_t>(seconds, 0, 35999999);  // 9999:59:59
  char buffer[32];
  // Hours always get at least four digits, so trimming starts from the same shape: 125 s gives
  // "0000:02:05".
  const int length = std::snprintf(buffer, sizeof buffer, "%04d:%02d:%02d",
                                   static_cast<int>(seconds / 3600),
                                   static_cast<int>(seconds % 3600 / 60),
                                   static_cast<int>(seconds % 60));
  const std::string_view text(buffer, static_cast<size_t>(length));
  const size_t width = minWidth == 0 ? 3 : static_cast<size_t>(std::max(minWidth, 0));
  // Leading zeros and colons are dropped until the first other character or until width characters
  // remain: with width 3, 125 s gives "2:05" and 5 s gives ":05".
  size_t start = 0;
  while (text.size() - start > width && (text[start] == '0' || text[start] == ':')) ++start;
  return std::string(text.substr(start));
}

// Bits 2..15.
uint32_t TrackNumber(uint32_t code) { return (code >> 2) & 0x3FFF; }

char TrackPrefixLetter(uint32_t code) {
  // Bits 16..17; the values 0 and 1 mean no prefix.
  switch ((code >> 16) & 3) {
    case 2: return 'A';
    case 3: return 'B';
    default: return 0;
  }
}

// The suffix letter shown: none when there is a prefix, as the two never go together.
char TrackSuffixLetter(uint32_t code) {
  if (TrackPrefixLetter(code) != 0) return 0;
  switch (code & 3) {
    case kTrackSuffixA: return 'A';
    case kTrackSuffixB: return 'B';
    default: return 0;
  }
}

}  // namespace

int32_t ParseNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && ascii::IsWhiteSpace(text[i])) ++i;
  bool negative = false;
  // Only one sign is taken; "+-5" has no digits after it and gives 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  constexpr int64_t kLimit = int64_t{INT32_MAX} + 1;  // enough to reach INT32_MIN
  int64_t value = 0;
  // The value saturates at kLimit, so it stays at most 2^31 and multiplying it by 10 cannot
  // overflow.
  for (; i < text.size() && ascii::IsDigit(text[i]); ++i)
    value = std::min(value * 10 + (text[i] - '0'), kLimit);
  return ascii::ClampTo<int32_t>(negative ? -value : value);
}

int32_t ParseTime(std::string_view text, int32_t base) {
  if (text.empty()) return 0;
  // Texts longer than 16 characters are refused before they are copied.
  if (text.size() > 16) return -1;
  std::string time(text);
  // A trailing or leading separator gets an implied zero part: "5:" becomes "5:0" (300 s) and
  // ":30" becomes "0:30".
  if (IsTimeSeparator(time.back())) time.push_back('0');
  if (IsTimeSeparator(time.front())) time.insert(time.begin(), '0');

  // Parts are the runs between separators; an empty run is no part, so that adjacent separators
  // leave characters unaccounted for below.
  int64_t value = 0;
  size_t parts = 0;
  size_t digits = 0;
  for (size_t i = 0; i < time.size();) {
    if (IsTimeSeparator(time[i])) {
      ++i;
      continue;
    }
    int64_t part = 0;
    for (; i < time.size() && !IsTimeSeparator(time[i]); ++i, ++digits) {
      if (!ascii::IsDigit(time[i])) return -1;
      // A part is capped at 10^12, so long digit runs cannot overflow.
      part = std::min<int64_t>(part * 10 + (time[i] - '0'), 1'000'000'000'000);
    }
    // Each part shifts the earlier ones by 60: "1:2:3" gives (1×60+2)×60+3 = 3723, and "1:90"
    // gives 150.
    value = std::min<int64_t>(value * 60 + part, 1'000'000'000'000);
    ++parts;
  }
  // A valid time holds exactly parts − 1 separators: "1::2" has 2 parts and 2 digits, but 2 + 1 ≠
  // 4, so it gives -1.
  if (parts == 0 || parts > 3 || digits + parts - 1 != time.size()) return -1;
  return ascii::ClampTo<int32_t>(value + base);
}

std::string FormatDuration(uint32_t end, uint32_t start, int minWidth) {
  // A start after the end gives a negative value, which FormatSeconds shows as 0.
  const int64_t seconds = end == 0 ? 0 : int64_t{end} - int64_t{start};
  return FormatSeconds(seconds, minWidth);
}

std::string FormatMinutes(uint32_t minutes, int width) {
  // The extra 3 covers the ":ss" that is cut off: 90 minutes gives "1:30:00" and then "1:30"; 0
  // minutes trims to ":00", which leaves nothing.
  const std::string text = FormatSeconds(int64_t{minutes} * 60, width == 0 ? 0 : width + 3);
  return text.size() <= 3 ? std::string() : text.substr(0, text.size() - 3);
}

uint32_t ParseVolumeIndexNumber(std::string_view text) {
  if (text.empty()) return 0;
  text = text::TruncateCodePoints(text, 15);
  int64_t digit = 0;
  // A point counts only within the first 5 characters, and only one digit after it is used; a
  // non-digit there counts as 0.
  const size_t point = text::TruncateCodePoints(text, 5).find('.');
  if (point != std::string_view::npos) {
    digit = ParseNumber(text::TruncateCodePoints(text.substr(point + 1), 1));
    text = text.substr(0, point);
  }
  // "12.3" gives 12×10+3 = 123 and "0012" gives 120; a negative code or one above 99999 gives 0.
  const int64_t code = int64_t{ParseNumber(text)} * 10 + digit;
  return code < 0 || code > 99999 ? 0 : static_cast<uint32_t>(code);
}

uint32_t ParseVolumeIndex(std::string_view text) {
  // "CD0012.3" becomes "0012.3", which gives 123.
  return ParseVolumeIndexNumber(text::TruncateCodePoints(SkipCodePoints(text, 2), 20));
}

std::string VolumeIndexPrefix(std::string_view text) {
  return std::string(text::TruncateCodePoints(text, 2));
}

std::string FormatVolumeIndexNumber(uint32_t code) {
  if (code == 0 || code > 99999) return {};
  char buffer[16];
  // 123 gives "0012.3" and 120 gives "0012".
  if (code % 10 != 0)
    std::snprintf(buffer, sizeof buffer, "%04u.%u", code / 10, code % 10);
  else
    std::snprintf(buffer, sizeof buffer, "%04u", code / 10);
  return buffer;
}

void MeasureVolumeIndex(uint32_t code, uint32_t& width) {
  // 6 is the 2-character prefix plus 4 digits; 8 adds the point and the decimal digit.
  width = std::max<uint32_t>(width, code % 10 != 0 ? 8 : 6);
}

uint32_t ParseTrackIndex(std::string_view text) {
  // Spaces and control bytes (below 33) are skipped.
  size_t start = 0;
  while (start < text.size() && static_cast<unsigned char>(text[start]) < 33) ++start;
  text = text.substr(start);
  size_t run = 0;
  // The run covers digits and the letters A and B in either case: "12b" gives a run of 3 and "A3"
  // a run of 2.
  while (run < text.size() && (ascii::IsDigit(text[run]) || text[run] == 'A' || text[run] == 'a' ||
                               text[run] == 'B' || text[run] == 'b'))
    ++run;
  if (run == 0) return 0;

  const auto letter = [](char c) -> uint32_t {
    if (c == 'A' || c == 'a') return 2;
    if (c == 'B' || c == 'b') return 3;
    return 0;
  };
  const uint32_t prefix = letter(text.front());
  // The last character of the run counts as a suffix only without a prefix; a final digit gives no
  // suffix.
  const uint32_t suffix = prefix != 0 ? 0 : letter(text[run - 1]);
  // ParseNumber stops at the letter, so "12b" gives 12; a text of letters only gives 0 and is
  // refused.
  const int32_t number = ParseNumber(prefix != 0 ? text.substr(1) : text);
  if (number < 1 || number > static_cast<int32_t>(kTrackIndexMax)) return 0;
  // "12b" gives 3 | 12<<2 = 51, and "A3" gives 0x20000 | 3<<2.
  return prefix << 16 | suffix | static_cast<uint32_t>(number) << 2;
}

std::string FormatTrackIndex(uint32_t code, bool* hasSuffix) {
  if (hasSuffix != nullptr) *hasSuffix = false;
  const uint32_t number = TrackNumber(code);
  if (number == 0 || number > kTrackIndexMax) return {};
  std::string text;
  if (const char prefix = TrackPrefixLetter(code)) text.push_back(prefix);
  text += std::to_string(number);
  if (const char suffix = TrackSuffixLetter(code)) {
    text.push_back(suffix);
    if (hasSuffix != nullptr) *hasSuffix = true;
  }
  return text;
}

void NextTrackIndex(uint32_t& code) {
  // The suffix bits of a prefixed code are ignored and come out as 0.
  uint32_t suffix = TrackPrefixLetter(code) != 0 ? 0 : code & 3;
  uint32_t number = TrackNumber(code);
  if (suffix == kTrackSuffixA) {
    suffix = kTrackSuffixB;
  } else if (suffix == kTrackSuffixB) {
    ++number;
    suffix = kTrackSuffixA;
  } else {
    ++number;
    suffix = 0;
  }
  if (number > kTrackIndexMax) return;
  // The mask keeps the prefix bits: A12 becomes A13.
  code = (code & 0x30000) | suffix | number << 2;
}

void PreviousTrackIndex(uint32_t& code) {
  uint32_t number = TrackNumber(code);
  if (number == 0) return;
  uint32_t suffix = TrackPrefixLetter(code) != 0 ? 0 : code & 3;
  if (suffix == kTrackSuffixB) {
    suffix = kTrackSuffixA;
  } else if (suffix == kTrackSuffixA) {
    --number;
    suffix = kTrackSuffixB;
  } else {
    --number;
    suffix = 0;
  }
  // 1 becomes 0, which means no index; 12A becomes 11B.
  code = (code & 0x30000) | suffix | number << 2;
}

void MeasureTrackIndex(uint32_t code, TrackIndexWidths& widths) {
  const uint32_t number = TrackNumber(code);
  const uint16_t digits = number < 10 ? 1 : number < 100 ? 2 : number < 1000 ? 3 : 4;
  // The suffixed column counts the digits and the letter; the plain column counts the digits and
  // any prefix letter.
  if (TrackSuffixLetter(code) != 0)
    widths.suffixed = std::max<uint16_t>(widths.suffixed, digits + 1);
  else
    widths.plain =
        std::max<uint16_t>(widths.plain, digits + (TrackPrefixLetter(code) != 0 ? 1 : 0));
}

bool ParseYearRange(std::string_view text, uint16_t& from, uint16_t& to) {
  size_t i = 0;
  const auto run = [&](auto belongs) {
    const size_t start = i;
    while (i < text.size() && belongs(text[i])) ++i;
    return text.substr(start, i - start);
  };
  // Scanning stops at the first run that is missing.
  const std::string_view first = run(ascii::IsDigit);
  // Blanks and dashes after the first digits make up the separator; without them no second number
  // is read.
  const std::string_view separator =
      first.empty() ? std::string_view() : run([](char c) { return c == '-' || c == ' ' || c == '\t'; });
  std::string_view second = separator.empty() ? std::string_view() : run(ascii::IsDigit);
  // A single year gives from = to; a separator without a second number gives the open end, as in
  // "1990-".
  if (separator.empty())
    second = first;
  else if (second.empty())
    second = "32767";

  from = ClampRange(ParseNumber(first));
  // A shorter end borrows the leading digits of the start: "1990-5" gives "199" + "5" = 1995.
  if (first.size() > second.size()) {
    // An abbreviated end: '1990-95' ends in 1995.
    std::string end(first.substr(0, first.size() - second.size()));
    end.append(second);
    to = ClampRange(ParseNumber(end));
  } else {
    to = ClampRange(ParseNumber(second));
  }
  // A text without leading digits gives from 0 and the open end, which means every year.
  if (first.empty()) to = kOpenRangeEnd;
  return to >= from;
}

bool ParseToleranceRange(std::string_view centre, std::string_view tolerance, uint16_t& from,
                         uint16_t& to) {
  if (centre.empty()) {
    from = 0;
    to = kOpenRangeEnd;
    return true;
  }
  // These are 64-bit values, so c ± t cannot overflow before clamping: "1990" ± "5" gives
  // 1985..1995, and a negative tolerance makes from > to.
  const int64_t c = ParseNumber(centre);
  const int64_t t = ParseNumber(tolerance);
  from = ClampRange(c - t);
  to = ClampRange(c + t);
  return to >= from;
}

std::string EscapeNotes(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r' || c == '\n') {
      // A CR LF pair becomes one "\n", as does a lone CR or a lone LF.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\\n";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string UnescapeNotes(std::string_view text) {
  // One pass from left to right: a doubled backslash is taken before any "\n" or "\t" it might
  // seem to start, and no byte of the text stands in as a placeholder.
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // At the end of the text next is '\0', so a trailing lone backslash, like any unknown escape,
    // is copied as it is.
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (c == '\\' && next == '\\') {
      out.push_back('\\');
      ++i;
    } else if (c == '\\' && next == 'n') {
      // Every "\n" becomes CR LF, so an escaped LF comes back as CR LF.
      out += "\r\n";
      ++i;
    } else if (c == '\\' && next == 't') {
      out.push_back('\t');
      ++i;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string CopyText(std::string_view source, size_t size) {
  if (size == 0) return {};
  // Size 4 keeps at most 3 code points.
  return std::string(text::TruncateCodePoints(source, size - 1));
}

}  // namespace sonarium
