#pragma once
// The window's current track: a record pointer that is checked against the library before it is
// read, so that a track another command deleted (and whose memory the library reuses, perhaps for
// a new track) is never read through it nor taken for its successor.
#include <cstdint>

#include "library/LibraryRecords.h"

namespace sonarium {

class LibraryDB;

class TrackHandle {
 public:
  void Set(const LibraryDB& library, DTrec* track);
  void Drop() {
    track_ = nullptr;
    vanished_ = false;
  }
  // The last Get found the track gone from the library (until the next Set or Drop).
  bool Vanished() const { return vanished_; }
  bool IsSet() const { return track_ != nullptr; }
  // The track when it is still in the library; otherwise the handle is dropped and null comes
  // back. Cheap while the library is unchanged; after a change the track table is searched once.
  DTrec* Get(const LibraryDB& library);
  // Whether track (a live record of the caller's) is the held one. Reads the given record only,
  // never the held one, which may be gone.
  bool Is(const DTrec* track) const {
    return track != nullptr && track == track_ && track->serial == serial_;
  }

 private:
  DTrec* track_ = nullptr;
  uint32_t serial_ = 0;     // the record's serial: a new record in the same memory has another
  uint32_t checkedAt_ = 0;  // the library's change count when the pointer was last known good
  bool vanished_ = false;
};

}  // namespace sonarium
