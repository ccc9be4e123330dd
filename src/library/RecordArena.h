#pragma once
// Allocates records in blocks with a free list: a million tracks cost a few hundred allocations
// and their addresses never move.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace sonarium {

template <typename T>
class RecordArena {
 public:
  RecordArena() = default;
  RecordArena(const RecordArena&) = delete;
  RecordArena& operator=(const RecordArena&) = delete;
  ~RecordArena() { Clear(); }

  T* New() {
    void* slot;
    if (free_ != nullptr) {
      slot = free_;
      free_ = free_->next;
    } else {
      if (used_ == capacity_) {
        // Not zero-filled: each record is constructed when it is handed out. Blocks double up to
        // the full size, so a library of a few records takes a few kilobytes.
        capacity_ = blocks_.empty() ? kFirstBlock : std::min(capacity_ * 2, kBlock);
        blocks_.push_back(std::unique_ptr<Slot[]>(new Slot[capacity_]));
        used_ = 0;
      }
      slot = &blocks_.back()[used_++];
    }
    ++live_;
    return new (slot) T();
  }

  void Delete(T* record) {
    if (record == nullptr) return;
    record->~T();
    auto* slot = reinterpret_cast<Slot*>(record);
    slot->next = free_;
    free_ = slot;
    --live_;
  }

  // Frees the blocks; records still alive must have been destroyed with Delete first.
  void Clear() {
    blocks_.clear();
    free_ = nullptr;
    used_ = 0;
    capacity_ = 0;
    live_ = 0;
  }
  size_t Live() const { return live_; }
  // Exchanges all records with other's; no record moves.
  void Swap(RecordArena& other) {
    blocks_.swap(other.blocks_);
    std::swap(free_, other.free_);
    std::swap(used_, other.used_);
    std::swap(capacity_, other.capacity_);
    std::swap(live_, other.live_);
  }

 private:
  static constexpr size_t kFirstBlock = 32;
  static constexpr size_t kBlock = 4096;
  union Slot {
    Slot* next;
    alignas(T) unsigned char storage[sizeof(T)];
  };
  std::vector<std::unique_ptr<Slot[]>> blocks_;
  Slot* free_ = nullptr;
  size_t used_ = 0;      // slots handed out from the last block
  size_t capacity_ = 0;  // slots in the last block
  size_t live_ = 0;
};

}  // namespace sonarium
