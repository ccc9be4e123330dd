#pragma once
// The window's current track: a record pointer that is checked against the library before it is
// read, so that a track another command deleted (and whose memory the library reuses) is never
// read through it.
#include <cstdint>

namespace sonarium {

class LibraryDB;
struct DTrec;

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
  // Compares addresses only (no read of the record).
  bool Is(const DTrec* track) const { return track != nullptr && track == track_; }

 private:
  DTrec* track_ = nullptr;
  uint32_t checkedAt_ = 0;    // the library's change count when the pointer was last known good
  uint32_t tracksAt_ = 0;     // and its track count, which a reset changes without counting
  bool vanished_ = false;
};

}  // namespace sonarium
