/*
 * Small rules for dialog controls: an entry's text colour chosen from its box colour, edit and
 * combo heights scaled by ppi, a tool switch that remembers its pressed state while disabled, and
 * cleanup of typed text and paths.
 */
#include "dialogs/ControlRules.h"

#include <filesystem>
#include <system_error>

namespace sonarium {

Rgb EntryTextColourFor(Rgb box) {
  // A box counts as dark when green is below 160 and so is red or blue: {0,0,255} gives white
  // text, {255,100,255} gives black.
  const bool dark = box.green < 160 && (box.blue < 160 || box.red < 160);
  return dark ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
}

// Integer division scales 21 pixels at 96 ppi; at 144 ppi this gives 3024 / 96 = 31.
int EntryEditHeight(int ppi) { return 21 * ppi / 96; }

int EntryComboItemHeight(int ppi) { return 21 * ppi / 96 - 6; }

void ToolSwitchState::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (!enabled) {
    // Disabling shows the switch up but keeps its pressed state, so enabling it again restores
    // what was shown before.
    storedDown_ = shownDown_;
    shownDown_ = false;
  } else {
    shownDown_ = storedDown_;
  }
}

void ToolSwitchState::SetDown(bool down) {
  // While disabled, only the stored state changes, and the switch keeps showing up until it is
  // enabled again.
  if (enabled_) shownDown_ = down;
  storedDown_ = down;
}

std::string TrimLeadingBlanks(std::string_view text) {
  size_t start = 0;
  auto isBlank = [](unsigned char c) { return c <= 0x20 || c == 0x7F; };
  while (start < text.size() && isBlank(static_cast<unsigned char>(text[start]))) ++start;
  return std::string(text.substr(start));
}

std::string LongPathName(std::string_view path) {
  if (path.empty()) return {};
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path full = fs::absolute(fs::path(path), error);
  if (error) full = fs::path(path);
  std::string cleaned = full.lexically_normal().string();
  // "dir/" and "dir" name the same folder; keep the root's own slash.
  while (cleaned.size() > 1 && cleaned.back() == '/') cleaned.pop_back();
  return cleaned;
}

}  // namespace sonarium
