#pragma once
// The fallback player: the desktop's default handler for the file (xdg-open), given the first
// file only. The program is started directly with an argument list, never through a shell, and is
// handed only an existing regular file, as the file:// URI of its absolute path: a link can come
// from pasted text or from someone else's library, and xdg-open opens URLs and runs .desktop
// files.
#include <optional>
#include <string>
#include <vector>

#include "exchange/PlayerControl.h"

namespace sonarium {

class DesktopOpener final : public PlayerControl {
 public:
  // program is looked up on PATH; waitMs is how long a start may take before it is left running.
  explicit DesktopOpener(std::string program = "xdg-open", int waitMs = 7500)
      : program_(std::move(program)), waitMs_(waitMs) {}

  bool TakesLists() const override { return false; }
  bool IsRunning() override { return true; }
  std::optional<std::string> Start() override { return std::nullopt; }
  std::string PlayingFile() override { return {}; }
  std::optional<std::string> AppendFiles(const std::vector<std::string>& paths) override;
  std::optional<std::string> OpenFile(const std::string& path) override;

 private:
  std::string program_;
  int waitMs_;
};

// The argument that names the file to xdg-open: "file://" and the absolute path with every byte
// but letters, digits, "-._~/" percent-encoded. None for what is no existing regular file, and for
// a desktop entry (".desktop"); why in message.
std::optional<std::string> OpenerArgument(const std::string& path, std::string& message);

}  // namespace sonarium
