#pragma once
// The progress window of long library reads (text import, orphan repair): a caption, a status
// line, a bar and a cancel button. Each step lets pending events run, which keeps the program
// painted and is how the cancel button is noticed. It stays usable while the main window is busy.
#include <QDialog>

#include "platform/Progress.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace sonarium {

class ImportStatusWindow final : public QDialog, public ProgressSink {
  Q_OBJECT

 public:
  explicit ImportStatusWindow(QWidget* parent = nullptr);
  ~ImportStatusWindow() override;

  void Begin(std::string_view title) override;
  void Status(std::string_view text) override;
  bool Percent(int percent) override;
  void End() override;

  bool Cancelled() const { return cancelled_; }
  int Position() const;
  QString StatusText() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void reject() override;

 private:
  void Cancel();
  void RestoreCursor();

  QLabel* status_;
  QProgressBar* bar_;
  QPushButton* cancel_;
  bool cancelled_ = false;
  bool arrowShown_ = false;
  bool ending_ = false;
};

}  // namespace sonarium
