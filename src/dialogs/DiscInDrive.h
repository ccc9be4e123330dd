#pragma once
// The disc in the CD drive as the detail dialogs see it: its identifiers, the texts of its entry
// and its tracks. The CD player window fills it from its disc entry; the dialogs only read it, so
// they need no drive.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sonarium {

struct DriveTrack {
  std::string title;
  std::string artist;  // empty: the disc's artist
  std::string extra;   // the track's notes, one line per line
  uint32_t seconds = 0;
};

struct DiscInDrive {
  uint32_t mediaId = 0;
  uint32_t discId = 0;
  std::string artist;
  std::string title;
  std::string genre;
  std::string category;      // the disc's category on the CD data server
  std::string year;          // as the entry gives it; its leading number counts
  std::string extendedData;  // the disc's notes, one line per line
  std::vector<DriveTrack> tracks;

  bool HasBothIds() const { return mediaId != 0 && discId != 0; }
  int TrackCount() const { return static_cast<int>(tracks.size()); }
  // Track n (1..TrackCount()); 0 or the empty text outside.
  uint32_t TrackSeconds(int n) const { return Valid(n) ? Track(n).seconds : 0; }
  std::string_view TrackTitle(int n) const {
    return Valid(n) ? std::string_view(Track(n).title) : std::string_view();
  }
  std::string_view TrackExtra(int n) const {
    return Valid(n) ? std::string_view(Track(n).extra) : std::string_view();
  }
  // The track's own artist; when it has none and fallback is not empty, the disc's artist, else
  // fallback.
  std::string TrackArtist(int n, std::string_view fallback) const {
    std::string own = Valid(n) ? Track(n).artist : std::string();
    if (own.empty() && !fallback.empty()) return artist.empty() ? std::string(fallback) : artist;
    return own;
  }

 private:
  bool Valid(int n) const { return n >= 1 && n <= TrackCount(); }
  const DriveTrack& Track(int n) const { return tracks[static_cast<size_t>(n - 1)]; }
};

}  // namespace sonarium
