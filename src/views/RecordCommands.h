#pragma once
// The record commands of the Edit menu and the lists' popup without their widgets: when each is
// offered and enabled on each page, the read-only check every one of them makes first, and
// Delete and Undelete of volumes and tracks with their neighbour choice, confirmation and
// playlist locks. Opening the detail dialogs is the window's.
#include <cstdint>
#include <string_view>

#include "views/PageController.h"

namespace sonarium {

class Beeper;
class LibraryDB;
class PlaylistDB;
class Prompts;

inline constexpr std::string_view kReadOnlyTitle = "Read-Only File";
inline constexpr std::string_view kReadOnlyText =
    "You are viewing a read-only library file.  To create a copy that can be revised, save as a "
    "new file with a different name.";
inline constexpr std::string_view kDataLockedTitle = "Data Locked";
inline constexpr std::string_view kDataLockedText =
    "Cannot delete entry while it is included in an active playlist";
inline constexpr std::string_view kConfirmDeleteTitle = "Please Confirm";

// True when the library may be changed; otherwise tells the user ("Read-Only File") and false.
bool CanEditLibrary(bool readOnlyFile, Prompts& prompts);

struct CommandState {
  bool shown = false;
  bool enabled = false;
  friend bool operator==(const CommandState&, const CommandState&) = default;
};

// What the states depend on.
struct RecordCommandFacts {
  MainPage page = MainPage::Tracks;
  uint32_t listRows = 0;        // rows of the page's list
  bool recordSelected = false;  // Volumes: a volume row; Volume Contents: a track row
  bool recordLocked = false;    // ... which the playlist refers to
  bool deletedRecord = false;   // Volumes: a deleted volume to restore; Contents: a deleted track
  bool clipboardHasText = false;
  bool labelerAvailable = false;
};

struct RecordCommandStates {
  CommandState newVolume, newTrack, makeVolume, modify, remove, undelete, reindex, renumber,
      audioLinks, copy, paste, copyLabeler, exportList;
  bool modifyLocked = false;  // Update Details of a record the playlist refers to
};

// The Edit menu's items.
RecordCommandStates EditMenuStates(const RecordCommandFacts& facts);
// The lists' popup: the same enabled states, fewer items shown per page.
RecordCommandStates PopupStates(const RecordCommandFacts& facts);

class RecordCommands {
 public:
  RecordCommands(LibraryDB& library, PageController& pages, Prompts& prompts, Beeper& beeper);

  // Delete on the Volumes page: the current volume (kept for Undelete) after the playlist check
  // and, when confirm is set, the question. The next volume of the sorted list becomes current,
  // else the one before it. True when the volume was deleted.
  bool DeleteVolume(bool confirm);
  // Delete on Volume Contents: the track of the selected row. The row to select afterwards
  // (one up when the deleted row was the last of a longer list) comes back in rowAfter.
  bool DeleteTrack(uint32_t selectedRow, bool confirm, uint32_t& rowAfter);
  // Undelete: the last deleted volume (it becomes current, no current track) or track (it
  // becomes current with its volume). False when there is nothing to restore.
  bool UndeleteVolume();
  bool UndeleteTrack();

 private:
  bool Confirm(std::string_view what);

  LibraryDB& library_;
  PageController& pages_;
  Prompts& prompts_;
  Beeper& beeper_;
};

}  // namespace sonarium
