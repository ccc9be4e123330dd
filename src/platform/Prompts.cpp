/*
 * Implements the stream prompter. Each box is counted, and error boxes are also counted as
 * failures. The text is flattened by OneLine and written after its title. The answer comes from
 * one of two fixed mappings from button set to button; the affirmative one is public and the
 * negative one stays local.
 */
#include "platform/Prompts.h"

namespace sonarium {

// OkHelp answers Ok rather than Help, so an unattended run never asks the caller to open the
// manual.
PromptAnswer AffirmativeAnswer(PromptButtons buttons) {
  switch (buttons) {
    case PromptButtons::Ok:
    case PromptButtons::OkCancel:
    case PromptButtons::OkHelp: return PromptAnswer::Ok;
    case PromptButtons::YesNo:
    case PromptButtons::YesNoCancel: return PromptAnswer::Yes;
    case PromptButtons::RetryCancel: return PromptAnswer::Retry;
  }
  // Reached only for a value outside the enumerators; every enumerator returns inside the switch.
  return PromptAnswer::Ok;
}

namespace {

// Sets without a refusing button (Ok, OkHelp) still answer Ok.
PromptAnswer NegativeAnswer(PromptButtons buttons) {
  switch (buttons) {
    case PromptButtons::Ok:
    case PromptButtons::OkHelp: return PromptAnswer::Ok;
    case PromptButtons::YesNo: return PromptAnswer::No;
    case PromptButtons::OkCancel:
    case PromptButtons::YesNoCancel:
    case PromptButtons::RetryCancel: return PromptAnswer::Cancel;
  }
  return PromptAnswer::Cancel;
}

}  // namespace

std::string OneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      // CR LF counts as one break: "a\r\nb" becomes "a b", not "a  b".
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out.push_back(' ');
    } else if (c == '\n') {
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

PromptAnswer StreamPrompts::Show(std::string_view title, std::string_view text, PromptIcon icon,
                                 PromptButtons buttons) {
  ++count_;
  if (icon == PromptIcon::Error) ++failures_;
  const std::string line = OneLine(text);
  // %.*s bounds the title by its length, since a string_view need not end in a NUL.
  std::fprintf(out_, "%.*s: %s\n", static_cast<int>(title.size()), title.data(), line.c_str());
  std::fflush(out_);
  return policy_ == Policy::Affirmative ? AffirmativeAnswer(buttons) : NegativeAnswer(buttons);
}

}  // namespace sonarium
