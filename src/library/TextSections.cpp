#include "library/TextSections.h"

#include <cstring>

namespace sonarium {
namespace {

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// UTF-16 to UTF-8; unpaired surrogates become U+FFFD, an odd last byte is dropped.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  auto unit = [&](size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (a << 8 | b) : (b << 8 | a);
  };
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t cp = unit(i);
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
    AppendUtf8(out, cp);
  }
  return out;
}

}  // namespace

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

const std::string* TextSection::Find(std::string_view key) const {
  for (const TextEntry& e : entries)
    if (EqualNoCase(e.key, key)) return &e.value;
  return nullptr;
}

std::string_view StripByteOrderMark(std::string_view bytes, std::string& storage) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return bytes.substr(3);
  if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
    storage = Utf16ToUtf8(bytes.substr(2), bytes[0] == '\xFE');
    return storage;
  }
  return bytes;
}

TextSectionReader::TextSectionReader(std::string_view bytes, const text::CodePage& page)
    : bytes_(bytes), decoder_(page) {}

bool TextSectionReader::NextLine(std::string& line) {
  while (offset_ < bytes_.size()) {
    // Any CR or LF ends a line; the empty line between CR and LF is dropped like every short one.
    const char* start = bytes_.data() + offset_;
    size_t length = 0;
    const size_t left = bytes_.size() - offset_;
    while (length < left && start[length] != '\n' && start[length] != '\r') ++length;
    offset_ += length + (length < left ? 1 : 0);
    // Blanks and control characters at the end go; control characters elsewhere are dropped.
    while (length > 0 && static_cast<unsigned char>(start[length - 1]) <= 0x20) --length;
    if (length < 3) continue;
    raw_.clear();
    for (size_t i = 0; i < length; ++i)
      if (static_cast<unsigned char>(start[i]) >= 0x20) raw_.push_back(start[i]);
    const std::string_view decoded = decoder_.Decode(raw_);
    if (decoded.size() < 12 && text::CodePointCount(decoded) < 3) continue;
    line.assign(decoded);
    return true;
  }
  return false;
}

bool TextSectionReader::NextSection(std::string& name) {
  while (pendingHeader_ || NextLine(line_)) {
    pendingHeader_ = false;
    if (line_[0] != '[') {
      if (!started_) preamble_.push_back(line_);
      continue;
    }
    started_ = true;
    const size_t close = line_.find(']');
    name = line_.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    return true;
  }
  return false;
}

bool TextSectionReader::NextEntry(TextEntry& entry) {
  while (NextLine(line_)) {
    if (line_[0] == '[') {
      pendingHeader_ = true;
      return false;
    }
    if (!IsAsciiLetter(line_[0])) continue;
    const size_t eq = line_.find('=');
    if (eq == std::string::npos) continue;
    entry.key.assign(line_, 0, eq);
    size_t value = eq + 1;
    while (value < line_.size() && line_[value] == ' ') ++value;
    entry.value.assign(line_, value);
    return true;
  }
  return false;
}

}  // namespace sonarium
