#pragma once
// A page of the main window as text: the library filtered by fields typed as a user types them,
// sorted by header clicks, printed with its "Sorted by" caption, headings and one line of cells
// per row. The command line's list command and the tests of the list logic use it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "views/GridColumns.h"

namespace sonarium {

class LibraryDB;

struct ListingRequest {
  ListPage page = ListPage::Tracks;
  // Filter fields by name (without the page's prefix) and the text typed into them.
  std::vector<std::pair<std::string, std::string>> filters;
  // Column headings clicked, in order.
  std::vector<std::string> sorts;
};

// A message naming the first filter field or column heading the page does not have; nullopt when
// the request can run. Only the Tracks and Volumes pages can be listed.
std::optional<std::string> CheckListingRequest(const ListingRequest& request);

// Sets a freshly opened library and the columns up as the request asks (the start-up sorts, the
// typed filters, the header clicks) and stores the page's row count; what the listing and the
// print command share.
std::optional<std::string> PreparePage(LibraryDB& library, ListColumns& columns,
                                       const ListingRequest& request);

// Runs the request on a freshly opened library and hands each line to the sink (without line
// end): the caption, the headings of the page's columns, then the rows' cells, tab-separated.
std::optional<std::string> WritePageListing(LibraryDB& library, const ListingRequest& request,
                                            const std::function<void(std::string_view)>& line);

}  // namespace sonarium
