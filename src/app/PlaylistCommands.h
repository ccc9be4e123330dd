#pragma once
// The Playlist page's commands without widgets: adding and removing the current track (or a
// volume's tracks), the moves with the selection rules that follow them, and the gap time and
// nominal duration fields' editing rules.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/PageController.h"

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

// The gap time field: the first 8 characters read as a decimal number clamped to -99..99. The
// field is rewritten when the number is not 0 and reads differently, or when it is 0 and the
// text is not digits with an optional leading minus ("", "-" and "00" stay as typed).
struct GapFieldValue {
  int32_t seconds = 0;
  bool rewrite = false;
  std::string text;  // the field's text afterwards
};
GapFieldValue ReadGapField(std::string_view text);

// The nominal duration field ("hours:minutes"): characters are dropped from the end until the
// text reads as a time below 600000 minutes.
struct DurationFieldValue {
  uint32_t minutes = 0;
  bool shortened = false;
  std::string text;
};
DurationFieldValue ReadDurationField(std::string_view text);
// Leaving a non-empty field rewrites it from the minutes ("1:30").
std::string DurationFieldOnLeave(std::string_view text, uint32_t minutes);

}  // namespace sonarium
