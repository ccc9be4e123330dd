// Writes the example library through the library's own writer:
//   example_library_generator share/sonarium/Example.RLF
#include <cstdio>

#include "ExampleLibrary.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT.RLF\n", argv[0]);
    return 2;
  }
  if (auto error = sonarium::WriteExampleLibrary(argv[1])) {
    std::fprintf(stderr, "%s\n", error->c_str());
    return 1;
  }
  return 0;
}
