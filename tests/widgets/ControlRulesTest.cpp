/*
 * Tests control rules that need no widgets: the entry text colour chosen from a box's RGB value,
 * entry heights by screen resolution, a tool switch that keeps its down state while disabled, and
 * the trimming of leading blank and control bytes.
 */
#include "widgets/ControlRules.h"

#include <gtest/gtest.h>


namespace sonarium {
namespace {

TEST(ControlRulesTest, EntryTextIsWhiteOnDarkBoxesAndBlackOnLightOnes) {
  const Rgb white{255, 255, 255};
  const Rgb black{0, 0, 0};
  struct Case {
    Rgb box;
    Rgb text;
  } cases[] = {
      {{0, 0, 128}, white},      // dark blue
      {{192, 192, 192}, black},  // light grey
      {{0, 255, 0}, black},      // pure green
      {{255, 0, 0}, white},      // red
      {{255, 159, 255}, black},  // green below 160 but red and blue light
      {{159, 159, 255}, white},
      {{255, 255, 255}, black},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EntryTextColourFor(c.box), c.text)
        << int(c.box.red) << "," << int(c.box.green) << "," << int(c.box.blue);
  }
}

TEST(ControlRulesTest, EntrySizesFollowTheResolution) {
  // At both resolutions the combo item height is six pixels below the edit height.
  EXPECT_EQ(EntryEditHeight(96), 21);
  EXPECT_EQ(EntryComboItemHeight(96), 15);
  EXPECT_EQ(EntryEditHeight(120), 26);
  EXPECT_EQ(EntryComboItemHeight(120), 20);
}

TEST(ControlRulesTest, ToolSwitchRemembersItsStateWhileDisabled) {
  ToolSwitchState s;
  s.SetDown(true);
  s.SetEnabled(false);
  // While disabled the switch shows up, and Down still reports the stored state.
  EXPECT_FALSE(s.ShownDown());
  EXPECT_TRUE(s.Down());
  s.SetEnabled(true);
  EXPECT_TRUE(s.ShownDown());

  // A change while disabled shows when enabled again.
  s.SetEnabled(false);
  s.SetDown(false);
  EXPECT_FALSE(s.Down());
  s.SetEnabled(true);
  EXPECT_FALSE(s.ShownDown());
  s.SetEnabled(false);
  s.SetDown(true);
  EXPECT_FALSE(s.ShownDown());
  s.SetEnabled(true);
  EXPECT_TRUE(s.ShownDown());
}

TEST(ControlRulesTest, LeadingBlanksAndControlsAreTrimmed) {
  // Tab and control bytes are trimmed from the front only, and the trailing blank stays.
  EXPECT_EQ(TrimLeadingBlanks("  \t\x01" "Abba "), "Abba ");
  EXPECT_EQ(TrimLeadingBlanks("Abba"), "Abba");
  EXPECT_EQ(TrimLeadingBlanks("\xC2\xA0" "Abba"), "\xC2\xA0" "Abba");  // not a blank byte
  EXPECT_EQ(TrimLeadingBlanks("   "), "");
}

}  // namespace
}  // namespace sonarium
