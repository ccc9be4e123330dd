/*
 * Applies the shared control rules to Qt widgets. ApplyEntryColours walks the tree below a root
 * and colours each data-entry box, stopping at any box or child window, and records the text
 * colour in a file-wide QColor that EntryTextColour reads. Button readiness and tool-switch state
 * live in dynamic properties on the button or action, so the pure ToolSwitchState is rebuilt from
 * them on each call and written back. DrainMessages runs the event loop under an application-wide
 * event filter that can hold user input back until the outermost drain ends.
 */
#include "widgets/ui/ControlUtilities.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSlider>
#include <QTextEdit>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/ui/QtText.h"
#include "widgets/ControlRules.h"
#include "widgets/ui/VirtualComboBox.h"

namespace sonarium {
namespace {

// Dynamic property names: the first marks a button as not ready, the second holds the pressed
// state an action remembers while disabled.
constexpr char kNotReadyProperty[] = "sonariumNotReady";
constexpr char kStoredDownProperty[] = "sonariumStoredDown";

QColor g_entryTextColour;  // invalid until the first ApplyEntryColours

// The narrowing casts hold because QColor's red(), green() and blue() lie in 0..255.
QColor EntryTextFor(const QColor& box) {
  const Rgb text =
      EntryTextColourFor(Rgb{static_cast<uint8_t>(box.red()), static_cast<uint8_t>(box.green()),
                             static_cast<uint8_t>(box.blue())});
  return QColor(text.red, text.green, text.blue);
}

// Only Base and Text change; the other palette roles are kept from the box's own palette.
void ColourBox(QWidget* box, const QColor& colour, const QColor& text, const QFont& font) {
  QPalette palette = box->palette();
  palette.setColor(QPalette::Base, colour);
  palette.setColor(QPalette::Text, text);
  box->setPalette(palette);
  box->setFont(font);
}

void SetEntryHeight(QWidget* box, int ppi) {
  // Example: at 144 ppi the rule gives 31; a style that needs 34 keeps 34, one that needs 28 gets
  // 31.
  box->setFixedHeight(std::max(EntryEditHeight(ppi), box->sizeHint().height()));
}

// Applies the first rule that fits; false when none does (the walk then looks inside).
bool ColourOneControl(QWidget* w, const QColor& colour, const QColor& text, const QFont& font,
                      int ppi) {
  // VirtualComboBox derives from QWidget, not QComboBox, so it needs its own test. Returning true
  // keeps ColourTree from descending into a box's inner line edit or a view's viewport.
  if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w)) {
    ColourBox(w, colour, text, font);
    SetEntryHeight(w, ppi);
    return true;
  }
  if (auto* combo = qobject_cast<VirtualComboBox*>(w)) {
    ColourBox(w, colour, text, font);
    combo->setItemHeight(EntryComboItemHeight(ppi));
    return true;
  }
  if (qobject_cast<QComboBox*>(w)) {
    ColourBox(w, colour, text, font);
    return true;
  }
  if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) {
    // A memo with a menu of its own is a display, not an entry box.
    if (w->contextMenuPolicy() == Qt::CustomContextMenu) return false;
    ColourBox(w, colour, text, font);
    return true;
  }
  // Item views count as handled even when they keep their own colours, so the walk never looks
  // inside them.
  if (qobject_cast<QAbstractItemView*>(w)) {
    if (!w->property(kKeepOwnColoursProperty).toBool()) ColourBox(w, colour, text, font);
    return true;
  }
  return false;
}

void ColourTree(QWidget* parent, const QColor& colour, const QColor& text, const QFont& font,
                int ppi) {
  // children() also holds non-widget objects such as layouts; these and child windows are skipped,
  // so colouring stays inside the root's window.
  for (QObject* child : parent->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (w == nullptr || w->isWindow()) continue;
    if (!ColourOneControl(w, colour, text, font, ppi)) ColourTree(w, colour, text, font, ppi);
  }
}

// --- DrainMessages ---

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel: return true;
    default: return false;
  }
}

// The controls whose click must not end in the middle of a command.
bool HoldsClicksBack(QObject* receiver) {
  // Walks up from the receiver, so a release on a list's viewport or a combo's inner edit counts
  // for the control itself; the walk stops at the first window.
  for (QObject* o = receiver; o != nullptr; o = o->parent()) {
    if (qobject_cast<QAbstractItemView*>(o) || qobject_cast<QComboBox*>(o) ||
        qobject_cast<VirtualComboBox*>(o) || qobject_cast<QPlainTextEdit*>(o) ||
        qobject_cast<QTextEdit*>(o) || qobject_cast<QAbstractSpinBox*>(o) ||
        qobject_cast<QScrollBar*>(o) || qobject_cast<QSlider*>(o))
      return true;
    if (auto* w = qobject_cast<QWidget*>(o); w != nullptr && w->isWindow()) return false;
  }
  return false;
}

// While a drain runs, input passes until a left-button release reaches one of those controls; from
// then on every user-input event is cloned, stored with its receiver and swallowed.
class InputHoldBack final : public QObject {
 public:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (!IsUserInput(event->type())) return false;
    if (!holding_) {
      if (event->type() != QEvent::MouseButtonRelease ||
          static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton ||
          !HoldsClicksBack(receiver))
        return false;
      holding_ = true;
    }
    // The clone is kept because Qt owns the original event; the QPointer becomes null if the
    // receiver is destroyed before Release.
    held_.push_back({QPointer<QObject>(receiver), std::unique_ptr<QEvent>(event->clone())});
    return true;
  }

  // Hands the held events back to the event loop, in their order.
  void Release() {
    // postEvent takes ownership of each released copy; copies whose receiver has gone are deleted
    // by clear().
    for (auto& [receiver, event] : held_)
      if (receiver) QCoreApplication::postEvent(receiver, event.release());
    held_.clear();
    holding_ = false;
  }

 private:
  struct Held {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
  };
  bool holding_ = false;
  std::vector<Held> held_;
};

// One hold-back for the outermost drain; nested drains share it.
class DrainScope {
 public:
  // depth_ counts nested drains: only the outermost creates and installs the filter, so a drain
  // started inside processEvents shares it and all held events stay in one ordered list.
  DrainScope() {
    if (depth_++ == 0) {
      holdBack_ = new InputHoldBack;
      QCoreApplication::instance()->installEventFilter(holdBack_);
    }
  }
  ~DrainScope() {
    if (--depth_ == 0) {
      // The filter is removed before Release, so the reposted events reach their receivers when
      // the loop next runs instead of being held again.
      QCoreApplication::instance()->removeEventFilter(holdBack_);
      holdBack_->Release();
      delete holdBack_;
      holdBack_ = nullptr;
    }
  }
  DrainScope(const DrainScope&) = delete;
  DrainScope& operator=(const DrainScope&) = delete;

 private:
  static inline int depth_ = 0;
  static inline InputHoldBack* holdBack_ = nullptr;
};

}  // namespace

// Font and resolution come from the root's window, so every box below gets the same font and
// height rule.
void ApplyEntryColours(QWidget* root, const QColor& colour) {
  if (root == nullptr) return;
  const QColor text = EntryTextFor(colour);
  // Overwritten by every call, whichever root it was for.
  g_entryTextColour = text;
  QWidget* window = root->window();
  ColourTree(root, colour, text, window->font(), window->logicalDpiY());
}

QColor EntryTextColour() {
  if (g_entryTextColour.isValid()) return g_entryTextColour;
  return QGuiApplication::palette().color(QPalette::Text);
}

bool IsReady(const QAbstractButton* button) {
  // A button never marked has no such property, and an invalid QVariant converts to false, so it
  // reads as ready; a null button too.
  return button == nullptr || !button->property(kNotReadyProperty).toBool();
}

// Example: SetReady(b, false) on a fresh button sets the property and the dark red caption; a
// second identical call returns at once unless forced.
void SetReady(QAbstractButton* button, bool ready, bool force) {
  if (button == nullptr || !ReadinessNeedsRestyle(IsReady(button), ready, force)) return;
  button->setProperty(kNotReadyProperty, !ready);
  // Follow the parent's font and colours again; a button that is not ready only overrides the
  // caption colour.
  button->setFont(QFont());
  QPalette palette;
  if (!ready) palette.setColor(QPalette::ButtonText, QColor(128, 0, 0));
  button->setPalette(palette);
}

namespace {

// SetDown runs while the rebuilt state is still enabled, so shown and stored states both take the
// value; SetEnabled(false) then clears the shown one. The checked state is trusted only while
// enabled, since Show unchecks a disabled action.
ToolSwitchState StateOf(const QAction* action) {
  // Rebuild the switch from what the action shows and what it remembers.
  ToolSwitchState state;
  const bool stored = action->property(kStoredDownProperty).toBool();
  state.SetDown(action->isEnabled() ? action->isChecked() : stored);
  state.SetEnabled(action->isEnabled());
  return state;
}

void Show(QAction* action, const ToolSwitchState& state) {
  // QSignalBlocker silences the action's signals until it leaves scope, so setChecked raises no
  // toggled.
  const QSignalBlocker quiet(action);
  // Each Show writes Down() to the property, so the next StateOf finds the meaning even while
  // disabled.
  action->setProperty(kStoredDownProperty, state.Down());
  action->setChecked(state.ShownDown());
  action->setEnabled(state.Enabled());
}

}  // namespace

void SetToolEnabled(QAction* action, bool enabled) {
  // An unchanged enabled state returns early, touching neither the checked state nor the property.
  if (action == nullptr || action->isEnabled() == enabled) return;
  ToolSwitchState state = StateOf(action);
  state.SetEnabled(enabled);
  Show(action, state);
}

void SetToolDown(QAction* action, bool down) {
  if (action == nullptr) return;
  ToolSwitchState state = StateOf(action);
  state.SetDown(down);
  Show(action, state);
}

// A null action reads as released.
bool ToolDown(const QAction* action) { return action != nullptr && StateOf(action).Down(); }

bool OpenListKeys(QWidget* control, const QKeyEvent& key) {
  switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_F4: break;
    default: return false;
  }
  // VirtualComboBox is tested first because it is not a QComboBox; a list already open gives
  // false, leaving the key to the caller.
  if (auto* virtualCombo = qobject_cast<VirtualComboBox*>(control)) {
    if (virtualCombo->isPopupVisible()) return false;
    virtualCombo->showPopup();
    return true;
  }
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    if (combo->view() != nullptr && combo->view()->isVisible()) return false;
    combo->showPopup();
    return true;
  }
  return false;
}

void TrimLeadingBlanks(QWidget* control) {
  QLineEdit* edit = qobject_cast<QLineEdit*>(control);
  // A QComboBox that is not editable has no line edit, and then nothing happens.
  if (auto* combo = qobject_cast<VirtualComboBox*>(control)) edit = combo->lineEdit();
  if (auto* combo = qobject_cast<QComboBox*>(control)) edit = combo->lineEdit();
  if (edit == nullptr) return;
  const std::string text = ToUtf8(edit->text());
  const std::string trimmed = TrimLeadingBlanks(text);
  // Trimming only removes from the front, so equal sizes mean nothing was removed and setText,
  // which moves the caret and raises textChanged, is skipped.
  if (trimmed.size() != text.size()) edit->setText(ToQString(trimmed));
}

void DrainMessages() {
  if (QCoreApplication::instance() == nullptr) return;
  // The scope ends after processEvents returns, so held input is released only when the outermost
  // drain ends.
  const DrainScope scope;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace sonarium
