#pragma once
// The texts a list-backed combo box shows: a sorted list of unique texts at positions
// 1..PoolCount(), searched by the pool's own comparison. The library's string pools are such
// lists; the box never copies them.
#include <cstdint>
#include <string_view>

namespace sonarium {

class ComboPool {
 public:
  virtual ~ComboPool() = default;
  virtual uint32_t PoolCount() const = 0;
  // The empty text for 0 and positions beyond the count.
  virtual std::string_view PoolText(uint32_t position) const = 0;
  // The position of the equal entry; 0 when none.
  virtual uint32_t PoolFind(std::string_view text) const = 0;
  // The number of entries beginning with the text and the first and last of them (each may be
  // null).
  virtual uint32_t PoolFindPrefix(std::string_view text, uint32_t* first, uint32_t* last) const = 0;
};

}  // namespace sonarium
