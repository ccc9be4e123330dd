#pragma once
// Reading the sections and key=value entries of a sectioned text file, whole lines at a time
// (CR LF, LF or a lone CR ends a line), each cleaned and decoded to UTF-8.
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "library/LibraryFileSupport.h"
#include "platform/AsciiText.h"
#include "platform/TextCodec.h"

namespace sonarium {

// An entry as read: views into the file, or into the reader for lines it had to change.
struct EntryView {
  std::string_view key;
  std::string_view value;
};

// An entry kept beyond its section.
struct TextEntry {
  std::string key;
  std::string value;
};

// A section kept in memory.
struct TextSection {
  std::string name;
  std::vector<TextEntry> entries;
};

// The value of the first entry with the key (ASCII letter case ignored); null when there is none.
template <typename Entry>
const Entry* FindEntry(const std::vector<Entry>& entries, std::string_view key) {
  for (const Entry& e : entries)
    if (ascii::EqualsNoCase(e.key, key)) return &e;
  return nullptr;
}


// Lines are decoded one by one: valid UTF-8 stays, anything else is the legacy code page. A file
// marked as UTF-8 (the writer's comment line, a byte-order mark) only holds valid lines, so the
// mark needs nothing more.
class TextSectionReader {
 public:
  TextSectionReader(std::string_view bytes, const text::CodePage& page);
  // Moves to the next section header; false at the end of the file. The name and the entries of
  // the section stay valid until the next call.
  bool NextSection(std::string_view& name);
  // The next entry of the current section; false when the section ends.
  bool NextEntry(EntryView& entry);

 private:
  // The next line that is at least three characters long after cleaning; false at the end.
  bool NextLine(std::string_view& line);
  // Moves to the start of the next line that may be a section header.
  bool SkipToHeader();
  std::string_view bytes_;
  size_t offset_ = 0;
  LineDecoder decoder_;
  std::deque<std::string> changed_;  // lines of the current section that were cleaned or decoded
  std::string_view line_;
  std::string pendingHeader_;
  bool hasPendingHeader_ = false;
  std::string name_;
};

}  // namespace sonarium
