/*
 * Keeps the spec of every column id, starting from a built-in table, and saves or restores the
 * columns' nominal widths as one byte per column. The constructor captures the built-in widths, so
 * ResetWidths can return to them after the layout has learned others.
 */
#include "views/ColumnTable.h"

#include <algorithm>

namespace sonarium {
namespace {

using enum SortKey;

// Rows follow the column ids, as the table is indexed by id. Text columns leave the template empty
// and are shared out by weight in the layout, while the others are sized by their template text.
const ColumnSpec kBuiltIn[kColumnCount] = {
    {"Location", "ID", VolumeIndex, None, 0, 0, false, "WW7777.7-777"},
    {"Index", "Index", VolumeIndex, VolumeIndex, 0, 0, false, "WW7777.7"},
    {"No.", "Track", TrackNumber, None, 0, 0, false, "777A"},
    {"Artist", "Artist", Artist, None, 80, 0, false, ""},
    {"Volume Artist", "AlbumArtist", VolumeArtist, VolumeArtist, 80, 0, false, ""},
    {"Composer", "Composer", Composer, None, 80, 0, false, ""},
    {"Track Title", "Title", TrackTitle, None, 100, 0, false, ""},
    {"Track Subtitle", "Subtitle", TrackSubtitle, None, 100, 0, false, ""},
    {"Track Notes", "Notes", TrackNotes, None, 70, 0, false, ""},
    {"Volume Title", "Album", VolumeTitle, VolumeTitle, 100, 0, false, ""},
    {"Volume Notes", "AlbumNotes", VolumeNotes, VolumeNotes, 70, 0, false, ""},
    {"Category", "Genre", Category, None, 60, 0, false, ""},
    {"Volume Category", "AlbumGenre", VolumeCategory, VolumeCategory, 60, 0, false, ""},
    {"Media Format", "Media", MediaFormat, MediaFormat, 60, 0, false, ""},
    {"Year", "Year", Year, None, 0, 0, false, "2777"},
    {"Start", "Start", None, None, 0, 0, true, "7777:77:77"},
    {"Time", "Time", Time, None, 0, 0, true, "7:77:77"},
    {"Grp Time", "GrpTime", GroupTime, None, 0, 0, true, "77:77:77"},
    {"Vol Time", "AlbumTime", VolumeTime, VolumeTime, 0, 0, true, "77:77:77"},
    {"Vol Yr", "AlbumYear", VolumeYear, VolumeYear, 0, 0, false, "2777"},
    {"Intro", "Intro", Intro, None, 0, 0, true, "0:77"},
    {"bpm", "BPM", Bpm, None, 0, 0, false, "777"},
    {"Disc ID", "DiscID", DiscId, DiscId, 0, 0, true, "DDDDDDDD"},
    {"Media ID", "MediaID", MediaId, MediaId, 0, 0, true, "DDDDDDDD"},
    {"Folder", "Folder", Folder, None, 70, 0, false, ""},
    {"File Name", "FileName", FileName, None, 70, 0, false, ""},
    {"Path Name", "Filename", None, None, 70, 0, false, ""},
    {"Comment", "Comment", None, None, 70, 0, false, ""},
    {"Alt Source", "AltSource", None, None, 0, 0, false, "WW7777.7-777"},
};

}  // namespace

ColumnTable::ColumnTable() {
  std::copy(std::begin(kBuiltIn), std::end(kBuiltIn), specs_.begin());
  // Taken after the copy, the snapshot holds the built-in widths that ResetWidths restores.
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
  // Unlike RestoreWidths, zeros are copied too, so every column gets back its built-in width.
  for (int id = 0; id < kColumnCount; ++id) (*this)[id].nominalWidth = builtIn_[static_cast<size_t>(id)];
}

}  // namespace sonarium
