#pragma once
// The sort keys of tracks and volumes and the library's sort state: the two key histories (most
// recently chosen first), the primary keys and the directions. The list engine (views/) orders
// the sorted views by it; the library keeps it for its own lifetime and turns both directions
// back to ascending when it is reset.
#include <array>
#include <cstdint>

namespace sonarium {

// What a sort key compares. The values are the design's key numbers: columns, histories and the
// caption tables are laid out by them.
enum class SortKey : uint8_t {
  None = 0,  // ends a history
  // Track keys (1..24).
  Artist = 1,
  Composer = 2,
  TrackTitle = 3,
  TrackSubtitle = 4,
  Category = 5,
  TrackNumber = 6,  // the track number code ("Index" in captions)
  TrackNotes = 7,
  Bpm = 8,
  Time = 9,
  GroupTime = 10,
  Intro = 11,
  Year = 12,
  Folder = 13,
  FileName = 14,
  // Volume keys (15..24), which order tracks by their volume's fields as well.
  VolumeArtist = 15,
  VolumeTitle = 16,
  MediaFormat = 17,
  VolumeIndex = 18,  // media format, then the volume's index code (then the track number code)
  VolumeNotes = 19,
  VolumeCategory = 20,
  VolumeTime = 21,
  VolumeYear = 22,
  DiscId = 23,
  MediaId = 24,
};

inline constexpr SortKey kFirstVolumeKey = SortKey::VolumeArtist;
inline constexpr SortKey kLastSortKey = SortKey::MediaId;

struct SortState {
  // A history holds every key of its kind exactly once, ended by SortKey::None.
  using History = std::array<SortKey, 32>;

  History trackKeys = [] {
    using enum SortKey;
    return History{Artist,      Composer,      TrackTitle,   TrackSubtitle, Category,
                   Time,        Year,          Bpm,          TrackNumber,   Intro,
                   TrackNotes,  GroupTime,     Folder,       FileName,      MediaFormat,
                   VolumeIndex, VolumeArtist,  VolumeTitle,  VolumeNotes,   VolumeCategory,
                   VolumeTime,  VolumeYear,    DiscId,       MediaId,       None};
  }();
  History volumeKeys = [] {
    using enum SortKey;
    return History{VolumeArtist, VolumeTitle, VolumeIndex, MediaFormat, VolumeNotes, VolumeCategory,
                   VolumeTime,   VolumeYear,  DiscId,      MediaId,     None};
  }();
  SortKey primaryTrackKey = SortKey::Artist;
  SortKey primaryVolumeKey = SortKey::VolumeArtist;
  bool tracksDescending = false;
  bool volumesDescending = false;
};

}  // namespace sonarium
