#pragma once
// sonarium-cli cddb: the CD data server client from the command line (sites, categories, query,
// read), over plain sockets, with the program's proxy rules.
#include "cli/CliCommands.h"

namespace sonarium::cli {

int RunCddb(const Args& args);

}  // namespace sonarium::cli
