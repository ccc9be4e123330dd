/*
 * Shows the progress of a printing pass and lets the user stop it. The pass calls Start once, then
 * SetPage for each sheet. SetPage processes pending events, which is the only point at which a
 * click on Cancel, closing the window or pressing Escape can run during a pass. Each of those
 * marks the shared PrintPasses as cancelled, and the pass stops on its own.
 */
#include "printing/ui/PrintStatusWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "printing/PrintPasses.h"

namespace sonarium {

PrintStatusWindow::PrintStatusWindow(PrintPasses& passes, QWidget* parent)
    : QDialog(parent), passes_(passes) {
  setWindowTitle(QStringLiteral("Print Status"));
  setObjectName(QStringLiteral("PrintStatus"));
  auto* layout = new QVBoxLayout(this);
  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("MessageLine"));
  // Wide enough for about 30 average characters, so the window does not change size as the page
  // number grows.
  message_->setMinimumWidth(message_->fontMetrics().horizontalAdvance(QStringLiteral("X")) * 30);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_->setObjectName(QStringLiteral("btnCancel"));
  layout->addWidget(message_);
  layout->addWidget(cancel_, 0, Qt::AlignHCenter);
  connect(cancel_, &QPushButton::clicked, this, &PrintStatusWindow::CancelPrintout);
}

void PrintStatusWindow::Start() {
  lastPage_ = 0;
  message_->setText(QStringLiteral("Preparing to print..."));
  show();
  QCoreApplication::processEvents();
}

void PrintStatusWindow::SetPage(int page) {
  // Pages only move forward. After a cancel the text is frozen, so "Stopping printout..." stays
  // until the pass ends.
  if (page > lastPage_ && !passes_.IsCancelled()) {
    lastPage_ = page;
    message_->setText(QStringLiteral("Printing page %1...").arg(page));
  }
  QCoreApplication::processEvents();
}

QString PrintStatusWindow::MessageLine() const { return message_->text(); }

void PrintStatusWindow::CancelPrintout() {
  passes_.Cancel();
  message_->setText(QStringLiteral("Stopping printout..."));
}

void PrintStatusWindow::closeEvent(QCloseEvent* event) {
  CancelPrintout();
  QDialog::closeEvent(event);
}

// Escape goes through reject, so it stops the printout just as Cancel and the close box do.
void PrintStatusWindow::reject() {
  CancelPrintout();
  QDialog::reject();
}

}  // namespace sonarium
