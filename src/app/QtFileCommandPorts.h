#pragma once
// The Qt side of the library file commands: the open and save dialogs and a beep.
#include "app/core/LibraryFiles.h"
#include "platform/Beeper.h"

class QWidget;

namespace sonarium {

class QtLibraryFileDialogs final : public LibraryFileDialogs {
 public:
  explicit QtLibraryFileDialogs(QWidget* parent) : parent_(parent) {}
  std::string AskOpenPath(const std::string& startFolder) override;
  std::string AskSavePath(const std::string& startFolder, const std::string& proposedName) override;
  std::string DocumentsFolder() override;

 private:
  QWidget* parent_;
};

class QtBeeper final : public Beeper {
 public:
  void Beep(BeepKind kind) override;
};

}  // namespace sonarium
