/*
 * Implements the in-memory store as three separate name-keyed maps. A text, a byte value and a
 * list may therefore share a name without clashing. Writing replaces any earlier value of the same
 * kind. ReadSettingText turns a missing text into the empty text.
 */
#include "platform/SettingsStore.h"

namespace sonarium {
namespace {

// The maps use std::less<>, so find takes the string_view directly without building a std::string
// for the lookup.
template <typename Map>
auto Find(const Map& map, std::string_view name) -> std::optional<typename Map::mapped_type> {
  const auto it = map.find(name);
  if (it == map.end()) return std::nullopt;
  return it->second;
}

}  // namespace

std::string ReadSettingText(const SettingsStore& store, std::string_view name) {
  return store.ReadText(name).value_or(std::string());
}

std::optional<std::string> MemorySettings::ReadText(std::string_view name) const {
  return Find(texts_, name);
}

void MemorySettings::WriteText(std::string_view name, std::string_view value) {
  // insert_or_assign overwrites an existing entry, where insert would keep the old value.
  texts_.insert_or_assign(std::string(name), std::string(value));
}

std::optional<std::string> MemorySettings::ReadBytes(std::string_view name) const {
  return Find(bytes_, name);
}

void MemorySettings::WriteBytes(std::string_view name, std::string_view bytes) {
  bytes_.insert_or_assign(std::string(name), std::string(bytes));
}

std::optional<std::vector<std::string>> MemorySettings::ReadList(std::string_view name) const {
  return Find(lists_, name);
}

void MemorySettings::WriteList(std::string_view name, const std::vector<std::string>& items) {
  lists_.insert_or_assign(std::string(name), items);
}

}  // namespace sonarium
