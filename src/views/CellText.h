#pragma once
// The text of any cell of any list page. Grids, printing, export and clipboard copy all take their
// texts from CellText, so each column reads the same everywhere.
#include <cstdint>
#include <string>
#include <string_view>

#include "views/ColumnLayout.h"
#include "views/GridColumns.h"

namespace sonarium {

class LibraryDB;
class PlaylistDB;
struct DTrec;
struct DVrec;

// How a cell's text is placed.
enum CellAlignment : uint8_t {
  kAlignPlain = 0,
  kAlignCentre = 1,       // headers and hexadecimal identifiers
  kAlignTime = 2,         // right
  kAlignTempo = 3,
  kAlignYear = 4,
  kAlignLocation = 5,     // media prefix painted apart
  kAlignTrackNumber = 6,
};

// What CellText tells besides the text. markPlainNumbers is an input: a track number without a
// suffix letter then gets a "." so that "12." lines up with "12A".
struct LCellInfo {
  uint8_t column = 0;
  DTrec* track = nullptr;
  DVrec* volume = nullptr;
  uint8_t alignment = kAlignPlain;
  uint8_t markPlainNumbers = 0;
};

// What the pages show: the library's sorted filtered lists, the current volume's contents and the
// playlist, through the pages' columns.
struct ListContext {
  LibraryDB& library;
  ListColumns& columns;
  const PlaylistDB* playlist = nullptr;
};

// The records of a page's 1-based row (null when out of range).
DTrec* RowTrack(const ListContext& context, ListPage page, uint32_t row);
DVrec* RowVolume(const ListContext& context, ListPage page, uint32_t row);
// The length of the list a page shows.
uint32_t ListLength(const ListContext& context, ListPage page);
// The widest track numbers and indexes of the list a page shows, which size its templates:
// view 1's for Tracks and Volumes, the contents list's (and its alternative sources') for Volume
// Contents, the playlist's hints for the Playlist.
ListIndexWidths IndexWidthsOf(const ListContext& context, ListPage page);
// Stores the list's length as the page's row count (after a filter run, sort or playlist change).
void SyncRowCount(ListContext& context, ListPage page);

// How a cell's text is written; the defaults are the screen's.
struct CellTextOptions {
  bool rawNotes = false;   // notes as stored (clipboard copy)
  bool wideTimes = false;  // the longer time forms of exports
};

// column >= 0 is a position in the page's columns; column < 0 names the column id -1 - column.
// Row 0 is the header.
std::string CellText(ListContext& context, ListPage page, int row, int column,
                     CellTextOptions options = {}, LCellInfo* info = nullptr);

// Notes on one line: cut to limit characters (at a sentence end or a blank when one lies far
// enough in), stored line breaks shown as "; ".
std::string FlattenNotes(std::string_view notes, size_t limit);

// The widest text of a column over the page's rows, plus 6: the width a double click on the
// column's header border gives it.
int WidestCellWidth(ListContext& context, ListPage page, int position, const TextMeasurer& measurer);

}  // namespace sonarium
