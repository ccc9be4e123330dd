#pragma once
// The ports of the CD player page: CdPageView is what the page's widgets offer the controller and
// the sequencer (texts, enabled and ready states, captions, hints, list items, the track grid, the
// status panel and the player displays); CdPageHost is what the main window around the page does
// for it (the volume dialog, bringing the page up, its options and the user configuration).
//
// A Qt page implements CdPageView with one small method per call: every call sets one widget
// property and returns; none may ask the user anything or run an event loop. The page forwards
// user input to CdPageController (clicks, edits, leaving a field, choosing from a list) and calls
// CdSequencer::Tick() from a 100 ms timer. The grid asks CdPageController::GridText for its cells.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/ControlRules.h"

namespace sonarium {

struct DiscInDrive;

// The page's edit boxes whose texts the controller sets and the user edits.
enum class CdField {
  Artist,      // CD Artist
  Title,       // CD Title
  Genre,       // Genre
  Year,        // Year
  DiscNotes,   // CD Notes (several lines)
  TrackNotes,  // Track Notes of the selected track (several lines)
  Email,       // E-mail
  Site,        // the server box's edit text
};

// The page's other controls, for enabling, checking, readiness, captions and hints.
enum class CdControl {
  AccessServer,  // "Connect to:" check box
  SiteSelect,
  SourceSelect,  // "Source:" list: 0 library, 1 settings file, 2 remote
  TitleSelect,   // "Remote title:" list
  Categories,
  ListArtists,   // check box
  Swap,          // check box
  Submit,        // button
  AddCd,         // "Add" / "Update" button
  Play,
  Pause,
  Stop,
  Eject,
  Slider,        // position within the current track
  PlayerTrack,   // track number display
  PlayerTime,    // time display
  // The disc fields as a group (artist, title, genre, year, CD notes) and the track notes.
  DiscFields,
  TrackNotes,
};

// Colours the page uses beyond the system ones.
namespace cd_colour {
inline constexpr Rgb kGreen{0, 128, 0};
inline constexpr Rgb kLime{0, 255, 0};
inline constexpr Rgb kDarkAmber{153, 102, 0};
inline constexpr Rgb kLightAmber{255, 204, 51};
inline constexpr Rgb kDarkRed{128, 0, 0};
}  // namespace cd_colour

class CdPageView {
 public:
  virtual ~CdPageView() = default;

  virtual void SetFieldText(CdField field, std::string_view text) = 0;
  virtual void SetEnabled(CdControl control, bool enabled) = 0;
  // Check boxes only (AccessServer, ListArtists, Swap).
  virtual void SetChecked(CdControl control, bool checked) = 0;
  // Submit and AddCd: a button that is not ready stays enabled but shows its caption in dark red.
  virtual void SetReady(CdControl control, bool ready) = 0;
  virtual void SetCaption(CdControl control, std::string_view caption) = 0;
  virtual void SetHint(CdControl control, std::string_view hint) = 0;

  // Lists. An index of -1 selects nothing.
  virtual void SetSiteItems(const std::vector<std::string>& items) = 0;
  virtual void SetTitleItems(const std::vector<std::string>& items) = 0;
  virtual void SelectTitle(int index) = 0;
  virtual void SetSource(int index) = 0;
  virtual void SetCategoryItems(const std::vector<std::string>& items) = 0;
  virtual void SelectCategory(int index) = 0;

  // The track grid: rowCount rows below the heading row (at least one; hidden when the disc has
  // no tracks), the artist column when shown, the selected row. The cells come from
  // CdPageController::GridText.
  virtual void RefreshGrid(int rowCount, bool showRows, bool artistColumn, int selectedRow) = 0;
  // The number cells of the current track changed (the current track's number is highlighted).
  virtual void RepaintTrackNumbers() = 0;

  // The server status panel and its text colour.
  virtual void SetStatus(std::string_view text) = 0;
  virtual void SetStatusColour(Rgb colour) = 0;
  // The first panel of the main window's status bar.
  virtual void SetMainStatus(std::string_view text) = 0;

  // The player displays and the slider (seconds within the current track).
  virtual void SetPlayerTexts(std::string_view track, std::string_view time) = 0;
  virtual void SetPlayerColours(Rgb track, Rgb time) = 0;
  virtual void SetSlider(int maximum, int position) = 0;

  // Facts of the widgets the core cannot see.
  virtual bool IsPageVisible() const = 0;
  virtual bool IsSliderHeld() const = 0;
};

// Names of the user configuration values the page reads and stores.
namespace cd_setting {
inline constexpr const char* kEmail = "EMailAddress";
inline constexpr const char* kCurrentServer = "CDsCurrentURL";
inline constexpr const char* kDefaultServer = "CDsDefaultURL";
inline constexpr const char* kDrive = "CDROMdrive";
}  // namespace cd_setting

class CdPageHost {
 public:
  virtual ~CdPageHost() = default;
  // Opens the volume details dialog on the disc: to update 'volumeId' when it is not 0, else to
  // add a new volume. 'done' must be called once when the dialog has closed (later, from the
  // event loop, or before returning).
  virtual void OpenVolumeDialog(const DiscInDrive& disc, uint32_t volumeId,
                                std::function<void()> done) = 0;
  // Brings up the CD Player page (an inserted disc while the page is hidden).
  virtual void ShowCdPage() = 0;
  // The main window's options "Auto-detect CDs" and "Auto-connect to Server".
  virtual bool AutoDetectCds() const = 0;
  virtual bool AutoConnect() const = 0;
  // The user configuration.
  virtual std::string ReadSetting(std::string_view name) const = 0;
  virtual void StoreSetting(std::string_view name, std::string_view value) = 0;
  virtual std::vector<std::string> ReadServerList() const = 0;
  virtual void StoreServerList(const std::vector<std::string>& sites) = 0;
};

}  // namespace sonarium
