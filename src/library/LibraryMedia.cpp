// Location prefixes of media formats.
#include <set>

#include "library/LDBhelper.h"
#include "library/LibraryDB.h"
#include "platform/TextCodec.h"

namespace sonarium {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool HasPrefix(const std::string& slot) { return text::CodePointCount(slot) >= 2; }

}  // namespace

std::string LibraryDB::StoredPrefix(uint32_t position) const {
  StringList& formats = MediaFormats();
  if (position == 0 || position > formats.Count()) return h_->PrefixOf(TextRef{});
  return h_->PrefixOf(formats.RefAt(position));
}

std::string LibraryDB::IndexPrefix(uint32_t position) {
  StringList& formats = MediaFormats();
  const uint32_t count = formats.Count();
  if (position == 0 || position > count) return h_->PrefixOf(TextRef{});
  std::string& slot = h_->PrefixOf(formats.RefAt(position));
  if (HasPrefix(slot)) return slot;
  std::set<std::string> taken;
  for (uint32_t p = 1; p <= count; ++p) {
    std::string& other = h_->PrefixOf(formats.RefAt(p));
    if (other.size() >= 2 && IsAsciiLetter(other[0]) && IsAsciiLetter(other[1])) {
      for (int i = 0; i < 2; ++i)
        if (other[i] >= 'a' && other[i] <= 'z') other[i] = static_cast<char>(other[i] - 32);
      taken.insert(other.substr(0, 2));
    }
  }
  for (char first = 'A'; first <= 'Z'; ++first) {
    for (char second = 'A'; second <= 'Z'; ++second) {
      const std::string candidate{first, second};
      if (taken.count(candidate) == 0) {
        slot = candidate;
        return slot;
      }
    }
  }
  return slot;
}

void LibraryDB::SetIndexPrefix(uint32_t position, std::string_view text) {
  if (position == 0 || position > MediaFormats().Count()) return;
  IndexPrefix(position);
  h_->PrefixOf(MediaFormats().RefAt(position)) = std::string(text::TruncateCodePoints(text, 2));
}

}  // namespace sonarium
