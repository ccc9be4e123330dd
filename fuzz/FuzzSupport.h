#pragma once
// Shared by the fuzz targets: a check that traps, a scratch folder on tmpfs when there is one, and
// a library whose boxes go nowhere.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "library/LibraryDB.h"
#include "platform/Prompts.h"
#include "platform/TickClock.h"

namespace sonarium::fuzz {

inline void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// Answers every box with its affirmative button and shows nothing.
class SilentPrompts final : public Prompts {
 public:
  PromptAnswer Show(std::string_view, std::string_view, PromptIcon, PromptButtons buttons) override {
    return AffirmativeAnswer(buttons);
  }
};

// A path in one folder made for the whole run; the folder goes when the process exits normally
// (libFuzzer ends a timed run with exit()), so runs do not pile folders up in /dev/shm.
inline std::string ScratchFile(const char* name) {
  struct Folder {
    std::string path;
    Folder() {
      std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm/sonarium-fuzz-XXXXXX"
                                                           : "/tmp/sonarium-fuzz-XXXXXX";
      if (mkdtemp(pattern.data()) == nullptr) std::abort();
      path = pattern + "/";
    }
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static const Folder folder;
  return folder.path + name;
}

struct FuzzLibrary {
  SilentPrompts prompts;
  ManualClock clock;
  LibraryDB db{prompts, clock, "/opt/sonarium/"};
};

}  // namespace sonarium::fuzz
