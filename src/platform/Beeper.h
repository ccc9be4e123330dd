#pragma once
// Beeps as a port: commands that do not apply sound one; the GUI plays it, tests count them.

namespace sonarium {

enum class BeepKind { Default, Question, Exclamation, Stop, Information };

class Beeper {
 public:
  virtual ~Beeper() = default;
  virtual void Beep(BeepKind kind) = 0;
};

// A beeper that makes no sound (command line, tests that do not care).
class SilentBeeper final : public Beeper {
 public:
  void Beep(BeepKind) override {}
};

}  // namespace sonarium
