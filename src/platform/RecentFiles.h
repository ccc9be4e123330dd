#pragma once
// A recently-used file list as the File menu shows it: most recent first, 13 kept, 9 shown.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sonarium {

class RecentFiles {
 public:
  static constexpr size_t kKept = 13;
  static constexpr size_t kShown = 9;

  // Takes over a stored list: empty and repeated entries are dropped, the rest cut to kKept.
  void Assign(const std::vector<std::string>& items);
  // Puts the path in front; an equal entry is removed first.
  void Push(const std::string& path);
  void Remove(const std::string& path);
  const std::vector<std::string>& Items() const { return items_; }
  // The most recent entry; empty when there is none.
  std::string Front() const { return items_.empty() ? std::string() : items_.front(); }

 private:
  std::vector<std::string> items_;
};

// The caption of the 1-based menu entry: "&1 /music/Rock && Roll.RLF". An "&" of the path is
// doubled, so that it shows as itself instead of marking the next letter as the mnemonic.
std::string RecentFileCaption(size_t number, std::string_view path);

// The captions of the entries the menu shows (at most kShown).
std::vector<std::string> RecentMenuCaptions(const std::vector<std::string>& items);

}  // namespace sonarium
