// sonarium-cli: the command-line tool beside the desktop program.
#include <cstdio>
#include <string>
#include <vector>

#include "BuildInfo.h"
#include "cli/CddbCommand.h"
#include "cli/CliCommands.h"
#include "cli/LibraryCommands.h"
#include "cli/DiscCommands.h"
#include "cli/PlaylistCommand.h"
#include "cli/PrintCommand.h"

namespace sonarium::cli {

// Declared here so the command table below can name them.
int RunList(const Args& args);    // ListCommand.cpp
int RunExport(const Args& args);  // ExportCommand.cpp

namespace {

// Commands, one line each; their bodies live in files of their own.
const CliCommand kCommands[] = {
    {"help", "", "print this help", nullptr},
    {"info", "LIBRARY", "print the counts of volumes, tracks and texts of a library file", RunInfo},
    {"convert", "IN OUT", "load IN and save it as OUT (kinds by extension: .RLF, .LDB, text)",
     RunConvert},
    {"generate", "OUT --volumes N --tracks M [--seed S]", "write a synthetic library", RunGenerate},
    {"discid", "--toc \"FIRST LAST LEADOUT OFFSET...\" [--data K]...",
     "disc id, media id and server query of a table of contents (frames)", RunDiscId},
    {"list", "LIBRARY [--page tracks|volumes] [--filter FIELD=TEXT]... [--sort COLUMN]...",
     "print the tracks or volumes page, filtered as typed and sorted by header clicks", RunList},
    {"export",
     "LIBRARY OUT [--layout csv|tsv|dkm|setcrafter] [--page tracks|volumes|contents|playlist] "
     "[--filter FIELD=TEXT]... [--sort COLUMN]... [--every-column] [--volume INDEX] "
     "[--playlist FILE.snp] [--bom | --code-page NAME]",
     "write a page as comma- or tab-separated text (OUT - is standard output)", RunExport},
    {"playlist", "LIBRARY PLAYLIST.snp [--gap SECONDS] [--duration MINUTES]",
     "recall a playlist file and print its running order with start times", RunPlaylist},
    {"print",
     "LIBRARY OUT.pdf [--page tracks|volumes|contents|playlist] [--layout automatic|columns] "
     "[--filter FIELD=TEXT]... [--sort COLUMN]... [--playlist FILE.snp] [--pages FROM-TO]",
     "print a page's listing to a PDF file as the program prints it (contents: the first volume "
     "listed)",
     RunPrint},
    {"xmcd", "FILE", "read an xmcd entry or a server's read answer as the CD player does", RunXmcd},
    {"cddb",
     "[--server HOST[:PORT]] [--proxy HOST:PORT] [--email ADDRESS] sites | categories | query "
     "--toc \"FIRST LAST LEADOUT OFFSET...\" [--data K]... | read CATEGORY DISCID",
     "ask a CD data server (CDDB over HTTP; the proxy of http_proxy unless --proxy)", RunCddb},
};

// Each table entry is printed with its usage on the first line and its summary indented below,
// followed by the global options.
void PrintHelp(std::FILE* out) {
  std::fprintf(out, "Usage: sonarium-cli [--version] [--help] COMMAND [ARGS]\n\nCommands:\n");
  for (const auto& command : kCommands)
    std::fprintf(out, "  %s %s\n      %s\n", command.name, command.usage, command.summary);
  std::fprintf(out,
               "\nOptions:\n"
               "  --version   print the program version and exit\n"
               "  --help      print this help and exit\n"
               "  COMMAND --help\n"
               "      print the usage and summary of one command and exit\n");
}

void PrintCommandHelp(const CliCommand& command) {
  std::printf("Usage: sonarium-cli %s %s\n    %s\n", command.name, command.usage, command.summary);
}

}  // namespace

// A linear search by exact name. The "help" entry matches too, but its run is null, so callers
// must check run before calling it.
const CliCommand* FindCommand(const std::string& name) {
  for (const auto& command : kCommands)
    if (name == command.name) return &command;
  return nullptr;
}

// Returns kExitUsage so a command can return the result directly.
int UsageError(const CliCommand& command, const std::string& message) {
  std::fprintf(stderr, "sonarium-cli: %s\nUsage: sonarium-cli %s %s\n", message.c_str(),
               command.name, command.usage);
  return kExitUsage;
}

}  // namespace sonarium::cli

int main(int argc, char** argv) {
  using namespace sonarium::cli;
  // The program name is dropped, so args[0] is the command or a global option.
  const Args args(argv + 1, argv + argc);
  // With no arguments, help goes to stderr and the exit is a usage error; an explicit --help
  // instead prints to stdout and succeeds.
  if (args.empty()) {
    PrintHelp(stderr);
    return kExitUsage;
  }
  if (args[0] == "--version") {
    std::printf("sonarium-cli %s\n", sonarium::build::kVersion);
    return kExitOk;
  }
  // "help" is caught here, before the table lookup, because its table entry has no run function.
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintHelp(stdout);
    return kExitOk;
  }
  const CliCommand* command = FindCommand(args[0]);
  // Unknown names and table entries without a run function are rejected the same way.
  if (command == nullptr || command->run == nullptr) {
    std::fprintf(stderr, "sonarium-cli: unknown command '%s'\n", args[0].c_str());
    PrintHelp(stderr);
    return kExitUsage;
  }
  // --help is recognised only directly after the command name; in any later position it is passed
  // on to the command as an ordinary argument.
  if (args.size() >= 2 && (args[1] == "--help" || args[1] == "-h")) {
    PrintCommandHelp(*command);
    return kExitOk;
  }
  // The command receives only its own arguments, without its name.
  return command->run(Args(args.begin() + 1, args.end()));
}
