/*
 * Returns the example library's path, a regular file named kExampleLibraryName in the shared
 * folder, or an empty string when either is missing.
 */
#include "app/ExampleLibrary.h"

#include <filesystem>
#include <system_error>

#include "app/core/LibraryFiles.h"
#include "app/core/SharedFiles.h"

namespace sonarium {

std::string FindExampleLibrary() {
  const std::string shared = SharedDir();
  if (shared.empty()) return {};
  const std::string path = shared + kExampleLibraryName;
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) ? path : std::string();
}

}  // namespace sonarium
