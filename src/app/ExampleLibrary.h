#pragma once
// Where the example library shipped with the program lives: in the shared folder (SharedDir).
#include <string>

namespace sonarium {

// The example library's path; empty when it cannot be found.
std::string FindExampleLibrary();

}  // namespace sonarium
