#include "platform/ui/QtPrompts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QString>

#include "platform/ui/QtText.h"

namespace sonarium {
namespace {

QMessageBox::Icon ToQtIcon(PromptIcon icon) {
  switch (icon) {
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Warning: return QMessageBox::Warning;
    case PromptIcon::Error: return QMessageBox::Critical;
    case PromptIcon::Question: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQtButtons(PromptButtons buttons) {
  switch (buttons) {
    case PromptButtons::Ok: return QMessageBox::Ok;
    case PromptButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case PromptButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case PromptButtons::YesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case PromptButtons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    case PromptButtons::OkHelp: return QMessageBox::Ok | QMessageBox::Help;
  }
  return QMessageBox::Ok;
}

PromptAnswer FromQtButton(int button) {
  switch (button) {
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Retry: return PromptAnswer::Retry;
    case QMessageBox::Ok: return PromptAnswer::Ok;
    case QMessageBox::Help: return PromptAnswer::Help;
    default: return PromptAnswer::Cancel;
  }
}

// A box whose buttons offer no way back (Yes and No) must be answered with a button: QMessageBox
// would take Escape and the close button as "No", which for most questions is the answer that
// throws something away.
class MessageBox final : public QMessageBox {
 public:
  MessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
             QMessageBox::StandardButtons buttons, QWidget* parent)
      : QMessageBox(icon, title, text, buttons, parent),
        answerRequired_(buttons.testFlag(QMessageBox::No) &&
                        !buttons.testFlag(QMessageBox::Cancel)) {
    if (answerRequired_)
      setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowCloseButtonHint);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (answerRequired_ && event->matches(QKeySequence::Cancel)) {
      event->accept();
      return;
    }
    QMessageBox::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    if (answerRequired_) {
      event->ignore();
      return;
    }
    QMessageBox::closeEvent(event);
  }

 private:
  bool answerRequired_;
};

}  // namespace

PromptAnswer QtPrompts::Show(std::string_view title, std::string_view text, PromptIcon icon,
                             PromptButtons buttons) {
  MessageBox box(ToQtIcon(icon), ToQString(title), ToQString(text), ToQtButtons(buttons), parent_);
  // A box can come up inside a long command that shows the wait cursor: it is answered with the
  // mouse, so it gets the arrow while it is open.
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  const int answer = box.exec();
  QApplication::restoreOverrideCursor();
  return FromQtButton(answer);
}

}  // namespace sonarium
