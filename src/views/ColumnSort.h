#pragma once
// Sorting records by a list of integer columns compared in turn (most significant first). The
// leading columns are packed into one 64-bit key per record and sorted as plain integers; runs
// of equal keys are then sorted by the next columns the same way. Every record is read once per
// pack, so a million records sort in a few passes instead of twenty million comparisons that
// each chase pointers.
//
// A Reader provides: size_t ColumnCount(), int Bits(size_t column) (at most 64; every value of
// the column fits), uint64_t Value(const Record*, size_t column), bool Descending().
#include <algorithm>
#include <cstdint>
#include <vector>

namespace sonarium {

template <typename Record, typename Reader>
int CompareByColumns(const Record* a, const Record* b, const Reader& reader) {
  const size_t columns = reader.ColumnCount();
  for (size_t c = 0; c < columns; ++c) {
    const uint64_t va = reader.Value(a, c);
    const uint64_t vb = reader.Value(b, c);
    if (va != vb) {
      const int order = va < vb ? -1 : 1;
      return reader.Descending() ? -order : order;
    }
  }
  return 0;  // equal under every key: neither comes first
}

namespace detail {

template <typename Record>
struct KeyedRecord {
  uint64_t key;
  Record* record;
};

template <typename Record, typename Reader>
void SortColumnRange(KeyedRecord<Record>* begin, KeyedRecord<Record>* end, size_t firstColumn,
                     const Reader& reader) {
  const size_t columns = reader.ColumnCount();
  if (end - begin < 2 || firstColumn >= columns) return;
  size_t lastColumn = firstColumn;
  int bits = 0;
  while (lastColumn < columns && (lastColumn == firstColumn || bits + reader.Bits(lastColumn) <= 64))
    bits += reader.Bits(lastColumn++);
  const bool descending = reader.Descending();
  for (auto* it = begin; it != end; ++it) {
    uint64_t key = 0;
    for (size_t c = firstColumn; c < lastColumn; ++c) {
      const int width = reader.Bits(c);
      key = width >= 64 ? reader.Value(it->record, c) : (key << width) | reader.Value(it->record, c);
    }
    it->key = descending ? ~key : key;
  }
  std::sort(begin, end, [](const auto& a, const auto& b) { return a.key < b.key; });
  if (lastColumn >= columns) return;
  for (auto* run = begin; run != end;) {
    auto* next = run + 1;
    while (next != end && next->key == run->key) ++next;
    if (next - run > 1) SortColumnRange(run, next, lastColumn, reader);
    run = next;
  }
}

}  // namespace detail

template <typename Record, typename Reader>
void SortByColumns(std::vector<Record*>& records, const Reader& reader) {
  if (records.size() < 2) return;
  std::vector<detail::KeyedRecord<Record>> keyed(records.size());
  for (size_t i = 0; i < records.size(); ++i) keyed[i] = {0, records[i]};
  detail::SortColumnRange(keyed.data(), keyed.data() + keyed.size(), 0, reader);
  for (size_t i = 0; i < records.size(); ++i) records[i] = keyed[i].record;
}

}  // namespace sonarium
