#pragma once
// What a library file was when this program last read or wrote it (size, modification time and
// checksum), so that a save can tell whether another program replaced it in the meantime.
#include <cstdint>
#include <optional>
#include <string>

namespace sonarium {

struct FileStamp {
  uint64_t size = 0;
  int64_t modifiedNs = 0;  // modification time in nanoseconds since the epoch
  uint32_t crc = 0;        // CRC-32 of the whole contents
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file as it is now; none when it cannot be read (missing, say).
std::optional<FileStamp> TakeFileStamp(const std::string& path);

}  // namespace sonarium
