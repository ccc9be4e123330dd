/*
 * Builds each list page's columns from a built-in id list, moves columns while keeping mainCount
 * in step, and converts to and from the 36-byte stored form. Any change of order resets widths to
 * -1 and calls ForceLayout, so the next layout measures every position anew. Ids at and beyond
 * count stay in the array and are stored with it.
 */
#include "views/GridColumns.h"

#include <algorithm>

namespace sonarium {
namespace {

struct PageDefaults {
  int mainCount;
  std::vector<uint8_t> ids;
};

// The first mainCount ids are the main columns; on Tracks these are Artist, TrackTitle, Time, Year
// and Location (ids 3, 6, 16, 14, 0).
PageDefaults DefaultsOf(ListPage page) {
  switch (page) {
    case ListPage::Tracks:
      return {5, {3, 6, 16, 14, 0, 11, 5, 21, 7, 8, 1, 2, 20, 17, 9, 4, 10, 13, 12, 18, 19, 22, 23,
                  24, 25}};
    case ListPage::Volumes:
      return {5, {4, 9, 12, 19, 1, 18, 13, 10, 22, 23}};
    case ListPage::VolumeContents:
      return {8, {2, 6, 3, 11, 21, 16, 20, 14, 5, 7, 8, 17, 1, 0, 9, 4, 10, 13, 12, 18, 19, 22, 23,
                  24, 25, 28}};
    case ListPage::Playlist:
      return {7, {15, 0, 6, 3, 21, 16, 14, 20, 11, 5, 7, 17, 8, 9, 4, 10, 13, 1, 12, 18, 19, 2, 22,
                  23, 24, 25}};
  }
  // Reached only for a value outside the enum: one main column and no columns.
  return {1, {}};
}

}  // namespace

GridColumns GridColumns::ForPage(ListPage page) {
  PageDefaults defaults = DefaultsOf(page);
  GridColumns g;
  g.defaultIds = std::move(defaults.ids);
  g.count = static_cast<int32_t>(g.defaultIds.size());
  g.mainCount = defaults.mainCount;
  // Positions beyond count keep their zero from ids{}.
  std::copy(g.defaultIds.begin(), g.defaultIds.end(), g.ids.begin());
  g.widths.fill(-1);
  // The Volumes page lists VolumeArtist (4), not Artist (3), so its artistHome is 0.
  g.artistHome = std::max(g.PositionOf(kColArtist), 0);
  return g;
}

int GridColumns::IdAt(int position) const {
  if (position < 0 || position >= count || position >= kMaxIds) return -1;
  return ids[static_cast<size_t>(position)];
}

int GridColumns::PositionOf(int id) const {
  for (int p = 0; p < count && p < kMaxIds; ++p)
    if (ids[static_cast<size_t>(p)] == id) return p;
  return -1;
}

bool GridColumns::MoveColumn(int from, int to) {
  if (count > kMaxIds || from < 0 || from >= count || to < 0 || to >= count) return false;
  const uint8_t id = ids[static_cast<size_t>(from)];
  // Example: ids [a,b,c,d], from 0 to 2 shifts b and c left, and a lands at 2, giving [b,c,a,d].
  if (from < to)
    std::copy(ids.begin() + from + 1, ids.begin() + to + 1, ids.begin() + from);
  else
    std::copy_backward(ids.begin() + to, ids.begin() + from, ids.begin() + from + 1);
  ids[static_cast<size_t>(to)] = id;
  // Both ends are judged against the main area the user saw when dropping: a main column dropped
  // on the last main slot stays a main column.
  int main = mainCount;
  // Example with mainCount 5: moving 1 to 7 gives 4, moving 7 to 2 gives 6, and moving 2 to 4
  // keeps 5.
  if (from < mainCount) --main;
  if (to < mainCount) ++main;
  mainCount = std::clamp(main, 1, count);
  // The widths belong to positions; a new layout recomputes them all.
  widths.fill(-1);
  ForceLayout();
  return true;
}

bool GridColumns::DragColumn(int from, int to) {
  const bool wasMain = IsMain(from);
  if (!MoveColumn(from, to)) return false;
  // A successful move of any other column still returns false, because the result only concerns
  // the Artist column.
  if (ids[static_cast<size_t>(to)] != kColArtist) return false;
  artistHome = to;
  return !wasMain && IsMain(to);
}

GridColumns::StoredLayout GridColumns::Store() const {
  StoredLayout out{};
  // An all-zero form fails Load, because its first byte is not 29.
  if (count > kMaxIds) return out;
  out[0] = kColumnCount;
  out[1] = static_cast<uint8_t>(count);
  out[2] = static_cast<uint8_t>(mainCount);
  out[3] = static_cast<uint8_t>(artistHome);
  std::copy(ids.begin(), ids.end(), out.begin() + 4);
  return out;
}

bool GridColumns::Load(const StoredLayout& stored) {
  if (count > kMaxIds) return false;
  // Accepted only for the same column count and this page's built-in number of columns, with each
  // id below 29 and used once.
  if (stored[0] != kColumnCount || stored[1] != defaultIds.size()) return false;
  const int n = stored[1];
  bool seen[kColumnCount] = {};
  for (int p = 0; p < n; ++p) {
    const uint8_t id = stored[static_cast<size_t>(4 + p)];
    if (id >= kColumnCount || seen[id]) return false;
    seen[id] = true;
  }
  count = n;
  // A stored main count beyond the columns would make every column main and more.
  mainCount = std::clamp<int32_t>(stored[2], 1, n);
  // Taken as stored, without a range check.
  artistHome = stored[3];
  std::copy(stored.begin() + 4, stored.end(), ids.begin());
  widths.fill(-1);
  ForceLayout();
  return true;
}

}  // namespace sonarium
