#pragma once
// The re-index dialog: asks for the first location number of re-indexing. Its box follows a
// ResequenceRule, which decides what the box keeps and when OK is offered.
#include <QDialog>

#include <cstdint>
#include <optional>

#include "dialogs/ResequenceRule.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace sonarium {

class TResequenceDlg final : public QDialog {
  Q_OBJECT

 public:
  explicit TResequenceDlg(QWidget* parent = nullptr);

  // Shows the dialog modally: the start index confirmed with OK, nothing when cancelled. The main
  // window then re-indexes from it (ReindexVolumes).
  std::optional<uint32_t> Execute();
  // The start index the last OK stored (the minimum before any).
  uint32_t StartIndex() const { return startIndex_; }

  const ResequenceRule& Rule() const { return rule_; }
  QLabel* PromptLabel() const { return prompt_; }
  QLineEdit* StartEdit() const { return edit_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

  // The help topic of the re-index command, which F1 asks for.
  static constexpr int kHelpTopic = 1020;

 signals:
  void helpRequested(int topic);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void StartEdited();
  void OkClicked();

  ResequenceRule rule_;
  uint32_t startIndex_;
  QLabel* prompt_;
  QLineEdit* edit_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

}  // namespace sonarium
