#pragma once
// Text encodings: all text inside the program is UTF-8; files of the Windows program hold 8-bit text
// in a legacy code page (Windows-1252 unless the user set another).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct UCaseMap;  // ICU

namespace sonarium::text {

// A legacy 8-bit code page, named as ICU names converters ("windows-1252", "ibm-850", ...).
// An empty or unknown name means Windows-1252.
struct CodePage {
  std::string name = "windows-1252";
};

// The code page of that name when ICU knows it as an 8-bit code page; nothing otherwise (a
// multi-byte encoding would break the one-byte-per-character fields of the old files).
std::optional<CodePage> FindCodePage(std::string_view name);

// Strict UTF-8: rejects overlong forms, surrogates, code points above U+10FFFF and cut sequences.
bool IsValidUtf8(std::string_view bytes);

// Decodes 8-bit legacy text to UTF-8. Bytes the code page leaves undefined become U+FFFD, except
// Windows-1252's five holes (0x81, 0x8D, 0x8F, 0x90, 0x9D), which become the C1 controls of the
// same value as Windows itself decodes them, so that they survive a round trip.
std::string DecodeLegacy(std::string_view bytes, const CodePage& page = {});

// Encodes UTF-8 into the code page. Characters that do not fit (and bytes that are not UTF-8)
// become '?'; the result tells whether everything fitted.
bool EncodeLegacy(std::string_view utf8, std::string& out, const CodePage& page = {});
bool FitsLegacy(std::string_view utf8, const CodePage& page = {});

// A file's bytes after its byte-order mark: a UTF-8 mark is dropped; text behind a UTF-16 mark
// (either byte order) is converted to UTF-8 into storage (unpaired surrogates become U+FFFD, an
// odd last byte is dropped). Bytes without a mark come back as they are.
std::string_view StripByteOrderMark(std::string_view bytes, std::string& storage);

// One line (or any piece) of a file of unknown encoding: valid UTF-8 stays, anything else is
// decoded from the legacy code page.
std::string DecodeLine(std::string_view bytes, const CodePage& page = {});

// Number of code points of valid UTF-8 (each invalid byte counts as one).
size_t CodePointCount(std::string_view utf8);

// The longest prefix of at most maxCodePoints code points; never cuts a sequence in two.
std::string_view TruncateCodePoints(std::string_view utf8, size_t maxCodePoints);

// The longest prefix of at most maxBytes bytes that does not cut a sequence in two.
std::string_view TruncateBytes(std::string_view utf8, size_t maxBytes);

// Upper-cases many texts as UpperLocale does, with one ICU case map for all of them and one
// reused buffer: what Of() returns lives until the next call. For matching a pattern against a
// whole pool.
class UpperCaser {
 public:
  UpperCaser();
  ~UpperCaser();
  UpperCaser(const UpperCaser&) = delete;
  UpperCaser& operator=(const UpperCaser&) = delete;
  std::string_view Of(std::string_view utf8);

 private:
  bool MapUpper(std::string_view utf8);
  std::string locale_;
  bool asciiFast_;
  ::UCaseMap* map_ = nullptr;
  bool mapFailed_ = false;
  std::string buffer_;
};

// Upper case in the collation locale (Collation::Locale(); the root locale under C/POSIX), with
// full case mapping ('ß' becomes "SS"). ASCII takes a fast path; invalid bytes are kept as they are.
std::string UpperLocale(std::string_view utf8);

}  // namespace sonarium::text
