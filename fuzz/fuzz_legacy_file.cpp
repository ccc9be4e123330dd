// Fuzz target: the legacy library file. Any bytes load or are reported; a library that loaded is
// saved in the same format and loaded again with the same volumes and tracks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "library/LegacyFile.h"

using namespace sonarium;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzz::FuzzLibrary first;
  if (LoadLegacyBytes(first.db, bytes)) {
    fuzz::Check(first.db.VolumeCount() == 0 && first.db.TrackCount() == 0);
    return 0;
  }
  // Saved through the atomic writer into memory: the writer's steps all run, the disk is spared.
  const std::string path = fuzz::ScratchFile("library.ldb");
  fuzz::MemoryFileOps files;
  fuzz::Check(!SaveLegacy(first.db, path, files));
  const std::string* stored = files.Contents(path);
  // The temporary file became the saved one; nothing else was left behind.
  fuzz::Check(stored != nullptr && files.FileCount() == 1);
  const std::string& saved = *stored;
  fuzz::FuzzLibrary second;
  fuzz::Check(!LoadLegacyBytes(second.db, saved));
  fuzz::Check(second.db.VolumeCount() == first.db.VolumeCount());
  fuzz::Check(second.db.TrackCount() == first.db.TrackCount());
  return 0;
}
