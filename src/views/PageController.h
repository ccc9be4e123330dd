#pragma once
// The list pages' logic without their grids: the current volume and track that every command
// acts on, what a refresh of each page selects, the status bar texts, the previous/next volume
// buttons, the Volume Contents heading, and the rules for clicks into empty lists and double
// clicks on the contents list. The grids only show what it decides.
#include <cstdint>
#include <string>
#include <string_view>

#include "library/TrackHandle.h"
#include "views/GridColumns.h"

namespace sonarium {

class Beeper;
class LibraryDB;
class PlaylistDB;
class Prompts;
struct DTrec;
struct DVrec;

enum class MainPage : uint8_t { Tracks, Volumes, VolumeContents, Playlist, CdPlayer };

inline bool IsListPage(MainPage page) { return page != MainPage::CdPlayer; }
inline bool IsFilterPage(MainPage page) { return page == MainPage::Tracks || page == MainPage::Volumes; }
inline ListPage ToListPage(MainPage page) {
  return page == MainPage::CdPlayer ? ListPage::Tracks : static_cast<ListPage>(page);
}

// With "Hide Playlist when Empty" the Playlist tab goes away while there is nothing on it, but
// never from under the user while that page is shown.
inline bool PlaylistTabHidden(bool hideWhenEmpty, uint32_t playlistCount, MainPage shown) {
  return hideWhenEmpty && playlistCount == 0 && shown != MainPage::Playlist;
}

// Panels 0 (the selected row) and 2 (counts) of the status bar; panel 1 is the playlist time.
struct StatusTexts {
  std::string row;
  std::string counts;
};

// What a click into a list does first (before a header click is looked at).
enum class EmptyListAction { None, AskGettingStarted, ClearFilters };

inline constexpr std::string_view kGettingStartedQuestion =
    "There is no data available to display.  Do you want to enter new data?";
inline constexpr std::string_view kTrackFilteredOutTitle = "Track Filtered Out";
inline constexpr std::string_view kTrackFilteredOutQuestion =
    "With the filters currently being used, this particular track would not appear in the Tracks "
    "view.  Would you like the filters cleared so you can see it?";

// What a double click on a Volume Contents row leads to.
enum class ContentsJump { ShowTracks, ShowTracksClearingFilters, Stay };

class PageController {
 public:
  PageController(LibraryDB& library, const PlaylistDB& playlist, Beeper& beeper);

  // --- Selection ---
  uint32_t CurrentVolume() const { return currentVolume_; }
  DVrec* CurrentVolumeRecord() const;
  // The current track, or null (also when another command deleted it).
  DTrec* CurrentTrack() { return currentTrack_.Get(library_); }
  bool IsCurrentTrack(const DTrec* track) const { return currentTrack_.Is(track); }
  // A track becomes current, and its volume when it has one.
  void SelectTrack(DTrec* track);
  // A volume becomes current; the track stays only when it belongs to it.
  void SelectVolume(uint32_t volumeNumber);
  void DropSelection();
  // After a library was opened or started anew: nothing is current until the next refresh (made
  // once the filters have run), which makes the first track of the sorted track list current
  // with its volume, whichever page it refreshes.
  void LibraryOpened();
  // A row of a page's list was clicked or moved to.
  void RowChosen(MainPage page, uint32_t row);

  // --- Refresh: makes the selection fit the page's list and returns the row the grid selects
  // (0 when the list is empty). selectedRow is the grid's current row. ---
  uint32_t Refresh(MainPage page, uint32_t selectedRow);
  StatusTexts Status(MainPage page, uint32_t selectedRow);
  // The Volume Contents heading: "Artist: Title", or the banner without a current volume.
  std::string ContentsHeading(std::string_view banner) const;

  // --- Previous/next volume (Volume Contents) ---
  bool CanStepVolume() const;
  // Moves through the sorted filtered volume list, wrapping (with a beep) at either end.
  void StepVolume(int delta);

  // --- Clicks ---
  EmptyListAction EmptyListCheck(MainPage page) const;
  // Double click on a contents row: the Tracks page with the track current, clearing the
  // filters first when they hide it (after asking, unless a deferred re-filter is due anyway).
  ContentsJump ContentsDoubleClick(bool deferredRefilterPending, Prompts& prompts);

 private:
  uint32_t RefreshTracks();
  uint32_t RefreshVolumes();
  uint32_t RefreshContents(uint32_t selectedRow);
  uint32_t RefreshPlaylist(uint32_t selectedRow);
  void EnsureContents();
  std::string LocationText(const DVrec& volume) const;

  LibraryDB& library_;
  const PlaylistDB& playlist_;
  Beeper& beeper_;
  uint32_t currentVolume_ = 0;
  TrackHandle currentTrack_;
  bool firstTrackDue_ = false;
};

}  // namespace sonarium
