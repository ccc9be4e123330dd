#pragma once
// The playlist command of sonarium-cli.
#include "cli/CliCommands.h"

namespace sonarium::cli {

// playlist LIBRARY PLAYLIST.snp [--gap SECONDS] [--duration MINUTES]: recalls the playlist file
// against the library and prints the heading, one line per entry (start, location, artist,
// title, time, tab-separated, as the playlist page shows them) and the status text.
int RunPlaylist(const Args& args);

}  // namespace sonarium::cli
