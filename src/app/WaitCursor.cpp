#include "app/WaitCursor.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <exception>
#include <vector>

#include "widgets/ui/ControlUtilities.h"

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

// The top-level widget an input event is aimed at. Real input reaches the platform window
// (QWidgetWindow) first and only then the widget under it; shortcuts reach actions. Null when
// the receiver belongs to no widget.
const QWidget* TargetWindow(QObject* receiver) {
  if (auto* window = qobject_cast<QWindow*>(receiver)) {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->windowHandle() == window) return top;
    return nullptr;
  }
  for (QObject* o = receiver; o != nullptr; o = o->parent())
    if (auto* widget = qobject_cast<QWidget*>(o)) return widget->window();
  return nullptr;
}

class InputBlocker final : public QObject {
 public:
  InputBlocker() {
    // Windows already on screen stay blocked, modal or not: only what the command opens itself
    // is answered during the wait.
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->isVisible()) shownBefore_.emplace_back(top);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!IsUserInput(event->type())) return false;
    const QWidget* window = TargetWindow(watched);
    return window == nullptr || !TakesInput(window);
  }

 private:
  // The progress window, and a box or dialog the command itself opened (a warning, a question),
  // are answered while the command waits for them.
  bool TakesInput(const QWidget* window) const {
    if (window->property(kInputWhileBusyProperty).toBool()) return true;
    if (!window->isModal()) return false;
    for (const QPointer<QWidget>& shown : shownBefore_)
      if (shown == window) return false;
    return true;
  }

  std::vector<QPointer<QWidget>> shownBefore_;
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
  // While an exception unwinds, its report comes first; events run again in the event loop.
  if (std::uncaught_exceptions() == 0) DrainMessages();
}

bool TWaitCursor::Active() { return depth > 0; }

}  // namespace sonarium
