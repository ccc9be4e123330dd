/*
 * Reads and writes the settings file's text as a vector of UTF-8 lines and looks up sections and
 * keys in it. ReadIniFile hands the file's bytes to DecodeIniText, which strips the byte-order
 * mark and the mark line. WriteIniFile puts the mark line back for UTF-8, or encodes each line to
 * the legacy code page, then replaces the file atomically. IniSectionHeader builds the header a
 * disc's section is found under, FindIniSection copies that section's non-blank lines, and the key
 * helpers then read values from that copy.
 */
#include "cd/CdPlayerIni.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>

#include "cd/XmcdText.h"
#include "platform/AsciiText.h"
#include "platform/AtomicFile.h"

namespace sonarium {
namespace {

// Any line whose trimmed text starts with '[' ends a section, not only a well-formed header.
bool StartsSection(std::string_view line) {
  const std::string_view trimmed = ascii::Trim(line);
  return !trimmed.empty() && trimmed.front() == '[';
}

}  // namespace

std::optional<std::string> DecodeIniText(std::string_view bytes, const text::CodePage& page,
                                         std::vector<std::string>& lines) {
  // Cleared first, so a failure always leaves no lines.
  lines.clear();
  if (bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') ||
                            (bytes[0] == '\xFE' && bytes[1] == '\xFF')))
    return std::string("The file is in UTF-16, which Sonarium cannot update.");
  // Behind a byte-order mark or the mark line every line is UTF-8. The line rule already keeps
  // valid UTF-8 as it is, and a line that is not valid UTF-8 cannot be read any better as UTF-8,
  // so the marks only need to be taken off.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  lines = SplitTextLines(bytes, page);
  // Only an exact first line is taken as the mark; a mark line further down stays an ordinary
  // line.
  if (!lines.empty() && lines.front() == kIniUtf8Mark) lines.erase(lines.begin());
  return std::nullopt;
}

std::optional<std::string> ReadIniFile(const std::string& path, const text::CodePage& page,
                                       std::vector<std::string>& lines) {
  lines.clear();
  std::error_code ec;
  // The error_code overload does not throw. Only a missing file counts as empty; any other state
  // falls through to ReadWholeFile, which reports its failure.
  const auto status = std::filesystem::status(path, ec);
  if (status.type() == std::filesystem::file_type::not_found) return std::nullopt;
  std::string bytes;
  if (auto error = ReadWholeFile(path, bytes)) return error;
  if (auto error = DecodeIniText(bytes, page, lines))
    return "Could not read " + path + ": " + *error;
  return std::nullopt;
}

std::optional<std::string> WriteIniFile(const std::string& path,
                                        const std::vector<std::string>& lines,
                                        SettingsFileEncoding encoding,
                                        const text::CodePage& page) {
  std::string text;
  if (encoding == SettingsFileEncoding::Utf8) {
    text += kIniUtf8Mark;
    text += "\r\n";
  }
  for (const std::string& line : lines) {
    // Dropped in both encodings. UTF-8 output already begins with the mark, and a legacy file that
    // held it would be read back as UTF-8.
    if (line == kIniUtf8Mark) continue;
    if (encoding == SettingsFileEncoding::Utf8) {
      text += line;
    } else {
      std::string legacy;
      text::EncodeLegacy(line, legacy, page);
      text += legacy;
    }
    text += "\r\n";
  }
  // Legacy text that happens to begin like a byte-order mark would be read back (here and by
  // Windows) as another encoding: an empty first line keeps it plain.
  if (encoding == SettingsFileEncoding::Legacy &&
      (text.rfind("\xFF\xFE", 0) == 0 || text.rfind("\xFE\xFF", 0) == 0 ||
       text.rfind("\xEF\xBB\xBF", 0) == 0))
    text.insert(0, "\r\n");
  return WriteFileAtomically(path, text);
}

std::string IniSectionHeader(uint32_t mediaId) {
  char buffer[16];
  // At most eight hex digits, so "[FFFFFFFF]" plus its terminator fits in 16 bytes. For example,
  // 0xA1B gives "[A1B]".
  std::snprintf(buffer, sizeof buffer, "[%X]", static_cast<unsigned>(mediaId));
  return buffer;
}

bool IsIniHeader(std::string_view line, std::string_view header) {
  return ascii::EqualsNoCase(ascii::Trim(line), header);
}

std::vector<std::string> FindIniSection(const std::vector<std::string>& lines,
                                        std::string_view header) {
  std::vector<std::string> section;
  size_t i = 0;
  while (i < lines.size() && !IsIniHeader(lines[i], header)) ++i;
  if (i == lines.size()) return section;
  for (++i; i < lines.size() && !StartsSection(lines[i]); ++i)
    if (!ascii::IsAllBlank(lines[i])) section.push_back(lines[i]);
  return section;
}

void RemoveIniSections(std::vector<std::string>& lines, std::string_view header) {
  for (size_t i = 0; i < lines.size();) {
    // After an erase, scanning resumes at begin, where the line that followed the removed section
    // now sits. This lets adjacent duplicate sections be removed too. For lines "[B]", "", "[A]",
    // "y", the range from index 1 (the blank) to the end is erased, leaving "[B]".
    if (!IsIniHeader(lines[i], header)) {
      ++i;
      continue;
    }
    size_t end = i + 1;
    while (end < lines.size() && !StartsSection(lines[end])) ++end;
    size_t begin = i;
    while (begin > 0 && ascii::IsAllBlank(lines[begin - 1])) --begin;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(begin),
                lines.begin() + static_cast<std::ptrdiff_t>(end));
    i = begin;
  }
}

int FindIniKey(const std::vector<std::string>& sectionLines, std::string_view key) {
  for (size_t i = 0; i < sectionLines.size(); ++i) {
    const std::string& line = sectionLines[i];
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    // Lines without '=' are skipped. The first line with the key wins when a key is repeated.
    if (ascii::EqualsNoCase(ascii::Trim(std::string_view(line).substr(0, equals)), key))
      return static_cast<int>(i);
  }
  return -1;
}

std::string IniValue(const std::vector<std::string>& sectionLines, std::string_view key) {
  const int index = FindIniKey(sectionLines, key);
  if (index < 0) return {};
  const std::string& line = sectionLines[static_cast<size_t>(index)];
  // The value is everything after the first '=', so "Title = a=b" gives "a=b".
  return std::string(ascii::Trim(std::string_view(line).substr(line.find('=') + 1)));
}

std::string IniPiecedValue(const std::vector<std::string>& sectionLines,
                           std::string_view prefix) {
  // One pass over the section, so that a section of many pieces costs no more than its size.
  std::map<size_t, std::string> pieces;
  for (const std::string& line : sectionLines) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string_view key = ascii::Trim(std::string_view(line).substr(0, equals));
    // The key must be the prefix, then '_', then at least one character. For a prefix "X", "x_12"
    // passes but "X_" does not.
    if (key.size() <= prefix.size() + 1 || key[prefix.size()] != '_' ||
        !ascii::EqualsNoCase(key.substr(0, prefix.size()), prefix))
      continue;
    const std::string_view digits = key.substr(prefix.size() + 1);
    // Leading zeros and more than six digits are rejected. This keeps "X_01" from standing in for
    // piece 1 and keeps stoul within range.
    if (digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string_view::npos ||
        (digits.size() > 1 && digits[0] == '0'))
      continue;
    // The first line of a key is the one that counts, as with every other key.
    pieces.emplace(std::stoul(std::string(digits)),
                   std::string(ascii::Trim(std::string_view(line).substr(equals + 1))));
  }
  std::string joined;
  // Pieces are joined from 0 while the numbers run on. With pieces 0, 1 and 3, only 0 and 1 are
  // joined, and an empty piece also ends the value.
  for (size_t piece = 0;; ++piece) {
    const auto found = pieces.find(piece);
    if (found == pieces.end() || found->second.empty()) break;
    joined += found->second;
  }
  // Trimmed after unescaping, so blanks that escapes produce at the ends are removed as well.
  return std::string(ascii::Trim(UnescapeXmcd(joined)));
}

}  // namespace sonarium
