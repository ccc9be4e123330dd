/*
 * Walks a byte view with one offset. NextSection uses SkipToHeader to jump to a line that can
 * start a section, then reads it with NextLine. NextEntry reads key=value lines until the next
 * header, which it keeps as pending so the following NextSection returns it without scanning
 * again. Lines that had to be cleaned or decoded live in changed_, a deque, so adding one never
 * moves the others; changed_ is cleared at each NextSection, which is why returned views last only
 * until then.
 */
#include "library/TextSections.h"

#include <cstring>

namespace sonarium {

TextSectionReader::TextSectionReader(std::string_view bytes, const text::CodePage& page)
    : bytes_(bytes), decoder_(page) {}

bool TextSectionReader::NextLine(std::string_view& line) {
  const char* data = bytes_.data();
  while (offset_ < bytes_.size()) {
    // Any CR or LF ends a line; the empty line between CR and LF is dropped like every short one.
    const char* start = data + offset_;
    const size_t left = bytes_.size() - offset_;
    const void* lf = std::memchr(start, '\n', left);
    // The line ends at the first LF or an earlier CR, and offset_ moves past that one byte: for
    // "Y=1\r\n" the line is "Y=1" and the next call starts at the LF, giving an empty line that
    // the length check drops.
    size_t length = lf != nullptr ? static_cast<size_t>(static_cast<const char*>(lf) - start) : left;
    if (const void* cr = std::memchr(start, '\r', length))
      length = static_cast<size_t>(static_cast<const char*>(cr) - start);
    offset_ += length + (length < left ? 1 : 0);
    // Blanks and control characters at the end go; control characters elsewhere are dropped.
    length = ascii::TrimRight(std::string_view(start, length)).size();
    // Lines under three bytes, such as "A=" with no value, are never returned.
    if (length < 3) continue;
    bool control = false, ascii = true;
    for (size_t i = 0; i < length; ++i) {
      const auto c = static_cast<unsigned char>(start[i]);
      control |= c < 0x20;
      ascii &= c < 0x80;
    }
    std::string_view text(start, length);
    if (control) {
      std::string& kept = changed_.emplace_back();
      for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x20) kept.push_back(c);
      text = kept;
    }
    if (!ascii) {
      const std::string_view decoded = decoder_.Decode(text);
      if (decoded.data() != text.data()) text = changed_.emplace_back(decoded);
      // Twelve bytes always hold at least three code points, since one takes at most four bytes,
      // so only shorter lines need counting.
      if (text.size() < 12 && text::CodePointCount(text) < 3) continue;
    }
    line = text;
    return true;
  }
  return false;
}

bool TextSectionReader::SkipToHeader() {
  // Only a line whose first character after the dropped control characters is '[' can start a
  // section: look for those brackets instead of reading every line.
  const char* data = bytes_.data();
  size_t from = offset_;
  while (from < bytes_.size()) {
    const void* found = std::memchr(data + from, '[', bytes_.size() - from);
    if (found == nullptr) break;
    const size_t bracket = static_cast<size_t>(static_cast<const char*>(found) - data);
    size_t lineStart = bracket;
    // Steps back over control bytes other than CR and LF; the bracket starts a line when this
    // reaches offset_ or a line end, as for a line made of a control byte followed by "[V1]".
    while (lineStart > offset_ && data[lineStart - 1] != '\n' && data[lineStart - 1] != '\r' &&
           static_cast<unsigned char>(data[lineStart - 1]) < 0x20)
      --lineStart;
    if (lineStart == offset_ || data[lineStart - 1] == '\n' || data[lineStart - 1] == '\r') {
      offset_ = lineStart;
      return true;
    }
    from = bracket + 1;
  }
  // With no header left, the offset goes to the end and true still comes back, so NextLine then
  // ends the caller's loop.
  offset_ = bytes_.size();
  return true;
}

bool TextSectionReader::NextSection(std::string_view& name) {
  changed_.clear();
  if (hasPendingHeader_) {
    hasPendingHeader_ = false;
    name_ = pendingHeader_;
    name = name_;
    return true;
  }
  while (SkipToHeader() && NextLine(line_)) {
    // A header line too short for NextLine is dropped and the line after it is returned instead;
    // skipping that line sends the loop back to scanning.
    if (line_[0] != '[') continue;
    const size_t close = line_.find(']');
    // The name runs to the first ']' or to the line's end: "[V12]" gives "V12".
    name_.assign(line_.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    name = name_;
    return true;
  }
  return false;
}

bool TextSectionReader::NextEntry(EntryView& entry) {
  while (NextLine(line_)) {
    if (line_[0] == '[') {
      const size_t close = line_.find(']');
      pendingHeader_.assign(line_.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
      hasPendingHeader_ = true;
      return false;
    }
    // Lines not starting with an ASCII letter or without '=' are skipped; spaces after '=' are
    // dropped, so "T= Song" gives the value "Song".
    if (!ascii::IsLetter(line_[0])) continue;
    const size_t eq = line_.find('=');
    if (eq == std::string_view::npos) continue;
    entry.key = line_.substr(0, eq);
    size_t value = eq + 1;
    while (value < line_.size() && line_[value] == ' ') ++value;
    entry.value = line_.substr(value);
    return true;
  }
  return false;
}

}  // namespace sonarium
