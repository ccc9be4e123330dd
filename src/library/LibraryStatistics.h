#pragma once
// What the about box tells of the open library: how many volumes and tracks it holds, their total
// playing time, and the same per media format.
#include <cstdint>
#include <string>
#include <vector>

namespace sonarium {

class LibraryDB;

struct MediaFormatStatistics {
  std::string name;  // empty for volumes without a media format
  uint32_t volumes = 0;
  uint32_t tracks = 0;
  uint64_t seconds = 0;
};

struct LibraryStatistics {
  uint32_t volumes = 0;
  uint32_t tracks = 0;  // every track, also one that belongs to no volume
  uint64_t seconds = 0;
  // The formats that volumes use, in the order of the media format list; volumes without a
  // format last.
  std::vector<MediaFormatStatistics> formats;
};

// Counts the library. A volume's time is its total time as the Volumes page shows it (a track
// listed twice under the same number counts once), so the figures agree with the lists.
LibraryStatistics CountLibrary(LibraryDB& library);

// "d days h:mm:ss" for a day or more, else "h:mm:ss" ("0:00:00" for nothing).
std::string FormatTotalTime(uint64_t seconds);

}  // namespace sonarium
