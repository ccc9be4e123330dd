#pragma once
// Message boxes as a port: the core asks, the GUI (QMessageBox), the command line or a test answers.
#include <cstdio>
#include <string>
#include <string_view>

namespace sonarium {

enum class PromptIcon { Information, Warning, Error, Question };
// OkHelp: a note with a Help button beside OK; Help closes the box and answers Help, and the
// caller opens the manual.
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, OkHelp };
enum class PromptAnswer { Ok, Cancel, Yes, No, Retry, Help };

class Prompts {
 public:
  virtual ~Prompts() = default;
  // Shows a modal box with a fixed title, text, icon and buttons; returns the button chosen.
  virtual PromptAnswer Show(std::string_view title, std::string_view text, PromptIcon icon,
                            PromptButtons buttons) = 0;

  // Shorthands for the common boxes.
  void Inform(std::string_view title, std::string_view text) {
    Show(title, text, PromptIcon::Information, PromptButtons::Ok);
  }
  void Warn(std::string_view title, std::string_view text) {
    Show(title, text, PromptIcon::Warning, PromptButtons::Ok);
  }
  void Fail(std::string_view title, std::string_view text) {
    Show(title, text, PromptIcon::Error, PromptButtons::Ok);
  }
  bool AskYesNo(std::string_view title, std::string_view text) {
    return Show(title, text, PromptIcon::Question, PromptButtons::YesNo) == PromptAnswer::Yes;
  }
};

// The answer a non-interactive front end gives: the affirmative button of the box.
PromptAnswer AffirmativeAnswer(PromptButtons buttons);

// Writes every box to a stream as "TITLE: TEXT" on one line (line breaks become blanks) and
// answers with a fixed policy; the command-line tool uses it on standard error.
class StreamPrompts final : public Prompts {
 public:
  enum class Policy { Affirmative, Negative };
  explicit StreamPrompts(std::FILE* out, Policy policy = Policy::Affirmative)
      : out_(out), policy_(policy) {}
  PromptAnswer Show(std::string_view title, std::string_view text, PromptIcon icon,
                    PromptButtons buttons) override;
  int Count() const { return count_; }
  int FailureCount() const { return failures_; }

 private:
  std::FILE* out_;
  Policy policy_;
  int count_ = 0;
  int failures_ = 0;
};

// One line of text for a box: CR LF, LF and CR become one blank each.
std::string OneLine(std::string_view text);

}  // namespace sonarium
