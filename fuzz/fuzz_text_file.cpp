// Fuzz target: the sectioned text library file. Any bytes import or are refused; an imported
// library is written as text and imported again into an empty library with the same volumes and
// tracks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "library/TextFile.h"

using namespace sonarium;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzz::FuzzLibrary first;
  if (LoadTextBytes(first.db, bytes)) {
    fuzz::Check(first.db.VolumeCount() == 0);
    return 0;
  }
  // Saved through the atomic writer into memory: the writer's steps all run, the disk is spared.
  const std::string path = fuzz::ScratchFile("library.txt");
  fuzz::MemoryFileOps files;
  fuzz::Check(!SaveText(first.db, path, files));
  const std::string* stored = files.Contents(path);
  // The temporary file became the saved one; nothing else was left behind.
  fuzz::Check(stored != nullptr && files.FileCount() == 1);
  const std::string& saved = *stored;
  fuzz::FuzzLibrary second;
  const auto again = LoadTextBytes(second.db, saved);
  // A library without volumes is written with a zero count, which an import refuses.
  fuzz::Check(first.db.VolumeCount() == 0 ? again.has_value() : !again.has_value());
  fuzz::Check(second.db.VolumeCount() == first.db.VolumeCount());
  fuzz::Check(second.db.TrackCount() == first.db.TrackCount());
  return 0;
}
