#include "library/SLhelper.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <malloc.h>
#include <functional>
#include <stdexcept>
#include <utility>

#include "platform/AsciiText.h"
#include "platform/Collation.h"

namespace sonarium {

// ---------------------------------------------------------------------------------------------
// TextArena

uint32_t TextArena::Store(std::string_view text) {
  const size_t need = text.size() + 1;
  char* out;
  uint32_t offset;
  if (need > kUnitSize / 4) {
    // Long texts get whole units of their own, registered consecutively so offsets stay linear.
    const size_t units = (need + kUnitSize - 1) / kUnitSize;
    // Left uninitialised: every byte a text names is written before it is read.
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(units * kUnitSize));
    out = blocks_.back().get();
    offset = static_cast<uint32_t>(units_.size()) << kUnitBits;
    for (size_t u = 0; u < units; ++u) units_.push_back(out + u * kUnitSize);
    used_ = room_;  // the next short text starts a fresh unit
  } else {
    if (need > room_ - used_) {
      // A unit need not fill its 64 KiB of offsets: the first ones are small and double, so a
      // pool of a few texts takes a few hundred bytes.
      room_ = std::max<uint32_t>(room_ == 0 ? kFirstRoom : std::min(room_ * 2, kUnitSize),
                                 static_cast<uint32_t>(need));
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(room_));
      units_.push_back(blocks_.back().get());
      used_ = 0;
    }
    offset = (static_cast<uint32_t>(units_.size() - 1) << kUnitBits) | used_;
    out = units_.back() + used_;
    used_ += static_cast<uint32_t>(need);
  }
  if (units_.size() > (1u << (32 - kUnitBits))) throw std::length_error("pool text exceeds 4 GiB");
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  out[text.size()] = '\0';
  return offset;
}

void TextArena::Clear() {
  blocks_.clear();
  units_.clear();
  used_ = 0;
  room_ = 0;
}

// ---------------------------------------------------------------------------------------------
// Slots

SLhelper::SLhelper(uint32_t growBy_, std::string name_, bool exactCase_)
    : growBy(growBy_),
      exactCase(exactCase_),
      name(std::move(name_)),
      generation(Collation::Generation()) {
  // The empty entry is never live and has no text in the arena: a pool costs no arena unit until
  // its first text.
  offset.push_back(TextArena::kNone);
  length.push_back(0);
  number.push_back(0);
  flags.push_back(0);
  order.push_back(0);
  rank.push_back(0);
  loadedIds.push_back(0);
  buckets.assign(16, 0);
}

uint32_t SLhelper::NewSlot(std::string_view cleaned, uint32_t foldedHash) {
  uint32_t id;
  if (!freeIds.empty()) {
    id = freeIds.back();
    freeIds.pop_back();
  } else {
    id = SlotCount();
    // The first growth goes straight to a few dozen slots: a small pool then grows its arrays
    // once instead of at 2, 4, 8, 16 and 32 entries.
    if (offset.size() == offset.capacity() && offset.size() < kFirstSlots) Reserve(kFirstSlots);
    offset.push_back(TextArena::kNone);
    length.push_back(0);
    number.push_back(0);
    flags.push_back(0);
  }
  offset[id] = arena.Store(cleaned);
  length[id] = static_cast<uint32_t>(cleaned.size());
  number[id] = serial;
  flags[id] = 0;
  ++live;
  IndexInsert(id, foldedHash);
  pending.push_back(id);
  rankValid = false;
  return id;
}

bool SLhelper::ReplaceSpelling(uint32_t id, std::string_view cleaned) {
  if (TextOfId(id) == cleaned) return false;
  if (cleaned.size() <= length[id]) {
    char* stored = arena.MutableAt(offset[id]);
    std::memcpy(stored, cleaned.data(), cleaned.size());
    stored[cleaned.size()] = '\0';
  } else {
    offset[id] = arena.Store(cleaned);
  }
  length[id] = static_cast<uint32_t>(cleaned.size());
  return true;
}

void SLhelper::FreeSlot(uint32_t id) {
  IndexErase(id);
  offset[id] = TextArena::kNone;
  length[id] = 0;
  number[id] = 0;
  flags[id] = 0;
  freeIds.push_back(id);
  --live;
  rankValid = false;
}

// ---------------------------------------------------------------------------------------------
// Hash index over folded texts

void SLhelper::FoldInto(std::string_view t, std::string& out) const { Collation::Fold(t, out); }

void SLhelper::KeyInto(std::string_view t, std::string& out) const {
  if (exactCase)
    out.assign(t);
  else
    FoldInto(t, out);
}

uint32_t SLhelper::HashFolded(std::string_view folded) {
  const size_t h = std::hash<std::string_view>{}(folded);
  return static_cast<uint32_t>(h ^ (h >> 32));
}

bool SLhelper::FoldsTo(std::string_view stored, std::string_view folded) {
  bool ascii = stored.size() == folded.size();
  for (size_t i = 0; ascii && i < stored.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(stored[i]);
    if (c >= 0x80) {
      ascii = false;
      break;
    }
    // In either collation mode an ASCII byte folds by case alone; compare both candidates.
    const unsigned char f = static_cast<unsigned char>(folded[i]);
    const auto lower = static_cast<unsigned char>(ascii::ToLower(static_cast<char>(c)));
    const auto upper = static_cast<unsigned char>(ascii::ToUpper(static_cast<char>(c)));
    if (f != lower && f != upper) return false;
  }
  // A folded text never holds the other case of an ASCII letter, so matching either case is
  // matching its fold.
  if (ascii) return true;
  FoldInto(stored, scratchB);
  return scratchB == folded;
}

uint32_t SLhelper::Lookup(std::string_view key, uint32_t h) {
  const size_t mask = buckets.size() - 1;
  for (size_t i = h & mask;; i = (i + 1) & mask) {
    const uint64_t bucket = buckets[i];
    if (bucket == 0) return 0;
    if (BucketHash(bucket) == h) {
      const uint32_t id = BucketId(bucket);
      if (exactCase ? TextOfId(id) == key : FoldsTo(TextOfId(id), key)) return id;
    }
  }
}

void SLhelper::PlaceInIndex(uint32_t id, uint32_t h) {
  const size_t mask = buckets.size() - 1;
  size_t i = h & mask;
  while (buckets[i] != 0) i = (i + 1) & mask;
  buckets[i] = Bucket(h, id);
}

uint32_t SLhelper::HashOfId(uint32_t id) {
  KeyInto(TextOfId(id), scratchA);
  return HashFolded(scratchA);
}

void SLhelper::IndexInsert(uint32_t id, uint32_t h) {
  if ((live + 1) * 4 > buckets.size() * 3) GrowIndex(live + 1);
  PlaceInIndex(id, h);
}

void SLhelper::IndexErase(uint32_t id) {
  const size_t mask = buckets.size() - 1;
  size_t i = HashOfId(id) & mask;
  while (BucketId(buckets[i]) != id) {
    if (buckets[i] == 0) return;
    i = (i + 1) & mask;
  }
  // Backward-shift deletion keeps every probe chain unbroken without tombstones.
  size_t j = i;
  for (;;) {
    buckets[i] = 0;
    for (;;) {
      j = (j + 1) & mask;
      if (buckets[j] == 0) return;
      const size_t home = BucketHash(buckets[j]) & mask;
      const bool between = (i <= j) ? (i < home && home <= j) : (i < home || home <= j);
      if (!between) break;
    }
    buckets[i] = buckets[j];
    i = j;
  }
}

void SLhelper::GrowIndex(size_t entries) {
  size_t size = buckets.size() * 2;
  while (entries * 4 > size * 3) size *= 2;
  std::vector<uint64_t> old(size, 0);
  old.swap(buckets);
  for (uint64_t bucket : old)
    if (bucket != 0) PlaceInIndex(BucketId(bucket), BucketHash(bucket));
}

void SLhelper::Reserve(uint32_t entries) {
  const size_t slots = SlotCount() + size_t{entries};
  offset.reserve(slots);
  length.reserve(slots);
  number.reserve(slots);
  flags.reserve(slots);
  pending.reserve(pending.size() + entries);
  if (loadMode) loadedIds.reserve(size_t{serial} + 1 + entries);
  if ((live + size_t{entries}) * 4 > buckets.size() * 3) GrowIndex(live + size_t{entries});
}

void SLhelper::RebuildIndex() {
  std::fill(buckets.begin(), buckets.end(), 0);
  for (uint32_t id = 1; id < SlotCount(); ++id)
    if (IsLive(id)) PlaceInIndex(id, HashOfId(id));
}

void SLhelper::ShrinkToFit() {
  // Arrays grown by doubling can hold twice what a big pool needs; give the slack back after a
  // bulk load.
  auto shrink = [](auto& v) {
    if (v.capacity() > v.size() + v.size() / 4 + 64) v.shrink_to_fit();
  };
  shrink(offset);
  shrink(length);
  shrink(number);
  shrink(flags);
  shrink(order);
  shrink(freeIds);
}

// ---------------------------------------------------------------------------------------------
// Order

void SLhelper::Settle() {
  if (generation != Collation::Generation()) {
    // Another collation: equality keys and order both change. Texts that the new collation takes
    // as equal stay separate entries (only scratch pools can hold texts across a switch).
    generation = Collation::Generation();
    RebuildIndex();
    pending.clear();
    order.resize(1);
    for (uint32_t id = 1; id < SlotCount(); ++id)
      if (IsLive(id)) pending.push_back(id);
    rankValid = false;
  }
  if (!pending.empty()) MergePending();
  if (!rankValid) RebuildRank();
}

namespace {

// Sort keys of many entries in one buffer; each entry carries the key's first eight bytes as a
// number, so most comparisons never touch the buffer.
class KeyedIds {
 public:
  void Add(const std::string& key, uint32_t id) {
    uint64_t prefix = 0;
    for (size_t i = 0; i < 8; ++i)
      prefix = (prefix << 8) | (i < key.size() ? static_cast<uint8_t>(key[i]) : 0);
    entries_.push_back({prefix, static_cast<uint32_t>(buffer_.size()), static_cast<uint32_t>(key.size()), id});
    buffer_ += key;
  }
  void Reserve(size_t n) { entries_.reserve(n); }
  // tie(idA, idB) orders two ids with equal keys (spellings of one text in an exact pool).
  template <typename TieBreak>
  void Sort(TieBreak tie) {
    const char* base = buffer_.data();
    std::sort(entries_.begin(), entries_.end(), [base, &tie](const Entry& a, const Entry& b) {
      if (a.prefix != b.prefix) return a.prefix < b.prefix;
      const std::string_view ka(base + a.offset, a.length), kb(base + b.offset, b.length);
      const int c = ka.compare(kb);
      return c != 0 ? c < 0 : tie(a.id, b.id) < 0;
    });
  }
  size_t Size() const { return entries_.size(); }
  uint32_t IdAt(size_t i) const { return entries_[i].id; }

 private:
  struct Entry {
    uint64_t prefix;
    uint32_t offset;
    uint32_t length;
    uint32_t id;
  };
  std::vector<Entry> entries_;
  std::string buffer_;
};

}  // namespace

void SLhelper::MergePending() {
  const size_t existing = order.size() - 1;
  const size_t added = pending.size();
  // Many new texts: sort everything by collation keys (each text keyed once). A few: find each
  // one's place by binary search and merge in one pass.
  const double searchCost = static_cast<double>(added) * std::log2(static_cast<double>(existing) + 2);
  if (existing == 0 || searchCost * 2 > static_cast<double>(existing)) {
    SortAll();
    return;
  }
  KeyedIds keyed;
  keyed.Reserve(added);
  for (size_t i = 0; i < added; ++i) {
    FoldInto(TextOfId(pending[i]), scratchA);
    Collation::SortKey(scratchA, scratchB);
    keyed.Add(scratchB, pending[i]);
  }
  keyed.Sort([this](uint32_t a, uint32_t b) { return TieBreak(TextOfId(a), TextOfId(b)); });
  pending.clear();
  // Insertion points in the existing order (positions after which each new text goes).
  std::vector<uint32_t> after(added);
  for (size_t i = 0; i < added; ++i) {
    const std::string_view text = TextOfId(keyed.IdAt(i));
    FoldInto(text, scratchA);
    uint32_t lo = 1, hi = static_cast<uint32_t>(existing);
    uint32_t place = 0;  // greatest position whose entry sorts before the text
    while (lo <= hi) {
      const uint32_t mid = lo + (hi - lo) / 2;
      const std::string_view entry = TextOfId(order[mid]);
      FoldInto(entry, scratchB);
      int c = Collation::CompareFolded(scratchB, scratchA);
      if (c == 0) c = TieBreak(entry, text);
      if (c < 0) {
        place = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    after[i] = place;
  }
  std::vector<uint32_t> merged;
  merged.reserve(existing + added + 1);
  merged.push_back(0);
  size_t next = 0;
  for (uint32_t p = 0; p <= existing; ++p) {
    if (p != 0) merged.push_back(order[p]);
    while (next < added && after[next] == p) merged.push_back(keyed.IdAt(next++));
  }
  order.swap(merged);
  rankValid = false;
}

void SLhelper::SortAll() {
  if (!TakePendingIfOrdered()) SortAllByKeys();
  if (live >= kBulkEntries) {
    // The keys of a big pool take several times its texts for a moment; hand the pages back so
    // a freshly loaded library does not keep that peak resident.
    malloc_trim(0);
  }
}

bool SLhelper::TakePendingIfOrdered() {
  // A library file lists each pool in its order, so after a load the texts usually arrived
  // sorted: checking each neighbour once is far cheaper than keying and sorting them all.
  if (order.size() != 1 || pending.size() != live || pending.size() < 2) return false;
  FoldInto(TextOfId(pending[0]), scratchA);
  for (size_t i = 1; i < pending.size(); ++i) {
    FoldInto(TextOfId(pending[i]), scratchB);
    int c = Collation::CompareFolded(scratchA, scratchB);
    if (c == 0) c = TieBreak(TextOfId(pending[i - 1]), TextOfId(pending[i]));
    if (c >= 0) return false;
    scratchA.swap(scratchB);
  }
  order.reserve(pending.size() + 1);
  order.insert(order.end(), pending.begin(), pending.end());
  pending.clear();
  pending.shrink_to_fit();
  rankValid = false;
  ShrinkToFit();
  return true;
}

void SLhelper::SortAllByKeys() {
  KeyedIds keyed;
  keyed.Reserve(live);
  for (uint32_t id = 1; id < SlotCount(); ++id) {
    if (!IsLive(id)) continue;
    FoldInto(TextOfId(id), scratchA);
    Collation::SortKey(scratchA, scratchB);
    keyed.Add(scratchB, id);
  }
  keyed.Sort([this](uint32_t a, uint32_t b) { return TieBreak(TextOfId(a), TextOfId(b)); });
  order.assign(1, 0);
  order.reserve(keyed.Size() + 1);
  for (size_t i = 0; i < keyed.Size(); ++i) order.push_back(keyed.IdAt(i));
  pending.clear();
  pending.shrink_to_fit();
  rankValid = false;
  ShrinkToFit();
}

void SLhelper::RebuildRank() {
  rank.assign(SlotCount(), 0);
  for (uint32_t p = 1; p < order.size(); ++p) rank[order[p]] = p;
  rankValid = true;
}

uint32_t SLhelper::SearchPosition(std::string_view folded, bool& found) {
  found = false;
  const uint32_t count = static_cast<uint32_t>(order.size() - 1);
  if (folded.empty() || count == 0) return 0;
  uint32_t lo = 1, hi = count, place = 0;
  while (lo <= hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    FoldInto(TextOfId(order[mid]), scratchB);
    const int c = Collation::CompareFolded(scratchB, folded);
    if (c == 0) {
      found = true;
      if (!exactCase) return mid;
      // Other spellings of the text may lie before it: go on to the first.
      place = mid;
      hi = mid - 1;
      continue;
    }
    if (c < 0) {
      if (!found) place = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return place;
}

void SLhelper::EraseFromOrder(uint32_t id) {
  auto it = std::find(pending.begin(), pending.end(), id);
  if (it != pending.end()) {
    pending.erase(it);
    return;
  }
  if (!rankValid) RebuildRank();
  const uint32_t p = rank[id];
  if (p != 0 && p < order.size() && order[p] == id) order.erase(order.begin() + p);
  rankValid = false;
}

}  // namespace sonarium
