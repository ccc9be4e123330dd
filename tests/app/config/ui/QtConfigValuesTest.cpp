/*
 * Checks that colours and fonts convert both ways between stored configuration values and Qt
 * objects. A colour value is a plain 0x00BBGGRR colour unless it names a system colour, which is
 * looked up in the palette passed in. A font record with no size or no face name leaves the given
 * font as it is. Otherwise the record's face, size, weight and slant are applied, and converting
 * back keeps the colour and charset that are passed alongside.
 */
#include "app/config/ui/QtConfigValues.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace sonarium {
namespace {

// The palette gives each system slot a distinct colour, so each case shows which slot was used:
// kColourWindow must come from Base, not Window, and an index the code does not know falls back to
// Window.
TEST(QtConfigValuesTest, ColoursMapBetweenWindowsValuesAndQt) {
  QPalette palette;
  palette.setColor(QPalette::Base, QColor(250, 250, 240));
  palette.setColor(QPalette::Button, QColor(212, 208, 200));
  palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
  palette.setColor(QPalette::Text, QColor(10, 10, 10));
  palette.setColor(QPalette::Window, QColor(230, 230, 230));
  struct Case {
    uint32_t value;
    QColor colour;
  } cases[] = {
      {0x00800000, QColor(0, 0, 128)},       // navy: 0x00BBGGRR
      {0x000000FF, QColor(255, 0, 0)},
      {kColourWindow, QColor(250, 250, 240)},  // COLOR_WINDOW is the base colour
      {kColourButtonFace, QColor(212, 208, 200)},
      {kColourTooltipBack, QColor(255, 255, 225)},
      {kColourWindowText, QColor(10, 10, 10)},
      {SystemColour(200), QColor(230, 230, 230)},  // unknown index: the window colour
  };
  // The raw value is streamed on failure so the failing case can be told apart.
  for (const Case& c : cases) EXPECT_EQ(ColourFromConfig(c.value, palette), c.colour) << c.value;
  EXPECT_EQ(ConfigFromColour(QColor(0, 0, 128)), 0x00800000u);
  // Red is the low byte: QColor(0x12, 0x34, 0x56) packs as blue 0x56, green 0x34, red 0x12, giving
  // 0x00563412.
  EXPECT_EQ(ConfigFromColour(QColor(0x12, 0x34, 0x56)), 0x00563412u);
  EXPECT_EQ(ColourFromConfig(ConfigFromColour(QColor(7, 8, 9)), palette), QColor(7, 8, 9));
}

TEST(QtConfigValuesTest, AStoredFontWithoutSizeOrFaceLeavesTheControlsFont) {
  const QFont current("DejaVu Sans", 9);
  EXPECT_EQ(FontFromConfig(FontRecord{0, 0, "Arial", true, false, 1}, current), current);
  EXPECT_EQ(FontFromConfig(FontRecord{0, 12, "", true, false, 1}, current), current);

  const QFont applied = FontFromConfig(FontRecord{0, 12, "DejaVu Serif", true, true, 1}, current);
  EXPECT_EQ(applied.family(), "DejaVu Serif");
  EXPECT_EQ(applied.pointSize(), 12);
  EXPECT_TRUE(applied.bold());
  EXPECT_TRUE(applied.italic());
  // A negative size is expected to become a pixel size of the same magnitude, so -19 gives
  // pixelSize 19 rather than a point size.
  EXPECT_EQ(FontFromConfig(FontRecord{0, -19, "DejaVu Serif", false, false, 1}, current).pixelSize(),
            19);
  // A damaged size stays within reason.
  EXPECT_LE(FontFromConfig(FontRecord{0, 2000000000, "DejaVu Serif", false, false, 1}, current)
                .pointSize(),
            400);

  // ConfigFromFont takes the colour and charset as separate arguments, and the record must carry
  // them back unchanged.
  const FontRecord back = ConfigFromFont(applied, 0x00FFFFFF, 0);
  EXPECT_EQ(back.face, "DejaVu Serif");
  EXPECT_EQ(back.size, 12);
  EXPECT_TRUE(back.bold);
  EXPECT_TRUE(back.italic);
  EXPECT_EQ(back.colour, 0x00FFFFFFu);
  EXPECT_EQ(back.charset, 0);
}

}  // namespace
}  // namespace sonarium
