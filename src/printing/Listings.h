#pragma once
// The printed listings of the list pages: the automatic layout designed for each page (a title
// line and one line per record with a dotted leader to right-aligned columns) and the columns as
// shown on screen. Each run starts from the first record; the surface skips pages out of range.
#include <string>
#include <string_view>
#include <vector>

#include "views/CellText.h"
#include "views/GridColumns.h"

namespace sonarium {

class PrintOptions;
class PrintSurface;

// What a listing prints.
struct ListingSource {
  ListContext& context;
  ListPage page = ListPage::Tracks;
  // Volume Contents: the volume whose contents the library holds (LibraryDB::SelectVolume).
  uint32_t currentVolume = 0;
  // Playlist: the first line of the playlist's heading.
  std::string playlistHeading;
  // Columns as shown: the widths of the columns on screen, by position (the grid's, as its last
  // layout made them). Without them the free-text columns share the page alike.
  std::vector<int> columnWidths;
};

// The name of the print job of each layout.
std::string_view ListingName(ListPage page, bool columnsAsShown);

// The heading lines of the page's listings: the sort caption, the volume (on two lines when one
// is too wide for the page) or the playlist heading.
void HeadingLines(const ListingSource& source, PrintSurface& surface, std::string& title,
                  std::string& subtitle);

// Automatic layout of the page. True when there was at least one record.
bool PrintAutomaticListing(const ListingSource& source, PrintSurface& surface);

// Columns as shown: the page's main columns in screen order and relative widths, with the
// options' subheadings, duplicate suppression and notes lines. The options' column count must be
// the page's main column count; the joined columns are limited to the first free-text column.
bool PrintColumnsListing(const ListingSource& source, PrintOptions& options, PrintSurface& surface);

}  // namespace sonarium
