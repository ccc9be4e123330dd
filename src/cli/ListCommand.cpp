// sonarium-cli list: a page of the library as text, filtered and sorted as a user would.
#include <cstdio>
#include <optional>
#include <string>

#include "cli/CliCommands.h"
#include "cli/ListingOptions.h"
#include "library/LibraryDB.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/TickClock.h"
#include "views/PageListing.h"

namespace sonarium::cli {
namespace {

struct ParsedList {
  std::string library;
  ListingRequest request;
};

// The arguments as a request; a message for the first one that does not fit.
std::optional<std::string> ParseListArgs(const Args& args, ParsedList& out) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool takesValue = arg == "--page" || arg == "--filter" || arg == "--sort";
    if (takesValue && i + 1 == args.size()) return arg + " needs a value";
    if (arg == "--page") {
      const std::string& name = args[++i];
      const auto page = PageNamed(name);
      if (page != ListPage::Tracks && page != ListPage::Volumes)
        return "--page is tracks or volumes, not '" + name + "'";
      out.request.page = *page;
    } else if (const OptionTaken option = TakeFilterOrSort(args, i, out.request); option.taken) {
      if (option.problem) return option.problem;
    } else if (arg.starts_with("--")) {
      return "unknown option '" + arg + "'";
    } else if (out.library.empty()) {
      out.library = arg;
    } else {
      return "expected one library file";
    }
  }
  if (out.library.empty()) return "expected a library file";
  return CheckListingRequest(out.request);
}

}  // namespace

int RunList(const Args& args) {
  const CliCommand& command = *FindCommand("list");
  ParsedList parsed;
  if (auto problem = ParseListArgs(args, parsed)) return UsageError(command, *problem);

  StreamPrompts prompts(stderr);
  LibraryDB library(prompts, SystemClock(), paths::ExecutableDir());
  if (!OpenLibrary(library, parsed.library, prompts)) return kExitFailure;
  const auto problem = WritePageListing(library, parsed.request, [](std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  });
  if (problem) return UsageError(command, *problem);
  if (std::fflush(stdout) != 0) {
    std::fprintf(stderr, "sonarium-cli: could not write the listing\n");
    return kExitFailure;
  }
  // Repairs of a damaged file were reported as error boxes: the listing may not be the whole truth.
  return prompts.FailureCount() == 0 ? kExitOk : kExitFailure;
}

}  // namespace sonarium::cli
