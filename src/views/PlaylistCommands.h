#pragma once
// The Playlist page's commands without widgets: adding and removing the current track (or a
// volume's tracks), the moves with the selection rules that follow them, and the gap time and
// nominal duration fields' editing rules.
#include <cstdint>
#include <string>
#include <string_view>

#include "views/PageController.h"

namespace sonarium {

class Beeper;
class LibraryDB;
class PlaylistDB;

// The list a command was given in: its page, selected row (1-based, 0 none) and row count.
struct ActiveList {
  MainPage page = MainPage::Tracks;
  uint32_t row = 0;
  uint32_t rows = 0;
};

class PlaylistCommands {
 public:
  PlaylistCommands(PlaylistDB& playlist, LibraryDB& library, PageController& pages, Beeper& beeper);

  // Add (+): the current volume's tracks in contents order on the Volumes list, else the current
  // track. Returns the row the active list selects next (one down unless on the last row); beeps
  // and returns the row unchanged when nothing was added.
  uint32_t Add(const ActiveList& list);
  // Remove (-): the playlist entry of the current track (the selected entry when it is the
  // track's, else its last one). In the playlist the same row is selected again; elsewhere the
  // selection moves one row down. Beeps when the track is not listed.
  uint32_t Remove(const ActiveList& list, uint32_t playlistRow);

  // The moves of the selected playlist row; each returns the row selected afterwards (which
  // becomes current). Nothing moves when the playlist does not allow it.
  uint32_t MoveUp(uint32_t row);
  uint32_t MoveDown(uint32_t row);
  uint32_t MoveToTop(uint32_t row);
  uint32_t MoveToBottom(uint32_t row);
  // A row dragged from one place to another moves one step at a time.
  uint32_t Drag(uint32_t from, uint32_t to);

  bool CanRemove();
  bool CanClear() const;

 private:
  uint32_t Select(uint32_t row);

  PlaylistDB& playlist_;
  LibraryDB& library_;
  PageController& pages_;
  Beeper& beeper_;
};

}  // namespace sonarium
