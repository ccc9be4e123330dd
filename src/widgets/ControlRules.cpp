/*
 * Carries out the GUI-free control rules: box colour to text colour, entry heights scaled from the
 * 96 ppi design, a tool switch's shown and remembered states, and trimming of leading blanks.
 */
#include "widgets/ControlRules.h"


namespace sonarium {

Rgb EntryTextColourFor(Rgb box) {
  // Example: a box of (100, 100, 200) has green and red below 160, so it counts as dark and gets
  // white text.
  const bool dark = box.green < 160 && (box.blue < 160 || box.red < 160);
  return dark ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
}

int EntryEditHeight(int ppi) { return 21 * ppi / 96; }

// Integer division rounds down: at 144 ppi an edit is 21 * 144 / 96 = 31 high and a combo row 25.
int EntryComboItemHeight(int ppi) { return 21 * ppi / 96 - 6; }

void ToolSwitchState::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (!enabled) {
    // Disabling moves the shown state into storage, so enabling can show it again.
    storedDown_ = shownDown_;
    shownDown_ = false;
  } else {
    shownDown_ = storedDown_;
  }
}

void ToolSwitchState::SetDown(bool down) {
  if (enabled_) shownDown_ = down;
  storedDown_ = down;
}

std::string TrimLeadingBlanks(std::string_view text) {
  size_t start = 0;
  auto isBlank = [](unsigned char c) { return c <= 0x20 || c == 0x7F; };
  while (start < text.size() && isBlank(static_cast<unsigned char>(text[start]))) ++start;
  return std::string(text.substr(start));
}

}  // namespace sonarium
