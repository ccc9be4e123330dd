#pragma once
// The sort commands of the Tracks and Volumes pages as data and operations: the Sorting menu,
// header clicks, Sort Across, and the captions that name the current sort.
#include <cstdint>
#include <string>
#include <vector>

#include "library/SortState.h"
#include "views/GridColumns.h"

namespace sonarium {

class LibraryDB;
struct DVrec;

// The key a column sorts its page by: the volume key on the Volumes page, the track key
// elsewhere; None when the column cannot sort the page.
SortKey ColumnSortKey(const ColumnTable& table, int columnId, ListPage page);
// The primary key of the page's sort (what the underlined header names); None on pages that
// keep their own order.
SortKey PrimarySortKey(const LibraryDB& library, ListPage page);

// One radio item of the Sorting menu.
struct SortMenuItem {
  std::string caption;
  SortKey key = SortKey::None;
};

// One item per column of the page, in display order.
std::vector<SortMenuItem> SortingMenuItems(const ListColumns& columns, ListPage page);
// The item checked when the menu opens: the first whose key is the page's primary key; -1 none.
int CheckedSortItem(const std::vector<SortMenuItem>& items, const LibraryDB& library, ListPage page);
// Choosing an item (or clicking a header): sorts by the key, reversing the direction when it is
// the primary key already.
void ChooseSortKey(LibraryDB& library, ListPage page, SortKey key);
// A click on the header of the column at the position; false when the page or column cannot sort.
bool HeaderClick(LibraryDB& library, const ListColumns& columns, ListPage page, int position);
// Chooses the keys of all columns from right to left, so the columns' order becomes the sort order.
void SortAcross(LibraryDB& library, const ListColumns& columns, ListPage page);

// "Folk Tracks Sorted by Artist", "Volumes Sorted by Title" and the like.
std::string SortCaption(const LibraryDB& library, ListPage page);

// The heading of a volume's contents: one line, or two when one is too wide for the page.
struct ContentsCaption {
  std::string oneLine;     // "Artist:  Title (CD0012)"
  std::string artistLine;  // "Artist"
  std::string titleLine;   // "Title (CD0012)"
};
ContentsCaption VolumeContentsCaption(const LibraryDB& library, const DVrec& volume);

}  // namespace sonarium
