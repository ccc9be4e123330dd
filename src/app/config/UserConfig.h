#pragma once
// The user's configuration: the settings the main window keeps between runs, read once at start-up
// and written once at exit through the settings store. The window hands over its state as
// UserSettings; this class turns it into the configuration record and the text values and back.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/config/ConfigRecord.h"

namespace sonarium {

class SettingsStore;

// The View menu's options and switches.
struct ViewOptions {
  bool hintPopups = true;
  bool autoHide = true;  // the Auto-Hide Track Artist button is pressed
  bool autoDetectCds = true;
  bool lightDialogFonts = false;
  bool autoConnect = false;  // to the CD data server
  bool hidePlaylistWhenEmpty = false;
  bool customEntryColour = false;  // "Custom..." rather than "Standard" data-entry colours
  std::array<bool, kListPageCount> gridLines{};
  bool confirmOnDelete = true;
  bool printPreview = true;
  bool splashBanner = true;
  friend bool operator==(const ViewOptions&, const ViewOptions&) = default;
};

// The CD player window's Internet options.
struct InternetSettings {
  uint32_t proxyPort = 0;
  bool proxyAutomatic = true;  // proxy settings taken from the environment
  bool http11 = true;
  std::string proxyHost;
  friend bool operator==(const InternetSettings&, const InternetSettings&) = default;
};

// Everything the configuration record carries, as the main window applies and captures it.
struct UserSettings {
  WindowState windowState = WindowState::Normal;
  ViewOptions options;
  InternetSettings internet;
  StartingView startingView = StartingView::Tracks;
  ShownPage shownPage = ShownPage::Other;
  std::array<uint32_t, kColourSlotCount> colours{};
  std::array<FontRecord, kFontSlotCount> fonts{};
  int16_t gapTime = 0;  // playlist gap in seconds, -99..99
  std::array<GridColumns::StoredLayout, kListPageCount> layouts{};
  ColumnTable::WidthSnapshot widths{};
  friend bool operator==(const UserSettings&, const UserSettings&) = default;

  uint32_t& Colour(ColourSlot slot) { return colours[static_cast<size_t>(slot)]; }
  uint32_t Colour(ColourSlot slot) const { return colours[static_cast<size_t>(slot)]; }
  FontRecord& Font(FontSlot slot) { return fonts[static_cast<size_t>(slot)]; }
  const FontRecord& Font(FontSlot slot) const { return fonts[static_cast<size_t>(slot)]; }
};

// The program's settings as designed, before any stored configuration: hints, CD detection,
// confirm on delete, print preview and splash on, Auto-Hide pressed, standard entry colours, no
// grid lines, starting view Tracks, the lists in Arial 10 (Times New Roman 14 for the headings),
// the built-in column layouts and widths, gap time 0.
UserSettings BuiltInSettings();

// The text values. The recently used lists are kept as lists: "|" is legal in Linux file names.
struct ConfigTexts {
  std::vector<std::string> libraryMru;
  std::vector<std::string> playlistMru;
  std::vector<std::string> cdServers;
  std::string printerName;
  std::string labelDesign;
  std::string setupVersion;
  std::string siteVersion;
  std::string emailAddress;
  std::string cdsDefaultUrl;
  std::string cdsCurrentUrl;
  std::string proxyHost;
  std::string cdromDrive;
  std::string legacyCodePage;  // an ICU converter name; empty for Windows-1252
  std::string cdPlayback;  // "analog": the drive plays by itself; else digital (ParseCdPlayback)
  friend bool operator==(const ConfigTexts&, const ConfigTexts&) = default;
};

// The stored placement when it lies wholly inside the work area and is more than 50 pixels wide
// and high; otherwise the default placement: the work area shrunk on every side by its width / 64.
ScreenRect DefaultPlacement(const ScreenRect& workArea);
bool PlacementFits(const ScreenRect& placement, const ScreenRect& workArea);

// The page the program starts on: the starting view, where "Most Recent" is the page shown at the
// last exit; the CD Player only when there is a CD drive.
enum class StartPage : uint8_t { Tracks, Volumes, CdPlayer };
StartPage InitialPage(StartingView view, ShownPage lastShown, bool hasCdDrive);

class UserConfig {
 public:
  // installedVersion stands for the version of the installed setup.
  explicit UserConfig(SettingsStore& store, std::string installedVersion);
  // With the program's own version.
  explicit UserConfig(SettingsStore& store);

  // --- Start-up, in this order (LoadAtStartup runs them all) ---

  // Fills the record from the window's state: first with the built-in settings, at exit with the
  // current ones. The placement is not part of it (NotePlacement).
  void SaveUserConfig(const UserSettings& current);
  // Reads the text values. A stored setup version that differs from the installed one means a new
  // version runs for the first time: its configuration is not written back until AllowSaving, and
  // the stored current and default CD data servers are cleared where they name a server of the
  // protocol level 4 database.
  void ReadTexts();
  // Reads the record; true when a version 4 record was taken (and its settings apply).
  bool ReadRecord();
  // The settings the record holds over the given defaults: fonts without a face or size keep the
  // default; out-of-range values read as the nearest allowed one.
  UserSettings StoredSettings(const UserSettings& defaults) const;
  // Where the window starts: the stored placement of an applied record when it fits the work area,
  // else the default placement.
  ScreenRect StartPlacement(const ScreenRect& workArea) const;

  struct Loaded {
    bool applied = false;  // a version 4 record was read
    UserSettings settings;
    ScreenRect placement;
  };
  Loaded LoadAtStartup(const UserSettings& defaults, const ScreenRect& workArea);

  // --- While running ---

  // The window's placement while it is in the normal state (each idle pass).
  void NotePlacement(const ScreenRect& placement) { record_.SetPlacement(placement); }
  ConfigTexts& Texts() { return texts_; }
  const ConfigTexts& Texts() const { return texts_; }
  const ConfigRecord& Record() const { return record_; }
  bool SaveAllowed() const { return saveAllowed_; }
  // A new version's first start is complete: the configuration may be written from now on.
  void AllowSaving() { saveAllowed_ = true; }
  bool VersionChanged() const { return versionChanged_; }

  // --- At exit ---

  // Writes the record and the text values when saving is allowed; false when it is not.
  bool FlushUserConfig(const UserSettings& current);

 private:
  SettingsStore& store_;
  std::string installedVersion_;
  ConfigRecord record_;
  ConfigTexts texts_;
  bool applied_ = false;
  bool saveAllowed_ = false;
  bool versionChanged_ = false;
};

}  // namespace sonarium
