/*
 * Prepares and runs a print command's listing. Column templates and widths are measured on the
 * print surface, and the sort history is reordered before each columns-as-shown pass. The listing
 * then runs once for each step the passes hand out. RunPasses is the loop: for each step it
 * arranges the sort and lays out by columns, or resets the options for the automatic layout. It
 * stops when the passes are done or waiting, or when afterCount declines after a count.
 */
#include "printing/PrintJob.h"

#include <algorithm>
#include <vector>

#include "printing/PrintOptions.h"
#include "printing/PrintPasses.h"
#include "views/CellText.h"
#include "views/LibrarySort.h"
#include "views/SortCommands.h"

namespace sonarium {

void PrepareColumns(ListingSource& source, PrintSurface& surface, bool layOut) {
  ListContext& context = source.context;
  GridColumns& page = context.columns.Page(source.page);
  // The font is set before the measurer is made, so every width below is measured in the list
  // items font.
  surface.SetFont(PrintFont::Items);
  const SurfaceMeasurer measurer(surface);
  UpdateTemplates(context.columns.table, page, WidestPrefix(context.library, measurer),
                  IndexWidthsOf(context, source.page));
  // Without layOut only the templates are rebuilt, and source.columnWidths keeps whatever it held.
  if (!layOut) return;
  GridGeometry grid;
  grid.clientWidth = surface.PageWidth();
  // The layout is forced so the widths are recomputed for the page width rather than kept from the
  // on-screen grid.
  page.ForceLayout();
  LayoutColumns(context.columns.table, page, measurer, grid);
  source.columnWidths = grid.columnWidths;
}

void ArrangeSortKeys(ListContext& context, ListPage page, int columns, bool keepGivenOrder) {
  if (page == ListPage::Playlist || page == ListPage::VolumeContents) return;
  const GridColumns& grid = context.columns.Page(page);
  std::vector<SortKey> keys;
  // Asking for more columns than the page has main columns is capped at mainCount. Columns whose
  // key is None are skipped, so fewer keys than columns may result.
  for (int p = 0; p < std::min(columns, static_cast<int>(grid.mainCount)); ++p) {
    const SortKey key = ColumnSortKey(context.columns.table, grid.IdAt(p), page);
    if (key != SortKey::None) keys.push_back(key);
  }
  // With no usable key the history and the row order are left untouched.
  if (keys.empty()) return;
  if (page == ListPage::Volumes)
    SetVolumeKeyOrder(context.library, keys, keepGivenOrder);
  else
    SetTrackKeyOrder(context.library, keys, keepGivenOrder);
  SyncRowCount(context, page);
}

void ArrangeSortForPass(ListContext& context, ListPage page, const PrintOptions& options) {
  ArrangeSortKeys(context, page, options.TestColumns(), false);
  // This call comes second so the subheading keys end up leading, ahead of the duplicate-test keys
  // set just before.
  if (options.Levels() > 0) ArrangeSortKeys(context, page, options.Levels(), true);
}

bool RunPasses(const ListingSource& source, bool columnsAsShown, PrintOptions& options,
               PrintPasses& passes, PrintSurface& surface,
               const std::function<bool()>& afterCount) {
  bool any = false;
  // Stopping on Wait hands control back to the caller until the user acts. Stopping on Done ends
  // the command.
  for (PassStep step; (step = passes.NextPass()) != PassStep::Done && step != PassStep::Wait;) {
    if (columnsAsShown) {
      ArrangeSortForPass(source.context, source.page, options);
      // `any` is overwritten on each pass, so the result reflects the last pass run.
      any = PrintColumnsListing(source, options, surface);
    } else {
      options.Reset();
      any = PrintAutomaticListing(source, surface);
    }
    // Only a Count step consults afterCount. A false answer leaves the remaining passes unrun.
    if (step == PassStep::Count && afterCount && !afterCount()) break;
  }
  return any;
}

}  // namespace sonarium
