#include "cli/LibraryCommands.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include "library/LibraryDB.h"
#include "library/LibraryGenerator.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/TickClock.h"

namespace sonarium::cli {
namespace {

// A library as the desktop program would hold it, with every box going to standard error.
struct CliLibrary {
  StreamPrompts prompts{stderr};
  LibraryDB db{prompts, SystemClock(), paths::ExecutableDir()};
};

// Opens the file; false (after telling why) when the open failed.
bool OpenLibrary(CliLibrary& library, const std::string& path) {
  bool legacy = false, readOnly = false;
  if (auto error = library.db.Open(path, legacy, readOnly)) {
    library.prompts.Show("File Read Problem", ReadProblemText(*error, path), PromptIcon::Warning,
                         PromptButtons::Ok);
    return false;
  }
  return true;
}

bool SaveLibrary(CliLibrary& library, const std::string& path) {
  bool legacy = false;
  if (auto error = library.db.Save(path, legacy)) {
    library.prompts.Show("File Write Problem", *error, PromptIcon::Warning, PromptButtons::Ok);
    return false;
  }
  return true;
}

// A decimal number within [low, high]; nullopt for anything else.
std::optional<uint64_t> Number(const std::string& text, uint64_t low, uint64_t high) {
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
    return std::nullopt;
  return value;
}

}  // namespace

int RunInfo(const Args& args) {
  const CliCommand& command = *FindCommand("info");
  if (args.size() != 1) return UsageError(command, "expected one library file");
  CliLibrary library;
  if (!OpenLibrary(library, args[0])) return kExitFailure;
  std::printf("volumes: %u\ntracks: %u\n", library.db.VolumeCount(), library.db.TrackCount());
  for (int p = 0; p < kPoolCount; ++p) {
    const StringList& pool = library.db.GetPool(static_cast<Pool>(p));
    if (!pool.Name().empty()) std::printf("%s: %u\n", pool.Name().c_str(), pool.Count());
  }
  // Repairs of faulty numbers were shown as error boxes: the file is not sound.
  return library.prompts.FailureCount() == 0 ? kExitOk : kExitFailure;
}

int RunConvert(const Args& args) {
  const CliCommand& command = *FindCommand("convert");
  if (args.size() != 2) return UsageError(command, "expected an input and an output file");
  if (LibraryDB::FileKind(args[1]) == LibraryFileKind::None)
    return UsageError(command, "the output file needs a name");
  CliLibrary library;
  if (!OpenLibrary(library, args[0])) return kExitFailure;
  if (!SaveLibrary(library, args[1])) return kExitFailure;
  return library.prompts.FailureCount() == 0 ? kExitOk : kExitFailure;
}

int RunGenerate(const Args& args) {
  const CliCommand& command = *FindCommand("generate");
  std::string out;
  std::optional<uint64_t> volumes, tracks, seed = 1;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
    if (arg == "--volumes" || arg == "--tracks" || arg == "--seed") {
      const std::string* text = value();
      if (text == nullptr) return UsageError(command, arg + " needs a value");
      if (arg == "--volumes") volumes = Number(*text, 1, LibraryDB::kMaxVolumes);
      else if (arg == "--tracks") tracks = Number(*text, 0, LibraryDB::kMaxTracks);
      else seed = Number(*text, 0, UINT64_MAX);
      if (!(arg == "--volumes" ? volumes : arg == "--tracks" ? tracks : seed))
        return UsageError(command, "bad value for " + arg + ": '" + *text + "'");
    } else if (!arg.empty() && arg[0] == '-') {
      return UsageError(command, "unknown option '" + arg + "'");
    } else if (out.empty()) {
      out = arg;
    } else {
      return UsageError(command, "more than one output file");
    }
  }
  if (out.empty()) return UsageError(command, "expected an output file");
  if (!volumes || !tracks) return UsageError(command, "--volumes and --tracks are required");
  CliLibrary library;
  FillLibrary(library.db, {static_cast<uint32_t>(*volumes), static_cast<uint32_t>(*tracks), *seed});
  if (!SaveLibrary(library, out)) return kExitFailure;
  return kExitOk;
}

}  // namespace sonarium::cli
