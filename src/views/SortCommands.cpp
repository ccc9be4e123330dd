#include "views/SortCommands.h"

#include "library/FieldFormats.h"
#include "library/LDBhelper.h"
#include "library/LibraryDB.h"
#include "views/LibrarySort.h"

namespace sonarium {
namespace {

bool SortsVolumes(ListPage page) { return page == ListPage::Volumes; }
bool CanSort(ListPage page) { return page == ListPage::Tracks || page == ListPage::Volumes; }

void SortPage(LibraryDB& library, ListPage page, uint8_t key, bool toggle, bool rebuild) {
  if (SortsVolumes(page))
    SortVolumes(library, key, toggle, rebuild);
  else
    SortTracks(library, key, toggle, rebuild);
}

// The text of the one entry a filter selects, followed by a blank; empty unless exactly one.
std::string SingleSelectionPrefix(const StringList& pool) {
  if (pool.Count(1) != 1) return {};
  return std::string(pool.SelectedText(1, 1)) + " ";
}

}  // namespace

uint8_t ColumnSortKey(const ColumnTable& table, int columnId, ListPage page) {
  if (!ColumnTable::IsValidId(columnId)) return 0;
  return SortsVolumes(page) ? table[columnId].volumeKey : table[columnId].trackKey;
}

std::vector<SortMenuItem> SortingMenuItems(const ListColumns& columns, ListPage page) {
  const GridColumns& grid = columns.Page(page);
  std::vector<SortMenuItem> items;
  for (int p = 0; p < grid.count && p < GridColumns::kMaxIds; ++p) {
    const int id = grid.IdAt(p);
    if (!ColumnTable::IsValidId(id)) continue;
    items.push_back({columns.table[id].heading, ColumnSortKey(columns.table, id, page)});
  }
  return items;
}

int CheckedSortItem(const std::vector<SortMenuItem>& items, const LibraryDB& library, ListPage page) {
  const SortState& state = library.Helper().sort;
  const uint8_t primary = SortsVolumes(page) ? state.primaryVolumeKey : state.primaryTrackKey;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].key == primary) return static_cast<int>(i);
  return -1;
}

void ChooseSortKey(LibraryDB& library, ListPage page, uint8_t key) {
  SortPage(library, page, key, true, true);
}

bool HeaderClick(LibraryDB& library, const ListColumns& columns, ListPage page, int position) {
  if (!CanSort(page)) return false;
  const uint8_t key = ColumnSortKey(columns.table, columns.Page(page).IdAt(position), page);
  if (key == 0) return false;
  ChooseSortKey(library, page, key);
  return true;
}

void SortAcross(LibraryDB& library, const ListColumns& columns, ListPage page) {
  if (!CanSort(page)) return;
  const GridColumns& grid = columns.Page(page);
  bool rebuilt = false;
  for (int p = grid.count - 1; p >= 0; --p) {
    const uint8_t key = ColumnSortKey(columns.table, grid.IdAt(p), page);
    if (key == 0) continue;
    rebuilt = p == 0;
    SortPage(library, page, key, false, rebuilt);
  }
  if (!rebuilt) {
    const SortState& state = library.Helper().sort;
    SortPage(library, page, SortsVolumes(page) ? state.primaryVolumeKey : state.primaryTrackKey,
             false, true);
  }
}

std::string SortCaption(const LibraryDB& library, ListPage page) {
  const std::string formatPrefix = SingleSelectionPrefix(library.MediaFormats());
  if (page == ListPage::Volumes)
    return formatPrefix + "Volumes Sorted by " + std::string(VolumeKeyName(EffectiveVolumeKey(library, 1)));
  std::string prefix = SingleSelectionPrefix(library.Categories());
  if (prefix.empty()) prefix = formatPrefix;
  return prefix + "Tracks Sorted by " + std::string(TrackKeyName(EffectiveTrackKey(library, 1)));
}

ContentsCaption VolumeContentsCaption(const LibraryDB& library, const DVrec& volume) {
  const std::string artist(library.Artists().TextOf(volume.artist));
  const std::string title(library.VolumeTitles().TextOf(volume.title));
  const std::string index = FormatVolumeIndexNumber(volume.location);
  ContentsCaption caption;
  caption.artistLine = artist;
  caption.titleLine = title;
  if (!index.empty()) {
    const std::string prefix =
        library.StoredPrefix(library.MediaFormats().PositionOf(volume.mediaFormat));
    caption.titleLine += " (" + prefix + index + ")";
  }
  caption.oneLine = artist + ":  " + caption.titleLine;
  return caption;
}

}  // namespace sonarium
