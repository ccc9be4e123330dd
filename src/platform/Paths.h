#pragma once
// Where the program keeps its files on Linux (XDG folders), where its executable lives, and the
// full form of a path the user chose.
#include <string>
#include <string_view>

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

namespace sonarium {

// The path made absolute against the current folder and cleaned of "." and ".." components and
// doubled or trailing slashes. Linux names are case-sensitive, so nothing is re-spelled. An empty
// path stays empty.
std::string LongPathName(std::string_view path);

}  // namespace sonarium
