/*
 * Implements an editable combo box whose list reads a string pool through PoolListModel rather
 * than holding items. A frameless QLineEdit sits in the edit-field rectangle the style reports,
 * and an event filter on it routes keys and focus: with the list closed, keys go to completion,
 * filter typing or plain editing; with it open, the pop-up window receives keys and forwards
 * typing back to the edit. The pop-up is made on the first showPopup and reused, and dropText_
 * records the text at opening so list moves and Escape can return to it. EditState converts Qt's
 * UTF-16 positions to character counts for ComboCompletion.
 */
#include "widgets/ui/VirtualComboBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

#include "platform/ui/QtText.h"
#include "widgets/ComboCompletion.h"
#include "widgets/ui/PoolListModel.h"
#include "widgets/ComboPool.h"

namespace sonarium {
namespace {

// Qt gives the caret and the selection start; the anchor is the selection's other end. Example:
// characters 2 to 5 selected with the caret at 2 give anchor 5. Both are turned from UTF-16 units
// into character counts.
EditState EditStateOf(const QLineEdit& edit) {
  const QString text = edit.text();
  EditState state;
  state.text = ToUtf8(text);
  const int caret = edit.cursorPosition();
  int anchor = caret;
  if (edit.hasSelectedText()) {
    const int start = edit.selectionStart();
    anchor = caret == start ? edit.selectionEnd() : start;
  }
  state.anchor = CharsBefore(text, anchor);
  state.caret = CharsBefore(text, caret);
  return state;
}

void Show(QLineEdit& edit, const EditState& state) {
  const QString text = ToQString(state.text);
  edit.setText(text);
  const int anchor = UnitsBefore(text, state.anchor);
  const int caret = UnitsBefore(text, state.caret);
  // setText drops any selection, so it is set afterwards; setSelection(anchor, caret - anchor)
  // leaves the caret at its end, and a caret before the anchor gives a negative length that
  // selects backwards.
  if (anchor == caret)
    edit.setCursorPosition(caret);
  else
    edit.setSelection(anchor, caret - anchor);
}

// One printable character (or a composed run of them) as a key press delivers it.
bool IsPrintable(const QString& text) {
  // Empty text (modifier and arrow keys) and control characters such as Return, Tab or Backspace
  // fail, so those keys keep their usual editing.
  if (text.isEmpty()) return false;
  for (const QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
  return true;
}

char32_t SingleCharacter(const QString& text) {
  const QList<uint> chars = text.toUcs4();
  // A composed run of several characters gives 0, which CompleteKey passes on to the edit
  // untouched; a surrogate pair counts as one.
  return chars.size() == 1 ? static_cast<char32_t>(chars.front()) : 0;
}

bool OpensList(const QKeyEvent& key) {
  // The keypad flag is masked off so keypad arrows open the list like the main ones; Alt+Down also
  // opens, other modifiers do not.
  const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
  switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_F4: return mods == Qt::NoModifier;
    case Qt::Key_Down: return mods == Qt::NoModifier || mods == Qt::AltModifier;
    default: return false;
  }
}

// Every row of the list has the box's item height.
class FixedRowDelegate final : public QStyledItemDelegate {
 public:
  FixedRowDelegate(const VirtualComboBox* combo, QObject* parent)
      : QStyledItemDelegate(parent), combo_(combo) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    // The height is read from the box on each query, so a later setItemHeight applies once the
    // view lays out again.
    return QSize(option.rect.width(), combo_->itemHeight());
  }

 private:
  const VirtualComboBox* combo_;
};

}  // namespace

// The drop-down list: a pop-up window holding a list view over the box's pool model.
class VirtualComboPopup final : public QFrame {
 public:
  // Qt::Popup makes it a top-level pop-up that takes the keyboard while shown and closes on a
  // click outside.
  explicit VirtualComboPopup(VirtualComboBox* combo) : QFrame(combo, Qt::Popup), combo_(combo) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    view_ = new QListView(this);
    // The view shares the box's model, so a SyncRows on the box updates the open list too.
    view_->setModel(combo->model_);
    view_->setItemDelegate(new FixedRowDelegate(combo, view_));
    view_->setUniformItemSizes(true);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setTextElideMode(Qt::ElideRight);
    // With the view unfocusable, keys arrive at the frame, whose keyPressEvent offers them to the
    // box first.
    view_->setFocusPolicy(Qt::NoFocus);
    view_->setMouseTracking(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    // A click chooses the row at once: the text is set and the list closes.
    QObject::connect(view_, &QListView::clicked, combo,
                     [combo](const QModelIndex& index) { combo->ChooseRow(index.row()); });
  }

  QListView* View() const { return view_; }

  // The row shown first; -1 for an empty list.
  int TopRow() const { return view_->indexAt(QPoint(1, 1)).row(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (!combo_->PopupKeyPress(event)) QFrame::keyPressEvent(event);
  }
  void mousePressEvent(QMouseEvent* event) override {
    // A click on the box's arrow closes the list; it must not reach the box and open it again.
    const QPoint inCombo = combo_->mapFromGlobal(event->globalPosition().toPoint());
    // Only a press outside the pop-up landing on the box's arrow is kept from being replayed to
    // the widget under it once the pop-up closes.
    if (!rect().contains(event->position().toPoint()) && combo_->ArrowAt(inCombo))
      setAttribute(Qt::WA_NoMouseReplay);
    QFrame::mousePressEvent(event);
  }
  void hideEvent(QHideEvent* event) override {
    QFrame::hideEvent(event);
    // Whatever closes the pop-up, hideEvent runs, so this is the one place that repaints the arrow
    // and emits popupHidden.
    combo_->PopupClosed();
  }

 private:
  VirtualComboBox* combo_;
  QListView* view_;
};

VirtualComboBox::VirtualComboBox(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), model_(new PoolListModel(this)) {
  edit_->setFrame(false);
  // The filter is the route to EditKeyPress, FocusEntered and FocusLeft, and focus reaches the
  // edit through the proxy set next.
  edit_->installEventFilter(this);
  setFocusPolicy(Qt::StrongFocus);
  setFocusProxy(edit_);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setAttribute(Qt::WA_InputMethodEnabled);
  // textEdited fires only for user edits, so only these scroll an open list; changes made in code
  // emit userEdited through EmitUserEdited.
  connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (isPopupVisible()) ScrollToTypedPrefix();
    emit userEdited(text);
  });
  // textChanged also fires for setText, so the placeholder colour follows every change.
  connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
    UpdateTextColour();
    emit textChanged(text);
  });
  connect(edit_, &QLineEdit::returnPressed, this, &VirtualComboBox::returnPressed);
  // The edit has no geometry until placed here; resizes and style or font changes place it again.
  LayoutEdit();
}

VirtualComboBox::~VirtualComboBox() = default;

void VirtualComboBox::SetStringList(const ComboPool* pool) {
  // A null pool or the same pool is ignored, so the model is reset only when a different pool
  // arrives.
  if (pool != nullptr && pool != model_->Pool()) model_->SetPool(pool);
}

const ComboPool* VirtualComboBox::GetStringList() const { return model_->Pool(); }

void VirtualComboBox::setTyping(Typing typing) {
  typing_ = typing;
  UpdateTextColour();
}

QString VirtualComboBox::text() const { return edit_->text(); }

void VirtualComboBox::setText(const QString& text) { edit_->setText(text); }

int VirtualComboBox::itemHeight() const {
  // Never below font height plus 2, so a small rule height cannot clip text. Example: rule 15 with
  // a font 17 high gives 19.
  return std::max(itemHeight_, fontMetrics().height() + 2);
}

void VirtualComboBox::setItemHeight(int height) {
  itemHeight_ = height;
  // A pop-up already made lays its rows out again; otherwise the next opening uses the new height.
  if (popup_ != nullptr) popup_->View()->doItemsLayout();
}

bool VirtualComboBox::isPopupVisible() const { return popup_ != nullptr && popup_->isVisible(); }

QAbstractItemView* VirtualComboBox::view() const {
  return popup_ != nullptr ? popup_->View() : nullptr;
}

long VirtualComboBox::findPrefix(long start, const QString& text) const {
  // A temporary ComboCompletion over the current pool; with no pool both searches give -1.
  return ComboCompletion(GetStringList()).FindString(start, ToUtf8(text));
}

long VirtualComboBox::findExact(const QString& text) const {
  return ComboCompletion(GetStringList()).FindStringExact(ToUtf8(text));
}

int VirtualComboBox::WidestPoolText(const QFontMetrics& metrics) const {
  const ComboPool* pool = GetStringList();
  if (pool == nullptr) return 0;
  int widest = 0;
  const uint32_t count = pool->PoolCount();
  // Measures every entry, so the cost grows with the pool; 32 pixels are added to the widest
  // advance, and a missing pool or only empty texts give 0.
  for (uint32_t p = 1; p <= count; ++p)
    widest = std::max(widest, metrics.horizontalAdvance(ToQString(pool->PoolText(p))));
  return widest > 0 ? widest + 32 : 0;
}

// --- Painting and geometry, as an editable combo box of the style ---

void VirtualComboBox::initStyleOption(QStyleOptionComboBox* option) const {
  option->initFrom(this);
  // An editable framed combo lets the style draw and measure the box like a native one; while the
  // list is open the arrow is drawn pressed.
  option->editable = true;
  option->frame = true;
  option->subControls = QStyle::SC_All;
  if (isPopupVisible()) {
    option->activeSubControls = QStyle::SC_ComboBoxArrow;
    option->state |= QStyle::State_On | QStyle::State_Sunken;
  }
}

bool VirtualComboBox::ArrowAt(const QPoint& position) const {
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // Uses the same style option as painting, so the hit area matches what is drawn.
  return style()->hitTestComplexControl(QStyle::CC_ComboBox, &option, position, this) ==
         QStyle::SC_ComboBoxArrow;
}

void VirtualComboBox::LayoutEdit() {
  QStyleOptionComboBox option;
  initStyleOption(&option);
  edit_->setGeometry(
      style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this));
}

void VirtualComboBox::setPreferredWidth(int width) {
  // Negative widths become 0, and 0 leaves sizeHint at the style width.
  width = std::max(width, 0);
  if (width == preferredWidth_) return;
  preferredWidth_ = width;
  updateGeometry();
}

QSize VirtualComboBox::sizeHint() const {
  QSize size = StyleSize();
  if (preferredWidth_ > 0) size.setWidth(preferredWidth_);
  return size;
}

QSize VirtualComboBox::minimumSizeHint() const {
  QSize size = StyleSize();
  // Half the style width as minimum, so layouts may shrink the box below its preferred size.
  size.setWidth(size.width() / 2);
  return size;
}

QSize VirtualComboBox::StyleSize() const {
  QStyleOptionComboBox option;
  initStyleOption(&option);
  const QFontMetrics metrics = fontMetrics();
  // Content of twelve 'x' widths and the font height plus 2, the same floor as itemHeight.
  const QSize content(metrics.horizontalAdvance(QLatin1Char('x')) * 12, metrics.height() + 2);
  return style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, this);
}

void VirtualComboBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
}

void VirtualComboBox::resizeEvent(QResizeEvent*) { LayoutEdit(); }

void VirtualComboBox::mousePressEvent(QMouseEvent* event) {
  // A left press on the arrow toggles the list and focuses the edit; other presses on the frame go
  // to QWidget, and presses on the edit reach the edit itself.
  if (event->button() == Qt::LeftButton && ArrowAt(event->position().toPoint())) {
    edit_->setFocus(Qt::MouseFocusReason);
    if (isPopupVisible())
      hidePopup();
    else
      showPopup();
    return;
  }
  QWidget::mousePressEvent(event);
}

void VirtualComboBox::changeEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::FontChange:
      LayoutEdit();
      updateGeometry();
      break;
    case QEvent::PaletteChange: UpdateTextColour(); break;
    default: break;
  }
  QWidget::changeEvent(event);
}

void VirtualComboBox::UpdateTextColour() {
  // The filter fields' placeholder is drawn in the highlight colour; everything else in the
  // box's own text colour.
  QPalette palette;
  if (typing_ == Typing::FilterPattern && ToUtf8(edit_->text()) == kFilterPlaceholder)
    palette.setColor(QPalette::Text, this->palette().color(QPalette::Highlight));
  edit_->setPalette(palette);
}

// --- The edit part ---

bool VirtualComboBox::eventFilter(QObject* watched, QEvent* event) {
  // Only the edit's events are looked at; for a key press EditKeyPress's answer is returned, and
  // true keeps the key from QLineEdit. Focus moves caused by the pop-up (PopupFocusReason) count
  // neither as entering nor leaving the box.
  if (watched == edit_) {
    switch (event->type()) {
      case QEvent::KeyPress: return EditKeyPress(static_cast<QKeyEvent*>(event));
      case QEvent::FocusIn:
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) FocusEntered();
        break;
      case QEvent::FocusOut:
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) FocusLeft();
        break;
      case QEvent::MouseButtonDblClick: emit doubleClicked(); break;
      default: break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

bool VirtualComboBox::EditKeyPress(QKeyEvent* key) {
  if (isPopupVisible()) return false;  // keys forwarded from the open list edit as typed
  // The list opens only with a pool; other keys fall through to the typing mode.
  if (OpensList(*key) && GetStringList() != nullptr) {
    showPopup();
    return true;
  }
  switch (typing_) {
    case Typing::Completion: return CompleteKey(key);
    case Typing::FilterPattern: return TypeFilterKey(key);
    // Plain typing leaves every key to QLineEdit.
    case Typing::Plain: break;
  }
  return false;
}

bool VirtualComboBox::CompleteKey(QKeyEvent* key) {
  char32_t typed = 0;
  // Backspace counts only without modifiers (the keypad flag aside); other keys count when they
  // deliver exactly one printable character.
  if (key->key() == Qt::Key_Backspace && (key->modifiers() & ~Qt::KeypadModifier) == 0)
    typed = kBackspaceKey;
  else if (IsPrintable(key->text()))
    typed = SingleCharacter(key->text());
  if (typed == 0) return false;

  // AutoCompleteKey upper-cases a first letter unless Shift is held, so Shift is taken from the
  // modifiers.
  const bool shift = (key->modifiers() & Qt::ShiftModifier) != 0;
  const KeyCompletion outcome =
      ComboCompletion(GetStringList()).AutoCompleteKey(EditStateOf(*edit_), typed, shift);
  // Show goes through setText, which raises no textEdited, so userEdited is emitted by hand below.
  if (outcome.edit) Show(*edit_, *outcome.edit);
  if (typed == kBackspaceKey) return false;  // the box deletes the character before the caret
  if (outcome.key == typed) return false;    // the box inserts the key as typed
  // A changed key (upper-cased) is inserted in place of the typed one, replacing any selection; 0
  // means completion used it up and nothing is inserted.
  if (outcome.key != 0) edit_->insert(QString::fromUcs4(&outcome.key, 1));
  if (outcome.edit || outcome.key != 0) EmitUserEdited();
  return true;
}

bool VirtualComboBox::TypeFilterKey(QKeyEvent* key) {
  const QString character = key->text();
  // '=' and non-printable keys take QLineEdit's path, as do Ctrl, Alt and Meta combinations, so
  // shortcuts such as Ctrl+C are left alone; Shift is allowed.
  if (!IsPrintable(character) || character == QLatin1String("=")) return false;
  if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0)
    return false;
  EditState state = EditStateOf(*edit_);
  // The placeholder counts as an empty box with nothing selected, so the first key replaces it.
  if (state.text == kFilterPlaceholder) state = EditState{};
  // Example: 'b' typed into an empty box gives 'b=' with the caret at 1, before the '='.
  const TypedText typed = TypeIntoPoolField(state.text, state.SelectionStart(),
                                            state.SelectionEnd(), ToUtf8(character));
  // The result has no selection: anchor and caret both sit at the returned caret.
  Show(*edit_, EditState{typed.text, typed.caret, typed.caret});
  EmitUserEdited();
  return true;
}

void VirtualComboBox::FocusEntered() {
  // The rows are brought up to date on entry, since the pool may have changed while the box was
  // elsewhere.
  model_->SyncRows();
  emit focusEntered();
  // A handler may have sent the focus elsewhere (the filter fields' "Getting Started?" question).
  if (typing_ == Typing::FilterPattern && edit_->hasFocus() &&
      ToUtf8(edit_->text()) == kFilterPlaceholder)
    edit_->clear();
}

void VirtualComboBox::FocusLeft() {
  // Runs before the placeholder is restored, so the placeholder is never respelt.
  if (matchSpellingOnLeave_) {
    if (const auto spelling = ComboCompletion(GetStringList()).MatchPoolSpelling(ToUtf8(text()))) {
      edit_->setText(ToQString(*spelling));
      EmitUserEdited();
    }
  }
  // An emptied filter field shows the placeholder again; setText raises textChanged, which
  // recolours it.
  if (typing_ == Typing::FilterPattern && edit_->text().isEmpty())
    edit_->setText(ToQString(kFilterPlaceholder));
  emit focusLeft();
}

void VirtualComboBox::EmitUserEdited() { emit userEdited(edit_->text()); }

// --- The list ---

void VirtualComboBox::PoolChanged() { model_->SyncRows(); }

std::string VirtualComboBox::PositionText() const {
  const std::string shown = ToUtf8(text());
  // Filter fields position by the text without the placeholder and the '=' typing added.
  if (typing_ == Typing::FilterPattern) return std::string(FilterPositionText(shown));
  return shown;
}

void VirtualComboBox::showPopup() {
  if (GetStringList() == nullptr || isPopupVisible()) return;
  if (popup_ == nullptr) popup_ = new VirtualComboPopup(this);
  // Each opening syncs the rows and records dropText_ for later list moves and Escape.
  model_->SyncRows();
  dropText_ = text();

  const QRect screen = this->screen()->availableGeometry();
  const QPoint topLeft = mapToGlobal(QPoint(0, 0));
  const int rowHeight = itemHeight();
  const DropDownFit fit =
      FitDropDown(screen.height(), topLeft.y() - screen.top(), height(), rowHeight);
  // At least one row even for an empty pool and never more than fit: 3 entries where 20 fit give 3
  // rows.
  const int rows = std::clamp(model_->rowCount(), 1, fit.rows);
  const int frame = 2 * popup_->frameWidth();
  const int popupHeight = rows * rowHeight + frame;
  // Below, the pop-up's top meets the box's bottom; above, its bottom meets the box's top.
  const QPoint at(topLeft.x(), fit.below ? topLeft.y() + height() : topLeft.y() - popupHeight);

  // The pop-up is a window of its own, so palette and font are copied at every opening.
  popup_->setPalette(palette());
  popup_->View()->setFont(font());
  popup_->setGeometry(QRect(at, QSize(width(), popupHeight)));
  popup_->View()->clearSelection();
  // Nothing is current before FixTopIndex, so only a prefix match becomes current; with none, the
  // first arrow key picks the top row.
  popup_->View()->setCurrentIndex(QModelIndex());
  popup_->show();
  // Repaints the box with the arrow drawn pressed.
  update();
  emit popupShown();
  FixTopIndex();
}

void VirtualComboBox::hidePopup() {
  if (isPopupVisible()) popup_->hide();
}

void VirtualComboBox::PopupClosed() {
  update();
  emit popupHidden();
}

// Puts the first entry beginning with the position text at the top and makes it current; no match,
// or a match beyond the synced rows, shows the top. Example: 'ba' over 'ab', 'ba', 'bb' makes row
// 1 current.
void VirtualComboBox::FixTopIndex() {
  QListView* list = popup_->View();
  const long row = ComboCompletion(GetStringList()).FirstPrefixRow(PositionText());
  if (row < 0 || row >= model_->rowCount()) {
    list->scrollToTop();
    return;
  }
  const QModelIndex index = model_->index(static_cast<int>(row));
  list->scrollTo(index, QAbstractItemView::PositionAtTop);
  list->setCurrentIndex(index);
}

void VirtualComboBox::ScrollToTypedPrefix() {
  // Typing into an open list scrolls it to the first entry beginning with the text; the current
  // row stays.
  const long row = ComboCompletion(GetStringList()).FirstPrefixRow(PositionText());
  // Checked against rowCount because the pool may hold more entries than the last SyncRows
  // counted.
  if (row >= 0 && row < model_->rowCount())
    popup_->View()->scrollTo(model_->index(static_cast<int>(row)),
                             QAbstractItemView::PositionAtTop);
}

bool VirtualComboBox::PopupKeyPress(QKeyEvent* key) {
  QListView* list = popup_->View();
  const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
  switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
      // Alt with an arrow or page key closes the list, as Alt+Down opened it.
      if (mods == Qt::AltModifier) {
        hidePopup();
        return true;
      }
      if (!list->currentIndex().isValid()) {
        // Nothing current yet: the first key makes the top row current rather than moving past.
        const int top = popup_->TopRow();
        if (top >= 0) list->setCurrentIndex(model_->index(top));
        return true;
      }
      const int before = list->currentIndex().row();
      // The view moves the current row itself; the row it lands on is read back.
      QCoreApplication::sendEvent(list, key);
      const int after = list->currentIndex().row();
      // Only a real move changes the text, and the list stays open; a row without text gives back
      // dropText_ selected.
      if (after != before && after >= 0) {
        const ListChoice choice =
            TextAfterListChoice(ComboCompletion(GetStringList()).RowText(after), ToUtf8(dropText_));
        // Comparing first avoids textChanged and userEdited when the row's text is already shown.
        if (ToQString(choice.text) != text()) {
          setText(ToQString(choice.text));
          if (choice.selectAll) edit_->selectAll();
          EmitUserEdited();
        }
      }
      return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // With no current row, Return or Enter just closes, leaving the text as typed.
      if (list->currentIndex().isValid())
        ChooseRow(list->currentIndex().row());
      else
        hidePopup();
      return true;
    case Qt::Key_Escape:
      // Escape gives up what the list did to the text.
      if (text() != dropText_) {
        setText(dropText_);
        EmitUserEdited();
      }
      hidePopup();
      return true;
    case Qt::Key_F4: hidePopup(); return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      // The list closes first, so the Tab sent to the edit moves the focus as from a closed box.
      hidePopup();
      QCoreApplication::sendEvent(edit_, key);
      return true;
    // sendEvent passes the edit's event filter, but EditKeyPress returns false while the list is
    // open, so QLineEdit edits plainly and textEdited scrolls the list.
    default:
      // Typing goes on in the edit part while the list is open.
      QCoreApplication::sendEvent(edit_, key);
      return true;
  }
}

void VirtualComboBox::ChooseRow(int row) {
  // The text changes while the list is still open, as after a selection in the list; the list
  // then closes.
  const ListChoice choice =
      TextAfterListChoice(ComboCompletion(GetStringList()).RowText(row), ToUtf8(dropText_));
  const QString chosen = ToQString(choice.text);
  if (chosen != text()) {
    setText(chosen);
    EmitUserEdited();
  }
  hidePopup();
  // Select-all follows the closing and applies only to a row without text, which gave back
  // dropText_.
  if (choice.selectAll) edit_->selectAll();
}

}  // namespace sonarium
