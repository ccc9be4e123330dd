// The print command in a build without Qt: QPrinter writes the PDF files.
#include "cli/PrintCommand.h"

namespace sonarium::cli {

std::optional<std::string> PrintListingToPdf(ListingSource&, const PdfListing&, bool* listed) {
  *listed = false;
  return std::string("printing needs the build with the desktop program (SONARIUM_BUILD_UI=ON)");
}

}  // namespace sonarium::cli
