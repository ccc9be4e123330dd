/*
 * Computes pixel widths for a list page's columns and the template texts that size them.
 * UpdateTemplates and SetStartTemplate rebuild templates from the list's index widths, and call
 * ForceLayout when a template that sizes the page changes length. LayoutColumns gives each
 * template column the measured width of its template or heading plus padding, then has
 * PlaceFlexibleColumns split the remaining client width among the main text columns by nominal
 * width. A column the user dragged keeps its width and stores it as a weight, which
 * WeightsToNominalWidths folds back into nominal widths at the end of the same layout.
 */
#include "views/ColumnLayout.h"

#include <algorithm>
#include <cstdint>

#include "library/LibraryDB.h"
#include "platform/AsciiText.h"
#include "platform/TextCodec.h"

namespace sonarium {
namespace {

constexpr std::string_view kTemplateDigits = "AA77777777";

// The first n characters of the digit pattern (at least 1).
std::string DigitsOf(int n) {
  // Counts outside 1..10 are clamped, so DigitsOf(0) gives one character and DigitsOf(3) gives the
  // first three characters of the pattern.
  n = std::clamp(n, 1, static_cast<int>(kTemplateDigits.size()));
  return std::string(kTemplateDigits.substr(0, static_cast<size_t>(n)));
}

// The prefix followed by "7777.7", without its decimal part unless an index of the list has one.
std::string IndexTemplate(const std::string& prefix, uint32_t indexWidth) {
  const std::string full = prefix + "7777.7";
  // Index widths of 8 or more keep the whole text. Otherwise the text is cut to the index width,
  // but never below 6 code points, so a two-character prefix with a width of 5 gives the prefix
  // and four digits without the decimal part.
  if (indexWidth >= 8) return full;
  const size_t keep = std::max<uint32_t>(indexWidth, 6);
  return std::string(text::TruncateCodePoints(full, keep));
}

std::string NumberTail(const TrackIndexWidths& w) {
  return DigitsOf(std::max<int>(w.suffixed, w.plain));
}

// Sets a template; true when its length changed.
bool SetTemplate(ColumnSpec& spec, std::string text) {
  // Only the code-point count is compared, so a new text of the same length is stored but reports
  // no change.
  const bool lengthChanged = text::CodePointCount(text) != text::CodePointCount(spec.widthTemplate);
  spec.widthTemplate = std::move(text);
  return lengthChanged;
}

int GridWidthAt(const GridGeometry& grid, int position) {
  // Positions past the grid's widths read as -1, and so do negative ones, which wrap to huge
  // values in the size_t cast.
  return static_cast<size_t>(position) < grid.columnWidths.size()
             ? grid.columnWidths[static_cast<size_t>(position)]
             : -1;
}

int64_t MainWidthTotal(const GridColumns& page, const GridGeometry& grid) {
  int64_t total = 0;
  for (int p = 0; p < page.mainCount && p < page.count; ++p) total += GridWidthAt(grid, p);
  return total;
}

const ColumnSpec& SpecAt(const ColumnTable& table, const GridColumns& page, int position) {
  const uint8_t id = page.ids[static_cast<size_t>(position)];
  // Ids beyond the table fall back to the spec of id 0.
  return table[id < kColumnCount ? id : 0];
}

// A main column without a template: its position, its floor of heading width plus 6, and its
// nominal width, which serves as its share weight.
struct FlexColumn {
  int position;
  int minimum;
  int64_t nominal;
};

// Shares the space left by the template columns among the main text columns.
void PlaceFlexibleColumns(ColumnTable& table, GridColumns& page, GridGeometry& grid,
                          const std::vector<FlexColumn>& flex, int64_t space) {
  int64_t weightSum = 0;
  int64_t minimumsAfter = 0;
  // minimumsAfter starts as the sum of all minimums and loses each column's own minimum before
  // that column is placed, so it holds the minimums of the columns still to come.
  for (const auto& f : flex) {
    weightSum += f.nominal;
    minimumsAfter += f.minimum;
  }
  bool userSized = false;
  for (size_t i = 0; i < flex.size(); ++i) {
    const FlexColumn& f = flex[i];
    const size_t p = static_cast<size_t>(f.position);
    minimumsAfter -= f.minimum;
    const int current = GridWidthAt(grid, f.position);
    const int stored = page.widths[p];
    int64_t width;
    // A column whose grid width still equals the width stored at the last layout is left alone,
    // but its width still comes off the space.
    if (current == stored) {
      width = current;
    } else {
      // -1 marks a column to recompute. It gets its nominal share of the remaining space, capped
      // so later columns keep their minimums, or all of it when it is last. With nominals 100 and
      // 100, minimums 50 and space 600, the first gets min(300, 550) = 300 and the second the
      // remaining 300.
      if (stored == -1) {
        const bool othersFollow = flex.size() - i > 1;
        // A zero weight sum (no nominal widths left) gives the column the whole space rather
        // than a division by zero.
        if (othersFollow && weightSum > 0)
          width = std::min(f.nominal * space / weightSum, space - minimumsAfter);
        else
          width = space;
        width = std::max<int64_t>(width, f.minimum);
      } else {
        width = current;  // the user resized it: keep it, and learn the new proportions
        userSized = true;
      }
      // Once one column is found resized, this and every later changed column store their width,
      // at least 5, as the weight that WeightsToNominalWidths reads.
      if (userSized) table[page.ids[p] < kColumnCount ? page.ids[p] : 0].weight = static_cast<uint32_t>(std::max<int64_t>(width, 5));
      // The weight sum shrinks by the fraction of space this column took, not by its nominal
      // width. In the example it becomes 200 * 300 / 600 = 100, the second column's nominal.
      if (space > 0 && width < space) weightSum = weightSum * (space - width) / space;
      page.widths[p] = ascii::ClampTo<int>(width);
      // A changed column marks the next flexible column -1, so one change recomputes every column
      // after it.
      if (i + 1 < flex.size()) page.widths[static_cast<size_t>(flex[i + 1].position)] = -1;
      grid.columnWidths[p] = ascii::ClampTo<int>(width);
    }
    space -= width;
  }
}

// Turns the learned weights into nominal widths, keeping their sum.
void WeightsToNominalWidths(ColumnTable& table) {
  // Only columns given a weight in this layout take part. Their nominal total is shared out anew
  // in proportion to the weights, rounded, and the last one gets the remainder (at least 5) so the
  // total holds. Nominals 100 and 80 with weights 300 and 150 give (300*180+225)/450 = 120 and 60.
  int64_t nominalSum = 0, weightSum = 0;
  int last = -1;
  for (int id = 0; id < kColumnCount; ++id) {
    if (table[id].weight == 0) continue;
    nominalSum += table[id].nominalWidth;
    weightSum += table[id].weight;
    last = id;
  }
  if (weightSum <= 0) return;
  int64_t assigned = 0;
  for (int id = 0; id < kColumnCount; ++id) {
    ColumnSpec& spec = table[id];
    if (spec.weight == 0) continue;
    int64_t nominal;
    if (id == last) {
      nominal = std::max<int64_t>(nominalSum - assigned, 5);
    } else {
      nominal = (int64_t{spec.weight} * nominalSum + weightSum / 2) / weightSum;
      assigned += nominal;
    }
    spec.nominalWidth = static_cast<uint32_t>(std::clamp<int64_t>(nominal, 0, UINT32_MAX));
    // Weights are cleared, so the next layout starts with none learned.
    spec.weight = 0;
  }
}

}  // namespace

void ApplyAutoHide(GridColumns& page, bool autoHideDown, bool singleArtist) {
  const int artist = page.PositionOf(kColArtist);
  if (artist < 0) return;
  const int last = page.count - 1;
  if (autoHideDown && singleArtist) {
    // The position the Artist column leaves is remembered only when it was a main column and the
    // move succeeded.
    if (page.IsMain(artist) && page.MoveColumn(artist, last)) page.artistHome = artist;
    return;
  }
  // Otherwise a parked Artist column returns to its remembered position, which may be one past the
  // main columns. In that case the main count grows by one, up to the column count.
  if (artist == last && page.artistHome >= 0 && page.artistHome <= page.mainCount) {
    const int home = page.artistHome;
    page.MoveColumn(last, home);
    if (!page.IsMain(home)) page.mainCount = std::min(page.mainCount + 1, page.count);
  }
}

std::string WidestPrefix(const LibraryDB& library, const TextMeasurer& measurer) {
  std::string widest = "AA";
  // Starting at -1 lets the first non-empty prefix replace "AA" whatever its width. Later prefixes
  // must be strictly wider, so the earliest of equally wide prefixes wins.
  int widestWidth = -1;
  const uint32_t formats = library.MediaFormats().Count();
  for (uint32_t p = 1; p <= formats; ++p) {
    const std::string prefix = library.StoredPrefix(p);
    if (prefix.empty()) break;
    const int width = measurer.Width(prefix);
    if (width > widestWidth) {
      widest = prefix;
      widestWidth = width;
    }
  }
  return widest;
}

void UpdateTemplates(ColumnTable& table, GridColumns& page, const std::string& widestPrefix,
                     const ListIndexWidths& widths) {
  bool force = false;
  // A new prefix forces a layout even when no template changes length.
  if (page.widestPrefix != widestPrefix) {
    page.widestPrefix = widestPrefix;
    force = true;
  }
  const std::string index = IndexTemplate(widestPrefix, widths.volumeIndex);
  const TrackIndexWidths& n = widths.trackNumbers;
  force |= SetTemplate(table[kColIndex], index);
  // Plain numbers get one character more than their widest, as a plain track number can be shown
  // with a trailing ".".
  force |= SetTemplate(table[kColNumber], DigitsOf(std::max<int>(n.suffixed, n.plain + 1)));
  // The Location template's result is ignored, so a change in its length alone never forces a
  // layout.
  SetTemplate(table[kColLocation], index + "-" + NumberTail(n));
  // Alt Source is rebuilt only while the page shows that column, from the alternative sources'
  // widths.
  if (page.PositionOf(kColAltSource) >= 0) {
    force |= SetTemplate(table[kColAltSource], IndexTemplate(widestPrefix, widths.altVolumeIndex) +
                                                   "-" + NumberTail(widths.altTrackNumbers));
  }
  if (force) page.ForceLayout();
}

void SetStartTemplate(ColumnTable& table, GridColumns& playlistPage, uint32_t lastStartTime) {
  constexpr std::string_view kStart = "77777777:77:77";
  // Takes as many trailing characters of the pattern as the formatted last start time has, at most
  // 14, so a 7-character time gives "7:77:77".
  const size_t n = std::min(FormatDuration(lastStartTime, 0, 0).size(), kStart.size());
  std::string text(kStart.substr(kStart.size() - n));
  if (text == table[kColStart].widthTemplate) return;
  table[kColStart].widthTemplate = std::move(text);
  playlistPage.ForceLayout();
}

std::string RowNumberTemplate(uint32_t entries) {
  // nines runs 9, 99, 999 and so on until it reaches entries. 64 bits keep it from overflowing
  // near the 32-bit maximum, and 0 entries give "9.".
  uint64_t nines = 9;
  while (nines < entries) nines = nines * 10 + 9;
  return std::to_string(nines) + ".";
}

bool LayoutColumns(ColumnTable& table, GridColumns& page, const TextMeasurer& measurer,
                   GridGeometry& grid) {
  const int count = std::clamp(page.count, 0, GridColumns::kMaxIds);
  const size_t columns = static_cast<size_t>(count);
  // With the same client width and column count, a layout is needed only when the main columns'
  // total differs from the one saved last time, which is how a drag shows up.
  if (grid.clientWidth == page.layoutWidth && grid.columnWidths.size() == columns) {
    if (MainWidthTotal(page, grid) == page.mainTotal) return false;
  } else {
    constexpr int kNewGridColumnWidth = 64;
    // New positions start at 64 pixels, and the saved totals are reset to -1 so the fixed total
    // below counts as changed and the flexible columns are recomputed.
    grid.columnWidths.resize(columns, kNewGridColumnWidth);
    page.fixedTotal = -1;
    page.mainTotal = -1;
  }

  const int dot = measurer.Width(".");
  // A template column's width is the wider of its template and its heading plus a ".", plus pad.
  // pad is one "X" less a "." plus 6 pixels.
  const int pad = measurer.Width("X") - dot + 6;
  int64_t fixedTotal = 0;
  std::vector<FlexColumn> flex;
  for (int p = 0; p < count; ++p) {
    const size_t at = static_cast<size_t>(p);
    const ColumnSpec& spec = SpecAt(table, page, p);
    const int heading = measurer.Width(spec.heading);
    if (!spec.widthTemplate.empty()) {
      const int width = std::max(heading + dot, measurer.Width(spec.widthTemplate)) + pad;
      page.widths[at] = grid.columnWidths[at] = width;
      if (page.IsMain(p)) fixedTotal += width;
    } else if (page.IsMain(p)) {
      // Main columns without a template are shared out later, with a floor of heading width plus
      // 6. Other columns without one get twice their heading width.
      flex.push_back({p, heading + 6, spec.nominalWidth});
    } else {
      page.widths[at] = grid.columnWidths[at] = 2 * heading;
    }
  }
  // A change in the template columns' total marks the first flexible column -1, and through
  // PlaceFlexibleColumns every column after it.
  if (fixedTotal != page.fixedTotal) {
    if (!flex.empty()) page.widths[static_cast<size_t>(flex.front().position)] = -1;
    page.fixedTotal = ascii::ClampTo<int>(fixedTotal);
  }

  const int mainColumns = std::min(page.mainCount, count);
  // Takes from the client width the template columns, the fixed column plus one pixel, and a grid
  // line between each pair of columns. For example 800 - 200 - 1 - 4 = 595 for five main columns
  // and 1-pixel lines. When this is negative, each flexible column still gets its minimum.
  const int64_t space = int64_t{grid.clientWidth} - fixedTotal - (int64_t{grid.fixedColumnWidth} + 1) -
                        int64_t{mainColumns + grid.fixedColumns - 1} * grid.gridLineWidth;
  PlaceFlexibleColumns(table, page, grid, flex, space);

  // The main total is saved so the next call can tell a drag from an unchanged grid.
  page.mainTotal = ascii::ClampTo<int>(MainWidthTotal(page, grid));
  WeightsToNominalWidths(table);
  page.checkColumn = -1;
  // checkColumn ends as the last main column without a template, or -1 when there is none.
  for (int p = 0; p < mainColumns; ++p)
    if (SpecAt(table, page, p).widthTemplate.empty()) page.checkColumn = p;
  page.layoutWidth = grid.clientWidth;
  return true;
}

}  // namespace sonarium
