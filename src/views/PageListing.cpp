/*
 * Produces a page listing by replaying a user's session on a fresh ListColumns. The request is
 * first checked against the page's filter fields and default column headings. Then the start-up
 * sorts and a clear of all filters run, each named filter field receives its text one keystroke at
 * a time, the filters run, and the named headings are clicked in order. The row count stored in
 * the columns then bounds the loop that prints the caption, the heading row and each data row as
 * tab-joined cells.
 */
#include "views/PageListing.h"

#include <algorithm>

#include "library/LibraryDB.h"
#include "platform/AsciiText.h"
#include "platform/TextCodec.h"
#include "views/CellText.h"
#include "views/FilterController.h"
#include "views/SortCommands.h"

namespace sonarium {
namespace {

// The position of the column with the heading on the page; -1 when it has none.
int ColumnByHeading(const ListColumns& columns, ListPage page, std::string_view heading) {
  // Headings are compared ASCII case-insensitively and the first matching position wins, so the
  // case of a requested sort heading does not matter.
  const GridColumns& grid = columns.Page(page);
  for (int p = 0; p < grid.count; ++p)
    if (ascii::EqualsNoCase(columns.table[grid.IdAt(p)].heading, heading)) return p;
  return -1;
}

// Types the text one character at a time over whatever the field held, as a user would, and
// leaves the field.
void TypeField(FilterController& filters, FilterField field, std::string_view text) {
  if (field == FilterField::TrackBpmTolerance) filters.ShowTolerance();
  filters.Enter(field);
  // Empty text still empties the field, because the typing loop below never runs for it.
  if (text.empty()) filters.Edit(field, "");
  size_t caret = 0;
  // The first character is typed with the whole old text selected, so it replaces that text; after
  // it, selectionEnd equals the caret and later characters insert. Typing "ab" over "xyz": "a"
  // replaces 0..3, then "b" goes in at the caret Type returned.
  size_t selectionEnd = text::CodePointCount(filters.Text(field));
  while (!text.empty()) {
    const size_t length = text::TruncateCodePoints(text, 1).size();
    // The length is the byte size of the first code point; a zero length still advances one byte,
    // so the loop always ends.
    const size_t step = length == 0 ? 1 : length;
    caret = filters.Type(field, caret, selectionEnd, text.substr(0, step)).caret;
    selectionEnd = caret;
    text.remove_prefix(step);
  }
  filters.Leave(field);
}

// Row 0 gives the heading line, which WritePageListing prints before rows 1 to rowCount.
std::string JoinCells(ListContext& context, ListPage page, int row) {
  const GridColumns& grid = context.columns.Page(page);
  std::string line;
  for (int p = 0; p < grid.count; ++p) {
    if (p != 0) line += '\t';
    line += CellText(context, page, row, p);
  }
  return line;
}

}  // namespace

// Headings are validated against a default ListColumns, that is against the page's default column
// layout.
std::optional<std::string> CheckListingRequest(const ListingRequest& request) {
  if (request.page != ListPage::Tracks && request.page != ListPage::Volumes)
    return std::string("only the tracks and volumes pages can be listed");
  const char* pageName = request.page == ListPage::Tracks ? "tracks" : "volumes";
  for (const auto& [name, text] : request.filters)
    if (!FilterFieldByName(request.page, name))
      return "the " + std::string(pageName) + " page has no filter field '" + name + "'";
  const ListColumns columns;
  for (const std::string& heading : request.sorts)
    if (ColumnByHeading(columns, request.page, heading) < 0)
      return "the " + std::string(pageName) + " page has no column '" + heading + "'";
  return std::nullopt;
}

std::optional<std::string> ShowListingPage(LibraryDB& library, const ListingRequest& request,
                                           ListColumns& columns) {
  // Running the validation first is what lets the FilterFieldByName result below be dereferenced
  // without a check.
  if (auto problem = CheckListingRequest(request)) return problem;
  FilterController filters;
  // As at start-up: the sorts follow the columns, and an opened library starts unfiltered.
  SortAcross(library, columns, ListPage::Tracks);
  SortAcross(library, columns, ListPage::Volumes);
  filters.RequestClearAll();
  filters.ApplyClearRequests();
  for (const auto& [name, text] : request.filters)
    TypeField(filters, *FilterFieldByName(request.page, name), text);
  filters.Run(library);
  // Each click toggles the direction when its key is already primary, so naming a heading twice
  // reverses that sort.
  for (const std::string& heading : request.sorts)
    HeaderClick(library, columns, request.page, ColumnByHeading(columns, request.page, heading));
  ListContext context{library, columns};
  // The page's row count is stored in columns here, and WritePageListing reads it back as its loop
  // bound.
  SyncRowCount(context, request.page);
  return std::nullopt;
}

std::optional<std::string> WritePageListing(LibraryDB& library, const ListingRequest& request,
                                            const std::function<void(std::string_view)>& line) {
  ListColumns columns;
  if (auto problem = ShowListingPage(library, request, columns)) return problem;
  ListContext context{library, columns};
  line(SortCaption(library, request.page));
  line(JoinCells(context, request.page, 0));
  const int rows = columns.Page(request.page).rowCount;
  for (int row = 1; row <= rows; ++row) line(JoinCells(context, request.page, row));
  return std::nullopt;
}

}  // namespace sonarium
