/*
 * Helpers shared by the page-listing commands: opening a library with any read error shown as a
 * warning prompt, mapping command-line page names to ListPage values, and taking a --filter or
 * --sort option together with its value out of an argument list.
 */
#include "cli/ListingOptions.h"

#include "library/LibraryDB.h"
#include "platform/Prompts.h"

namespace sonarium::cli {

bool OpenLibrary(LibraryDB& library, const std::string& path, Prompts& prompts) {
  bool legacy = false, readOnly = false;
  // The legacy and read-only results are not looked at here; only the returned error decides the
  // outcome.
  const auto error = library.Open(path, legacy, readOnly);
  if (!error) return true;
  prompts.Show("File Read Problem", ReadProblemText(*error, path), PromptIcon::Warning,
               PromptButtons::Ok);
  return false;
}

std::optional<ListPage> PageNamed(std::string_view name) {
  if (name == "tracks") return ListPage::Tracks;
  if (name == "volumes") return ListPage::Volumes;
  if (name == "contents") return ListPage::VolumeContents;
  if (name == "playlist") return ListPage::Playlist;
  return std::nullopt;
}

OptionTaken TakeFilterOrSort(const Args& args, size_t& i, ListingRequest& request) {
  if (args[i] == "--sort") {
    // The caller must already have checked that a value follows; i is left on the value, so the
    // caller's loop increment steps past it.
    request.sorts.push_back(args[++i]);
    return {true, std::nullopt};
  }
  if (args[i] != "--filter") return {};
  const std::string& filter = args[++i];
  const size_t equals = filter.find('=');
  // 'TEXT' and '=TEXT' are refused because they have no field name, but 'FIELD=' with empty text
  // is accepted.
  if (equals == std::string::npos || equals == 0)
    return {true, "--filter expects FIELD=TEXT, not '" + filter + "'"};
  request.filters.emplace_back(filter.substr(0, equals), filter.substr(equals + 1));
  return {true, std::nullopt};
}

}  // namespace sonarium::cli
