/*
 * Encodes and decodes the text of xmcd disc entries and CDDB answers. On output, XmcdPieces trims
 * a value, cuts it by characters and escapes each piece, and AppendXmcdField writes the pieces as
 * KEY= lines. On input, SplitTextLines decodes the raw bytes into lines, ReadXmcdField joins a
 * field's pieces and undoes the escapes, and GetWord and LeadingNumber take a response line apart.
 * The cut rules and the escapes are designed together, so that joining the pieces and then
 * unescaping gives back the trimmed value.
 */
#include "cd/XmcdText.h"

#include <cstdio>

#include "platform/AsciiText.h"

namespace sonarium {
namespace {

// Pieces are measured in characters before escaping, so an escaped piece may be longer than 70
// bytes.
constexpr size_t kPieceLength = 70;
constexpr size_t kShortestCut = 31;

// A byte of the form 10xxxxxx continues a UTF-8 character and never starts one.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// A cut must not fall next to these: a trimmed reader would lose the blank, and escapes and line
// breaks must stay whole.
bool IsCutBarrier(char c) { return c == '\n' || c == '\r' || c == '\t' || c == '\\' || c == ' '; }

}  // namespace

std::string EscapeXmcd(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      // CR LF becomes a single "\n", the same as a lone CR or a lone LF; on reading back, all
      // three come out as CR LF.
      out += "\\n";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

std::string UnescapeXmcd(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\\' || i + 1 == text.size()) {
      out += c;
      continue;
    }
    const char next = text[i + 1];
    if (next == '\\') {
      out += '\\';
    } else if (next == 'n') {
      out += "\r\n";
    } else if (next == 't') {
      out += '\t';
    } else {
      // An unknown escape such as "\q" keeps its backslash, and the character after it is handled
      // on the next turn as ordinary text.
      out += c;
      continue;
    }
    ++i;
  }
  return out;
}

std::vector<std::string> XmcdPieces(std::string_view value) {
  const std::string_view trimmed = ascii::Trim(value);
  // Offset 0 is always taken, so a value that starts with a stray continuation byte still has a
  // first character.
  std::vector<size_t> starts;  // byte offset of every character
  for (size_t i = 0; i < trimmed.size(); ++i)
    if (i == 0 || !IsContinuationByte(trimmed[i])) starts.push_back(i);
  std::vector<std::string> pieces;
  size_t first = 0;  // index into starts of the first character not yet written
  // More than 70 characters remain, so characters 1 to 71 exist for at(p) and at(p + 1).
  while (starts.size() - first > kPieceLength) {
    auto at = [&](size_t position) { return trimmed[starts[first + position - 1]]; };
    size_t cut = 0;
    // The search goes from 70 down to 31 and takes the longest cut that has no barrier on either
    // side. For example, 150 letters with no blanks give pieces of 70, 70 and 10.
    for (size_t p = kPieceLength; p >= kShortestCut; --p)
      if (!IsCutBarrier(at(p)) && !IsCutBarrier(at(p + 1))) {
        cut = p;
        break;
      }
    if (cut == 0) {
      // When no good cut exists between 31 and 70 characters, the piece is cut after 30 characters
      // wherever that falls.
      cut = kShortestCut - 1;
      // Never part a CR from its LF: each half would read back as a line break of its own.
      if (at(cut) == '\r' && at(cut + 1) == '\n') ++cut;
    }
    const size_t begin = starts[first];
    const size_t end = starts[first + cut];
    pieces.push_back(EscapeXmcd(std::string_view(trimmed).substr(begin, end - begin)));
    first += cut;
  }
  // When the cuts used up every character, the last piece is empty; an empty value gives the
  // single empty piece this way.
  const size_t begin = first < starts.size() ? starts[first] : trimmed.size();
  pieces.push_back(EscapeXmcd(std::string_view(trimmed).substr(begin)));
  return pieces;
}

void AppendXmcdField(std::string& text, std::string_view key, std::string_view value) {
  for (const std::string& piece : XmcdPieces(value)) {
    if (!key.empty()) {
      text += key;
      text += '=';
    }
    text += piece;
    text += '\n';
  }
}

std::string ReadXmcdField(const std::vector<std::string>& lines, size_t start,
                          std::string_view key) {
  std::string prefix(key);
  prefix += '=';
  std::string raw;
  bool found = false;
  for (size_t i = start; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.size() < prefix.size()) continue;
    // The match is case-sensitive, and only the first run of KEY= lines counts: the first other
    // line after it ends the run.
    if (line.compare(0, prefix.size(), prefix) == 0) {
      found = true;
      raw.append(line, prefix.size(), std::string::npos);
    } else if (found) {
      break;
    }
  }
  // Escapes are undone only after joining, so a value can be read back whole no matter where the
  // writer cut it.
  return std::string(ascii::Trim(UnescapeXmcd(raw)));
}

std::string GetWord(std::string_view line, int n, bool toEnd) {
  std::string text(ascii::Trim(line));
  for (int k = 1; k < n; ++k) {
    size_t end = text.find(' ');
    // A tab only separates words when the line holds no blank at all.
    if (end == std::string::npos) end = text.find('\t');
    if (end == std::string::npos) break;
    text = ascii::Trim(std::string_view(text).substr(end));
  }
  if (toEnd) return text;
  // The chosen word ends only at a blank: for "210 rock 1a2b3c4d Title" and n = 3 the result is
  // "1a2b3c4d".
  const size_t blank = text.find(' ');
  return blank == std::string::npos ? text : text.substr(0, blank);
}

int64_t LeadingNumber(std::string_view text) {
  // Once the value reaches 10^17, it is set to this limit and stays there. Up to 18 digits are
  // read exactly; 19 or more give 10^18, or -10^18 with a minus sign.
  constexpr int64_t kLimit = 1'000'000'000'000'000'000;
  size_t i = 0;
  while (i < text.size() && ascii::IsSpaceOrTab(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && ascii::IsDigit(text[i]); ++i)
    value = value >= kLimit / 10 ? kLimit : value * 10 + (text[i] - '0');
  return negative ? -value : value;
}

std::vector<std::string> SplitTextLines(std::string_view bytes, const text::CodePage& page) {
  std::vector<std::string> lines;
  while (!bytes.empty()) {
    const size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    // A final LF adds no empty line, while "a\n\nb" gives "a", "" and "b"; empty input gives no
    // lines.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(text::DecodeLine(line, page));
  }
  return lines;
}

std::string DiscIdText(uint32_t discId) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%08x", static_cast<unsigned>(discId));
  return buffer;
}

std::string Hex8(uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%08X", static_cast<unsigned>(value));
  return buffer;
}

}  // namespace sonarium
