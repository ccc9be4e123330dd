#pragma once
// The text rules of xmcd disc entries (the CDDB file format) and of CDDB answer lines: escapes,
// fields cut into 70-character pieces, fields read back across continuation lines, words of a
// response line. Characters are code points of UTF-8 text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TextCodec.h"

namespace sonarium {

// Backslash, tab and line break as the two-character escapes. A line break is CR LF, a lone LF
// or a lone CR.
std::string EscapeXmcd(std::string_view text);
// The escapes undone; "\n" becomes CR LF. A backslash before any other character stays.
std::string UnescapeXmcd(std::string_view text);

// The trimmed value cut into pieces of at most 70 characters, each cut inside a word where one
// can be found, each piece escaped. An empty value gives one empty piece.
std::vector<std::string> XmcdPieces(std::string_view value);
// Appends one line KEY=piece (just the piece for an empty key) ending in LF for every piece.
void AppendXmcdField(std::string& text, std::string_view key, std::string_view value);
// Concatenates the values of the run of KEY= lines that begins at or after line 'start', undoes
// the escapes and trims. Lines too short to hold KEY= neither match nor end the run.
std::string ReadXmcdField(const std::vector<std::string>& lines, size_t start,
                          std::string_view key);

// Word n (1-based) of a response line; with toEnd, everything from that word on. Words end at
// the first blank, or at the first tab when there is no blank. Past the last word, the last.
std::string GetWord(std::string_view line, int n, bool toEnd = false);

// The decimal number at the start of a text: blanks skipped, an optional sign, digits up to the
// first non-digit; 0 without digits. Saturates instead of overflowing.
int64_t LeadingNumber(std::string_view text);

// Lines of a server answer or a file: split at LF, a CR before it dropped, each line decoded
// (valid UTF-8 stays, anything else is taken from the legacy code page).
std::vector<std::string> SplitTextLines(std::string_view bytes, const text::CodePage& page = {});

// The disc id as CDDB servers write it: 8 lower-case hexadecimal digits.
std::string DiscIdText(uint32_t discId);
// 8 upper-case hexadecimal digits, for logs and the command line.
std::string Hex8(uint32_t value);

}  // namespace sonarium
