#pragma once
// What a print command does around its listing: the page's column templates and widths for a
// printer, and the passes run one after another.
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

// Runs the listing for every pass the passes ask for until they are done or wait for the user.
// True when the list had records.
bool RunPasses(const ListingSource& source, bool columnsAsShown, PrintOptions& options,
               PrintPasses& passes, PrintSurface& surface);

}  // namespace sonarium
