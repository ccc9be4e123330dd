#include "library/TrackHandle.h"

#include "library/LibraryDB.h"

namespace sonarium {

void TrackHandle::Set(const LibraryDB& library, DTrec* track) {
  track_ = track;
  serial_ = track != nullptr ? track->serial : 0;
  vanished_ = false;
  checkedAt_ = library.ChangeCount();
}

DTrec* TrackHandle::Get(const LibraryDB& library) {
  if (track_ == nullptr) return nullptr;
  if (library.ChangeCount() == checkedAt_) return track_;
  DTrec* const* table = library.TrackTable();
  const uint32_t count = library.TrackCount();
  for (uint32_t i = 0; i < count; ++i) {
    if (table[i] == track_) {
      // Only a record found in the table may be read: the address alone may be a newer track's.
      if (track_->serial != serial_) break;
      checkedAt_ = library.ChangeCount();
      return track_;
    }
  }
  track_ = nullptr;
  vanished_ = true;
  return nullptr;
}

}  // namespace sonarium
