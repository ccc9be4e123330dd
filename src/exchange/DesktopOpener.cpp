#include "exchange/DesktopOpener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace sonarium {

std::string OpenerArgument(const std::string& path) {
  if (!path.empty() && path.front() == '-') return "./" + path;
  return path;
}

std::optional<std::string> DesktopOpener::AppendFiles(const std::vector<std::string>& paths) {
  if (paths.empty()) return std::nullopt;
  return OpenFile(paths.front());
}

std::optional<std::string> DesktopOpener::OpenFile(const std::string& path) {
  const std::string argument = OpenerArgument(path);
  std::vector<char*> argv{const_cast<char*>(program_.c_str()), const_cast<char*>(argument.c_str()),
                          nullptr};
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv.data(), environ);
  if (error != 0) {
    return "The audio file could not be opened: " + program_ + " did not start (" +
           std::strerror(error) + ").";
  }
  // xdg-open hands the file on and ends; a handler that keeps it longer is left to run.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs_);
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return std::nullopt;
    if (std::chrono::steady_clock::now() >= deadline) {
      std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
  return "The audio file \"" + path + "\" could not be opened with " + program_ + ".";
}

}  // namespace sonarium
