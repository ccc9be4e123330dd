// Writes the example library through the library's own writer:
//   example_library_generator share/sonarium/Example.RLF
#include <cstdio>
#include <string>

#include "ExampleLibrary.h"
#include "library/LibraryDB.h"
#include "platform/Collation.h"
#include "platform/Prompts.h"
#include "platform/TickClock.h"

int main(int argc, char** argv) {
  using namespace sonarium;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT.RLF\n", argv[0]);
    return 2;
  }
  // Pools are ordered by the root collation, whatever the locale of the machine that made it.
  Collation::SetLocale("root");
  StreamPrompts prompts(stderr);
  // Folder names are kept whole: none lies below this program folder.
  LibraryDB library(prompts, SystemClock(), "/opt/sonarium/");
  BuildExampleLibrary(library);
  bool legacy = false;
  if (auto error = library.Save(argv[1], legacy)) {
    std::fprintf(stderr, "%s\n", error->c_str());
    return 1;
  }
  std::printf("%u volumes, %u tracks\n", library.VolumeCount(), library.TrackCount());
  return 0;
}
