#pragma once
// The outside audio player as a port. The play commands only decide which files to play; an
// adapter per player carries them out. Adapters start players with argument lists, never through
// a shell, so nothing of a path reaches a command line interpreter.
#include <optional>
#include <string>
#include <vector>

namespace sonarium {

class PlayerControl {
 public:
  virtual ~PlayerControl() = default;

  // Whether the player keeps a playlist that files can be appended to. When it does not (the
  // desktop's default handler), only the first file is opened.
  virtual bool TakesLists() const = 0;
  // Whether the player runs now.
  virtual bool IsRunning() = 0;
  // Starts the player and waits until it answers; the message says why it did not.
  virtual std::optional<std::string> Start() = 0;
  // The file the player plays now, exactly as it names it; empty when it plays nothing.
  virtual std::string PlayingFile() = 0;
  // Appends the files to the player's playlist, in order; when the player is idle it starts
  // playing the first of them.
  virtual std::optional<std::string> AppendFiles(const std::vector<std::string>& paths) = 0;
  // Opens one file with the player.
  virtual std::optional<std::string> OpenFile(const std::string& path) = 0;
};

}  // namespace sonarium
