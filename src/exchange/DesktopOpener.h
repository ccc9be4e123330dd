#pragma once
// The fallback player: the desktop's default handler for the file (xdg-open), given the first
// file only. The program is started directly with an argument list, never through a shell.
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

// The argument that names the file to xdg-open, which takes no "--": a name that would read as
// an option gets "./" in front.
std::string OpenerArgument(const std::string& path);

}  // namespace sonarium
