#pragma once
// The "Configuration" settings value: one 1148-byte little-endian record with the main window's
// placement, the View menu options, the four column layouts and the 29 nominal widths, the list
// colours and fonts, the printer fonts and the playlist gap time. The record keeps its bytes, so
// fields the program has no use for (the reserved ones) are written back exactly as read.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "views/ColumnTable.h"
#include "views/GridColumns.h"

namespace sonarium {

enum class WindowState : uint8_t { Normal = 0, Minimised = 1, Maximised = 2 };
enum class StartingView : uint8_t { Tracks = 0, Volumes = 1, CdPlayer = 2, MostRecent = 3 };
// The page shown when the program last closed, as far as "Most Recent" cares.
enum class ShownPage : uint8_t { Other = 0, Volumes = 1, CdPlayer = 2 };

// A rectangle on the desktop in pixels: a window placement or a work area.
struct ScreenRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// Colours are Windows colour values: an RGB colour as 0x00BBGGRR, or a system colour as
// 0x80000000 | its index (COLOR_WINDOW and so on), which the program maps to its palette.
inline constexpr uint32_t kSystemColourFlag = 0x80000000u;
constexpr uint32_t RgbColour(uint8_t red, uint8_t green, uint8_t blue) {
  return uint32_t{red} | (uint32_t{green} << 8) | (uint32_t{blue} << 16);
}
constexpr uint32_t SystemColour(uint8_t index) { return kSystemColourFlag | index; }
constexpr bool IsSystemColour(uint32_t colour) { return (colour & 0xFF000000u) == kSystemColourFlag; }
// The system colours the built-in settings use.
inline constexpr uint32_t kColourWindow = SystemColour(5);
inline constexpr uint32_t kColourWindowText = SystemColour(8);
inline constexpr uint32_t kColourButtonFace = SystemColour(15);
inline constexpr uint32_t kColourTooltipBack = SystemColour(24);

// A font as the record keeps it (60 bytes).
struct FontRecord {
  static constexpr size_t kMaxFaceBytes = 46;
  uint32_t colour = 0;  // a Windows colour value (below)
  int32_t size = 0;     // points
  std::string face;     // UTF-8, at most kMaxFaceBytes bytes when stored
  bool bold = false;
  bool italic = false;
  uint8_t charset = 1;  // the Windows default character set
  // A stored font is applied only when it names a face and a size.
  bool IsSet() const { return size != 0 && !face.empty(); }
  friend bool operator==(const FontRecord&, const FontRecord&) = default;
};

// The six list backgrounds and the custom data-entry box colour, in record order.
enum class ColourSlot : uint8_t {
  TracksList,
  VolumesList,
  ContentsList,
  ContentsHeading,
  PlaylistList,
  PlaylistHeading,
  CustomEntryBox,
};
inline constexpr size_t kColourSlotCount = 7;

// The seven screen fonts and the seven printer fonts, in record order.
enum class FontSlot : uint8_t {
  PageTabs,
  TracksList,
  VolumesList,
  ContentsList,
  ContentsHeading,
  PlaylistList,
  PlaylistHeading,
  PrintTitle,
  PrintColumnHeading,
  PrintSubheading1,
  PrintSubheading2,
  PrintSubheading3,
  PrintNotes,
  PrintItems,
};
inline constexpr size_t kFontSlotCount = 14;

// Bits of the option flags A (offset 84) and B (offset 85).
namespace option_a {
inline constexpr uint8_t kHintPopups = 0x01;
inline constexpr uint8_t kAutoHide = 0x02;
inline constexpr uint8_t kAutoDetectCds = 0x04;
inline constexpr uint8_t kLightDialogFonts = 0x08;
inline constexpr uint8_t kAutoConnect = 0x10;
inline constexpr uint8_t kHidePlaylistWhenEmpty = 0x20;
inline constexpr uint8_t kProxyNotAutomatic = 0x40;
inline constexpr uint8_t kCustomEntryColour = 0x80;
}  // namespace option_a
namespace option_b {
inline constexpr uint8_t kGridLinesTracks = 0x01;  // then Volumes, Volume Contents, Playlist
inline constexpr uint8_t kHttp11Off = 0x10;
inline constexpr uint8_t kConfirmOnDelete = 0x20;
inline constexpr uint8_t kPrintPreview = 0x40;
inline constexpr uint8_t kSplashOff = 0x80;
}  // namespace option_b

class ConfigRecord {
 public:
  static constexpr size_t kSize = 1148;
  static constexpr uint32_t kVersion = 4;
  // The part taken from a stored record of any version.
  static constexpr size_t kHeaderBytes = 84;

  // A new record: version 4, size 1148, everything else zero.
  ConfigRecord();

  // The stored value as the settings keep it (kSize bytes).
  std::string Bytes() const;
  // Takes a stored value: its first 84 bytes whatever its version, the whole record only when its
  // version is 4. A value too short for a part leaves that part as it was. True when the whole
  // record was taken (and is to be applied).
  bool TakeStored(std::string_view stored);

  uint32_t Version() const { return U32(0); }
  uint32_t RecordSize() const { return U32(4); }
  // Version 4 and size 1148, as every record written gets.
  void Stamp();

  // Unknown stored values read as Normal, Tracks and Other.
  WindowState GetWindowState() const;
  void SetWindowState(WindowState state) { bytes_[12] = static_cast<uint8_t>(state); }
  ScreenRect GetPlacement() const;
  void SetPlacement(const ScreenRect& placement);

  uint8_t FlagsA() const { return bytes_[84]; }
  uint8_t FlagsB() const { return bytes_[85]; }
  void SetFlagsA(uint8_t flags) { bytes_[84] = flags; }
  void SetFlagsB(uint8_t flags) { bytes_[85] = flags; }
  StartingView GetStartingView() const;
  void SetStartingView(StartingView view) { bytes_[86] = static_cast<uint8_t>(view); }
  ShownPage GetShownPage() const;
  void SetShownPage(ShownPage page) { bytes_[87] = static_cast<uint8_t>(page); }
  uint32_t ProxyPort() const { return U32(88); }
  void SetProxyPort(uint32_t port) { PutU32(88, port); }

  GridColumns::StoredLayout Layout(ListPage page) const;
  void SetLayout(ListPage page, const GridColumns::StoredLayout& layout);
  ColumnTable::WidthSnapshot Widths() const;
  void SetWidths(const ColumnTable::WidthSnapshot& widths);

  uint32_t Colour(ColourSlot slot) const;
  void SetColour(ColourSlot slot, uint32_t colour);
  // A face name without its terminating NUL within the field is cut to 46 bytes; bytes that are
  // not UTF-8 are read as Windows-1252 (records written by the Windows program).
  FontRecord Font(FontSlot slot) const;
  // The face name is cut to 46 bytes without splitting a character.
  void SetFont(FontSlot slot, const FontRecord& font);

  int16_t GapTime() const;
  void SetGapTime(int16_t seconds);

 private:
  uint32_t U32(size_t offset) const;
  void PutU32(size_t offset, uint32_t value);

  std::array<uint8_t, kSize> bytes_{};
};

}  // namespace sonarium
