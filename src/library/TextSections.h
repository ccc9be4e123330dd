#pragma once
// Reading the sections and key=value entries of a sectioned text file, whole lines at a time
// (CR LF, LF or a lone CR ends a line), each cleaned and decoded to UTF-8.
#include <string>
#include <string_view>
#include <vector>

#include "library/LibraryFileSupport.h"
#include "platform/TextCodec.h"

namespace sonarium {

struct TextEntry {
  std::string key;
  std::string value;
};

struct TextSection {
  std::string name;
  std::vector<TextEntry> entries;
  // The value of the first entry with the key (compared without regard to ASCII case); null when
  // there is none.
  const std::string* Find(std::string_view key) const;
};

// The bytes as UTF-8 or 8-bit text: a byte-order mark decides (UTF-16 is converted, a UTF-8 mark
// is dropped). storage holds converted text when needed.
std::string_view StripByteOrderMark(std::string_view bytes, std::string& storage);

bool EqualNoCase(std::string_view a, std::string_view b);

class TextSectionReader {
 public:
  TextSectionReader(std::string_view bytes, const text::CodePage& page);
  // Moves to the next section header; false at the end of the file.
  bool NextSection(std::string& name);
  // The next entry of the current section; false when the section ends.
  bool NextEntry(TextEntry& entry);
  // Lines before the first section (comments the reader otherwise skips).
  const std::vector<std::string>& Preamble() const { return preamble_; }

 private:
  // The next line that is at least three characters long after cleaning; false at the end.
  bool NextLine(std::string& line);
  std::string_view bytes_;
  size_t offset_ = 0;
  LineDecoder decoder_;
  std::string raw_;
  std::string line_;
  bool pendingHeader_ = false;
  bool started_ = false;
  std::vector<std::string> preamble_;
};

}  // namespace sonarium
