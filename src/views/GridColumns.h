#pragma once
// The columns of one list page: which of the 29 columns it shows, in which order, how many are
// main columns, and what the last width layout gave them; plus the stored 36-byte form.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "views/ColumnTable.h"

namespace sonarium {

enum class ListPage : uint8_t { Tracks = 0, Volumes = 1, VolumeContents = 2, Playlist = 3 };
inline constexpr int kListPageCount = 4;

struct GridColumns {
  static constexpr int kMaxIds = 32;
  static constexpr size_t kStoredBytes = 36;
  using StoredLayout = std::array<uint8_t, kStoredBytes>;

  int32_t count = 0;
  int32_t mainCount = 0;
  int32_t checkColumn = -1;
  int32_t artistHome = 0;
  std::array<uint8_t, kMaxIds> ids{};
  std::array<int32_t, kMaxIds> widths{};
  int32_t layoutWidth = -1;
  int32_t fixedTotal = -1;
  int32_t mainTotal = -1;
  int32_t rowCount = 0;
  std::vector<uint8_t> defaultIds;
  std::string widestPrefix = "AA";

  // The page's built-in order and main columns.
  static GridColumns ForPage(ListPage page);

  // The column id at a position; -1 beyond count.
  int IdAt(int position) const;
  // The position of a column id; -1 when the page does not show it.
  int PositionOf(int id) const;
  bool IsMain(int position) const { return position >= 0 && position < mainCount; }

  // Moves a column; mainCount follows (leaving the main area lowers it, entering raises it, both
  // judged against the main area before the move) and a new layout is due. False when either
  // position is outside the page.
  bool MoveColumn(int from, int to);
  // A move made by dragging a header. True when the Artist column was dragged from the extra
  // columns into the main area, which releases the Auto-Hide button.
  bool DragColumn(int from, int to);

  // The stored form: 29, count, mainCount, artistHome, then the 32 id bytes.
  StoredLayout Store() const;
  // Takes over a stored form when it is valid for this page; false (nothing changed) otherwise.
  bool Load(const StoredLayout& stored);

  // Forgets the last layout so the next one is made anew.
  void ForceLayout() { layoutWidth = -1; }
};

// The column table and the four pages' columns, as the main window owns them.
struct ListColumns {
  ColumnTable table;
  std::array<GridColumns, kListPageCount> pages{GridColumns::ForPage(ListPage::Tracks),
                                                GridColumns::ForPage(ListPage::Volumes),
                                                GridColumns::ForPage(ListPage::VolumeContents),
                                                GridColumns::ForPage(ListPage::Playlist)};
  GridColumns& Page(ListPage page) { return pages[static_cast<size_t>(page)]; }
  const GridColumns& Page(ListPage page) const { return pages[static_cast<size_t>(page)]; }
};

}  // namespace sonarium
