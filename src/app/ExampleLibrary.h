#pragma once
// Where the example library shipped with the program lives: share/sonarium beside the folder of
// the executable once installed, the source tree's share/sonarium when run from the build tree.
#include <string>

namespace sonarium {

// The example library's path; empty when it cannot be found.
std::string FindExampleLibrary();

}  // namespace sonarium
