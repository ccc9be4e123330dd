/*
 * Runs the playlist command. It parses exactly two file names plus optional gap and
 * nominal-duration options, opens the library, and recalls the playlist file through a session
 * whose dialogs never ask for a path. It then prints the session heading, one tab-separated line
 * per entry and the status text to standard output. The exit code is failure when opening,
 * recalling or writing fails, or when any prompt reported a failure during the run.
 */
#include "cli/PlaylistCommand.h"
#include "cli/ListingOptions.h"

#include <charconv>
#include <iterator>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/FieldFormats.h"
#include "library/LibraryDB.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/TickClock.h"
#include "playlist/PlaylistDB.h"
#include "playlist/PlaylistSession.h"
#include "views/CellText.h"
#include "views/ColumnTable.h"

namespace sonarium::cli {
namespace {

struct PlaylistArgs {
  std::string library;
  std::string playlist;
  int32_t gap = 0;
  uint32_t nominalMinutes = 0;
};

// The gap as the playlist page allows it: a whole number of seconds from -99 to 99.
std::optional<int32_t> ParseGap(const std::string& text) {
  int32_t value = 0;
  // from_chars must consume the whole text, so '5s' and ' 5' are refused; '+5' is refused too,
  // because from_chars takes no plus sign.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < -99 || value > 99)
    return std::nullopt;
  return value;
}

// Minutes, or hours and minutes ("1:30"), as the nominal duration field reads them.
std::optional<uint32_t> ParseMinutes(const std::string& text) {
  const int32_t minutes = ParseTime(text, 0);
  // Empty text is rejected on its own, without relying on what ParseTime returns for it.
  if (text.empty() || minutes < 0 || minutes >= 600000) return std::nullopt;
  return static_cast<uint32_t>(minutes);
}

std::optional<std::string> ParsePlaylistArgs(const Args& args, PlaylistArgs& out) {
  std::vector<const std::string*> files;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--gap" || arg == "--duration") {
      // An option that is the last argument has no value to take.
      if (i + 1 == args.size()) return arg + " needs a value";
      const std::string& value = args[++i];
      if (arg == "--gap") {
        const auto gap = ParseGap(value);
        if (!gap) return "--gap is a number of seconds from -99 to 99, not '" + value + "'";
        out.gap = *gap;
      } else {
        const auto minutes = ParseMinutes(value);
        if (!minutes) return "--duration is minutes or hours:minutes, not '" + value + "'";
        out.nominalMinutes = *minutes;
      }
    } else if (arg.starts_with("--")) {
      return "unknown option '" + arg + "'";
    } else {
      // Anything that does not start with -- is positional; the count is checked only after the
      // loop.
      files.push_back(&arg);
    }
  }
  if (files.size() != 2) return "expected a library file and a playlist file";
  out.library = *files[0];
  out.playlist = *files[1];
  return std::nullopt;
}

void PrintLine(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace

int RunPlaylist(const Args& args) {
  const CliCommand& command = *FindCommand("playlist");
  PlaylistArgs parsed;
  if (auto problem = ParsePlaylistArgs(args, parsed)) return UsageError(command, *problem);

  StreamPrompts prompts(stderr);
  LibraryDB library(prompts, SystemClock(), paths::ExecutableDir());
  // The failure has already been shown as a prompt on stderr, so no usage text follows.
  if (!OpenLibrary(library, parsed.library, prompts)) return kExitFailure;
  PlaylistDB playlist(library);
  playlist.SetGapTime(parsed.gap);
  NoPlaylistDialogs dialogs;
  PlaylistSession session(playlist, prompts, dialogs);
  if (!session.RecallFile(parsed.playlist)) return kExitFailure;
  session.SetNominalMinutes(parsed.nominalMinutes);

  ListColumns columns;
  ListContext context{library, columns, &playlist};
  SyncRowCount(context, ListPage::Playlist);
  PrintLine(session.Heading());
  const ColumnId shown[] = {kColStart, kColLocation, kColArtist, kColTrackTitle, kColTime};
  // Rows are 1-based and run up to Count() inclusive.
  for (uint32_t row = 1; row <= playlist.Count(); ++row) {
    std::string line;
    for (size_t k = 0; k < std::size(shown); ++k) {
      if (k > 0) line += '\t';
      // Each column id is passed as -1 - id, so id 0 becomes -1 and id 4 becomes -5.
      line += CellText(context, ListPage::Playlist, static_cast<int>(row), -1 - shown[k]);
    }
    PrintLine(line);
  }
  PrintLine(session.StatusText());
  // fflush reports errors the unchecked fwrite and fputc calls left buffered, such as a full disk
  // or a closed pipe.
  if (std::fflush(stdout) != 0) {
    std::fprintf(stderr, "sonarium-cli: could not write the playlist\n");
    return kExitFailure;
  }
  // Repairs of a damaged library were reported as error boxes: the listing may not be complete.
  return prompts.FailureCount() == 0 ? kExitOk : kExitFailure;
}

}  // namespace sonarium::cli
