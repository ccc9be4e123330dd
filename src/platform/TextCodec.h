#pragma once
// Text encodings: all text inside the program is UTF-8; files of the Windows program hold 8-bit text
// in a legacy code page (Windows-1252 unless the user set another).
#include <cstddef>
#include <string>
#include <string_view>

namespace sonarium::text {

// A legacy 8-bit code page, named as ICU names converters ("windows-1252", "ibm-850", ...).
struct CodePage {
  std::string name = "windows-1252";
};

bool IsValidUtf8(std::string_view bytes);

// Decodes 8-bit legacy text to UTF-8. Bytes the code page leaves undefined become U+FFFD.
std::string DecodeLegacy(std::string_view bytes, const CodePage& page = {});

// Encodes UTF-8 into the code page. Characters that do not fit become '?'; the result tells
// whether everything fitted.
bool EncodeLegacy(std::string_view utf8, std::string& out, const CodePage& page = {});
bool FitsLegacy(std::string_view utf8, const CodePage& page = {});

// One line (or any piece) of a file of unknown encoding: valid UTF-8 stays, anything else is
// decoded from the legacy code page.
std::string DecodeLine(std::string_view bytes, const CodePage& page = {});

// Number of code points of valid UTF-8 (each invalid byte counts as one).
size_t CodePointCount(std::string_view utf8);

// The longest prefix of at most maxCodePoints code points; never cuts a sequence in two.
std::string_view TruncateCodePoints(std::string_view utf8, size_t maxCodePoints);

// The longest prefix of at most maxBytes bytes that does not cut a sequence in two.
std::string_view TruncateBytes(std::string_view utf8, size_t maxBytes);

// Upper case in the user's locale (ICU; the root locale under C/POSIX). ASCII takes a fast path.
std::string UpperLocale(std::string_view utf8);

}  // namespace sonarium::text
