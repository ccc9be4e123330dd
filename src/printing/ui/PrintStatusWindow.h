#pragma once
// TStatusDialog, the "Print Status" window of a printing pass: the page being printed and a
// Cancel button that stops the printout at the listing's next record.
#include <QDialog>

class QLabel;
class QPushButton;

namespace sonarium {

class PrintPasses;

class PrintStatusWindow final : public QDialog {
  Q_OBJECT

 public:
  PrintStatusWindow(PrintPasses& passes, QWidget* parent);

  // "Preparing to print..."; nothing cancelled, no page shown yet.
  void Start();
  // "Printing page %d..." for a page above the last one shown. Lets pending input run, which is
  // how Cancel is heard during the pass.
  void SetPage(int page);
  QString MessageLine() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void CancelPrintout();

  PrintPasses& passes_;
  QLabel* message_;
  QPushButton* cancel_;
  int lastPage_ = 0;
};

}  // namespace sonarium
