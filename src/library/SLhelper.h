#pragma once
// PRIVATE to library/: not part of the library's interface. The state of a string pool and the
// structures behind it, seen by StringList and the library's own code only (tests/architecture
// checks that nothing outside library/ includes this header).
//
// Entries live in slots; a slot's id is the TextRef id (0 is the constant empty entry). A hash
// index over the equality key (the folded text, or the text itself in an exact pool) finds
// entries; the collation order is kept in `order` and derived lazily: texts interned since the
// last ordering wait in `pending` until a position is asked for.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sonarium {

// Stores pool texts in large blocks, so a text is one small piece of a shared allocation and
// its address never moves. A text is named by a 32-bit offset: the 64 KiB unit it starts in and
// its place there (a text longer than a unit gets consecutive units of its own).
class TextArena {
 public:
  static constexpr uint32_t kNone = 0xFFFFFFFFu;
  uint32_t Store(std::string_view text);
  const char* At(uint32_t offset) const { return units_[offset >> kUnitBits] + (offset & kUnitMask); }
  char* MutableAt(uint32_t offset) { return units_[offset >> kUnitBits] + (offset & kUnitMask); }
  void Clear();

 private:
  static constexpr uint32_t kUnitBits = 16;
  static constexpr uint32_t kUnitSize = 1u << kUnitBits;
  static constexpr uint32_t kUnitMask = kUnitSize - 1;
  static constexpr uint32_t kFirstRoom = 1024;  // bytes of the first unit of short texts
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::vector<char*> units_;  // unit number -> its memory
  uint32_t used_ = 0;         // bytes used in the last unit
  uint32_t room_ = 0;         // bytes the last unit of short texts holds
};

class SLhelper {
 public:
  SLhelper(uint32_t growBy, std::string name, bool exactCase);

  // --- Slots ---
  bool IsLive(uint32_t id) const {
    return id != 0 && id < offset.size() && offset[id] != TextArena::kNone;
  }
  std::string_view TextOfId(uint32_t id) const {
    return IsLive(id) ? std::string_view(arena.At(offset[id]), length[id]) : std::string_view();
  }
  uint32_t SlotCount() const { return static_cast<uint32_t>(offset.size()); }
  uint32_t Count() const { return live; }
  uint32_t NewSlot(std::string_view cleaned, uint32_t foldedHash);
  // True when the stored text changed.
  bool ReplaceSpelling(uint32_t id, std::string_view cleaned);
  void FreeSlot(uint32_t id);
  // Room for that many more entries without growing any array on the way.
  void Reserve(uint32_t entries);

  // --- Lookup by text ---
  void FoldInto(std::string_view text, std::string& out) const;
  // The equality key of a text: the text itself in an exact pool, else its folded form.
  void KeyInto(std::string_view text, std::string& out) const;
  static uint32_t HashFolded(std::string_view folded);
  // The id of the entry whose equality key is key, or 0.
  uint32_t Lookup(std::string_view key, uint32_t hash);
  void IndexInsert(uint32_t id, uint32_t hash);
  void IndexErase(uint32_t id);
  void RebuildIndex();

  // --- Order ---
  // Makes order and rank current (after interning, removing, or a change of collation).
  void Settle();
  // The position of the greatest entry not after the folded text, and whether it is equal; when
  // several spellings of it are equal (an exact pool), the first of them.
  uint32_t SearchPosition(std::string_view folded, bool& found);
  // Orders two entries whose folded texts compare equal: by their bytes in an exact pool, so
  // that spellings of one text keep a fixed order; 0 in a folded pool, where they are one entry.
  int TieBreak(std::string_view a, std::string_view b) const {
    return exactCase ? a.compare(b) : 0;
  }
  void EraseFromOrder(uint32_t id);

  // Whether the pool is still as a new one is: nothing interned, selected, mapped or reported
  // since it was made. Emptying such a pool has nothing to undo.
  bool Pristine() const {
    return serial == 0 && SlotCount() == 1 && live == 0 && flags[0] == 0 && pending.empty() &&
           order.size() == 1 && !hasLoadMap && !reported && loadedIds.size() == 1 &&
           loadUses.empty();
  }

  // --- Pool state ---
  uint32_t serial = 0;
  uint32_t growBy;
  bool exactCase;  // texts differing only in letter case are separate entries
  uint32_t setCount[9] = {};
  uint32_t maxLength = 0;
  std::string name;
  bool loadMode = false;
  bool reported = false;

  // --- Per slot, indexed by id; element 0 is the constant empty entry ---
  std::vector<uint32_t> offset;  // the text in the arena; kNone for a free slot
  std::vector<uint32_t> length;
  std::vector<uint32_t> number;
  std::vector<uint8_t> flags;  // bit k-1: selected in set k
  std::vector<uint32_t> freeIds;
  uint32_t live = 0;

  // --- Order: order[p] is the id at position p (order[0] = 0); rank is its inverse ---
  std::vector<uint32_t> order;
  std::vector<uint32_t> pending;
  std::vector<uint32_t> rank;
  bool rankValid = true;
  uint32_t generation;

  // --- Hash index: (hash << 32 | id) per bucket, 0 = empty; linear probing. Keeping the hash in
  // the bucket spares a cache miss per probe on big pools.
  std::vector<uint64_t> buckets;
  static uint64_t Bucket(uint32_t hash, uint32_t id) { return (uint64_t{hash} << 32) | id; }
  static uint32_t BucketId(uint64_t bucket) { return static_cast<uint32_t>(bucket); }
  static uint32_t BucketHash(uint64_t bucket) { return static_cast<uint32_t>(bucket >> 32); }

  // --- Selection lists: ids of the entries selected in set k, in pool order ---
  std::vector<uint32_t> setList[9];

  // --- Load map: the entry each number handed out in load mode went to, and use counts ---
  bool hasLoadMap = false;
  std::vector<uint32_t> loadedIds;    // number -> id (0 = none, kEmptyLine = an empty text)
  std::vector<uint32_t> loadUses;     // id -> uses; kNotLoaded for ids that were not mapped
  static constexpr uint32_t kNotLoaded = 0xFFFFFFFFu;
  static constexpr uint32_t kEmptyLine = 0xFFFFFFFFu;

  TextArena arena;
  // Reused buffers: interning a million texts must not allocate a million times.
  std::string scratchA, scratchB, scratchClean;

 private:
  void MergePending();
  void SortAll();
  void SortAllByKeys();
  bool TakePendingIfOrdered();
  static constexpr uint32_t kBulkEntries = 65536;
  static constexpr uint32_t kFirstSlots = 32;
  void RebuildRank();
  void GrowIndex(size_t entries);
  void PlaceInIndex(uint32_t id, uint32_t hash);
  uint32_t HashOfId(uint32_t id);
  void ShrinkToFit();
  // Whether the stored text folds to the folded text, without building its folded form when
  // both are ASCII.
  bool FoldsTo(std::string_view stored, std::string_view folded);
};

}  // namespace sonarium
