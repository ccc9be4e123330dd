/*
 * Keeps the recent-file list unique, newest first and at most kKept long, and builds menu captions
 * for the first kShown entries. Push moves a path to the front by removing any equal entry first.
 */
#include "platform/RecentFiles.h"

#include <algorithm>
#include <cstdio>

namespace sonarium {

void RecentFiles::Assign(const std::vector<std::string>& items) {
  items_.clear();
  for (const std::string& item : items) {
    // The search keeps the first occurrence, so the stored order survives: {a, b, a} becomes {a,
    // b}.
    if (item.empty() || std::find(items_.begin(), items_.end(), item) != items_.end()) continue;
    items_.push_back(item);
    if (items_.size() == kKept) break;
  }
}

void RecentFiles::Push(const std::string& path) {
  if (path.empty()) return;
  Remove(path);
  // Remove has already taken out an equal entry, so trimming to kKept - 1 drops only the oldest,
  // and the insert ends at kKept.
  if (items_.size() >= kKept) items_.resize(kKept - 1);
  items_.insert(items_.begin(), path);
}

void RecentFiles::Remove(const std::string& path) { std::erase(items_, path); }

std::string RecentFileCaption(size_t number, std::string_view path) {
  char prefix[24];
  // %zX writes the number in hexadecimal; kShown limits menu numbers to 1..9.
  std::snprintf(prefix, sizeof prefix, "&%zX ", number);
  std::string caption = prefix;
  for (char c : path) {
    if (c == '&') caption += '&';
    caption += c;
  }
  return caption;
}

std::vector<std::string> RecentMenuCaptions(const std::vector<std::string>& items) {
  std::vector<std::string> captions;
  for (size_t i = 0; i < items.size() && i < RecentFiles::kShown; ++i)
    captions.push_back(RecentFileCaption(i + 1, items[i]));
  return captions;
}

}  // namespace sonarium
