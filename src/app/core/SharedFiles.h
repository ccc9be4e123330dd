#pragma once
// Where the program's read-only shared files live (the example library, the manual): the
// share/sonarium folder beside the executable's bin/ once installed; the source tree's
// share/sonarium while the program runs from its build tree.
#include <functional>
#include <string>

namespace sonarium {

struct SharedDirPlaces {
  std::string executableDir;  // with or without a trailing '/'
  std::string buildTree;      // the build tree the executable was made in
  std::string sourceShare;    // the source tree's share/sonarium
};

// The first of the installed folder (executableDir/../share/sonarium) and, for an executable
// inside the build tree, the source tree's folder that exists; empty when neither does. An
// installed copy never falls back to the source tree, so a file missing from an installation
// shows as missing there and not only on the machine it was built on. Ends with '/'.
std::string ChooseSharedDir(const SharedDirPlaces& places,
                            const std::function<bool(const std::string&)>& isDir);

// The running program's shared folder (ChooseSharedDir with this build's places).
std::string SharedDir();

}  // namespace sonarium
