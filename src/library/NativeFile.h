#pragma once
// The native library file (".RLF"): the stored pools as text lines, fixed 36-byte volume and
// 60-byte track records that refer to pool lines by number, a CRC-32 trailer, and after it a small
// extension block that marks the text as UTF-8 (the Windows program never reads past the trailer).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/AtomicFile.h"

namespace sonarium {

class LibraryDB;
class ProgressSink;

inline constexpr std::string_view kNativeSignature{"0\n\n0\n0\n0\n0\n0\n0\n", 15};
inline constexpr uint64_t kNativeVolumeRecordSize = 36;
inline constexpr uint64_t kNativeTrackRecordSize = 60;
// The extension block: this magic line, key=value lines, then "crc=" with the CRC-32 (eight
// upper-case hex digits) of the block's bytes before that line.
inline constexpr std::string_view kNativeExtensionMagic = "SONARIUM-EXTENSION 1";

// What a load found beyond the records; for callers that care (tests, `sonarium-cli info`).
struct NativeLoadReport {
  bool clean = true;         // no damage found and no stored number had to be repaired
  bool crcMatched = false;
  bool utf8Marked = false;   // an intact extension block names UTF-8 text
};

// Replaces the library with the file's contents. "File not found" when it cannot be read; a
// message naming the damage (and an empty, unmodified library) when it cannot be a native file.
// A trailer that does not match shows one warning; the data is loaded all the same.
std::optional<std::string> LoadNative(LibraryDB& library, const std::string& path, bool& readOnly,
                                      ProgressSink* progress = nullptr);
std::optional<std::string> LoadNativeBytes(LibraryDB& library, std::string_view bytes,
                                           ProgressSink* progress = nullptr,
                                           NativeLoadReport* report = nullptr);

// Writes the library atomically, after copying the existing file to its backup name.
std::optional<std::string> SaveNative(LibraryDB& library, const std::string& path,
                                      FileOps& ops = FileOps::System());

// The packed u16 form of a track index code (bits 0..11 the number's low part, bits 12..15 its
// high part and letter); numbers above 9999 are saved as 9999.
uint16_t PackTrackIndex(uint32_t code);
uint32_t UnpackTrackIndex(uint16_t packed);

}  // namespace sonarium
