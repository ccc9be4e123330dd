#include "app/ExampleLibrary.h"

#include <filesystem>
#include <system_error>

#include "app/core/LibraryFiles.h"
#include "platform/Paths.h"

namespace sonarium {

std::string FindExampleLibrary() {
  namespace fs = std::filesystem;
  const fs::path installed = fs::path(paths::ExecutableDir()) / ".." / "share" / "sonarium" / kExampleLibraryName;
  const fs::path source = fs::path(SONARIUM_SOURCE_SHARE_DIR) / "sonarium" / kExampleLibraryName;
  for (const fs::path& candidate : {installed, source}) {
    std::error_code error;
    if (fs::is_regular_file(candidate, error)) return candidate.lexically_normal().string();
  }
  return {};
}

}  // namespace sonarium
