// sonarium-cli: the command-line tool beside the desktop program.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BuildInfo.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitUsage = 2;

void PrintHelp(std::FILE* out) {
  std::fprintf(out,
               "Usage: sonarium-cli [--version] [--help] COMMAND [ARGS]\n"
               "\n"
               "Options:\n"
               "  --version   print the program version and exit\n"
               "  --help      print this help and exit\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    PrintHelp(stderr);
    return kExitUsage;
  }
  if (args[0] == "--version") {
    std::printf("sonarium-cli %s\n", sonarium::build::kVersion);
    return kExitOk;
  }
  if (args[0] == "--help" || args[0] == "-h") {
    PrintHelp(stdout);
    return kExitOk;
  }
  std::fprintf(stderr, "sonarium-cli: unknown command '%s'\n", args[0].c_str());
  PrintHelp(stderr);
  return kExitUsage;
}
