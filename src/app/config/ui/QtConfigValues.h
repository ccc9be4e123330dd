#pragma once
// Colours and fonts between the configuration record and Qt. The record keeps Windows colour
// values (RGB as 0x00BBGGRR, or a system colour index that maps to a palette role) and fonts as
// face, size in points, bold, italic and character set.
#include <QColor>
#include <QFont>
#include <QPalette>

#include <cstdint>

#include "app/config/ConfigRecord.h"

namespace sonarium {

// The palette colour that stands for a Windows system colour index (COLOR_WINDOW is the base
// colour, COLOR_BTNFACE the button colour, COLOR_INFOBK the tooltip base, ...). Unknown indexes
// read as the window colour.
struct PaletteColour {
  QPalette::ColorGroup group = QPalette::Active;
  QPalette::ColorRole role = QPalette::Window;
};
PaletteColour PaletteColourOfSystemIndex(uint8_t index);

// A record colour as a Qt colour: RGB as it is, a system colour from the palette.
QColor ColourFromConfig(uint32_t value, const QPalette& palette);
// A Qt colour as a record colour (always RGB).
uint32_t ConfigFromColour(const QColor& colour);

// The record's font applied over a control's current font: a record without a face or a size
// leaves the font as it is. A negative size is a height in pixels.
QFont FontFromConfig(const FontRecord& record, const QFont& current);
// A control's font and text colour as the record keeps them; charset is carried through.
FontRecord ConfigFromFont(const QFont& font, uint32_t colour, uint8_t charset = 1);

}  // namespace sonarium
