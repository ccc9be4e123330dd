#include "library/LibraryDB.h"
#include "library/LibraryFileFormat.h"

namespace sonarium {

// The file formats join this table as they are built.
const LibraryFileFormat* FormatForKind(LibraryFileKind kind) {
  switch (kind) {
    case LibraryFileKind::None:
    case LibraryFileKind::Native:
    case LibraryFileKind::Legacy:
    case LibraryFileKind::Text:
      return nullptr;
  }
  return nullptr;
}

}  // namespace sonarium
