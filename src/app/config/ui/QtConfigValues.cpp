#include "app/config/ui/QtConfigValues.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/ui/QtText.h"

namespace sonarium {

PaletteColour PaletteColourOfSystemIndex(uint8_t index) {
  using P = QPalette;
  // Indexed by the Windows COLOR_* constants 0..30.
  static constexpr std::array<PaletteColour, 31> kRoles{{
      {P::Active, P::Button},             // 0 scroll bar
      {P::Active, P::Window},             // 1 desktop
      {P::Active, P::Highlight},          // 2 active caption
      {P::Inactive, P::Highlight},        // 3 inactive caption
      {P::Active, P::Window},             // 4 menu
      {P::Active, P::Base},               // 5 window
      {P::Active, P::Shadow},             // 6 window frame
      {P::Active, P::WindowText},         // 7 menu text
      {P::Active, P::Text},               // 8 window text
      {P::Active, P::HighlightedText},    // 9 caption text
      {P::Active, P::Window},             // 10 active border
      {P::Active, P::Window},             // 11 inactive border
      {P::Active, P::Dark},               // 12 application workspace
      {P::Active, P::Highlight},          // 13 highlight
      {P::Active, P::HighlightedText},    // 14 highlight text
      {P::Active, P::Button},             // 15 button face
      {P::Active, P::Dark},               // 16 button shadow
      {P::Disabled, P::Text},             // 17 grey text
      {P::Active, P::ButtonText},         // 18 button text
      {P::Inactive, P::HighlightedText},  // 19 inactive caption text
      {P::Active, P::Light},              // 20 button highlight
      {P::Active, P::Shadow},             // 21 3-D dark shadow
      {P::Active, P::Midlight},           // 22 3-D light
      {P::Active, P::ToolTipText},        // 23 tooltip text
      {P::Active, P::ToolTipBase},        // 24 tooltip background
      {P::Active, P::Window},             // 25 (unused)
      {P::Active, P::Link},               // 26 hot-tracked item
      {P::Active, P::Highlight},          // 27 active caption gradient
      {P::Inactive, P::Highlight},        // 28 inactive caption gradient
      {P::Active, P::Highlight},          // 29 menu highlight
      {P::Active, P::Window},             // 30 menu bar
  }};
  return index < kRoles.size() ? kRoles[index] : PaletteColour{};
}

QColor ColourFromConfig(uint32_t value, const QPalette& palette) {
  if (IsSystemColour(value)) {
    const PaletteColour pc = PaletteColourOfSystemIndex(static_cast<uint8_t>(value & 0xFF));
    return palette.color(pc.group, pc.role);
  }
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

uint32_t ConfigFromColour(const QColor& colour) {
  const QColor rgb = colour.toRgb();
  return RgbColour(static_cast<uint8_t>(rgb.red()), static_cast<uint8_t>(rgb.green()),
                   static_cast<uint8_t>(rgb.blue()));
}

QFont FontFromConfig(const FontRecord& record, const QFont& current) {
  if (!record.IsSet()) return current;
  QFont font = current;
  font.setFamily(ToQString(record.face));
  // A damaged record must not ask for glyphs the size of a wall.
  constexpr int64_t kMaxPoints = 400;
  constexpr int64_t kMaxPixels = 540;
  if (record.size > 0)
    font.setPointSize(static_cast<int>(std::min<int64_t>(record.size, kMaxPoints)));
  else
    font.setPixelSize(static_cast<int>(std::min<int64_t>(-int64_t{record.size}, kMaxPixels)));
  font.setBold(record.bold);
  font.setItalic(record.italic);
  return font;
}

FontRecord ConfigFromFont(const QFont& font, uint32_t colour, uint8_t charset) {
  FontRecord record;
  record.colour = colour;
  if (font.pointSizeF() > 0)
    record.size = static_cast<int32_t>(std::lround(font.pointSizeF()));
  else
    record.size = -font.pixelSize();
  record.face = ToUtf8(font.family());
  record.bold = font.bold();
  record.italic = font.italic();
  record.charset = charset;
  return record;
}

}  // namespace sonarium
