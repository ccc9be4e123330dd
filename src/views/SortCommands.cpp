/*
 * Maps the columns of the Tracks and Volumes pages to SortKeys and applies them through
 * SortVolumes or SortTracks, taking each column's volume key or track key according to the page.
 * The Sorting menu, header clicks and Sort Across all end in SortPage. ChooseSortKey reverses the
 * direction when the key is already primary, and each path finishes with a sort made with rebuild
 * set. The captions read the resulting sort state and the filtered media format and category
 * lists.
 */
#include "views/SortCommands.h"

#include "library/FieldFormats.h"
#include "library/LibraryDB.h"
#include "views/LibrarySort.h"

namespace sonarium {
namespace {

bool SortsVolumes(ListPage page) { return page == ListPage::Volumes; }
bool CanSort(ListPage page) { return page == ListPage::Tracks || page == ListPage::Volumes; }

void SortPage(LibraryDB& library, ListPage page, SortKey key, SortOptions options) {
  if (SortsVolumes(page))
    SortVolumes(library, key, options);
  else
    SortTracks(library, key, options);
}

// The text of the one entry view kFiltered's filter selects, followed by a blank; empty unless
// exactly one.
std::string SingleSelectionPrefix(const StringList& pool) {
  // With a category filter selecting only "Folk" this gives "Folk "; none or several selected
  // entries give an empty prefix.
  if (pool.Count(kFiltered) != 1) return {};
  return std::string(pool.SelectedText(1, kFiltered)) + " ";
}

}  // namespace

SortKey ColumnSortKey(const ColumnTable& table, int columnId, ListPage page) {
  // An invalid id gives None, which HeaderClick and SortAcross treat as a column that cannot sort.
  if (!ColumnTable::IsValidId(columnId)) return SortKey::None;
  return SortsVolumes(page) ? table[columnId].volumeKey : table[columnId].trackKey;
}

SortKey PrimarySortKey(const LibraryDB& library, ListPage page) {
  if (!CanSort(page)) return SortKey::None;
  const SortState& state = library.Sort();
  return SortsVolumes(page) ? state.primaryVolumeKey : state.primaryTrackKey;
}

std::vector<SortMenuItem> SortingMenuItems(const ListColumns& columns, ListPage page) {
  const GridColumns& grid = columns.Page(page);
  std::vector<SortMenuItem> items;
  // Positions stop at kMaxIds and invalid ids are skipped, so an item's index can differ from its
  // column's position once one has been skipped.
  for (int p = 0; p < grid.count && p < GridColumns::kMaxIds; ++p) {
    const int id = grid.IdAt(p);
    if (!ColumnTable::IsValidId(id)) continue;
    items.push_back({columns.table[id].heading, ColumnSortKey(columns.table, id, page)});
  }
  return items;
}

int CheckedSortItem(const std::vector<SortMenuItem>& items, const LibraryDB& library, ListPage page) {
  const SortState& state = library.Sort();
  // The first item with the primary key is checked, so when two columns share a key only the
  // leftmost is checked.
  const SortKey primary = SortsVolumes(page) ? state.primaryVolumeKey : state.primaryTrackKey;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].key == primary) return static_cast<int>(i);
  return -1;
}

void ChooseSortKey(LibraryDB& library, ListPage page, SortKey key) {
  // Because toggle is set, choosing the item that is already primary twice returns the sort to its
  // first direction.
  SortPage(library, page, key, {.toggle = true, .rebuild = true});
}

bool HeaderClick(LibraryDB& library, const ListColumns& columns, ListPage page, int position) {
  if (!CanSort(page)) return false;
  const SortKey key = ColumnSortKey(columns.table, columns.Page(page).IdAt(position), page);
  if (key == SortKey::None) return false;
  ChooseSortKey(library, page, key);
  return true;
}

void SortAcross(LibraryDB& library, const ListColumns& columns, ListPage page) {
  if (!CanSort(page)) return;
  const GridColumns& grid = columns.Page(page);
  bool rebuilt = false;
  // Keys are applied right to left without toggling, so the leftmost sortable column is applied
  // last: for Artist, Title, Year the sorts run Year, Title, Artist. Only a sort at position 0 is
  // made with rebuild.
  for (int p = grid.count - 1; p >= 0; --p) {
    const SortKey key = ColumnSortKey(columns.table, grid.IdAt(p), page);
    if (key == SortKey::None) continue;
    rebuilt = p == 0;
    SortPage(library, page, key, {.rebuild = rebuilt});
  }
  // When position 0 had no key, or the grid has no columns, a final sort by the current primary
  // key makes the rebuild.
  if (!rebuilt) SortPage(library, page, PrimarySortKey(library, page), {.rebuild = true});
}

std::string SortCaption(const LibraryDB& library, ListPage page) {
  const std::string formatPrefix = SingleSelectionPrefix(library.MediaFormats());
  if (page == ListPage::Volumes) {
    // The Volumes caption can carry only the media format prefix; the Tracks caption prefers a
    // single category and falls back to the format.
    const std::string_view key = VolumeKeyName(EffectiveVolumeKey(library, kFiltered));
    return formatPrefix + "Volumes Sorted by " + std::string(key);
  }
  std::string prefix = SingleSelectionPrefix(library.Categories());
  if (prefix.empty()) prefix = formatPrefix;
  const std::string_view key = TrackKeyName(EffectiveTrackKey(library, kFiltered));
  return prefix + "Tracks Sorted by " + std::string(key);
}

ContentsCaption VolumeContentsCaption(const LibraryDB& library, const DVrec& volume) {
  const std::string artist(library.Artists().TextOf(volume.artist));
  const std::string title(library.VolumeTitles().TextOf(volume.title));
  const std::string index = FormatVolumeIndexNumber(volume.location);
  ContentsCaption caption;
  caption.artistLine = artist;
  caption.titleLine = title;
  // Without an index number the title gets no parentheses; otherwise the stored prefix of the
  // volume's media format goes in front of the index, as in "Title (CD0012)".
  if (!index.empty()) {
    const std::string prefix =
        library.StoredPrefix(library.MediaFormats().PositionOf(volume.mediaFormat));
    caption.titleLine += " (" + prefix + index + ")";
  }
  caption.oneLine = artist + ":  " + caption.titleLine;
  return caption;
}

}  // namespace sonarium
