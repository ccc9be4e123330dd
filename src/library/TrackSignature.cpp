/*
 * Computes the CRC-32 that identifies a track from its text. SignatureUpper upper-cases the UTF-8
 * input one code point at a time. TextSignature hashes that result with zlib, over its code page
 * bytes when encoding succeeds.
 */
#include "library/TrackSignature.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <zlib.h>

#include "platform/AsciiText.h"

namespace sonarium {
namespace {

std::string EncodeCodePoint(UChar32 c) {
  char buffer[4];
  int32_t n = 0;
  UBool error = false;
  U8_APPEND(reinterpret_cast<uint8_t*>(buffer), n, 4, c, error);
  // An empty result tells SignatureUpper to keep the original bytes of the character.
  if (error) return {};
  return std::string(buffer, n);
}

}  // namespace

std::string SignatureUpper(std::string_view utf8, const text::CodePage& page) {
  const bool fits = text::FitsLegacy(utf8, page);
  std::string out;
  out.reserve(utf8.size());
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  const int32_t length = static_cast<int32_t>(utf8.size());
  int32_t i = 0;
  while (i < length) {
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, length, c);
    // Malformed UTF-8 makes c negative; those bytes are copied through unchanged.
    if (c < 0) {
      out.append(utf8.substr(start, i - start));
      continue;
    }
    if (c < 0x80) {
      out.push_back(ascii::ToUpper(static_cast<char>(c)));
      continue;
    }
    const std::string upper = EncodeCodePoint(u_toupper(c));
    // If the input fits the code page, an upper-case form that would not fit is refused, so the
    // result still encodes. Otherwise any mapping is taken.
    if (!upper.empty() && (!fits || text::FitsLegacy(upper, page))) out += upper;
    else out.append(utf8.substr(start, i - start));
  }
  return out;
}

uint32_t TextSignature(std::string_view utf8, const text::CodePage& page) {
  const std::string upper = SignatureUpper(utf8, page);
  std::string bytes;
  if (!text::EncodeLegacy(upper, bytes, page)) bytes = upper;
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
  return static_cast<uint32_t>(crc);
}

}  // namespace sonarium
