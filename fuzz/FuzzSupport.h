#pragma once
// Shared by the library file fuzz targets: a library whose boxes go nowhere, a scratch folder on
// tmpfs when there is one, and a check that traps.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "library/LibraryDB.h"
#include "platform/Prompts.h"
#include "platform/TickClock.h"

namespace sonarium::fuzz {

// Answers every box with its affirmative button and shows nothing.
class SilentPrompts final : public Prompts {
 public:
  PromptAnswer Show(std::string_view, std::string_view, PromptIcon, PromptButtons buttons) override {
    return AffirmativeAnswer(buttons);
  }
};

inline std::string ScratchFile(const char* name) {
  static const std::string folder = [] {
    std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm/sonarium-fuzz-XXXXXX"
                                                         : "/tmp/sonarium-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern + "/";
  }();
  return folder + name;
}

inline void Check(bool condition) {
  if (!condition) __builtin_trap();
}

struct FuzzLibrary {
  SilentPrompts prompts;
  ManualClock clock;
  LibraryDB db{prompts, clock, "/opt/sonarium/"};
};

}  // namespace sonarium::fuzz
