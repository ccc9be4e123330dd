#include "printing/PrintJob.h"

#include "printing/PrintOptions.h"
#include "printing/PrintPasses.h"
#include "views/CellText.h"

namespace sonarium {

void PrepareColumns(ListingSource& source, PrintSurface& surface, bool layOut) {
  ListContext& context = source.context;
  GridColumns& page = context.columns.Page(source.page);
  surface.SetFont(PrintFont::Items);
  const SurfaceMeasurer measurer(surface);
  UpdateTemplates(context.columns.table, page, WidestPrefix(context.library, measurer),
                  IndexWidthsOf(context, source.page));
  if (!layOut) return;
  GridGeometry grid;
  grid.clientWidth = surface.PageWidth();
  page.ForceLayout();
  LayoutColumns(context.columns.table, page, measurer, grid);
  source.columnWidths = grid.columnWidths;
}

bool RunPasses(const ListingSource& source, bool columnsAsShown, PrintOptions& options,
               PrintPasses& passes, PrintSurface& surface) {
  bool any = false;
  for (PassStep step; (step = passes.NextPass()) != PassStep::Done && step != PassStep::Wait;) {
    if (columnsAsShown) {
      any = PrintColumnsListing(source, options, surface);
    } else {
      options.Reset();
      any = PrintAutomaticListing(source, surface);
    }
  }
  return any;
}

}  // namespace sonarium
