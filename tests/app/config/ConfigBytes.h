#pragma once
// Configuration records written field by field at their offsets, independently of ConfigRecord,
// for the record tests and the fuzz corpus.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sonarium::test {

inline void PutLe(std::string& bytes, size_t offset, uint64_t value, size_t width) {
  for (size_t i = 0; i < width; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline uint64_t GetLe(std::string_view bytes, size_t offset, size_t width) {
  uint64_t value = 0;
  for (size_t i = 0; i < width; ++i)
    value |= uint64_t{static_cast<unsigned char>(bytes[offset + i])} << (8 * i);
  return value;
}

// A zeroed record of the given version with the size field 1148.
inline std::string BlankRecord(uint32_t version, size_t length = 1148) {
  std::string bytes(length, '\0');
  if (length >= 8) {
    PutLe(bytes, 0, version, 4);
    PutLe(bytes, 4, 1148, 4);
  }
  return bytes;
}

// One 60-byte font at its offset: colour, size, face (NUL-terminated), bold, italic, charset.
inline void PutFont(std::string& bytes, size_t offset, uint32_t colour, int32_t size,
                    std::string_view face, bool bold, bool italic, uint8_t charset) {
  PutLe(bytes, offset, colour, 4);
  PutLe(bytes, offset + 4, static_cast<uint32_t>(size), 4);
  for (size_t i = 0; i < 47; ++i) bytes[offset + 8 + i] = i < face.size() ? face[i] : '\0';
  bytes[offset + 56] = bold ? 1 : 0;
  bytes[offset + 57] = italic ? 1 : 0;
  bytes[offset + 58] = static_cast<char>(charset);
}

// Offsets of the record's fields.
inline constexpr size_t kAtPlacementHeight = 16;
inline constexpr size_t kAtPlacementWidth = 20;
inline constexpr size_t kAtPlacementTop = 24;
inline constexpr size_t kAtPlacementLeft = 28;
inline constexpr size_t kAtFlagsA = 84;
inline constexpr size_t kAtFlagsB = 85;
inline constexpr size_t kAtStartingView = 86;
inline constexpr size_t kAtShownPage = 87;
inline constexpr size_t kAtProxyPort = 88;
inline constexpr size_t kAtTracksLayout = 92;
inline constexpr size_t kAtWidths = 236;
inline constexpr size_t kAtColours = 268;
inline constexpr size_t kAtFonts = 296;
inline constexpr size_t kAtGapTime = 1144;

}  // namespace sonarium::test
