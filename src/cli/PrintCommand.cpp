// sonarium-cli print: a page of the library printed to a PDF file, filtered and sorted as a user
// would, in either layout of the print preview.
#include "cli/PrintCommand.h"
#include "cli/ListingOptions.h"

#include <cstdio>
#include <optional>
#include <string>

#include "library/FieldFormats.h"
#include "library/LibraryDB.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/TickClock.h"
#include "playlist/PlaylistDB.h"
#include "playlist/PlaylistSession.h"
#include "printing/Listings.h"
#include "views/CellText.h"
#include "views/PageListing.h"

namespace sonarium::cli {
namespace {

struct PrintArgs {
  std::string library;
  std::string playlist;
  ListPage page = ListPage::Tracks;
  ListingRequest request;  // the filters and sorts, on the Tracks or Volumes page
  PdfListing pdf;
};

std::optional<std::string> ParsePrintArgs(const Args& args, PrintArgs& out) {
  std::string pages;
  std::vector<const std::string*> files;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Every option that reads args[++i] is in this list, including the --filter and --sort taken
    // by TakeFilterOrSort, so this one check stops any read past the end.
    const bool takesValue = arg == "--page" || arg == "--layout" || arg == "--filter" ||
                            arg == "--sort" || arg == "--playlist" || arg == "--pages";
    if (takesValue && i + 1 == args.size()) return arg + " needs a value";
    if (arg == "--page") {
      const std::string& name = args[++i];
      const auto page = PageNamed(name);
      if (!page) return "--page is tracks, volumes, contents or playlist, not '" + name + "'";
      out.page = *page;
    } else if (arg == "--layout") {
      const std::string& layout = args[++i];
      if (layout == "automatic")
        out.pdf.columnsAsShown = false;
      else if (layout == "columns")
        out.pdf.columnsAsShown = true;
      else
        return "--layout is automatic or columns, not '" + layout + "'";
    } else if (const OptionTaken option = TakeFilterOrSort(args, i, out.request); option.taken) {
      // When TakeFilterOrSort took the option, it has already moved i onto the option's value.
      if (option.problem) return option.problem;
    } else if (arg == "--playlist") {
      out.playlist = args[++i];
    } else if (arg == "--pages") {
      pages = args[++i];
    } else if (arg.starts_with("--")) {
      return "unknown option '" + arg + "'";
    } else {
      files.push_back(&arg);
    }
  }
  // The first positional argument is the library, the second the PDF path.
  if (files.size() != 2) return "expected a library file and a PDF file";
  out.library = *files[0];
  out.pdf.path = *files[1];
  if (!pages.empty()) {
    // As the preview's page range field reads it: "3", "2-5", "12-4" (pages 12 to 14).
    uint16_t from = 0, to = 0;
    // Page 0 is refused because pages count from 1.
    if (!ParseYearRange(pages, from, to) || from == 0)
      return "--pages expects FROM-TO, not '" + pages + "'";
    out.pdf.fromPage = from;
    // A parsed upper bound of 32767 becomes 0x7FFFFFFF, the same value PdfListing uses by default
    // for toPage.
    out.pdf.toPage = to == 32767 ? 0x7FFFFFFF : to;
  }
  // The playlist page can only be printed from a recalled file, and its rows take no filtering or
  // sorting.
  if (out.page == ListPage::Playlist) {
    if (out.playlist.empty()) return "--page playlist needs --playlist FILE.snp";
    if (!out.request.filters.empty() || !out.request.sorts.empty())
      return "the playlist page has no filters or sorts";
  }
  // The contents printed are those of the first volume the Volumes page lists.
  out.request.page = out.page == ListPage::Tracks ? ListPage::Tracks : ListPage::Volumes;
  // Tracks stays Tracks; every other page is checked and shown as Volumes. A nullopt result means
  // the request is usable.
  return CheckListingRequest(out.request);
}

}  // namespace

int RunPrint(const Args& args) {
  const CliCommand& command = *FindCommand("print");
  PrintArgs parsed;
  if (auto problem = ParsePrintArgs(args, parsed)) return UsageError(command, *problem);

  StreamPrompts prompts(stderr);
  LibraryDB library(prompts, SystemClock(), paths::ExecutableDir());
  if (!OpenLibrary(library, parsed.library, prompts)) return kExitFailure;
  ListColumns columns;
  // A request that passed CheckListingRequest can still be refused once the library is open; it is
  // reported as a usage error too.
  if (auto problem = ShowListingPage(library, parsed.request, columns))
    return UsageError(command, *problem);
  PlaylistDB playlist(library);
  NoPlaylistDialogs dialogs;
  PlaylistSession session(playlist, prompts, dialogs);
  // Without --playlist the session stays empty, but its heading is still passed to the listing
  // source.
  if (!parsed.playlist.empty() && !session.RecallFile(parsed.playlist)) return kExitFailure;

  ListContext context{library, columns, &playlist};
  ListingSource source{context, parsed.page, 0, session.Heading(), {}};
  if (parsed.page == ListPage::VolumeContents) {
    // Index 1 with kFiltered takes the first volume of the filtered Volumes page; when there is
    // none, no volume is selected and the length check below decides.
    const DVrec* first = library.VolumeAt(1, kFiltered);
    if (first != nullptr) {
      source.currentVolume = first->volumeId;
      library.SelectVolume(first->volumeId);
    }
  }
  SyncRowCount(context, parsed.page);
  // An empty page ends the command before the PDF printer is reached.
  if (ListLength(context, parsed.page) == 0) {
    std::fprintf(stderr, "sonarium-cli: Nothing to print\n");
    return kExitFailure;
  }

  bool listed = false;
  if (auto error = PrintListingToPdf(source, parsed.pdf, &listed)) {
    std::fprintf(stderr, "sonarium-cli: %s\n", error->c_str());
    return kExitFailure;
  }
  // The printer can still list no records; this is reported the same way as an empty page.
  if (!listed) {
    std::fprintf(stderr, "sonarium-cli: Nothing to print\n");
    return kExitFailure;
  }
  // Prompts reported as failures while the library was read make the exit a failure even when the
  // PDF was written.
  return prompts.FailureCount() == 0 ? kExitOk : kExitFailure;
}

}  // namespace sonarium::cli
