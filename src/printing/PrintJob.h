#pragma once
// What a print command does around its listing: the page's column templates and widths for a
// printer, and the passes run one after another.
#include <functional>
#include <string_view>

#include "printing/Listings.h"
#include "printing/PrintSurface.h"
#include "views/ColumnLayout.h"

namespace sonarium {

class PrintOptions;
class PrintPasses;

// Measures in the surface's current font.
class SurfaceMeasurer final : public TextMeasurer {
 public:
  explicit SurfaceMeasurer(PrintSurface& surface) : surface_(surface) {}
  int Width(std::string_view text) const override { return surface_.TextWidth(text); }

 private:
  PrintSurface& surface_;
};

// Rebuilds the page's width templates (Location and the index columns) for its list, measured in
// the list items font. With layOut, also lays the columns out across the page as a grid that
// wide would, into source.columnWidths (for a listing that has no grid on screen).
void PrepareColumns(ListingSource& source, PrintSurface& surface, bool layOut);

// Makes the sort keys of the page's first `columns` main columns lead its sort history (in the
// order the history has them, or in column order with keepGivenOrder), re-sorting only when they
// did not lead already. The Playlist and Volume Contents pages keep their own order.
void ArrangeSortKeys(ListContext& context, ListPage page, int columns, bool keepGivenOrder);
// Before each columns-as-shown pass: the keys of the columns tested for duplicates lead the
// history, and with subheadings those of the subheading levels lead it in column order, so that
// equal rows and subheadings come together.
void ArrangeSortForPass(ListContext& context, ListPage page, const PrintOptions& options);

// Runs the listing for every pass the passes ask for until they are done or wait for the user.
// True when the list had records. afterCount, when given, is asked once the pages are counted
// (PrintPasses::KnownPages holds them); false stops there.
bool RunPasses(const ListingSource& source, bool columnsAsShown, PrintOptions& options,
               PrintPasses& passes, PrintSurface& surface,
               const std::function<bool()>& afterCount = {});

}  // namespace sonarium
