#pragma once
// The outside audio player's playlist as a port, read back to fill a volume with its entries.
#include <cstdint>
#include <string>
#include <vector>

namespace sonarium {

// One entry as the player holds it.
struct PlayerEntry {
  std::string path{};    // the local file; empty for an entry that is no local file
  std::string title{};   // the player's display title ("Artist - Title"), may be empty
  std::string artist{};  // the artist and title from the file's tags, when the player tells them
  std::string tagTitle{};
  int32_t seconds = -1;  // the length; negative when the player does not know it
};

class PlayerPlaylist {
 public:
  virtual ~PlayerPlaylist() = default;

  // The player's name as the user knows it ("Audacious").
  virtual std::string Name() const = 0;
  // Whether the player runs now; reading never starts it.
  virtual bool IsRunning() = 0;
  // Whether an import can be offered: the player runs, or the user can start it.
  virtual bool IsAvailable() = 0;
  // Whether it plays now (not paused, not stopped).
  virtual bool IsPlaying() = 0;
  // Whether reading the playlist interrupts what the player plays.
  virtual bool ReadInterruptsPlay() const = 0;
  // The entries in the player's order.
  virtual std::vector<PlayerEntry> ReadPlaylist() = 0;
  // What the user should set in the player when it could not tell every length.
  virtual std::string IncompleteHint() const = 0;
};

}  // namespace sonarium
