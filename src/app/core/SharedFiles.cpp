#include "app/core/SharedFiles.h"

#include <filesystem>
#include <system_error>

#include "BuildInfo.h"
#include "platform/Paths.h"

namespace sonarium {
namespace {

std::string WithSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir.push_back('/');
  return dir;
}

// True when path lies inside dir (both absolute and clean, as the build and the kernel give them).
bool Inside(const std::string& path, const std::string& dir) {
  const std::string prefix = WithSlash(dir);
  return !dir.empty() && WithSlash(path).compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::string ChooseSharedDir(const SharedDirPlaces& places,
                            const std::function<bool(const std::string&)>& isDir) {
  namespace fs = std::filesystem;
  if (places.executableDir.empty()) return {};
  const std::string installed =
      (fs::path(places.executableDir) / ".." / "share" / "sonarium").lexically_normal().string();
  if (isDir(installed)) return WithSlash(installed);
  if (Inside(places.executableDir, places.buildTree) && !places.sourceShare.empty() &&
      isDir(places.sourceShare))
    return WithSlash(places.sourceShare);
  return {};
}

std::string SharedDir() {
  std::error_code error;
  // The executable's folder comes with its links resolved; so must the build tree's.
  const std::string buildTree =
      std::filesystem::weakly_canonical(build::kBuildTree, error).string();
  const SharedDirPlaces places{paths::ExecutableDir(), buildTree, build::kSourceShare};
  return ChooseSharedDir(places, [](const std::string& dir) {
    std::error_code isDirError;
    return std::filesystem::is_directory(dir, isDirError);
  });
}

}  // namespace sonarium
