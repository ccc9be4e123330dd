// sonarium-cli list: a page of the library as text, filtered and sorted as a user would.
#include <cstdio>
#include <optional>
#include <string>

#include "cli/CliCommands.h"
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
      const std::string& page = args[++i];
      if (page == "tracks") out.request.page = ListPage::Tracks;
      else if (page == "volumes") out.request.page = ListPage::Volumes;
      else return "--page is tracks or volumes, not '" + page + "'";
    } else if (arg == "--filter") {
      const std::string& filter = args[++i];
      const size_t equals = filter.find('=');
      if (equals == std::string::npos || equals == 0) return "--filter expects FIELD=TEXT, not '" + filter + "'";
      out.request.filters.emplace_back(filter.substr(0, equals), filter.substr(equals + 1));
    } else if (arg == "--sort") {
      out.request.sorts.push_back(args[++i]);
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
  bool legacy = false, readOnly = false;
  if (auto error = library.Open(parsed.library, legacy, readOnly)) {
    prompts.Show("File Read Problem", ReadProblemText(*error, parsed.library), PromptIcon::Warning, PromptButtons::Ok);
    return kExitFailure;
  }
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
