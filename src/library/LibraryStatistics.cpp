/*
 * Gathers the about-box figures in one walk over the volume table in volume order. Each volume is
 * tallied into a slot chosen by its media format's list position, and only the slots that some
 * volume used are copied out. Volume times come from TotalTimeOf, which may compute and cache them
 * on the volumes. FormatTotalTime turns a count of seconds into the displayed text.
 */
#include "library/LibraryStatistics.h"

#include <cstdio>

#include "library/LibraryDB.h"
#include "library/StringList.h"

namespace sonarium {

LibraryStatistics CountLibrary(LibraryDB& library) {
  LibraryStatistics result;
  result.volumes = library.VolumeCount();
  result.tracks = library.TrackCount();
  const StringList& formats = library.MediaFormats();
  // Index 0 collects the volumes without a format; 1..n the formats by list position.
  std::vector<MediaFormatStatistics> byPosition(formats.Count() + 1);
  for (DVrec* volume : library.VolumeTable()) {
    // A volume without a media format falls into slot 0, and at() keeps the position inside the
    // vector.
    const uint32_t position = volume->mediaFormat ? formats.PositionOf(volume->mediaFormat) : 0;
    MediaFormatStatistics& entry = byPosition.at(position);
    const uint32_t seconds = library.TotalTimeOf(volume);
    ++entry.volumes;
    entry.tracks += volume->trackCount;
    entry.seconds += seconds;
    result.seconds += seconds;
  }
  for (uint32_t position = 1; position < byPosition.size(); ++position) {
    // Formats that no volume uses are left out of the result.
    if (byPosition[position].volumes == 0) continue;
    byPosition[position].name = std::string(formats.Text(position));
    result.formats.push_back(byPosition[position]);
  }
  if (byPosition[0].volumes != 0) result.formats.push_back(byPosition[0]);
  return result;
}

std::string FormatTotalTime(uint64_t seconds) {
  const uint64_t days = seconds / 86400;
  const uint64_t rest = seconds % 86400;
  char clock[32];
  // Example: 90061 seconds splits into 1 day and a rest of 3661, shown as "1 day 1:01:01".
  std::snprintf(clock, sizeof clock, "%u:%02u:%02u", static_cast<unsigned>(rest / 3600),
                static_cast<unsigned>(rest / 60 % 60), static_cast<unsigned>(rest % 60));
  if (days == 0) return clock;
  return std::to_string(days) + (days == 1 ? " day " : " days ") + clock;
}

}  // namespace sonarium
