/*
 * Implements ProgressSink as a non-modal Qt dialog. Begin resets and shows it, Status and Percent
 * update the label and bar, and End hides it. Every call drains pending events, which is how a
 * Cancel click gets seen between steps. Closing, hiding by anything but End, or Escape all count
 * as cancelling. An arrow override cursor is pushed at most once and is popped by End, a hide or
 * the destructor.
 */
#include "library/ui/ImportStatusWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/ui/QtText.h"
#include "widgets/ui/ControlUtilities.h"

namespace sonarium {
namespace {

}  // namespace

ImportStatusWindow::ImportStatusWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      status_(new QLabel(this)), bar_(new QProgressBar(this)), cancel_(new QPushButton(tr("Cancel"), this)) {
  setProperty(kInputWhileBusyProperty, true);
  setModal(false);
  bar_->setRange(0, 100);
  bar_->setValue(0);
  bar_->setTextVisible(false);
  status_->setMinimumWidth(320);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(status_);
  layout->addWidget(bar_);
  layout->addWidget(cancel_, 0, Qt::AlignHCenter);
  connect(cancel_, &QPushButton::clicked, this, &ImportStatusWindow::Cancel);
}

ImportStatusWindow::~ImportStatusWindow() { RestoreCursor(); }

void ImportStatusWindow::Begin(std::string_view title) {
  setWindowTitle(ToQString(title));
  status_->clear();
  bar_->setValue(0);
  cancelled_ = false;
  cancel_->setVisible(true);
  show();
  raise();
  if (!arrowShown_) {
    // The window is used with the mouse even while the main window shows the wait cursor.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    arrowShown_ = true;
  }
  DrainMessages();
}

void ImportStatusWindow::Status(std::string_view text) {
  status_->setText(ToQString(text));
  DrainMessages();
}

bool ImportStatusWindow::Percent(int percent) {
  // For example, 130 shows as 100 and -5 as 0.
  percent = std::clamp(percent, 0, 100);
  if (bar_->value() != percent) bar_->setValue(percent);
  DrainMessages();
  // False tells the caller to stop its work.
  return !cancelled_;
}

void ImportStatusWindow::End() {
  // Marks this hide as a normal finish, so hideEvent does not turn it into a cancel.
  ending_ = true;
  hide();
  ending_ = false;
  RestoreCursor();
}

int ImportStatusWindow::Position() const { return bar_->value(); }

QString ImportStatusWindow::StatusText() const { return status_->text(); }

void ImportStatusWindow::Cancel() {
  cancelled_ = true;
  cancel_->setVisible(false);
}

void ImportStatusWindow::RestoreCursor() {
  // Qt's override cursors form a stack. The flag makes End, the hideEvent it triggers and the
  // destructor pop only the one cursor that Begin pushed.
  if (!arrowShown_) return;
  arrowShown_ = false;
  QApplication::restoreOverrideCursor();
}

void ImportStatusWindow::closeEvent(QCloseEvent* event) {
  Cancel();
  QDialog::closeEvent(event);
}

void ImportStatusWindow::hideEvent(QHideEvent* event) {
  // Hiding the window while it works cancels, as the button does.
  if (!ending_) Cancel();
  RestoreCursor();
  QDialog::hideEvent(event);
}

// Escape cancels without hiding the window, unlike QDialog::reject.
void ImportStatusWindow::reject() { Cancel(); }

}  // namespace sonarium
