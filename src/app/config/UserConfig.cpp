/*
 * Converts between the main window's UserSettings and the stored configuration, which is the
 * binary record handled by ConfigRecord plus named text and list values in the settings store. At
 * start-up, LoadAtStartup fills the record with the defaults, then reads the texts, which decides
 * whether saving is allowed. It then reads the stored record and derives the settings and the
 * window placement from it. While the program runs, NotePlacement keeps the record's placement
 * current. At exit, FlushUserConfig captures the current settings into the record and writes it
 * with the texts, unless saving was withheld for a changed version.
 */
#include "app/config/UserConfig.h"

#include <algorithm>
#include <utility>

#include "BuildInfo.h"
#include "cd/DigitalCdBackend.h"
#include "cd/ServerAddress.h"
#include "platform/SettingsStore.h"
#include "platform/TraceLogger.h"

namespace sonarium {
namespace {

constexpr char kRecordName[] = "Configuration";

// Italic stays false and the charset keeps FontRecord's default of 1.
FontRecord MakeFont(uint32_t colour, int32_t size, const char* face, bool bold = false) {
  FontRecord font;
  font.colour = colour;
  font.size = size;
  font.face = face;
  font.bold = bold;
  return font;
}

// Sets or clears one bit and leaves the others alone: flags 0x05 with bit 0x04 turned off gives
// 0x01.
void SetBit(uint8_t& flags, uint8_t bit, bool on) {
  flags = static_cast<uint8_t>(on ? flags | bit : flags & ~bit);
}

// Grid-line bits rise from 0x01 by page index, so page 2 gives 0x04.
uint8_t GridLineBit(size_t page) { return static_cast<uint8_t>(option_b::kGridLinesTracks << page); }

}  // namespace

// Fields not set here keep their UserSettings member defaults.
UserSettings BuiltInSettings() {
  UserSettings s;
  const uint32_t black = RgbColour(0, 0, 0);
  for (ColourSlot list : {ColourSlot::TracksList, ColourSlot::VolumesList,
                          ColourSlot::ContentsList, ColourSlot::PlaylistList})
    s.Colour(list) = kColourWindow;
  s.Colour(ColourSlot::ContentsHeading) = RgbColour(0, 0, 128);
  s.Colour(ColourSlot::PlaylistHeading) = kColourTooltipBack;
  s.Colour(ColourSlot::CustomEntryBox) = kColourButtonFace;

  s.Font(FontSlot::PageTabs) = MakeFont(kColourWindowText, 8, "MS Sans Serif");
  for (FontSlot list : {FontSlot::TracksList, FontSlot::VolumesList, FontSlot::ContentsList,
                        FontSlot::PlaylistList})
    s.Font(list) = MakeFont(kColourWindowText, 10, "Arial");
  s.Font(FontSlot::ContentsHeading) = MakeFont(RgbColour(255, 255, 255), 14, "Times New Roman");
  s.Font(FontSlot::PlaylistHeading) = MakeFont(black, 14, "Times New Roman");
  s.Font(FontSlot::PrintTitle) = MakeFont(black, 12, "Arial", true);
  for (FontSlot heading : {FontSlot::PrintColumnHeading, FontSlot::PrintSubheading1,
                           FontSlot::PrintSubheading2, FontSlot::PrintSubheading3})
    s.Font(heading) = MakeFont(black, 10, "Arial", true);
  s.Font(FontSlot::PrintNotes) = MakeFont(black, 10, "Times New Roman");
  s.Font(FontSlot::PrintItems) = MakeFont(black, 10, "Times New Roman");

  for (size_t page = 0; page < kListPageCount; ++page)
    s.layouts[page] = GridColumns::ForPage(static_cast<ListPage>(page)).Store();
  s.widths = ColumnTable().CaptureWidths();
  return s;
}

ScreenRect DefaultPlacement(const ScreenRect& workArea) {
  // The margin comes from the width and is used on all four sides: a work area at 0,0 of 1920x1080
  // gives a margin of 30 and a placement of 30,30 at 1860x1020.
  const int32_t margin = workArea.width / 64;
  return ScreenRect{workArea.left + margin, workArea.top + margin, workArea.width - 2 * margin,
                    workArea.height - 2 * margin};
}

bool PlacementFits(const ScreenRect& placement, const ScreenRect& workArea) {
  // 64-bit sums: a stored record may hold any values.
  const int64_t right = int64_t{placement.left} + placement.width;
  const int64_t bottom = int64_t{placement.top} + placement.height;
  // Edges equal to the work area's edges count as fitting; a width or height of exactly 50 does
  // not.
  return placement.width > 50 && placement.height > 50 && placement.left >= workArea.left &&
         placement.top >= workArea.top && right <= int64_t{workArea.left} + workArea.width &&
         bottom <= int64_t{workArea.top} + workArea.height;
}

StartPage InitialPage(StartingView view, ShownPage lastShown, bool hasCdDrive) {
  // MostRecent with a last page of Other stays MostRecent and so ends as Tracks; CdPlayer without
  // a drive also falls back to Tracks.
  if (view == StartingView::MostRecent) {
    if (lastShown == ShownPage::Volumes) view = StartingView::Volumes;
    if (lastShown == ShownPage::CdPlayer) view = StartingView::CdPlayer;
  }
  if (view == StartingView::Volumes) return StartPage::Volumes;
  if (view == StartingView::CdPlayer && hasCdDrive) return StartPage::CdPlayer;
  return StartPage::Tracks;
}

UserConfig::UserConfig(SettingsStore& store, std::string installedVersion)
    : store_(store), installedVersion_(std::move(installedVersion)) {}

UserConfig::UserConfig(SettingsStore& store) : UserConfig(store, build::kVersion) {}

void UserConfig::SaveUserConfig(const UserSettings& current) {
  SONARIUM_TRACE("SaveUserConfig");
  const ViewOptions& o = current.options;
  // Starting from the record's current flags keeps every bit this method does not assign as it was
  // read.
  uint8_t a = record_.FlagsA();
  uint8_t b = record_.FlagsB();
  record_.SetProxyPort(current.internet.proxyPort);
  SetBit(a, option_a::kProxyNotAutomatic, !current.internet.proxyAutomatic);
  SetBit(b, option_b::kHttp11Off, !current.internet.http11);
  // The proxy host is stored as a text value, not in the record.
  texts_.proxyHost = current.internet.proxyHost;

  SetBit(a, option_a::kHintPopups, o.hintPopups);
  SetBit(a, option_a::kAutoHide, o.autoHide);
  SetBit(a, option_a::kAutoDetectCds, o.autoDetectCds);
  SetBit(a, option_a::kLightDialogFonts, o.lightDialogFonts);
  SetBit(a, option_a::kAutoConnect, o.autoConnect);
  SetBit(a, option_a::kHidePlaylistWhenEmpty, o.hidePlaylistWhenEmpty);
  SetBit(a, option_a::kCustomEntryColour, o.customEntryColour);
  for (size_t page = 0; page < kListPageCount; ++page) SetBit(b, GridLineBit(page), o.gridLines[page]);
  SetBit(b, option_b::kConfirmOnDelete, o.confirmOnDelete);
  SetBit(b, option_b::kPrintPreview, o.printPreview);
  // The record stores the splash as an "off" bit, so a zero bit means the splash is shown; the
  // same inversion applies to automatic proxy and HTTP 1.1.
  SetBit(b, option_b::kSplashOff, !o.splashBanner);
  record_.SetFlagsA(a);
  record_.SetFlagsB(b);

  // Stamp overwrites whatever version and size a stored header left, so every record this class
  // writes is version 4 with kSize bytes. The placement is not touched here.
  record_.Stamp();
  record_.SetWindowState(current.windowState);

  for (size_t i = 0; i < kColourSlotCount; ++i)
    record_.SetColour(static_cast<ColourSlot>(i), current.colours[i]);
  record_.SetGapTime(current.gapTime);
  for (size_t i = 0; i < kFontSlotCount; ++i)
    record_.SetFont(static_cast<FontSlot>(i), current.fonts[i]);

  for (size_t page = 0; page < kListPageCount; ++page)
    record_.SetLayout(static_cast<ListPage>(page), current.layouts[page]);
  record_.SetWidths(current.widths);

  record_.SetStartingView(current.startingView);
  record_.SetShownPage(current.shownPage);
}

void UserConfig::ReadTexts() {
  const auto list = [&](const char* name) {
    return store_.ReadList(name).value_or(std::vector<std::string>());
  };
  texts_.libraryMru = list("LibraryMRU");
  texts_.playlistMru = list("PlaylistMRU");
  texts_.cdServers = list("CDdServers");
  texts_.labelDesign = ReadSettingText(store_, "LabelDesign");
  texts_.setupVersion = ReadSettingText(store_, "SetupVersion");
  texts_.siteVersion = ReadSettingText(store_, "SiteVersion");
  texts_.emailAddress = ReadSettingText(store_, "EMailAddress");
  texts_.cdsDefaultUrl = ReadSettingText(store_, "CDsDefaultURL");
  texts_.cdsCurrentUrl = ReadSettingText(store_, "CDsCurrentURL");
  texts_.proxyHost = ReadSettingText(store_, "ProxyHost");
  texts_.cdromDrive = ReadSettingText(store_, "CDROMdrive");
  texts_.legacyCodePage = ReadSettingText(store_, "LegacyCodePage");
  texts_.cdPlayback = ReadSettingText(store_, kCdPlaybackSetting);
  texts_.printerName = ReadSettingText(store_, "PrinterName");

  // Settings of another version are not written back before that version's first start is
  // complete.
  versionChanged_ = installedVersion_.empty() || installedVersion_ != texts_.setupVersion;
  saveAllowed_ = !versionChanged_;
  if (!versionChanged_) return;
  // The installed version replaces the stored one, so the next allowed flush records it.
  texts_.setupVersion = installedVersion_;
  // A server of the commercial database chosen under another version is not kept: where the
  // default goes, the built-in default server applies again.
  for (std::string* server : {&texts_.cdsCurrentUrl, &texts_.cdsDefaultUrl})
    if (IsLevel4Host(*server)) server->clear();
}

bool UserConfig::ReadRecord() {
  const std::optional<std::string> stored = store_.ReadBytes(kRecordName);
  // If there is no stored value, or TakeStored refuses it, applied_ stays false. The record then
  // holds what SaveUserConfig put there, plus any header bytes that were taken.
  applied_ = stored.has_value() && record_.TakeStored(*stored);
  return applied_;
}

UserSettings UserConfig::StoredSettings(const UserSettings& defaults) const {
  UserSettings s = defaults;
  // The proxy host applies even when no record was taken, because it comes from the text values.
  s.internet.proxyHost = texts_.proxyHost;
  if (!applied_) return s;
  const uint8_t a = record_.FlagsA();
  const uint8_t b = record_.FlagsB();
  s.windowState = record_.GetWindowState();
  s.options.hintPopups = (a & option_a::kHintPopups) != 0;
  s.options.autoHide = (a & option_a::kAutoHide) != 0;
  s.options.autoDetectCds = (a & option_a::kAutoDetectCds) != 0;
  s.options.lightDialogFonts = (a & option_a::kLightDialogFonts) != 0;
  s.options.autoConnect = (a & option_a::kAutoConnect) != 0;
  s.options.hidePlaylistWhenEmpty = (a & option_a::kHidePlaylistWhenEmpty) != 0;
  s.options.customEntryColour = (a & option_a::kCustomEntryColour) != 0;
  for (size_t page = 0; page < kListPageCount; ++page)
    s.options.gridLines[page] = (b & GridLineBit(page)) != 0;
  s.options.confirmOnDelete = (b & option_b::kConfirmOnDelete) != 0;
  s.options.printPreview = (b & option_b::kPrintPreview) != 0;
  s.options.splashBanner = (b & option_b::kSplashOff) == 0;

  s.internet.proxyPort = record_.ProxyPort();
  s.internet.proxyAutomatic = (a & option_a::kProxyNotAutomatic) == 0;
  s.internet.http11 = (b & option_b::kHttp11Off) == 0;

  s.startingView = record_.GetStartingView();
  s.shownPage = record_.GetShownPage();
  for (size_t i = 0; i < kColourSlotCount; ++i) s.colours[i] = record_.Colour(static_cast<ColourSlot>(i));
  for (size_t i = 0; i < kFontSlotCount; ++i) {
    const FontRecord font = record_.Font(static_cast<FontSlot>(i));
    // A font slot without a size or face keeps the default, so a zeroed slot never blanks a font.
    if (font.IsSet()) s.fonts[i] = font;
  }
  // Out-of-range gap times are pulled to the nearest limit: 150 reads as 99, and -32768 as -99.
  s.gapTime = std::clamp<int16_t>(record_.GapTime(), -99, 99);
  for (size_t page = 0; page < kListPageCount; ++page)
    s.layouts[page] = record_.Layout(static_cast<ListPage>(page));
  s.widths = record_.Widths();
  return s;
}

ScreenRect UserConfig::StartPlacement(const ScreenRect& workArea) const {
  const ScreenRect stored = record_.GetPlacement();
  // A refused value may still have written its placement bytes into the header, so the stored
  // placement is used only when the record was applied.
  if (applied_ && PlacementFits(stored, workArea)) return stored;
  return DefaultPlacement(workArea);
}

UserConfig::Loaded UserConfig::LoadAtStartup(const UserSettings& defaults,
                                             const ScreenRect& workArea) {
  // The order matters. SaveUserConfig fills the record with the defaults and sets texts_.proxyHost
  // from them; ReadTexts then replaces the proxy host with the stored one; ReadRecord overlays the
  // stored record. A record that is not taken therefore still holds the defaults.
  SaveUserConfig(defaults);
  ReadTexts();
  ReadRecord();
  return Loaded{applied_, StoredSettings(defaults), StartPlacement(workArea)};
}

bool UserConfig::FlushUserConfig(const UserSettings& current) {
  // On a changed version, before AllowSaving is called, nothing is written and false is returned.
  if (!saveAllowed_) return false;
  SONARIUM_TRACE("FlushUserConfig: start");
  // The record is refreshed from current before it is written. SaveUserConfig also updates
  // texts_.proxyHost, which the text writes below then store.
  SaveUserConfig(current);
  store_.WriteBytes(kRecordName, record_.Bytes());
  SONARIUM_TRACE("FlushUserConfig: UserConfig saved");
  store_.WriteList("LibraryMRU", texts_.libraryMru);
  store_.WriteList("PlaylistMRU", texts_.playlistMru);
  store_.WriteList("CDdServers", texts_.cdServers);
  store_.WriteText("PrinterName", texts_.printerName);
  store_.WriteText("LabelDesign", texts_.labelDesign);
  store_.WriteText("SetupVersion", texts_.setupVersion);
  store_.WriteText("SiteVersion", texts_.siteVersion);
  store_.WriteText("EMailAddress", texts_.emailAddress);
  store_.WriteText("CDsDefaultURL", texts_.cdsDefaultUrl);
  store_.WriteText("CDsCurrentURL", texts_.cdsCurrentUrl);
  store_.WriteText("ProxyHost", texts_.proxyHost);
  store_.WriteText("CDROMdrive", texts_.cdromDrive);
  store_.WriteText("LegacyCodePage", texts_.legacyCodePage);
  // Set by hand for the drives that do have a cable; absent, digital playback applies.
  if (!texts_.cdPlayback.empty()) store_.WriteText(kCdPlaybackSetting, texts_.cdPlayback);
  return true;
}

}  // namespace sonarium
