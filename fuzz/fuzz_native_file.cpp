// Fuzz target: the native library file. Any bytes load or are reported; a library that loaded is
// saved and loaded again, which must succeed cleanly with the same volumes and tracks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "library/NativeFile.h"

using namespace sonarium;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzz::FuzzLibrary first;
  if (LoadNativeBytes(first.db, bytes)) {
    fuzz::Check(first.db.VolumeCount() == 0 && first.db.TrackCount() == 0);
    return 0;
  }
  // Saved through the atomic writer into memory: the writer's steps all run, the disk is spared.
  const std::string path = fuzz::ScratchFile("library.rlf");
  fuzz::MemoryFileOps files;
  fuzz::Check(!SaveNative(first.db, path, files));
  const std::string* stored = files.Contents(path);
  // The temporary file became the saved one; nothing else was left behind.
  fuzz::Check(stored != nullptr && files.FileCount() == 1);
  const std::string& saved = *stored;
  fuzz::FuzzLibrary second;
  NativeLoadReport report;
  fuzz::Check(!LoadNativeBytes(second.db, saved, nullptr, &report));
  // Repairs may show again (a volume without an artist is saved as such), damage may not.
  fuzz::Check(report.crcMatched && report.utf8Marked);
  fuzz::Check(second.db.VolumeCount() == first.db.VolumeCount());
  fuzz::Check(second.db.TrackCount() == first.db.TrackCount());
  return 0;
}
