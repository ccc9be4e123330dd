#pragma once
// sonarium-cli commands for audio CDs: the disc id of a table of contents, and an xmcd entry read
// the way the CD player reads a server's answer.
#include "cli/CliCommands.h"

namespace sonarium::cli {

int RunDiscId(const Args& args);
int RunXmcd(const Args& args);

}  // namespace sonarium::cli
