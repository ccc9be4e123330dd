/*
 * A Qt dialog that shows the track entry form and forwards every user change to form_, a TrackForm
 * that holds the values, rules and validation. Each field's widget is kept in boxes_ at the
 * field's index, and BuildBoxes must run before BuildLayout and Connect because both look widgets
 * up by field. Text flows back from form_ through ShowField, which sets showingForm_ so the
 * widgets' change signals are not taken as user edits. A 50 ms timer lets form_ validate once
 * typing settles and then redraws the boxes. Execute hands RunTrackEntry a callback that prepares
 * the boxes and runs the dialog modally.
 */
#include "dialogs/ui/TNewTrackDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

#include <string>

#include "dialogs/TrackFieldRules.h"
#include "library/StringList.h"
#include "platform/ui/QtText.h"
#include "widgets/ui/ControlUtilities.h"
#include "widgets/ui/UpDownButtons.h"
#include "widgets/ui/VirtualComboBox.h"

namespace sonarium {
namespace {

// The fields shown as completing combo boxes; every other field is a line edit or the memo, so
// LineEditOf gives null for these.
constexpr TrackField kComboFields[] = {TrackField::Artist,   TrackField::Title,
                                       TrackField::Subtitle, TrackField::Composer,
                                       TrackField::Category, TrackField::NotesLine};

// In these boxes, keys that form_.StepKey accepts change the number instead of being typed.
bool IsStepBox(TrackField field) {
  return field == TrackField::Index || field == TrackField::Year || field == TrackField::Tempo;
}

struct FieldHints {
  TrackField field;
  const char* hint;
};
// Tooltips, set on each listed field's box at the end of BuildBoxes.
constexpr FieldHints kHints[] = {
    {TrackField::Index, "Optional: Enter index number (1-999, A1-A99, B1-B99, or 1A-99B)"},
    {TrackField::Artist, "Enter track artist or select from list"},
    {TrackField::Title, "Enter track title or select from list"},
    {TrackField::Subtitle, "Optional: Enter track subtitle or select from list"},
    {TrackField::Composer, "Optional: Enter track composer or select from list"},
    {TrackField::Category, "Enter category (genre or type of material) or select from list"},
    {TrackField::Time, "Recommended: Enter elapsed playing time for this track"},
    {TrackField::Intro, "Optional: Enter the intro (lead-in) time for this track"},
    {TrackField::Tempo, "Optional: Enter beats per minute for this track"},
    {TrackField::Year, "Optional: Enter year this track was originally produced"},
    {TrackField::FileName,
     "Optional: If track is an audio file (e.g. .MP3), enter its path (folder) and filename here"},
    {TrackField::NotesLine, "Optional: Enter track notes or select from list"},
    {TrackField::NotesMemo, "Optional: Enter track notes"},
};

// Indexed the same as options_, whose index Connect casts to FollowingOption, so this order must
// follow that enum's order.
constexpr const char* kOptionHints[] = {
    "Apply artist to all following tracks in this volume",
    "Apply composer to all following tracks in this volume",
    "Apply category to all following tracks in this volume",
    "Apply notes to all following tracks in this volume",
    "Apply year to all following tracks in this volume",
};

}  // namespace

// The order matters: the layout and the connections both find their widgets through Box, which is
// filled by BuildBoxes.
TNewTrackDialog::TNewTrackDialog(LibraryDB& library, Prompts& prompts, Beeper& beeper,
                                 Clock& clock, QWidget* parent)
    : QDialog(parent), form_(library, prompts, beeper, clock) {
  setObjectName(QStringLiteral("NewTrackDialog"));
  BuildBoxes();
  BuildLayout();
  Connect();
}

TNewTrackDialog::~TNewTrackDialog() = default;

void TNewTrackDialog::BuildBoxes() {
  // A maxLength of 0 leaves the box unlimited, as FileName's is. The event filter sends the box's
  // keys to eventFilter; the combo boxes are not given it here.
  auto lineEdit = [this](TrackField field, int maxLength) {
    auto* edit = new QLineEdit(this);
    if (maxLength > 0) edit->setMaxLength(maxLength);
    edit->installEventFilter(this);
    boxes_[static_cast<size_t>(field)] = edit;
    return edit;
  };
  lineEdit(TrackField::Index, static_cast<int>(kTrackIndexChars));
  for (TrackField field : kComboFields) {
    auto* combo = new VirtualComboBox(this);
    combo->setTyping(VirtualComboBox::Typing::Completion);
    boxes_[static_cast<size_t>(field)] = combo;
  }
  lineEdit(TrackField::Time, static_cast<int>(kPlayingTimeChars));
  lineEdit(TrackField::Intro, static_cast<int>(kIntroTimeChars));
  lineEdit(TrackField::Tempo, static_cast<int>(kTempoChars));
  lineEdit(TrackField::Year, static_cast<int>(kYearChars));
  lineEdit(TrackField::FileName, 0);
  auto* memo = new QPlainTextEdit(this);
  // Tab moves focus instead of inserting a tab, so the memo keeps its place in the tab order.
  memo->setTabChangesFocus(true);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->installEventFilter(this);
  boxes_[static_cast<size_t>(TrackField::NotesMemo)] = memo;
  for (const FieldHints& h : kHints) Box(h.field)->setToolTip(QString::fromUtf8(h.hint));

  indexArrows_ = new UpDownButtons(this);
  indexArrows_->setToolTip(QStringLiteral("Increment/decrement track index"));
  yearArrows_ = new UpDownButtons(this);
  yearArrows_->setToolTip(QStringLiteral("Increment/decrement year"));
  tap_ = new QPushButton(QStringLiteral("Tap"), this);
  tap_->setToolTip(QStringLiteral("Tap this in time to set beats per minute "));
  tap_->installEventFilter(this);
  browse_ = new QPushButton(QStringLiteral("&Browse..."), this);
  browse_->setToolTip(
      QStringLiteral("Browse for path (folder) and filename of audio file (e.g. .MP3)"));
  // The check boxes have no text of their own, so the hint also serves as the accessible name.
  for (size_t i = 0; i < kFollowingOptionCount; ++i) {
    options_[i] = new QCheckBox(this);
    options_[i]->setToolTip(QString::fromUtf8(kOptionHints[i]));
    options_[i]->setAccessibleName(QString::fromUtf8(kOptionHints[i]));
  }
  confirm_ = new QPushButton(QStringLiteral("Add"), this);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  help_ = new QPushButton(QStringLiteral("Help"), this);
  // Enter confirms from any box; the other buttons never take it over.
  for (QPushButton* button : {tap_, browse_, cancel_, help_}) button->setAutoDefault(false);
  // Confirm stays the default button all the time rather than only when focused, so Enter in any
  // box confirms.
  confirm_->setAutoDefault(false);
  confirm_->setDefault(true);

  delay_ = new QTimer(this);
  // Started in showEvent and stopped in hideEvent; each timeout asks form_ whether validation ran.
  delay_->setInterval(50);
}

void TNewTrackDialog::BuildLayout() {
  // The buddy lets the label's mnemonic move the focus to the box.
  auto label = [this](TrackField field) {
    auto* l = new QLabel(ToQString(TrackForm::LabelOf(field)), this);
    l->setBuddy(Box(field));
    return l;
  };
  auto fixedWidth = [this](QWidget* box, int characters) {
    // Width fits that many '0' digits plus 16 pixels for the frame: with a 7-pixel '0', Index's 6
    // characters give 58 pixels.
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('0')) * characters + 16);
  };
  fixedWidth(Box(TrackField::Index), 6);
  fixedWidth(Box(TrackField::Time), 9);
  fixedWidth(Box(TrackField::Intro), 7);
  fixedWidth(Box(TrackField::Tempo), 4);
  fixedWidth(Box(TrackField::Year), 5);
  indexArrows_->FitBeside(Box(TrackField::Index));
  yearArrows_->FitBeside(Box(TrackField::Year));

  auto* grid = new QGridLayout;
  int row = 0;
  auto* indexRow = new QHBoxLayout;
  // No spacing, so the arrows sit directly against the box.
  indexRow->setSpacing(0);
  indexRow->addWidget(Box(TrackField::Index));
  indexRow->addWidget(indexArrows_);
  indexRow->addStretch(1);
  grid->addWidget(label(TrackField::Index), row, 0);
  grid->addLayout(indexRow, row++, 1);
  // Each call fills one grid row and moves to the next; the option check box, when given, goes in
  // the third column.
  auto comboRow = [&](TrackField field, QCheckBox* option) {
    grid->addWidget(label(field), row, 0);
    grid->addWidget(Box(field), row, 1);
    if (option != nullptr) grid->addWidget(option, row, 2);
    ++row;
  };
  comboRow(TrackField::Artist, OptionBox(FollowingOption::Artist));
  comboRow(TrackField::Title, nullptr);
  comboRow(TrackField::Subtitle, nullptr);
  comboRow(TrackField::Composer, OptionBox(FollowingOption::Composer));
  comboRow(TrackField::Category, OptionBox(FollowingOption::Category));

  // Time, Intro, Tempo with its tap button, and Year with its arrows share one grid row under
  // Time's label, with the year option beside them.
  auto* numbers = new QHBoxLayout;
  numbers->addWidget(Box(TrackField::Time));
  numbers->addSpacing(8);
  numbers->addWidget(label(TrackField::Intro));
  numbers->addWidget(Box(TrackField::Intro));
  numbers->addSpacing(8);
  numbers->addWidget(label(TrackField::Tempo));
  numbers->addWidget(Box(TrackField::Tempo));
  numbers->addWidget(tap_);
  numbers->addSpacing(8);
  numbers->addWidget(label(TrackField::Year));
  auto* yearBox = new QHBoxLayout;
  yearBox->setSpacing(0);
  yearBox->addWidget(Box(TrackField::Year));
  yearBox->addWidget(yearArrows_);
  numbers->addLayout(yearBox);
  numbers->addStretch(1);
  grid->addWidget(label(TrackField::Time), row, 0);
  grid->addLayout(numbers, row, 1);
  grid->addWidget(OptionBox(FollowingOption::Year), row++, 2);

  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(Box(TrackField::FileName), 1);
  fileRow->addWidget(browse_);
  grid->addWidget(label(TrackField::FileName), row, 0);
  grid->addLayout(fileRow, row++, 1);
  comboRow(TrackField::NotesLine, OptionBox(FollowingOption::Notes));
  // The memo has no label and gets the row stretch, so it takes any extra height of the dialog.
  grid->addWidget(Box(TrackField::NotesMemo), row, 1);
  grid->setRowStretch(row++, 1);
  grid->setColumnStretch(1, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(confirm_);
  buttons->addWidget(cancel_);
  buttons->addWidget(help_);

  auto* outer = new QVBoxLayout(this);
  outer->addLayout(grid, 1);
  outer->addLayout(buttons);
  setMinimumHeight(320);
  resize(560, 380);

  // The tab order is the order of the fields, then the options, then the buttons.
  QWidget* order[] = {Box(TrackField::Index),     Box(TrackField::Artist),
                      Box(TrackField::Title),     Box(TrackField::Subtitle),
                      Box(TrackField::Composer),  Box(TrackField::Category),
                      Box(TrackField::Time),      Box(TrackField::Intro),
                      Box(TrackField::Tempo),     tap_,
                      Box(TrackField::Year),      Box(TrackField::FileName),
                      browse_,                    Box(TrackField::NotesLine),
                      Box(TrackField::NotesMemo), options_[0],
                      options_[1],                options_[2],
                      options_[3],                options_[4],
                      confirm_,                   cancel_,
                      help_};
  // Chains each widget to the next, pair by pair.
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void TNewTrackDialog::Connect() {
  // textEdited fires only for user typing, never for setText, so line edits go through LineEdited,
  // which may rewrite the text and caret.
  for (TrackField field : {TrackField::Index, TrackField::Time, TrackField::Intro,
                           TrackField::Tempo, TrackField::Year, TrackField::FileName})
    connect(LineEditOf(field), &QLineEdit::textEdited, this, [this, field] { LineEdited(field); });
  for (TrackField field : kComboFields) {
    auto* combo = static_cast<VirtualComboBox*>(Box(field));
    // Every change the window did not make itself is the user's: typing, completion, a choice
    // in the list. (Completion can empty the box without a userEdited signal: Backspace over a
    // selection from the start.)
    connect(combo, &VirtualComboBox::textChanged, this, [this, field](const QString& text) {
      // The caret position is passed as 0 for combo boxes.
      if (!showingForm_) form_.Edit(field, ToUtf8(text), 0);
    });
    connect(combo, &VirtualComboBox::doubleClicked, this, [this, field] {
      // A double-click changes the name order in form_, and the box is shown again with the
      // result.
      form_.ToggleNameOrder(field);
      ShowField(field);
    });
  }
  auto* memo = static_cast<QPlainTextEdit*>(Box(TrackField::NotesMemo));
  connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] {
    // textChanged also fires for setPlainText, hence the showingForm_ guard.
    if (!showingForm_) form_.Edit(TrackField::NotesMemo, ToUtf8(memo->toPlainText()), 0);
  });
  for (size_t i = 0; i < kFollowingOptionCount; ++i)
    connect(options_[i], &QCheckBox::toggled, this, [this, i](bool on) {
      // PrepareShowing unchecks the options with showingForm_ set, so that reset is not recorded
      // as a user choice.
      if (!showingForm_) form_.SetOption(static_cast<FollowingOption>(i), on);
    });
  auto arrows = [this](UpDownButtons* buttons, TrackField field) {
    connect(buttons, &UpDownButtons::stepped, this, [this, field](int delta) {
      form_.StepArrow(field, delta);
      ShowField(field);
      // The focus returns to the box after a click on its arrows, so form_ still sees that field
      // as focused.
      Box(field)->setFocus(Qt::OtherFocusReason);
    });
  };
  arrows(indexArrows_, TrackField::Index);
  arrows(yearArrows_, TrackField::Year);
  // Counted on press rather than on release, and a blank typed on the focused button also presses
  // it.
  connect(tap_, &QPushButton::pressed, this, [this] {
    form_.TapTempo();
    ShowField(TrackField::Tempo);
  });
  connect(browse_, &QPushButton::clicked, this, &TNewTrackDialog::Browse);
  connect(confirm_, &QPushButton::clicked, this, &TNewTrackDialog::ConfirmClicked);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(help_, &QPushButton::clicked, this, [this] { emit helpRequested(form_.HelpTopic()); });
  connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, help_,
          &QPushButton::click);
  // Redraws only when form_ reports that validation actually ran.
  connect(delay_, &QTimer::timeout, this, [this] {
    if (form_.Tick()) ShowForm();
  });
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // The signal is application-wide and also fires while the dialog is hidden; FocusChanged keeps
    // only widgets inside this dialog.
    if (isVisible()) FocusChanged(now);
  });
}

TrackEntryResult TNewTrackDialog::Execute(const TrackEntryRequest& request) {
  // The callback returns whether the dialog closed by accept.
  return RunTrackEntry(form_, request, [this] {
    PrepareShowing();
    return exec() == QDialog::Accepted;
  });
}

void TNewTrackDialog::PrepareShowing() {
  setWindowTitle(ToQString(form_.Caption()));
  confirm_->setText(ToQString(form_.ConfirmCaption()));
  confirm_->setVisible(form_.ConfirmVisible());
  // Resetting the options under the guard keeps form_'s options as they are.
  showingForm_ = true;
  for (QCheckBox* option : options_) {
    option->setChecked(false);
    option->setVisible(form_.OptionsVisible());
  }
  showingForm_ = false;
  for (TrackField field : kComboFields) {
    auto* combo = static_cast<VirtualComboBox*>(Box(field));
    // Pools are loaded before ShowForm, so the combos hold their lists before their texts are set.
    combo->SetStringList(form_.PoolOf(field));
    combo->PoolChanged();
  }
  ShowForm();
  SetReady(confirm_, form_.Ready(), true);
  // The title box takes the focus first, whatever the tab order says.
  Box(TrackField::Title)->setFocus(Qt::OtherFocusReason);
}

void TNewTrackDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  delay_->start();
  // Emitted on the next turn of the event loop, once the dialog is on screen, and only if it is
  // still visible by then.
  QTimer::singleShot(0, this, [this] {
    if (isVisible()) emit opened();
  });
}

void TNewTrackDialog::hideEvent(QHideEvent* event) {
  // Stopping the timer keeps validation from running while the dialog is hidden.
  delay_->stop();
  QDialog::hideEvent(event);
}

void TNewTrackDialog::ShowForm() {
  for (size_t i = 0; i < kTrackFieldCount; ++i) ShowField(static_cast<TrackField>(i));
  SetReady(confirm_, form_.Ready());
  // The cancel caption is taken from form_ on each redraw.
  cancel_->setText(ToQString(form_.CancelCaption()));
}

void TNewTrackDialog::ShowField(TrackField field) {
  // While the guard is set, the change signals this causes are not forwarded to form_.
  showingForm_ = true;
  const QString value = ToQString(form_.Text(field));
  QWidget* box = Box(field);
  if (auto* memo = qobject_cast<QPlainTextEdit*>(box)) {
    QString shown = value;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Line breaks are compared as "\n", so a value stored with "\r\n" does not reset the memo on
    // every redraw; text is replaced only when it differs, which keeps the caret otherwise.
    if (memo->toPlainText() != shown) memo->setPlainText(shown);
  } else if (auto* combo = qobject_cast<VirtualComboBox*>(box)) {
    if (combo->text() != value) combo->setText(value);
  } else if (auto* edit = qobject_cast<QLineEdit*>(box)) {
    if (edit->text() != value) edit->setText(value);
  }
  showingForm_ = false;
}

void TNewTrackDialog::LineEdited(TrackField field) {
  if (showingForm_) return;
  QLineEdit* edit = LineEditOf(field);
  const QString text = edit->text();
  // form_ counts the caret in characters, not QString's UTF-16 units, so CharsBefore and
  // UnitsBefore convert in each direction.
  const TrackForm::Edited edited =
      form_.Edit(field, ToUtf8(text), CharsBefore(text, edit->cursorPosition()));
  const QString shown = ToQString(edited.text);
  // When form_ keeps the text unchanged, the widget and its caret are left untouched.
  if (shown == text) return;
  showingForm_ = true;
  edit->setText(shown);
  edit->setCursorPosition(UnitsBefore(shown, edited.caret));
  showingForm_ = false;
}

void TNewTrackDialog::FocusChanged(QWidget* now) {
  const std::optional<TrackField> before = form_.Focused();
  const std::optional<TrackField> field =
      now != nullptr && isAncestorOf(now) ? FieldOf(now) : std::nullopt;
  form_.Focus(field);
  // The field just left is redrawn, so any change form_ made when it lost focus appears.
  if (before && before != field) ShowField(*before);
  // Entering a time box selects its whole text, for typing over it.
  if (field == TrackField::Time || field == TrackField::Intro)
    QTimer::singleShot(0, LineEditOf(*field), &QLineEdit::selectAll);
}

void TNewTrackDialog::ConfirmClicked() {
  // Confirm returns the field that blocks confirming, or nothing when the track can be accepted.
  const std::optional<TrackField> problem = form_.Confirm();
  // Redrawn before deciding, so any values form_ changed while confirming are shown either way.
  ShowForm();
  if (problem) {
    Box(*problem)->setFocus(Qt::OtherFocusReason);
    return;
  }
  accept();
}

void TNewTrackDialog::Browse() {
  const QString start = ToQString(form_.ProposedFolder());
  // A chooseFile_ hook, when set, replaces the standard file dialog. An empty path means nothing
  // was chosen, and the box is left as it is.
  const QString path =
      chooseFile_ ? chooseFile_(this, start) : QFileDialog::getOpenFileName(this, QString(), start);
  if (path.isEmpty()) return;
  form_.ChooseFile(ToUtf8(path));
  ShowField(TrackField::FileName);
}

bool TNewTrackDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const QString text = key->text();
  // Shift is not counted, so a '+' typed with Shift still counts as plain.
  const bool plain =
      (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
  if (watched == tap_) {
    // Any typed character taps; the blank already does, through the button's press.
    if (plain && !key->isAutoRepeat() && text.size() == 1 && text.at(0).isPrint() &&
        text != QLatin1String(" ")) {
      form_.TapTempo();
      ShowField(TrackField::Tempo);
      return true;
    }
    return QDialog::eventFilter(watched, event);
  }
  const std::optional<TrackField> field = FieldOf(qobject_cast<QWidget*>(watched));
  // Only single-character plain keys in one of the field boxes go further; all others pass
  // through.
  if (!field || !plain || text.size() != 1) return QDialog::eventFilter(watched, event);
  if (IsStepBox(*field) && form_.StepKey(*field, text.at(0).unicode())) {
    ShowField(*field);
    // The year is selected whole, so the next digit typed replaces it.
    if (*field == TrackField::Year) LineEditOf(*field)->selectAll();
    return true;
  }
  if (text == QLatin1String(" ")) {
    // A blank at the very start of a box is not kept.
    if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
      // With a selection, the blank would replace it, so the check uses where the selection
      // starts.
      const int at = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
      if (at == 0) return true;
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(watched)) {
      // Without a selection, selectionStart equals the caret position.
      if (memo->textCursor().selectionStart() == 0) return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

std::optional<TrackField> TNewTrackDialog::FieldOf(const QWidget* widget) const {
  // Walks up from the widget to this dialog, so a child widget inside a box also maps to that
  // box's field; null or outside widgets give nothing.
  for (const QWidget* w = widget; w != nullptr && w != this; w = w->parentWidget())
    for (size_t i = 0; i < kTrackFieldCount; ++i)
      if (boxes_[i] == w) return static_cast<TrackField>(i);
  return std::nullopt;
}

QLineEdit* TNewTrackDialog::LineEditOf(TrackField field) const {
  // Null for the combo boxes and the memo.
  return qobject_cast<QLineEdit*>(Box(field));
}

}  // namespace sonarium
