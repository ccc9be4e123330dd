#include "app/WaitCursor.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "dialogs/ui/ControlUtilities.h"
#include "library/ui/ImportStatusWindow.h"

namespace sonarium {
namespace {

int depth = 0;

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
      return true;
    default:
      return false;
  }
}

class InputBlocker final : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!IsUserInput(event->type())) return false;
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr) return true;
    // The progress window, and a box or dialog the command itself opened (a warning, a question),
    // are answered while the command waits for them.
    const QWidget* window = widget->window();
    return !window->property(kInputWhileBusyProperty).toBool() && !window->isModal();
  }
};

InputBlocker* blocker = nullptr;

}  // namespace

TWaitCursor::TWaitCursor() {
  if (depth++ > 0) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  blocker = new InputBlocker;
  qApp->installEventFilter(blocker);
}

TWaitCursor::~TWaitCursor() {
  if (--depth > 0) return;
  qApp->removeEventFilter(blocker);
  delete blocker;
  blocker = nullptr;
  QApplication::restoreOverrideCursor();
  DrainMessages();
}

bool TWaitCursor::Active() { return depth > 0; }

}  // namespace sonarium
