#pragma once
// The text forms of field values (durations, location indexes, track indexes, year and tolerance
// ranges, one-line notes): one parser and one formatter each, so every view, dialog, filter,
// file and export agrees. All text is UTF-8; "characters" are code points.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sonarium {

// The open upper end of a year or tolerance range.
inline constexpr uint16_t kOpenRangeEnd = 32767;

// The usual decimal conversion: leading blanks skipped, an optional sign, digits up to the first
// non-digit, 0 when there are none. Values beyond the 32-bit range are clamped to it.
int32_t ParseNumber(std::string_view text);

// Durations (seconds).

// Seconds of "s", "m:s" or "h:m:s" (separators ':', ';', '.', ','; parts not limited to 59) plus
// base; 0 for an empty text; -1 when the text is not a time. Results clamp to the 32-bit range.
int32_t ParseTime(std::string_view text, int32_t base = 0);
// end − start (0 when end is 0, never negative, at most 9999:59:59) as "h:mm:ss", leading zeros
// and colons dropped down to minWidth characters (3 when minWidth is 0).
std::string FormatDuration(uint32_t end, uint32_t start, int minWidth);
// Minutes as "h:mm" (FormatDuration without its seconds); empty when nothing remains.
std::string FormatMinutes(uint32_t minutes, int width);

// Volume location index: code = number × 10 + decimal digit, 1..99999; 0 means none.

uint32_t ParseVolumeIndexNumber(std::string_view text);
// The code of a full index ("CD0012.3"): the text after its two-character prefix.
uint32_t ParseVolumeIndex(std::string_view text);
// The two-character prefix of a full index.
std::string VolumeIndexPrefix(std::string_view text);
// "0012" or "0012.3"; empty for 0 and invalid codes.
std::string FormatVolumeIndexNumber(uint32_t code);
// Raises width to the characters of the full index (8 with a decimal digit, else 6).
void MeasureVolumeIndex(uint32_t code, uint32_t& width);

// Track index code: number × 4 in bits 2..15 (1..9999), suffix letter in bits 0..1 (2 'A',
// 3 'B'), prefix letter in bits 16..17 (2 'A', 3 'B'); number 0 means none.

inline constexpr uint32_t kTrackPrefixA = 0x20000;
inline constexpr uint32_t kTrackPrefixB = 0x30000;
inline constexpr uint32_t kTrackSuffixA = 2;
inline constexpr uint32_t kTrackSuffixB = 3;
inline constexpr uint32_t kTrackIndexMax = 9999;

// "12", "A3", "12b" and the like; 0 when invalid or empty.
uint32_t ParseTrackIndex(std::string_view text);
// Empty for no or an invalid number. hasSuffix tells whether the text ends in a suffix letter.
std::string FormatTrackIndex(uint32_t code, bool* hasSuffix = nullptr);
// 12 → 13, 12A → 12B → 13A, A12 → A13; unchanged past 9999.
void NextTrackIndex(uint32_t& code);
// 13 → 12, 12B → 12A → 11B; nothing for no index.
void PreviousTrackIndex(uint32_t& code);

// Column widths (characters) of track indexes without and with a suffix letter.
struct TrackIndexWidths {
  uint16_t plain = 0;
  uint16_t suffixed = 0;
};
void MeasureTrackIndex(uint32_t code, TrackIndexWidths& widths);

// Ranges (0..32767, 32767 open): true when to ≥ from.

// "1990", "1990-", "1990 - 1995", "1990-95"; empty means everything.
bool ParseYearRange(std::string_view text, uint16_t& from, uint16_t& to);
// centre ± tolerance, clamped; an empty centre means everything.
bool ParseToleranceRange(std::string_view centre, std::string_view tolerance, uint16_t& from,
                         uint16_t& to);

// Notes are pooled on one line: backslash, tab and line break (CR LF, LF or CR) become "\\",
// "\t" and "\n". Unescaping gives CR LF line breaks.
std::string EscapeNotes(std::string_view text);
std::string UnescapeNotes(std::string_view text);

// At most size − 1 characters of source, never cutting a character; empty for size 0.
std::string CopyText(std::string_view source, size_t size);

}  // namespace sonarium
