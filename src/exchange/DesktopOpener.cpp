#include "exchange/DesktopOpener.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/AsciiText.h"

// Passed to posix_spawnp so the started program inherits this process's environment.
extern char** environ;

namespace sonarium {

std::optional<std::string> OpenerArgument(const std::string& path, std::string& message) {
  namespace fs = std::filesystem;
  std::error_code error;
  // An empty path is refused before fs::absolute is asked about it; a failure of fs::absolute is
  // reported in error.
  const fs::path absolute = path.empty() ? fs::path() : fs::absolute(fs::path(path), error);
  struct stat info {};
  // stat follows symbolic links, so a link to a regular file passes, while a link to a folder or a
  // broken link fails.
  if (path.empty() || error || ::stat(absolute.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    message = "The audio file \"" + path +
              "\" was not opened: it is not an existing file on this computer.";
    return std::nullopt;
  }
  // A link to a desktop entry is one too: what it ends in is what the desktop would run.
  const fs::path target = fs::weakly_canonical(absolute, error);
  if (ascii::EndsWithNoCase(absolute.string(), ".desktop") ||
      (!error && ascii::EndsWithNoCase(target.string(), ".desktop"))) {
    message = "The audio file \"" + path +
              "\" was not opened: it is a desktop entry, which the desktop would run rather "
              "than play.";
    return std::nullopt;
  }
  std::string uri = "file://";
  for (const char c : absolute.string()) {
    const auto byte = static_cast<unsigned char>(c);
    if (ascii::IsLetter(c) || ascii::IsDigit(c) || c == '-' || c == '.' || c == '_' || c == '~' ||
        c == '/') {
      uri.push_back(c);
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 15];
    }
  }
  return uri;
}

std::optional<std::string> DesktopOpener::AppendFiles(const std::vector<std::string>& paths) {
  // An empty list is no error. Only the first path of a longer list is opened.
  if (paths.empty()) return std::nullopt;
  return OpenFile(paths.front());
}

std::optional<std::string> DesktopOpener::OpenFile(const std::string& path) {
  std::string refused;
  const std::optional<std::string> uri = OpenerArgument(path, refused);
  if (!uri) return refused;
  const std::string& argument = *uri;
  std::vector<char*> argv{const_cast<char*>(program_.c_str()), const_cast<char*>(argument.c_str()),
                          nullptr};
  pid_t pid = 0;
  // posix_spawnp looks program_ up on PATH and returns the error number itself rather than setting
  // errno.
  const int error = posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv.data(), environ);
  if (error != 0) {
    return "The audio file could not be opened: " + program_ + " did not start (" +
           std::strerror(error) + ").";
  }
  // xdg-open hands the file on and ends; a handler that keeps it longer is left to run.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs_);
  int status = 0;
  for (;;) {
    // Polls without blocking, every 10 ms, until the child ends or the deadline passes. EINTR
    // retries, and any other waitpid failure returns no message.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return std::nullopt;
    if (std::chrono::steady_clock::now() >= deadline) {
      // Past the deadline, a detached thread waits for the child so it is reaped whenever it ends,
      // and the open counts as done.
      std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Only a normal exit with status 0 is success; a nonzero status or an end by signal gives the
  // message.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
  return "The audio file \"" + path + "\" could not be opened with " + program_ + ".";
}

}  // namespace sonarium
