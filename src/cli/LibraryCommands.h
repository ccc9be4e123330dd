#pragma once
// The library file commands of sonarium-cli: info, convert and generate.
#include "cli/CliCommands.h"

namespace sonarium::cli {

// info LIBRARY: loads any kind of library file and prints its counts.
int RunInfo(const Args& args);
// convert IN OUT: loads IN and saves OUT, each kind chosen by its extension.
int RunConvert(const Args& args);
// generate OUT --volumes N --tracks M [--seed S]: writes a synthetic library.
int RunGenerate(const Args& args);

}  // namespace sonarium::cli
