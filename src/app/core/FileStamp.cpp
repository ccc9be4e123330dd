/*
 * Records what a regular file is at this moment, as a FileStamp. It uses stat for the modification
 * time and reads the whole file for the byte count and a CRC-32, so the stamp changes when either
 * the time or the contents change.
 */
#include "app/core/FileStamp.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>

#include "platform/AtomicFile.h"

namespace sonarium {

std::optional<FileStamp> TakeFileStamp(const std::string& path) {
  struct stat before {};
  // A missing path, a directory or any other non-regular file gives no stamp.
  if (::stat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode)) return std::nullopt;
  std::string bytes;
  if (ReadWholeFile(path, bytes)) return std::nullopt;
  FileStamp stamp;
  stamp.size = bytes.size();
  // The modification time is taken before the read, in whole seconds and nanoseconds, so 3 s plus
  // 500 ns gives 3000000500.
  stamp.modifiedNs = int64_t{before.st_mtim.tv_sec} * 1000000000 + before.st_mtim.tv_nsec;
  uLong crc = crc32(0, Z_NULL, 0);
  // zlib takes at most 4 GB at a time.
  for (size_t done = 0; done < bytes.size();) {
    // Parts of at most 1 GiB each fit in zlib's uInt length. A 2.5 GiB file goes in as 1, 1 and
    // 0.5 GiB, continuing the same running CRC.
    const size_t part = std::min<size_t>(bytes.size() - done, 1u << 30);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + done), static_cast<uInt>(part));
    done += part;
  }
  stamp.crc = static_cast<uint32_t>(crc);
  return stamp;
}

}  // namespace sonarium
