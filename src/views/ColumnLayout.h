#pragma once
// The width layout of a list page's columns, made against a text-measuring interface so that it
// runs the same for a Qt grid, a printer and a test: template columns sized to their widest
// possible text, main text columns sharing the rest by weight, the user's resized columns kept.
#include <string>
#include <string_view>
#include <vector>

#include "library/LibraryRecords.h"
#include "views/GridColumns.h"

namespace sonarium {

class LibraryDB;

// Measures texts in the grid's font, in pixels.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  virtual int Width(std::string_view text) const = 0;
};

// The grid as the layout sees it: its size and its current column widths (which the user may
// have changed by dragging). The layout writes the widths it makes back into columnWidths.
struct GridGeometry {
  int clientWidth = 0;
  int fixedColumns = 0;      // the Playlist grid's row-number column
  int fixedColumnWidth = 0;
  int gridLineWidth = 1;
  std::vector<int> columnWidths;  // per position after the fixed columns
};

// Widths (in characters) of the track numbers and indexes of the list a page shows.
struct ListIndexWidths {
  TrackIndexWidths trackNumbers;
  uint32_t volumeIndex = 0;
  TrackIndexWidths altTrackNumbers;
  uint32_t altVolumeIndex = 0;
};

// Volume Contents: moves the Artist column out of the main columns while the current volume is
// single-artist and the Auto-Hide button is down, and back to where it was otherwise.
void ApplyAutoHide(GridColumns& page, bool autoHideDown, bool singleArtist);

// The widest location prefix of the media formats 1, 2, ... up to the first without one; "AA"
// when format 1 has none.
std::string WidestPrefix(const LibraryDB& library, const TextMeasurer& measurer);

// Rebuilds the Location, Index, No. and Alt Source templates from the prefix and the widths of
// the list shown; forces a new layout of the page when a template that sizes it changed length.
void UpdateTemplates(ColumnTable& table, GridColumns& page, const std::string& widestPrefix,
                     const ListIndexWidths& widths);

// The Playlist page's Start template: as many characters of "77777777:77:77" as the last
// entry's start time takes; forces a new layout when it changed.
void SetStartTemplate(ColumnTable& table, GridColumns& playlistPage, uint32_t lastStartTime);
// The text that sizes the Playlist grid's row-number column: "%d." of the next power of ten
// minus one ("99." for 12 entries, "9." for 9).
std::string RowNumberTemplate(uint32_t entries);

// Makes the layout when the grid's size or columns changed; true when it did.
bool LayoutColumns(ColumnTable& table, GridColumns& page, const TextMeasurer& measurer,
                   GridGeometry& grid);

}  // namespace sonarium
