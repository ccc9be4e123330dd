/*
 * Keeps the current track pointer valid: Set records the library's change count and track count,
 * and Get trusts the pointer while both stay the same, otherwise searching the track table for the
 * same address.
 */
#include "app/TrackHandle.h"

#include "library/LibraryDB.h"

namespace sonarium {

void TrackHandle::Set(const LibraryDB& library, DTrec* track) {
  track_ = track;
  vanished_ = false;
  checkedAt_ = library.ChangeCount();
  tracksAt_ = library.TrackCount();
}

DTrec* TrackHandle::Get(const LibraryDB& library) {
  if (track_ == nullptr) return nullptr;
  if (library.ChangeCount() == checkedAt_ && library.TrackCount() == tracksAt_) return track_;
  DTrec* const* table = library.TrackTable();
  const uint32_t count = library.TrackCount();
  for (uint32_t i = 0; i < count; ++i) {
    if (table[i] == track_) {
      // Set refreshes both counts, so the next Get is cheap again.
      Set(library, track_);
      return track_;
    }
  }
  track_ = nullptr;
  vanished_ = true;
  return nullptr;
}

}  // namespace sonarium
