#pragma once
// Test helpers shared by all test folders.
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Beeper.h"
#include "platform/Prompts.h"

namespace sonarium::test {

// One message box as the code under test showed it.
struct ShownPrompt {
  std::string title;
  std::string text;
  PromptIcon icon;
  PromptButtons buttons;
};

// Records every box and answers from a script; when the script runs out it answers with the
// box's affirmative button.
class ScriptedPrompts final : public Prompts {
 public:
  PromptAnswer Show(std::string_view title, std::string_view text, PromptIcon icon,
                    PromptButtons buttons) override;
  void Answer(PromptAnswer answer) { script_.push_back(answer); }
  const std::vector<ShownPrompt>& Shown() const { return shown_; }
  void Forget() { shown_.clear(); }

 private:
  std::deque<PromptAnswer> script_;
  std::vector<ShownPrompt> shown_;
};

class CountingBeeper final : public Beeper {
 public:
  void Beep(BeepKind kind) override { beeps.push_back(kind); }
  std::vector<BeepKind> beeps;
};

// A fresh temporary folder (trailing '/'), removed with its contents when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(std::string_view name) const { return path_ + std::string(name); }

 private:
  std::string path_;
};

// File helpers for fixtures.
std::string ReadFileOrDie(const std::string& path);
void WriteFileOrDie(const std::string& path, std::string_view bytes);

}  // namespace sonarium::test
