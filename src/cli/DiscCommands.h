#pragma once
// sonarium-cli commands for audio CDs: the disc id of a table of contents, and an xmcd entry read
// the way the CD player reads a server's answer.
#include <string>
#include <vector>

#include "cli/CliCommands.h"

namespace sonarium::cli {

int RunDiscId(const Args& args);
int RunXmcd(const Args& args);

// Prints a server's answer to cddb read (its status line first) as xmcd prints an entry; source
// names the answer in messages.
int PrintReadAnswer(const std::vector<std::string>& lines, const std::string& source);

}  // namespace sonarium::cli
