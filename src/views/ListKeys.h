#pragma once
// Keys typed into the lists: the command keys of each page, and the type-ahead search of the
// Tracks and Volumes lists, which selects the first row whose searched field begins with what
// was typed within a second.
#include <cstdint>
#include <string>
#include <string_view>

#include "views/PageController.h"

namespace sonarium {

class Beeper;
class Clock;
class LibraryDB;

enum class ListKey {
  None,                // control characters: ignored
  AddToPlaylist,       // "+"
  RemoveFromPlaylist,  // "-"
  ShowContents,        // "-" on Volumes, blank on Tracks
  Play,                // "."
  UpdateDetails,       // blank on Volumes and Volume Contents
  MoveToTop,           // "/" in the playlist
  MoveToBottom,        // "*" in the playlist
  GapDigit,            // a digit in the playlist sets the gap time
  Search,              // type-ahead
  Beep,                // a printable key the page has no use for
};

// What a typed character (UTF-8, one code point) means in the page's list. searchIdle: more
// than a second passed since the last search key, so that command keys can also be part of a
// search text on the Tracks and Volumes lists.
ListKey ClassifyListKey(MainPage page, std::string_view character, bool searchIdle);

class TypeAhead {
 public:
  static constexpr uint32_t kPauseMs = 1000;

  explicit TypeAhead(Clock& clock) : clock_(clock) {}

  // More than a second since the last search key.
  bool Idle() const;
  const std::string& Text() const { return text_; }

  // Extends the search text (or starts it anew after a pause) and returns the row of the page's
  // sorted filtered list to select; 0 when nothing was selected (the key beeps: nothing begins
  // with the text, which is then forgotten, or no row fits).
  uint32_t Search(LibraryDB& library, MainPage page, std::string_view character, Beeper& beeper);

 private:
  Clock& clock_;
  std::string text_;
  uint32_t lastKeyMs_ = 0;
  bool typed_ = false;
};

}  // namespace sonarium
