/*
 * Builds the detail dialogs' DiscInDrive from a CDinfo: the media id, the disc id and the entry's
 * disc fields are copied, and each track gets the entry's text and the CDinfo's length in seconds.
 */
#include "cd/DiscInDriveOf.h"

#include "cd/CDinfo.h"

namespace sonarium {

DiscInDrive DiscInDriveOf(const CDinfo& info) {
  const DiscEntry& entry = info.Entry();
  DiscInDrive disc;
  disc.mediaId = info.MediaId();
  disc.discId = info.DiscId();
  disc.artist = entry.artist;
  disc.title = entry.title;
  disc.genre = entry.genre;
  disc.category = entry.category;
  disc.year = entry.year;
  disc.extendedData = entry.extendedData;
  // The count comes from CDinfo, not the entry: tracks past the entry's list keep empty text, and
  // n counts from 1 as TrackSeconds takes it.
  for (int n = 1; n <= info.TrackCount(); ++n) {
    DriveTrack track;
    if (static_cast<size_t>(n) <= entry.tracks.size()) {
      const DiscTrack& t = entry.tracks[static_cast<size_t>(n - 1)];
      track.title = t.title;
      track.artist = t.artist;
      track.extra = t.extra;
    }
    track.seconds = info.TrackSeconds(n);
    disc.tracks.push_back(std::move(track));
  }
  return disc;
}

}  // namespace sonarium
