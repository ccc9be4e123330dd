#include "platform/Paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace sonarium::paths {
namespace {

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir.push_back('/');
  return dir;
}

std::string HomeDir() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
  // No usable $HOME (started by a service manager, say): ask the user database.
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr)
    return pw->pw_dir;
  return "/tmp";
}

// $variable when it holds an absolute path (the XDG rules ignore relative ones), else
// $HOME/fallback; then the program's own subfolder, created when missing.
std::string XdgDir(const char* variable, const char* fallback) {
  std::string base;
  if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/')
    base = value;
  else
    base = WithSlash(HomeDir()) + fallback;
  const std::string dir = WithSlash(base) + "sonarium/";
  MakeDirs(dir);  // a failure shows later, when a file in it cannot be written
  return dir;
}

}  // namespace

std::string ExecutableDir() {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return "./";
    if (static_cast<size_t>(n) < buffer.size()) {
      const std::string path(buffer.data(), static_cast<size_t>(n));
      const size_t slash = path.rfind('/');
      return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
    }
    buffer.resize(buffer.size() * 2);  // the link may have been cut short
  }
}

std::string StateDir() { return XdgDir("XDG_STATE_HOME", ".local/state"); }

std::string ConfigDir() { return XdgDir("XDG_CONFIG_HOME", ".config"); }

bool MakeDirs(const std::string& dir) {
  if (dir.empty()) return false;
  std::string path;
  size_t pos = 0;
  while (pos < dir.size()) {
    const size_t slash = dir.find('/', pos);
    const size_t end = slash == std::string::npos ? dir.size() : slash;
    path = dir.substr(0, end);
    pos = end + 1;
    if (path.empty()) continue;  // the root
    // 0700 as the XDG rules ask for the user's own folders.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace sonarium::paths

namespace sonarium {

std::string LongPathName(std::string_view path) {
  if (path.empty()) return {};
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path full = fs::absolute(fs::path(path), error);
  if (error) full = fs::path(path);
  std::string cleaned = full.lexically_normal().string();
  // "dir/" and "dir" name the same folder; keep the root's own slash.
  while (cleaned.size() > 1 && cleaned.back() == '/') cleaned.pop_back();
  return cleaned;
}

}  // namespace sonarium
