/*
 * Keeps a VolumeForm and its boxes in step. Every user edit goes through Edited to the form, and
 * PushForm writes the form's values back into the boxes. The pushing_ flag stops those writes from
 * being taken as new edits. While the dialog is visible, a timer calls the form's Tick, and any
 * change it reports is pushed to the boxes. The location index box lists the form's free locations
 * through LocationListModel and LocationDelegate, and the list is rebuilt only when the form's
 * revision number changes. Event filters shape the keys typed into the index, year and notes
 * boxes. Prepare runs before each exec, and AddVolume runs after a confirmed Execute.
 */
#include "dialogs/ui/TNewVolumeDialog.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <string>

#include "dialogs/NameOrder.h"
#include "dialogs/YearKeys.h"
#include "library/FieldFormats.h"
#include "library/LibraryDB.h"
#include "platform/ui/QtText.h"
#include "widgets/ui/ControlUtilities.h"
#include "widgets/ui/UpDownButtons.h"
#include "widgets/ui/VirtualComboBox.h"

namespace sonarium {
namespace {

// Interval of the timer that calls form_.Tick. The timer is started in showEvent and stopped in
// hideEvent.
constexpr int kDelayMs = 50;
constexpr int kMinWidth = 450;
constexpr int kMinHeight = 270;
constexpr int kIndexListRows = 18;
// A custom role through which the model hands each row's range end to the delegate. UserRole + 1
// keeps it apart from Qt's own roles.
constexpr int kRangeEndRole = Qt::UserRole + 1;

// The one character a key press typed, 0 for none or several.
char32_t TypedCharacter(const QKeyEvent& key) {
  // A key pressed with Ctrl, Alt or Meta is a shortcut and types nothing. Shift alone still counts
  // as typing.
  if ((key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0)
    return 0;
  // toUcs4 turns a character outside the BMP into one entry instead of a surrogate pair. Text of
  // several characters, control characters below 0x20 (such as Enter, Tab and Backspace) and DEL
  // all give 0.
  const QList<uint> chars = key.text().toUcs4();
  if (chars.size() != 1 || chars.front() < 0x20 || chars.front() == 0x7F) return 0;
  return static_cast<char32_t>(chars.front());
}

}  // namespace

// The rows of the location box's list: the form's free locations, read when drawn.
class LocationListModel final : public QAbstractListModel {
 public:
  // Keeps only a reference to the form and reads its list on every call, so the model itself holds
  // no rows.
  LocationListModel(const VolumeForm& form, QObject* parent)
      : QAbstractListModel(parent), form_(form) {}
  // The reset makes the view ask rowCount and data again from the form's current list. Call it
  // after the form's list changes, or the view keeps the old row count.
  void Reload() {
    beginResetModel();
    endResetModel();
  }
  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    // A flat list: only the root has rows.
    return parent.isValid() ? 0 : static_cast<int>(form_.FreeLocations().size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    const auto& list = form_.FreeLocations();
    // Rows beyond the list answer empty, which covers a list that has shrunk before the view is
    // reset.
    if (!index.isValid() || index.row() >= static_cast<int>(list.size())) return {};
    const FreeLocation& l = list[static_cast<size_t>(index.row())];
    if (role == Qt::DisplayRole || role == Qt::EditRole) return ToQString(l.text);
    // An empty range end means a lone free location; the delegate then draws nothing after it.
    if (role == kRangeEndRole) return ToQString(l.rangeEnd);
    return {};
  }

 private:
  const VolumeForm& form_;
};

namespace {

// A list row: the first free location, and the end of its run in grey behind it, all ends lined up
// after the widest location the prefix can have.
class LocationDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // The base class draws the background, the selection and the start location; the range end is
    // drawn on top of that.
    QStyledItemDelegate::paint(painter, option, index);
    const QString end = index.data(kRangeEndRole).toString();
    if (end.isEmpty()) return;
    const QString start = index.data(Qt::DisplayRole).toString();
    // The ends start after the width of the location's first two characters followed by "7777.7".
    // Rows whose first two characters are the same therefore line up: "CD12" and "CD1234.1" both
    // measure "CD7777.7".
    const int offset = option.fontMetrics.horizontalAdvance(start.left(2) + "7777.7");
    // Four pixels of gap between the widest location and the range end.
    QRect area = option.rect.adjusted(offset + 4, 0, 0, 0);
    // save and restore keep the pen change from reaching later rows drawn with the same painter.
    painter->save();
    // On a selected row the end takes the highlighted-text colour so it stays readable on the
    // selection; elsewhere it is drawn in grey.
    painter->setPen(option.state & QStyle::State_Selected
                        ? option.palette.color(QPalette::HighlightedText)
                        : QColor(128, 128, 128));
    painter->drawText(area, Qt::AlignVCenter | Qt::AlignLeft, end);
    painter->restore();
  }
};

}  // namespace

TNewVolumeDialog::TNewVolumeDialog(LibraryDB& library, PlaylistDB& playlist, Prompts& prompts,
                                   Clock& clock, QWidget* parent)
    : QDialog(parent), form_(library, playlist, prompts, clock) {
  setAttribute(Qt::WA_WindowPropagation);  // the main window's font
  setMinimumSize(kMinWidth, kMinHeight);
  // The controls must exist before ConnectControls connects them and before the pools are set
  // below.
  BuildControls();
  ConnectControls();
  // The pools are the library's for its whole life.
  cbArtist_->SetStringList(&library.Artists());
  cbTitle_->SetStringList(&library.VolumeTitles());
  cbMediaType_->SetStringList(&library.MediaFormats());
  cbCategory_->SetStringList(&library.Categories());
  cbNotes_->SetStringList(&library.VolumeNotes());
}

TNewVolumeDialog::~TNewVolumeDialog() = default;

// Creates the widgets, the layout, the tab order and the timer. No signals are connected here;
// ConnectControls does that.
void TNewVolumeDialog::BuildControls() {
  auto combo = [this](const char* hint) {
    auto* box = new VirtualComboBox(this);
    box->setTyping(VirtualComboBox::Typing::Completion);
    box->setMatchPoolSpellingOnLeave(true);
    box->setToolTip(hint);
    return box;
  };
  cbArtist_ = combo("Enter volume artist or select from list");
  cbTitle_ = combo("Enter volume title or select from list");
  cbMediaType_ = combo("Enter media format or select from list");
  cbCategory_ = combo("Enter predominant track category or select from list");
  cbNotes_ = combo("Optional: Enter volume notes or select from list");

  // The index box is a plain editable QComboBox. NoInsert keeps typed text out of the rows, and
  // with no completer only IndexKeyPress and the user change the edit text.
  cbIndex_ = new QComboBox(this);
  cbIndex_->setEditable(true);
  cbIndex_->setInsertPolicy(QComboBox::NoInsert);
  cbIndex_->setCompleter(nullptr);
  cbIndex_->setMaxVisibleItems(kIndexListRows);
  cbIndex_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cbIndex_->setMinimumContentsLength(18);
  auto* indexView = new QListView(cbIndex_);
  // Uniform sizes let the list skip measuring each row, since every row has the same height.
  indexView->setUniformItemSizes(true);
  cbIndex_->setView(indexView);
  // The model is a child of the index box and is deleted with it; its rows come from form_.
  locations_ = new LocationListModel(form_, cbIndex_);
  cbIndex_->setModel(locations_);
  cbIndex_->setItemDelegate(new LocationDelegate(cbIndex_));
  cbIndex_->lineEdit()->setMaxLength(static_cast<int>(VolumeForm::kIndexMaxChars));
  cbIndex_->setToolTip(
      "Recommended: Enter location index code (e.g. CD1234, CD1234.1) or select from list");

  edtYear_ = new QLineEdit(this);
  edtYear_->setMaxLength(4);
  edtYear_->setToolTip("Optional: Enter year of release, or latest track year");
  arrowYear_ = new UpDownButtons(this);
  arrowYear_->setToolTip("Increment/decrement year");

  edtNotes_ = new QPlainTextEdit(this);
  // Tab leaves the memo instead of inserting a tab character.
  edtNotes_->setTabChangesFocus(true);
  edtNotes_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  edtNotes_->setToolTip("Optional: Enter volume notes");

  cdBtn_ = new QPushButton("CD", this);
  // With autoDefault off, focusing this button does not make it the default, so Enter keeps going
  // to Add.
  cdBtn_->setAutoDefault(false);
  cdBtn_->setToolTip("Change CD association");
  cdMenu_ = new QMenu(cdBtn_);
  // The group makes the three checkable actions exclusive: checking one unchecks the others.
  auto* group = new QActionGroup(cdMenu_);
  cdNone_ = cdMenu_->addAction("&No associated CD");
  cdCurrent_ = cdMenu_->addAction("&Associate with current CD");
  cdOriginal_ = cdMenu_->addAction("&Keep original CD association");
  for (QAction* a : {cdNone_, cdCurrent_, cdOriginal_}) {
    a->setCheckable(true);
    group->addAction(a);
  }
  cdBtn_->setMenu(cdMenu_);

  chkAutoEject_ = new QCheckBox("Auto-Eject", this);
  chkAutoEject_->setToolTip("Eject CD automatically after add or or update complete");
  chkWaImport_ = new QCheckBox("Import Audacious Playlist", this);
  chkWaImport_->setToolTip("Populate this volume from Audacious's current playlist");

  addBtn_ = new QPushButton("Add", this);
  // Add is the default button, so Enter in any box confirms. This is why eventFilter stops the
  // Enter that picks a row from the location list.
  addBtn_->setDefault(true);
  cancelBtn_ = new QPushButton("Cancel", this);
  cancelBtn_->setAutoDefault(false);
  helpBtn_ = new QPushButton("Help", this);
  helpBtn_->setAutoDefault(false);

  // The buddy makes the label's & mnemonic move focus to its box.
  auto label = [this](const char* caption, QWidget* buddy) {
    auto* l = new QLabel(caption, this);
    l->setBuddy(buddy);
    return l;
  };
  auto* grid = new QGridLayout;
  grid->addWidget(label("&Artist:", cbArtist_), 0, 0);
  grid->addWidget(cbArtist_, 0, 1, 1, 4);
  grid->addWidget(label("&Title:", cbTitle_), 1, 0);
  grid->addWidget(cbTitle_, 1, 1, 1, 4);
  grid->addWidget(label("&Media Format:", cbMediaType_), 2, 0);
  grid->addWidget(cbMediaType_, 2, 1);
  grid->addWidget(label("&Location Index:", cbIndex_), 2, 2);
  grid->addWidget(cbIndex_, 2, 3, 1, 2);
  grid->addWidget(label("&Category:", cbCategory_), 3, 0);
  grid->addWidget(cbCategory_, 3, 1);
  grid->addWidget(label("&Year:", edtYear_), 3, 2);
  auto* yearRow = new QHBoxLayout;
  yearRow->setSpacing(0);
  yearRow->addWidget(edtYear_);
  yearRow->addWidget(arrowYear_);
  yearRow->addStretch();
  grid->addLayout(yearRow, 3, 3, 1, 2);
  grid->addWidget(label("&Notes:", cbNotes_), 4, 0);
  grid->addWidget(cbNotes_, 4, 1, 1, 4);
  grid->addWidget(edtNotes_, 5, 1, 1, 4);
  // Of any extra width, the main box column takes three parts and the right-hand column one.
  grid->setColumnStretch(1, 3);
  grid->setColumnStretch(3, 1);
  // Extra height goes to row 5, the notes memo.
  grid->setRowStretch(5, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cdBtn_);
  buttons->addWidget(chkAutoEject_);
  buttons->addWidget(chkWaImport_);
  buttons->addStretch();
  buttons->addWidget(addBtn_);
  buttons->addWidget(cancelBtn_);
  buttons->addWidget(helpBtn_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);

  // Tab order as the boxes are listed; the arrows are reached with the mouse only.
  QWidget* order[] = {cbArtist_, cbTitle_,  cbMediaType_,  cbIndex_,     cbCategory_,
                      edtYear_,  cbNotes_,  edtNotes_,     cdBtn_,       chkAutoEject_,
                      chkWaImport_, addBtn_, cancelBtn_, helpBtn_};
  // setTabOrder links the widgets in pairs; chaining each widget to the one after it gives the
  // listed order.
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  // The timer is only created here; showEvent starts it.
  delay_ = new QTimer(this);
  delay_->setInterval(kDelayMs);
}

void TNewVolumeDialog::ConnectControls() {
  const std::pair<VirtualComboBox*, VolumeField> combos[] = {
      {cbArtist_, VolumeField::Artist},         {cbTitle_, VolumeField::Title},
      {cbMediaType_, VolumeField::MediaFormat}, {cbCategory_, VolumeField::Category},
      {cbNotes_, VolumeField::Notes}};
  for (const auto& [box, field] : combos) {
    connect(box, &VirtualComboBox::userEdited, this,
            [this, field = field](const QString& text) { Edited(field, text); });
  }
  for (VirtualComboBox* box : {cbArtist_, cbTitle_}) {
    // After the box has handled the double click (it selects the word), as the platform does.
    connect(box, &VirtualComboBox::doubleClicked, this,
            [this, box] { QTimer::singleShot(0, this, [this, box] { ToggleNameOrderOf(box); }); });
  }
  connect(cbTitle_, &VirtualComboBox::focusLeft, this, [this] {
    // Focus also leaves the title while the dialog is hiding, and that must not count as leaving
    // the title.
    if (isVisible()) form_.TitleExit();
  });

  // textEdited fires for user typing only, not for setText, so PushForm's writes do not loop back.
  // Picking a row is reported through activated.
  connect(cbIndex_->lineEdit(), &QLineEdit::textEdited, this,
          [this](const QString& text) { Edited(VolumeField::Index, text); });
  connect(cbIndex_, &QComboBox::activated, this,
          [this](int row) { Edited(VolumeField::Index, cbIndex_->itemText(row)); });
  // Three filters are installed: the combo box, its line edit, and its popup list. The popup list
  // is needed to catch ShortcutOverride for Enter.
  cbIndex_->installEventFilter(this);
  cbIndex_->lineEdit()->installEventFilter(this);
  cbIndex_->view()->installEventFilter(this);

  connect(edtYear_, &QLineEdit::textEdited, this,
          [this](const QString& text) { Edited(VolumeField::Year, text); });
  edtYear_->installEventFilter(this);
  connect(arrowYear_, &UpDownButtons::stepped, this, &TNewVolumeDialog::StepYear);

  // QPlainTextEdit has no user-only signal. textChanged also fires on setPlainText, so the check
  // here skips reading the text during a push.
  connect(edtNotes_, &QPlainTextEdit::textChanged, this, [this] {
    if (!pushing_) Edited(VolumeField::NotesMemo, edtNotes_->toPlainText());
  });
  edtNotes_->installEventFilter(this);

  // The menu is brought up to date from the form each time it opens.
  connect(cdMenu_, &QMenu::aboutToShow, this, &TNewVolumeDialog::UpdateDiscMenu);
  connect(cdNone_, &QAction::triggered, this, [this] { form_.Associate(DiscAssociation::None); });
  connect(cdCurrent_, &QAction::triggered, this,
          [this] { form_.Associate(DiscAssociation::Current); });
  connect(cdOriginal_, &QAction::triggered, this,
          [this] { form_.Associate(DiscAssociation::Original); });

  connect(chkWaImport_, &QCheckBox::toggled, this, [this](bool on) {
    if (!pushing_) form_.SetWinampImport(on);
  });
  connect(chkAutoEject_, &QCheckBox::toggled, this, [this](bool on) { form_.SetAutoEject(on); });

  connect(addBtn_, &QPushButton::clicked, this, &TNewVolumeDialog::Confirm);
  connect(cancelBtn_, &QPushButton::clicked, this, &QDialog::reject);
  connect(helpBtn_, &QPushButton::clicked, this, [this] { emit helpRequested(form_.HelpTopic()); });
  // F1 clicks the Help button, so both take the same path.
  connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, helpBtn_,
          &QPushButton::click);
  connect(delay_, &QTimer::timeout, this, &TNewVolumeDialog::TimerTick);
  // focusChanged is application-wide, so only widgets inside this window are reported. Buttons and
  // check boxes map to VolumeField::None.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now != nullptr && now->window() == this) form_.SetFocus(FieldOf(now));
  });
}

int TNewVolumeDialog::CurrentYear() const {
  return fixedYear_ != 0 ? fixedYear_ : YearKeys::ThisYear();
}

// --- Showing ---

bool TNewVolumeDialog::Execute(const VolumeDialogRequest& request) {
  Prepare(request);
  // Prepare must run before exec, which blocks until accept or reject.
  return exec() == QDialog::Accepted;
}

void TNewVolumeDialog::Prepare(const VolumeDialogRequest& request) {
  winampAvailable_ = request.winampAvailable;
  importReady_ = request.importReady;
  form_.SetMode(request.source, request.modify, request.presetTitle, request.volumeNumber);
  form_.SetDisc(request.disc);
  form_.SetFolder(request.folder);
  // Captions and the visibility of buttons and boxes are read from the form only after it has been
  // set up and filled for this request.
  form_.Fill(CurrentYear());

  setWindowTitle(ToQString(form_.Caption()));
  addBtn_->setText(ToQString(form_.ConfirmCaption()));
  addBtn_->setVisible(form_.CanConfirm());
  chkAutoEject_->setVisible(form_.ShowsAutoEject());
  chkWaImport_->setVisible(form_.ShowsWinampImport(winampAvailable_));
  {
    // Blocks the toggled signal so that this setting is not taken as the user's choice.
    const QSignalBlocker quiet(chkWaImport_);
    chkWaImport_->setChecked(form_.WinampImport());
  }
  // force rewrites every box and reloads the location list, even where the text matches what an
  // earlier showing left.
  PushForm(true);
  cbTitle_->setFocus(Qt::OtherFocusReason);
  // The window is not shown yet, so focusChanged may not report this focus; the form is told
  // directly.
  form_.SetFocus(VolumeField::Title);
}

uint32_t TNewVolumeDialog::AddVolume(bool legacy) { return form_.AddVolume(legacy); }

// A ticked but hidden box counts as off.
bool TNewVolumeDialog::AutoEject() const { return form_.ShowsAutoEject() && form_.AutoEject(); }

bool TNewVolumeDialog::WinampImport() const {
  return form_.ShowsWinampImport(winampAvailable_) && form_.WinampImport();
}

void TNewVolumeDialog::showEvent(QShowEvent* event) {
  // An invalid colour (the default) means no entry colour has been set, and the colours are left
  // as they are.
  if (entryColour_.isValid()) ApplyEntryColours(this, entryColour_);
  arrowYear_->FitBeside(edtYear_);
  // A format or category as long as "Progressive Rock" shows whole, in the font of this showing;
  // the year box needs room for four digits only.
  const QFontMetrics metrics = fontMetrics();
  // 24 average characters, plus one line height, plus 8 px. With an average width of 7 and a
  // height of 16 this is 168 + 16 + 8 = 192 px.
  const int room = metrics.averageCharWidth() * 24 + metrics.height() + 8;
  cbMediaType_->setMinimumWidth(room);
  cbCategory_->setMinimumWidth(room);
  // The width of five digits plus 12 px: one digit of slack beyond the four allowed.
  edtYear_->setMaximumWidth(metrics.horizontalAdvance(QStringLiteral("00000")) + 12);
  // The dialog only grows to fit its layout. A larger size kept from an earlier showing stays.
  const QSize least = layout()->minimumSize();
  if (width() < least.width() || height() < least.height())
    resize(std::max(width(), least.width()), std::max(height(), least.height()));
  QDialog::showEvent(event);
  delay_->start();
}

void TNewVolumeDialog::hideEvent(QHideEvent* event) {
  // Stopped so that the form is not ticked while the dialog is hidden.
  delay_->stop();
  QDialog::hideEvent(event);
}

// --- Between the boxes and the form ---

VolumeField TNewVolumeDialog::FieldOf(const QWidget* widget) const {
  // Walks up the parents, so focus in a combo's line edit or its popup list maps to the combo. The
  // walk stops at the dialog.
  for (const QWidget* w = widget; w != nullptr && w != this; w = w->parentWidget()) {
    if (w == cbArtist_) return VolumeField::Artist;
    if (w == cbTitle_) return VolumeField::Title;
    if (w == cbMediaType_) return VolumeField::MediaFormat;
    if (w == cbIndex_) return VolumeField::Index;
    if (w == cbCategory_) return VolumeField::Category;
    if (w == edtYear_) return VolumeField::Year;
    if (w == cbNotes_) return VolumeField::Notes;
    if (w == edtNotes_) return VolumeField::NotesMemo;
  }
  return VolumeField::None;
}

// Gives nullptr for None, so callers must check the result.
QWidget* TNewVolumeDialog::WidgetOf(VolumeField field) const {
  switch (field) {
    case VolumeField::Artist:
      return cbArtist_;
    case VolumeField::Title:
      return cbTitle_;
    case VolumeField::MediaFormat:
      return cbMediaType_;
    case VolumeField::Index:
      return cbIndex_;
    case VolumeField::Category:
      return cbCategory_;
    case VolumeField::Year:
      return edtYear_;
    case VolumeField::Notes:
      return cbNotes_;
    case VolumeField::NotesMemo:
      return edtNotes_;
    case VolumeField::None:
      break;
  }
  return nullptr;
}

void TNewVolumeDialog::Edited(VolumeField field, const QString& text) {
  // Drops signals caused by PushForm's own writes.
  if (pushing_) return;
  form_.Edit(field, ToUtf8(text));
  // A new media format empties the location box at once.
  PushForm();
}

// Each text is compared before it is set, so a box the user is typing in keeps its caret and
// selection when the form agrees with it. force skips the comparison.
void TNewVolumeDialog::PushForm(bool force) {
  pushing_ = true;
  const std::pair<VirtualComboBox*, VolumeField> combos[] = {
      {cbArtist_, VolumeField::Artist},         {cbTitle_, VolumeField::Title},
      {cbMediaType_, VolumeField::MediaFormat}, {cbCategory_, VolumeField::Category},
      {cbNotes_, VolumeField::Notes}};
  for (const auto& [box, field] : combos) {
    const QString text = ToQString(form_.Text(field));
    if (force || box->text() != text) box->setText(text);
  }
  // The list is reset only when the form's revision differs from the one last shown, because each
  // reset disturbs the box's current row.
  if (force || shownLocationsRevision_ != form_.FreeLocationsRevision()) RefreshLocationList();
  const QString index = ToQString(form_.Text(VolumeField::Index));
  if (force || cbIndex_->currentText() != index) SetIndexText(index);
  const QString year = ToQString(form_.Text(VolumeField::Year));
  if (force || edtYear_->text() != year) edtYear_->setText(year);
  const QString memo = ToQString(form_.Text(VolumeField::NotesMemo));
  if (force || edtNotes_->toPlainText() != memo) edtNotes_->setPlainText(memo);
  SetReady(addBtn_, form_.Ready(), force);
  // No early return comes before this line, so the flag is always cleared.
  pushing_ = false;
}

void TNewVolumeDialog::RefreshLocationList() {
  shownLocationsRevision_ = form_.FreeLocationsRevision();
  // The text is saved before the reset, which clears the combo's current row and with it the edit
  // text.
  const QString text = cbIndex_->currentText();
  locations_->Reload();
  SetIndexText(text);  // a new list must not change what the box shows
}

void TNewVolumeDialog::SetIndexText(const QString& text) {
  // The current row is set first because setCurrentIndex overwrites the edit text. The text is
  // then set again when it differs, so text that matches no row still shows.
  const int row = form_.FreeLocationRow(ToUtf8(text));
  if (cbIndex_->currentIndex() != row) cbIndex_->setCurrentIndex(row);
  if (cbIndex_->currentText() != text) cbIndex_->setEditText(text);
}

void TNewVolumeDialog::TimerTick() {
  // Tick tells whether anything changed; the boxes are pushed only then.
  if (form_.Tick()) PushForm();
}

void TNewVolumeDialog::Confirm() {
  // The form decides what a confirm does. PushForm then shows whatever the confirm changed.
  const VolumeForm::ConfirmOutcome outcome = form_.Confirm();
  PushForm();
  // Only when the dialog would close with the import in effect. An empty importReady_ is skipped.
  // A false answer keeps the dialog open and puts focus on the import box.
  if (outcome.close && WinampImport() && importReady_ && !importReady_()) {
    chkWaImport_->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (outcome.close) {
    accept();
    return;
  }
  // When the dialog stays open, focus moves to the box the form names; None gives nullptr, and
  // focus stays where it is.
  if (QWidget* box = WidgetOf(outcome.focus)) box->setFocus(Qt::OtherFocusReason);
}

void TNewVolumeDialog::ToggleNameOrderOf(VirtualComboBox* combo) {
  QLineEdit* edit = combo->lineEdit();
  const QString text = edit->text();
  // Starts from the selection start, or from the caret when nothing is selected.
  const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
  // The selection length is counted with CharsBefore, the same measure as the position handed to
  // ToggleNameOrder. UnitsBefore converts the results back to line-edit positions.
  const size_t selected = CharsBefore(edit->selectedText(), edit->selectedText().size());
  const NameOrderEdit toggled = ToggleNameOrder(ToUtf8(text), CharsBefore(text, start));
  const QString shown = ToQString(toggled.text);
  // The text is written and reported only when the toggle changed it.
  if (shown != text) {
    combo->setText(shown);
    Edited(combo == cbArtist_ ? VolumeField::Artist : VolumeField::Title, shown);
  }
  const int caret = UnitsBefore(shown, toggled.caret);
  const int end = UnitsBefore(shown, toggled.caret + selected);
  // A selection is kept at its old length at the new place; without one, only the caret moves.
  if (end > caret)
    edit->setSelection(caret, end - caret);
  else
    edit->setCursorPosition(caret);
}

void TNewVolumeDialog::StepYear(int delta) {
  // The current text is parsed and stepped by YearKeys around the current year. A result of 0 or
  // less empties the box.
  const int year = YearKeys(CurrentYear()).Step(ParseNumber(ToUtf8(edtYear_->text())), delta);
  const QString text = year > 0 ? QString::number(year) : QString();
  edtYear_->setText(text);
  Edited(VolumeField::Year, text);
  // Focus goes back to the year box so typing can continue after clicking an arrow.
  edtYear_->setFocus(Qt::OtherFocusReason);
}

void TNewVolumeDialog::UpdateDiscMenu() {
  cdCurrent_->setEnabled(form_.CanAssociateCurrent());
  cdOriginal_->setVisible(form_.ShowsOriginal());
  // Only the action that matches the form is checked; the action group unchecks the others.
  switch (form_.Association()) {
    case DiscAssociation::None:
      cdNone_->setChecked(true);
      break;
    case DiscAssociation::Current:
      cdCurrent_->setChecked(true);
      break;
    case DiscAssociation::Original:
      cdOriginal_->setChecked(true);
      break;
  }
}

// --- Keys ---

bool TNewVolumeDialog::eventFilter(QObject* watched, QEvent* event) {
  // Enter on the open list arrives as ShortcutOverride first, before the key press itself.
  if (event->type() == QEvent::ShortcutOverride && watched == cbIndex_->view()) {
    // The open list takes Enter before it is pressed (and closes); the key press itself then
    // goes to the box, and on to the dialog's confirm button, unless it is stopped there.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && cbIndex_->view()->isVisible()) {
      enterChoseLocation_ = true;
      // The flag is cleared once control returns to the event loop, so a later Enter is not
      // swallowed if the key press never reaches the box.
      QTimer::singleShot(0, this, [this] { enterChoseLocation_ = false; });
    }
  }
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // A true result eats the key.
    if (watched == cbIndex_ || watched == cbIndex_->lineEdit()) return IndexKeyPress(key);
    if (watched == edtYear_) return YearKeyPress(key);
    // Ignored only with no selection, because a selection at position 0 would be replaced by the
    // blank.
    if (watched == edtNotes_ && TypedCharacter(*key) == U' ' &&
        edtNotes_->textCursor().position() == 0 && !edtNotes_->textCursor().hasSelection())
      return true;  // no blank at the very start of the notes
  }
  return QDialog::eventFilter(watched, event);
}

bool TNewVolumeDialog::IndexKeyPress(QKeyEvent* key) {
  // Eats the Enter that closed the list, so it does not also confirm.
  if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && enterChoseLocation_) {
    enterChoseLocation_ = false;
    return true;
  }
  // While the list is open, keys go to the list as usual.
  if (cbIndex_->view()->isVisible()) return false;
  if (OpenListKeys(cbIndex_, *key)) return true;
  const char32_t typed = TypedCharacter(*key);
  if (typed == 0) return false;
  // IndexKey gives the character to insert. The same character means the box inserts it normally,
  // 0 means it is dropped, and any other character is inserted in its place.
  const char32_t shown = VolumeForm::IndexKey(typed);
  if (shown == typed) return false;  // the box inserts it as typed
  if (shown != 0) {
    cbIndex_->lineEdit()->insert(QString::fromUcs4(&shown, 1));
    // Reported to the form directly, after the inserted character is in place.
    Edited(VolumeField::Index, cbIndex_->lineEdit()->text());
  }
  return true;
}

bool TNewVolumeDialog::YearKeyPress(QKeyEvent* key) {
  const char32_t typed = TypedCharacter(*key);
  // Apply gets every key, including one that types nothing (typed is 0). When it returns no text,
  // the box handles the key itself.
  const auto text = YearKeys(CurrentYear()).Apply(ToUtf8(edtYear_->text()), typed);
  if (!text) return false;
  edtYear_->setText(ToQString(*text));
  // The whole year is replaced and then selected.
  edtYear_->selectAll();
  Edited(VolumeField::Year, edtYear_->text());
  return true;
}

}  // namespace sonarium
