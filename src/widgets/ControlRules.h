#pragma once
// The GUI-free rules behind the control utilities that all windows share: the text colour of
// data-entry boxes, their sizes at a given resolution, the readiness of confirm buttons, tool
// switches that remember their pressed state while disabled, and blanks at the start of a box.
#include <cstdint>
#include <string>
#include <string_view>

namespace sonarium {

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  friend bool operator==(Rgb, Rgb) = default;
};

// The text colour that reads on a box of the given colour: white on dark boxes (green below 160
// and red or blue below 160), black otherwise.
Rgb EntryTextColourFor(Rgb box);

// Sizes of data-entry boxes at a resolution in pixels per inch (96 is the design resolution).
int EntryEditHeight(int ppi);
int EntryComboItemHeight(int ppi);

// A confirm button's readiness is restyled only when it changes, unless forced.
inline bool ReadinessNeedsRestyle(bool currentlyReady, bool ready, bool force) {
  return force || currentlyReady != ready;
}

// A toolbar switch keeps its pressed state while disabled: disabling shows it neither pressed nor
// released, enabling shows the remembered state again, and presses made while disabled are
// remembered for then.
class ToolSwitchState {
 public:
  void SetEnabled(bool enabled);
  void SetDown(bool down);
  // What the switch means: its pressed state when enabled, the remembered one when disabled.
  bool Down() const { return enabled_ ? shownDown_ : storedDown_; }
  bool Enabled() const { return enabled_; }
  // What the button shows.
  bool ShownDown() const { return shownDown_; }

 private:
  bool enabled_ = true;
  bool shownDown_ = false;
  bool storedDown_ = false;
};

// The text with its leading blanks and control characters removed.
std::string TrimLeadingBlanks(std::string_view text);

}  // namespace sonarium
