#pragma once
// The commands of sonarium-cli. Each command lives in its own file and is listed in main.cpp.
// Exit status: 0 success, 1 the operation reported a failure, 2 bad usage.
#include <string>
#include <vector>

namespace sonarium::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

using Args = std::vector<std::string>;

struct CliCommand {
  const char* name;
  const char* usage;    // the arguments after the command name
  const char* summary;  // one line for --help
  int (*run)(const Args& args);  // args after the command name
};

// Prints "sonarium-cli: MESSAGE" and the command's usage to standard error; returns kExitUsage.
int UsageError(const CliCommand& command, const std::string& message);

// Looks up a command by name (for UsageError inside a command); null when unknown.
const CliCommand* FindCommand(const std::string& name);

}  // namespace sonarium::cli
