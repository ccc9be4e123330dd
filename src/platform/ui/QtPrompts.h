#pragma once
// Message boxes of the core, shown as QMessageBox over a parent window.
#include "platform/Prompts.h"

class QWidget;

namespace sonarium {

class QtPrompts final : public Prompts {
 public:
  explicit QtPrompts(QWidget* parent = nullptr) : parent_(parent) {}
  PromptAnswer Show(std::string_view title, std::string_view text, PromptIcon icon,
                    PromptButtons buttons) override;

 private:
  QWidget* parent_;
};

}  // namespace sonarium
