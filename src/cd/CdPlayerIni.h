#pragma once
// The CD player settings file ("cdplayer.ini"): an INI text file with one section per disc, named
// after the disc's media id. Reading and writing its lines with their encoding, and finding,
// removing and reading sections. CDinfo builds the entry logic on these.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TextCodec.h"

namespace sonarium {

class FileOps;

enum class SettingsFileEncoding {
  Utf8,    // the program's own file
  Legacy,  // a file shared with a Windows installation: its legacy code page
};

// The first line of a settings file the program wrote in UTF-8. INI readers skip ';' lines.
inline constexpr std::string_view kIniUtf8Mark = "; encoding: UTF-8";

// The file's lines as UTF-8: a byte-order mark or the UTF-8 mark line decide, else each line is
// UTF-8 when it is valid UTF-8 and legacy text otherwise. Line ends (CR LF or LF) are dropped;
// the mark line is not returned. Fails for UTF-16 text, which the program cannot write back.
std::optional<std::string> DecodeIniText(std::string_view bytes, const text::CodePage& page,
                                         std::vector<std::string>& lines);

// Reads the file; a missing file has no lines. Any other failure is reported, so that a file
// that could not be read is never written over.
std::optional<std::string> ReadIniFile(const std::string& path, const text::CodePage& page,
                                       std::vector<std::string>& lines);

// Replaces the file atomically with the lines, each ended by CR LF: UTF-8 behind the mark line,
// or the legacy code page.
std::optional<std::string> WriteIniFile(const std::string& path,
                                        const std::vector<std::string>& lines,
                                        SettingsFileEncoding encoding, const text::CodePage& page);

// "[" + the media id in upper-case hexadecimal without leading zeros + "]".
std::string IniSectionHeader(uint32_t mediaId);

// Whether a line is that section's header (blanks around it and letter case do not matter).
bool IsIniHeader(std::string_view line, std::string_view header);

// The non-empty lines of the first section with that header, up to the next section.
std::vector<std::string> FindIniSection(const std::vector<std::string>& lines,
                                        std::string_view header);

// Removes every section with that header: the header, its lines up to the next section (blank
// lines included) and the blank lines directly before the header.
void RemoveIniSections(std::vector<std::string>& lines, std::string_view header);

// The index of the line that holds the key (letter case does not matter), or -1.
int FindIniKey(const std::vector<std::string>& sectionLines, std::string_view key);
// The key's value, trimmed; empty when the key is missing.
std::string IniValue(const std::vector<std::string>& sectionLines, std::string_view key);
// A value stored in pieces PREFIX_0, PREFIX_1, ...: the pieces up to the first missing or empty
// one, joined, unescaped and trimmed.
std::string IniPiecedValue(const std::vector<std::string>& sectionLines, std::string_view prefix);

}  // namespace sonarium
