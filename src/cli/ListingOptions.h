#pragma once
// What the commands that show a page of the library share: opening the library with its read
// problem reported, the page names, the --filter and --sort options, and a playlist session that
// never asks for a file name.
#include <optional>
#include <string>
#include <string_view>

#include "cli/CliCommands.h"
#include "playlist/PlaylistSession.h"
#include "views/PageListing.h"

namespace sonarium {
class LibraryDB;
class Prompts;
}  // namespace sonarium

namespace sonarium::cli {

// Opens the library; a file that cannot be read is reported as "File Read Problem" and false.
bool OpenLibrary(LibraryDB& library, const std::string& path, Prompts& prompts);

// tracks, volumes, contents or playlist.
std::optional<ListPage> PageNamed(std::string_view name);

// --filter FIELD=TEXT or --sort COLUMN at args[i] (whose value is there) into the request; i moves
// past the value. Not taken for any other argument; a problem for a filter without its "=".
struct OptionTaken {
  bool taken = false;
  std::optional<std::string> problem;
};
OptionTaken TakeFilterOrSort(const Args& args, size_t& i, ListingRequest& request);

// No dialogs on the command line: playlist files are named.
class NoPlaylistDialogs final : public PlaylistFileDialogs {
 public:
  std::string AskSavePath(const std::string&, const std::string&) override { return {}; }
  std::string AskRecallPath(const std::string&, const std::string&) override { return {}; }
};

}  // namespace sonarium::cli
