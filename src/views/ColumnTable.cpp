#include "views/ColumnTable.h"

#include <algorithm>

namespace sonarium {
namespace {

const ColumnSpec kBuiltIn[kColumnCount] = {
    {"Location", "ID", 18, 0, 0, 0, false, "WW7777.7-777"},
    {"Index", "Index", 18, 18, 0, 0, false, "WW7777.7"},
    {"No.", "Track", 6, 0, 0, 0, false, "777A"},
    {"Artist", "Artist", 1, 0, 80, 0, false, ""},
    {"Volume Artist", "AlbumArtist", 15, 15, 80, 0, false, ""},
    {"Composer", "Composer", 2, 0, 80, 0, false, ""},
    {"Track Title", "Title", 3, 0, 100, 0, false, ""},
    {"Track Subtitle", "Subtitle", 4, 0, 100, 0, false, ""},
    {"Track Notes", "Notes", 7, 0, 70, 0, false, ""},
    {"Volume Title", "Album", 16, 16, 100, 0, false, ""},
    {"Volume Notes", "AlbumNotes", 19, 19, 70, 0, false, ""},
    {"Category", "Genre", 5, 0, 60, 0, false, ""},
    {"Volume Category", "AlbumGenre", 20, 20, 60, 0, false, ""},
    {"Media Format", "Media", 17, 17, 60, 0, false, ""},
    {"Year", "Year", 12, 0, 0, 0, false, "2777"},
    {"Start", "Start", 0, 0, 0, 0, true, "7777:77:77"},
    {"Time", "Time", 9, 0, 0, 0, true, "7:77:77"},
    {"Grp Time", "GrpTime", 10, 0, 0, 0, true, "77:77:77"},
    {"Vol Time", "AlbumTime", 21, 21, 0, 0, true, "77:77:77"},
    {"Vol Yr", "AlbumYear", 22, 22, 0, 0, false, "2777"},
    {"Intro", "Intro", 11, 0, 0, 0, true, "0:77"},
    {"bpm", "BPM", 8, 0, 0, 0, false, "777"},
    {"Disc ID", "DiscID", 23, 23, 0, 0, true, "DDDDDDDD"},
    {"Media ID", "MediaID", 24, 24, 0, 0, true, "DDDDDDDD"},
    {"Folder", "Folder", 13, 0, 70, 0, false, ""},
    {"File Name", "FileName", 14, 0, 70, 0, false, ""},
    {"Path Name", "Filename", 0, 0, 70, 0, false, ""},
    {"Comment", "Comment", 0, 0, 70, 0, false, ""},
    {"Alt Source", "AltSource", 0, 0, 0, 0, false, "WW7777.7-777"},
};

}  // namespace

ColumnTable::ColumnTable() {
  std::copy(std::begin(kBuiltIn), std::end(kBuiltIn), specs_.begin());
  builtIn_ = CaptureWidths();
}

ColumnTable::WidthSnapshot ColumnTable::CaptureWidths() const {
  WidthSnapshot out{};
  for (int id = 0; id < kColumnCount; ++id)
    out[static_cast<size_t>(id)] = static_cast<uint8_t>(std::min<uint32_t>((*this)[id].nominalWidth, 255));
  return out;
}

void ColumnTable::RestoreWidths(const WidthSnapshot& widths) {
  for (int id = 0; id < kColumnCount; ++id)
    if (widths[static_cast<size_t>(id)] != 0) (*this)[id].nominalWidth = widths[static_cast<size_t>(id)];
}

void ColumnTable::ResetWidths() {
  for (int id = 0; id < kColumnCount; ++id) (*this)[id].nominalWidth = builtIn_[static_cast<size_t>(id)];
}

}  // namespace sonarium
