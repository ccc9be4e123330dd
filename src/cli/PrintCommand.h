#pragma once
// sonarium-cli print: a page's printed listing written to a PDF file, as the program prints it.
#include <cstdint>
#include <optional>
#include <string>

#include "cli/CliCommands.h"

namespace sonarium {
struct ListingSource;
}

namespace sonarium::cli {

int RunPrint(const Args& args);

struct PdfListing {
  std::string path;
  bool columnsAsShown = false;
  uint32_t fromPage = 1;
  uint32_t toPage = 0x7FFFFFFF;
};

// Prints the listing into the PDF file through Qt's printer (cli/ui); the error text when the
// file could not be written or the build has no Qt. *listed tells whether there were records.
std::optional<std::string> PrintListingToPdf(ListingSource& source, const PdfListing& pdf,
                                             bool* listed);

}  // namespace sonarium::cli
