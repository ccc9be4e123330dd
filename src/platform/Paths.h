#pragma once
// Where the program keeps its files on Linux (XDG folders) and where its executable lives.
#include <string>

namespace sonarium::paths {

// The folder of the running executable, with a trailing '/'.
std::string ExecutableDir();
// $XDG_STATE_HOME/sonarium (default ~/.local/state/sonarium), with a trailing '/'; created on demand.
std::string StateDir();
// $XDG_CONFIG_HOME/sonarium (default ~/.config/sonarium), with a trailing '/'; created on demand.
std::string ConfigDir();
// Creates the folder and its parents; true when it exists afterwards.
bool MakeDirs(const std::string& dir);

}  // namespace sonarium::paths
