// The three library file formats behind LibraryDB::Open and Save.
#include "library/LegacyFile.h"
#include "library/LibraryDB.h"
#include "library/LibraryFileFormat.h"
#include "library/NativeFile.h"
#include "library/TextFile.h"

namespace sonarium {
namespace {

// Hands loading and saving to the native loader and writer; the progress sink reaches only the
// load, and Save drops it.
class NativeFormat final : public LibraryFileFormat {
 public:
  std::optional<std::string> Load(LibraryDB& library, const std::string& path, bool& readOnly,
                                  ProgressSink* progress) const override {
    return LoadNative(library, path, readOnly, progress);
  }
  std::optional<std::string> Save(LibraryDB& library, const std::string& path,
                                  ProgressSink*) const override {
    return SaveNative(library, path);
  }
};

// Same shape as the native format, routed to the legacy loader and writer.
class LegacyFormat final : public LibraryFileFormat {
 public:
  std::optional<std::string> Load(LibraryDB& library, const std::string& path, bool& readOnly,
                                  ProgressSink* progress) const override {
    return LoadLegacy(library, path, readOnly, progress);
  }
  std::optional<std::string> Save(LibraryDB& library, const std::string& path,
                                  ProgressSink*) const override {
    return SaveLegacy(library, path);
  }
};

class TextFormat final : public LibraryFileFormat {
 public:
  // The readOnly flag is left as the caller passed it, because LoadText takes no such argument.
  std::optional<std::string> Load(LibraryDB& library, const std::string& path, bool&,
                                  ProgressSink* progress) const override {
    return LoadText(library, path, progress);
  }
  std::optional<std::string> Save(LibraryDB& library, const std::string& path,
                                  ProgressSink*) const override {
    return SaveText(library, path);
  }
};

}  // namespace

// Each kind maps to one function-local static instance, built on first call and shared for the
// program's life, so callers never own or free the result. None, and any value outside the listed
// enumerators, gives nullptr.
const LibraryFileFormat* FormatForKind(LibraryFileKind kind) {
  static const NativeFormat native;
  static const LegacyFormat legacy;
  static const TextFormat text;
  switch (kind) {
    case LibraryFileKind::None: return nullptr;
    case LibraryFileKind::Native: return &native;
    case LibraryFileKind::Legacy: return &legacy;
    case LibraryFileKind::Text: return &text;
  }
  return nullptr;
}

}  // namespace sonarium
