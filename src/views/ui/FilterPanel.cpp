/*
 * Builds the filter fields of a Tracks or Volumes page and binds each one to a FilterField of the
 * FilterController through bindings_. Typing goes through Edited to the controller, whose kept
 * text is written back; focus changes, arrow steps and double clicks also go to the controller,
 * and each path that emits edited prompts a filter run. Show writes controller texts into the
 * fields with showing_ set, so any edit signal arriving meanwhile is ignored by Edited. On the
 * Tracks page, the year, BPM, time and Show All group moves between row 1 and a row of its own as
 * the width changes. On the Volumes page, the format and category boxes are resized to their
 * widest entry.
 */
#include "views/ui/FilterPanel.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

#include "platform/ui/QtText.h"
#include "widgets/ui/ControlUtilities.h"
#include "widgets/ui/VirtualComboBox.h"
#include "library/LibraryDB.h"
#include "widgets/ui/UpDownButtons.h"

namespace sonarium {
namespace {

// Sizes a field by a digit-shaped sample rather than by its content, plus 14 pixels of padding.
int TextWidth(const QWidget* widget, const char* sample) {
  return widget->fontMetrics().horizontalAdvance(QString::fromLatin1(sample)) + 14;
}

}  // namespace

FilterPanel::FilterPanel(ListPage page, FilterController& filters, QWidget* parent)
    : QWidget(parent), page_(page), filters_(filters) {
  // The grid has eight columns: each logical column puts its label in an even column and its field
  // in the odd column after it.
  auto* grid = grid_ = new QGridLayout(this);
  grid->setContentsMargins(4, 4, 4, 2);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(3);
  const bool tracks = page == ListPage::Tracks;
  showAll_ = new QPushButton(QStringLiteral("Show All"), this);
  showAll_->setObjectName(tracks ? QStringLiteral("tfbClearFilters")
                                 : QStringLiteral("vfbClearFilters"));
  showAll_->setToolTip(QStringLiteral("Remove all filters (F3)"));
  connect(showAll_, &QPushButton::clicked, this, &FilterPanel::clearAllClicked);

  if (tracks) {
    AddLabelled(grid, 0, 0, QStringLiteral("Media Format:"),
                AddCombo(FilterField::TrackFormat, true));
    AddLabelled(grid, 0, 1, QStringLiteral("Category:"),
                AddCombo(FilterField::TrackCategory, true));
    AddLabelled(grid, 0, 2, QStringLiteral("Artist:"), AddCombo(FilterField::TrackArtist, true));
    AddLabelled(grid, 0, 3, QStringLiteral("Title:"), AddCombo(FilterField::TrackTitle, true));
    AddLabelled(grid, 1, 0, QStringLiteral("Composer:"),
                AddCombo(FilterField::TrackComposer, true));
    AddLabelled(grid, 1, 1, QStringLiteral("Notes:"), AddCombo(FilterField::TrackNotes, true));
    // Year boxes use plain typing, and their width comes from a range sample plus a further 16
    // pixels.
    VirtualComboBox* year = AddCombo(FilterField::TrackYear, false);
    year->setMinimumWidth(TextWidth(this, "8888-8888") + 16);
    QLineEdit* bpm = AddEdit(FilterField::TrackBpm, 3);
    UpDownButtons* bpmArrows = AddArrows(FilterField::TrackBpm, bpm);
    tolerance_ = new QToolButton(this);
    tolerance_->setObjectName(QStringLiteral("tfbBPM"));
    tolerance_->setText(QString(QChar(0x00B1)));
    tolerance_->setToolTip(QStringLiteral("Click to specify BPM tolerance"));
    tolerance_->setFocusPolicy(Qt::NoFocus);
    QLineEdit* pm = AddEdit(FilterField::TrackBpmTolerance, 2);
    toleranceArrows_ = AddArrows(FilterField::TrackBpmTolerance, pm);
    toleranceArrows_->setObjectName(QStringLiteral("toleranceArrows"));
    // Showing the tolerance changes the BPM filter, so edited is emitted for TrackBpm. ShowTexts
    // also makes the tolerance field and its arrows visible before the focus moves there.
    connect(tolerance_, &QToolButton::clicked, this, [this, pm] {
      filters_.ShowTolerance();
      ShowTexts();
      emit edited(FilterField::TrackBpm);
      pm->setFocus();
    });
    auto* bpmBox = new QWidget(this);
    auto* bpmRow = new QHBoxLayout(bpmBox);
    bpmRow->setContentsMargins(0, 0, 0, 0);
    bpmRow->setSpacing(1);
    for (QWidget* w :
         std::initializer_list<QWidget*>{bpm, bpmArrows, tolerance_, pm, toleranceArrows_})
      bpmRow->addWidget(w);
    QLineEdit* maxTime = AddEdit(FilterField::TrackMaxTime, 0);
    QLineEdit* spread = AddEdit(FilterField::TrackSlackTime, 0);
    maxTime->setToolTip(QStringLiteral("Longest playing time"));
    spread->setToolTip(QStringLiteral("How much shorter a track may be"));
    auto* timeBox = new QWidget(this);
    auto* timeRow = new QHBoxLayout(timeBox);
    timeRow->setContentsMargins(0, 0, 0, 0);
    timeRow->setSpacing(1);
    timeRow->addWidget(maxTime);
    timeRow->addWidget(AddArrows(FilterField::TrackMaxTime, maxTime));
    timeRow->addSpacing(4);
    timeRow->addWidget(new QLabel(QStringLiteral("-"), this));
    timeRow->addSpacing(4);
    timeRow->addWidget(spread);
    timeRow->addWidget(AddArrows(FilterField::TrackSlackTime, spread));
    // Year, tempo, time and Show All go beside the composer and notes fields, or below them
    // where the panel is too narrow for that (PlaceRest).
    rest_ = new QWidget(this);
    auto* rest = new QHBoxLayout(rest_);
    rest->setContentsMargins(0, 0, 0, 0);
    rest->setSpacing(6);
    rest->addWidget(new QLabel(QStringLiteral("Year:"), this));
    rest->addWidget(year);
    rest->addSpacing(6);
    rest->addWidget(new QLabel(QStringLiteral("BPM:"), this));
    rest->addWidget(bpmBox);
    rest->addSpacing(6);
    rest->addWidget(new QLabel(QStringLiteral("Time:"), this));
    rest->addWidget(timeBox);
    rest->addStretch(1);
    rest->addWidget(showAll_);
    // rest_ starts beside the composer and notes fields, matching restBelow_ starting false.
    grid->addWidget(rest_, 1, 4, 1, 4);
  } else {
    AddLabelled(grid, 0, 0, QStringLiteral("Media Format:"),
                AddCombo(FilterField::VolumeFormat, true));
    AddLabelled(grid, 0, 1, QStringLiteral("Category:"),
                AddCombo(FilterField::VolumeCategory, true));
    AddLabelled(grid, 0, 2, QStringLiteral("Artist:"), AddCombo(FilterField::VolumeArtist, true));
    AddLabelled(grid, 0, 3, QStringLiteral("Title:"), AddCombo(FilterField::VolumeTitle, true));
    // The notes box reaches across the category column: the media format and category columns
    // are as wide as their widest entries (FitPoolBoxes), which suits no notes.
    AddLabelled(grid, 1, 0, QStringLiteral("Notes:"), AddCombo(FilterField::VolumeNotes, true), 3);
    VirtualComboBox* year = AddCombo(FilterField::VolumeYear, false);
    year->setMinimumWidth(TextWidth(this, "8888-8888") + 16);
    QLineEdit* index = AddEdit(FilterField::VolumeIndex, 9);
    index->setToolTip(QStringLiteral("Location index numbers, such as 12 or 9000-99"));
    // This group is a layout rather than rest_, which stays null here, so PlaceRest and
    // minimumSizeHint leave the Volumes panel alone.
    auto* rest = new QHBoxLayout;
    rest->setSpacing(6);
    rest->addWidget(new QLabel(QStringLiteral("Year:"), this));
    rest->addWidget(year);
    rest->addSpacing(6);
    rest->addWidget(new QLabel(QStringLiteral("Index:"), this));
    rest->addWidget(index);
    rest->addStretch(1);
    rest->addWidget(showAll_);
    grid->addLayout(rest, 1, 4, 1, 4);
  }
  // Only field columns stretch, and equally; label columns keep their own width.
  for (int column = 1; column < 8; column += 2) grid->setColumnStretch(column, 1);
  if (!tracks) {
    // The media format and category boxes take the width they ask for; the others the rest.
    grid->setColumnStretch(1, 0);
    grid->setColumnStretch(3, 0);
  }
  // Fills the fields from the controller and sets the tolerance field's visibility before the
  // panel is first shown.
  ShowTexts();
}

// For example, logical column 3 puts the label in grid column 6 and the field in column 7.
void FilterPanel::AddLabelled(QGridLayout* grid, int row, int column, const QString& caption,
                              QWidget* field, int columnSpan) {
  auto* label = new QLabel(caption, this);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(label, row, column * 2);
  grid->addWidget(field, row, column * 2 + 1, 1, columnSpan);
}

VirtualComboBox* FilterPanel::AddCombo(FilterField field, bool poolPattern) {
  auto* combo = new VirtualComboBox(this);
  combo->setTyping(poolPattern ? VirtualComboBox::Typing::FilterPattern
                               : VirtualComboBox::Typing::Plain);
  combo->setMinimumWidth(90);
  // widget and combo are the same pointer; edit stays null, which Colour, TextOf and eventFilter
  // rely on.
  bindings_.push_back({field, combo, combo, nullptr});
  // Handlers look the binding up again rather than capturing it, because later push_back calls can
  // reallocate bindings_ and move its elements.
  connect(combo, &VirtualComboBox::userEdited, this, [this, combo](const QString& text) {
    Binding* b = Find(combo);
    if (b == nullptr) return;
    // A change made while the list is open is applied when the list closes.
    if (combo->isPopupVisible()) {
      b->pendingListChoice = true;
      return;
    }
    Edited(*b, text);
  });
  // The pending change is applied with the combo's text at closing time, not the text it had when
  // edited.
  connect(combo, &VirtualComboBox::popupHidden, this, [this, combo] {
    Binding* b = Find(combo);
    if (b != nullptr && b->pendingListChoice) {
      b->pendingListChoice = false;
      Edited(*b, combo->text());
    }
  });
  connect(combo, &VirtualComboBox::focusEntered, this, [this, combo] {
    if (Binding* b = Find(combo)) Entered(*b);
  });
  connect(combo, &VirtualComboBox::focusLeft, this, [this, combo] {
    if (Binding* b = Find(combo)) Left(*b);
  });
  connect(combo, &VirtualComboBox::doubleClicked, this, [this, combo] {
    if (Binding* b = Find(combo)) DoubleClicked(*b);
  });
  connect(combo, &VirtualComboBox::returnPressed, this, &FilterPanel::listFocusRequested);
  return combo;
}

QLineEdit* FilterPanel::AddEdit(FilterField field, int digits) {
  auto* edit = new QLineEdit(this);
  // digits picks the width sample: 9 or more gives a range, 3 gives a tempo range, 2 gives
  // tolerance digits, and anything else (0 for the times) gives a clock time.
  const char* sample = digits >= 9   ? "8888-8888"
                       : digits == 3 ? "888-888"
                       : digits == 2 ? "888"
                                     : "88:88:88";
  edit->setFixedWidth(TextWidth(this, sample));
  edit->setAlignment(Qt::AlignCenter);
  // Line edits report focus and double clicks through eventFilter, whereas combos report them
  // through their own signals.
  edit->installEventFilter(this);
  bindings_.push_back({field, edit, nullptr, edit});
  connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString& text) {
    if (Binding* b = Find(edit)) Edited(*b, text);
  });
  connect(edit, &QLineEdit::returnPressed, this, &FilterPanel::listFocusRequested);
  return edit;
}

UpDownButtons* FilterPanel::AddArrows(FilterField field, QLineEdit* edit) {
  auto* arrows = new UpDownButtons(this);
  arrows->FitBeside(edit);
  // ShowTexts refreshes every field, not just this one, before the focus returns to the edit.
  connect(arrows, &UpDownButtons::stepped, this, [this, field, edit](int delta) {
    filters_.Step(field, delta);
    ShowTexts();
    edit->setFocus();
    emit edited(field);
  });
  return arrows;
}

// Returns the first match, or null when the page has no such field; ShowTexts relies on that null
// for the tolerance on the Volumes page.
FilterPanel::Binding* FilterPanel::Find(FilterField field) {
  for (Binding& b : bindings_)
    if (b.field == field) return &b;
  return nullptr;
}

FilterPanel::Binding* FilterPanel::Find(const QObject* widget) {
  for (Binding& b : bindings_)
    if (b.widget == widget) return &b;
  return nullptr;
}

QWidget* FilterPanel::Field(FilterField field) const {
  for (const Binding& b : bindings_)
    if (b.field == field) return b.widget;
  return nullptr;
}

// Every binding has either a combo or an edit, as set by AddCombo or AddEdit.
QString FilterPanel::TextOf(const Binding& b) const {
  return b.combo != nullptr ? b.combo->text() : b.edit->text();
}

void FilterPanel::Show(Binding& b, const std::string& text) {
  const QString shown = ToQString(text);
  // Unchanged text is not rewritten. When the text changes, the caret is kept and clamped: a caret
  // at 5 over the new text "12" lands at 2.
  if (TextOf(b) != shown) {
    showing_ = true;
    if (b.combo != nullptr) {
      b.combo->setText(shown);
    } else {
      const int caret = b.edit->cursorPosition();
      b.edit->setText(shown);
      b.edit->setCursorPosition(std::min<int>(caret, static_cast<int>(shown.size())));
    }
    showing_ = false;
  }
  Colour(b);
}

void FilterPanel::Colour(Binding& b) {
  // Pattern combos keep their own colouring. Other fields show kFilterPlaceholder in the Highlight
  // colour and real entries in EntryTextColour.
  if (b.combo != nullptr && b.combo->typing() == VirtualComboBox::Typing::FilterPattern) return;
  QWidget* target = b.combo != nullptr ? static_cast<QWidget*>(b.combo->lineEdit()) : b.edit;
  QPalette palette = target->palette();
  const bool placeholder = ToUtf8(TextOf(b)) == kFilterPlaceholder;
  palette.setColor(QPalette::Text,
                   placeholder ? palette.color(QPalette::Highlight) : EntryTextColour());
  target->setPalette(palette);
}

void FilterPanel::ShowTexts() {
  for (Binding& b : bindings_) Show(b, filters_.Text(b.field));
  // Only the Tracks page has a tolerance binding, and toleranceArrows_ is set whenever it does.
  if (Binding* pm = Find(FilterField::TrackBpmTolerance)) {
    const bool shown = filters_.ToleranceShown();
    pm->widget->setVisible(shown);
    toleranceArrows_->setVisible(shown);
  }
}

// Volume category and artist read separate filter pools; both year boxes share decades; line edits
// are skipped. PoolsChanged then refreshes every combo's list and width.
void FilterPanel::SetPools(const LibraryDB& library, const StringList& decades) {
  for (Binding& b : bindings_) {
    if (b.combo == nullptr) continue;
    const StringList* pool = nullptr;
    switch (b.field) {
      case FilterField::TrackFormat:
      case FilterField::VolumeFormat: pool = &library.MediaFormats(); break;
      case FilterField::TrackCategory: pool = &library.Categories(); break;
      case FilterField::VolumeCategory:
        pool = &library.GetPool(Pool::VolumeFilterCategories);
        break;
      case FilterField::TrackArtist: pool = &library.Artists(); break;
      case FilterField::VolumeArtist: pool = &library.GetPool(Pool::VolumeFilterArtists); break;
      case FilterField::TrackTitle: pool = &library.TrackTitles(); break;
      case FilterField::VolumeTitle: pool = &library.VolumeTitles(); break;
      case FilterField::TrackComposer: pool = &library.Composers(); break;
      case FilterField::TrackNotes: pool = &library.TrackNotes(); break;
      case FilterField::VolumeNotes: pool = &library.VolumeNotes(); break;
      case FilterField::TrackYear:
      case FilterField::VolumeYear: pool = &decades; break;
      default: break;
    }
    if (pool != nullptr) b.combo->SetStringList(pool);
  }
  PoolsChanged();
}

void FilterPanel::PoolsChanged() {
  for (Binding& b : bindings_)
    if (b.combo != nullptr) b.combo->PoolChanged();
  FitPoolBoxes();
}

void FilterPanel::FitPoolBoxes() {
  // Only the Volumes page sizes these boxes to their entries; its grid gives their columns no
  // stretch.
  if (page_ != ListPage::Volumes) return;
  // Wide enough for the widest entry where the panel has room; a narrow panel still shrinks
  // them to their minimum, so a long entry never makes the window wider.
  for (FilterField field : {FilterField::VolumeFormat, FilterField::VolumeCategory}) {
    Binding* b = Find(field);
    if (b != nullptr && b->combo != nullptr)
      b->combo->setPreferredWidth(b->combo->WidestPoolText(b->combo->fontMetrics()));
  }
}

void FilterPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitPoolBoxes();
}

void FilterPanel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange) FitPoolBoxes();
}

void FilterPanel::ApplyClosedLists() {
  for (Binding& b : bindings_) {
    // Applies the same path as popupHidden, but only for lists that have already closed; open
    // lists stay pending.
    if (b.combo == nullptr || !b.pendingListChoice || b.combo->isPopupVisible()) continue;
    b.pendingListChoice = false;
    Edited(b, b.combo->text());
  }
}

void FilterPanel::Edited(Binding& b, const QString& text) {
  // Ignores signals caused by Show writing controller text into the field.
  if (showing_) return;
  const std::string typed = ToUtf8(text);
  const std::string& kept = filters_.Edit(b.field, typed);
  // The controller may keep a different text from the one typed; that text is written back. edited
  // is emitted either way.
  if (kept != typed) Show(b, kept);
  Colour(b);
  emit edited(b.field);
}

void FilterPanel::Entered(Binding& b) {
  // enterCheck_ returning true skips both the controller's Enter and the refresh of the field.
  if (enterCheck_ && enterCheck_()) return;
  filters_.Enter(b.field);
  Show(b, filters_.Text(b.field));
}

void FilterPanel::Left(Binding& b) {
  const bool wasChanged = filters_.IsChanged(b.field);
  filters_.Leave(b.field);
  Show(b, filters_.Text(b.field));
  // Emits only when leaving turns the field from unchanged to changed, so leaving a field already
  // changed does not start another run.
  if (!wasChanged && filters_.IsChanged(b.field)) emit edited(b.field);
}

void FilterPanel::DoubleClicked(Binding& b) {
  filters_.DoubleClick(b.field);
  // A double click may change other fields, so every field is refreshed.
  ShowTexts();
  emit edited(b.field);
}

// The narrowest the grid can be in each arrangement of the Tracks panel, from the minimum widths
// of its columns (row 0: format, category, artist, title; row 1: composer and notes).
int FilterPanel::ColumnMinimum(int column, int lastRow) const {
  // rest_ is skipped, so its own width does not count toward the columns it covers. Only rows 0 to
  // lastRow are scanned.
  int widest = 0;
  for (int row = 0; row <= lastRow; ++row) {
    QLayoutItem* item = grid_->itemAtPosition(row, column);
    if (item != nullptr && item->widget() != rest_)
      widest = std::max(widest, item->minimumSize().width());
  }
  return widest;
}

int FilterPanel::RestBesideWidth() const {
  const QMargins margins = grid_->contentsMargins();
  const int spacing = grid_->horizontalSpacing();
  int left = 0, right = 0;
  // The four left columns take their widest minimum over both rows, each plus spacing. The right
  // four are read from row 0 only, since rest_ fills row 1 there, plus three spacings between
  // them. Whichever is wider, those columns or rest_'s minimum, sets the width.
  for (int column = 0; column < 4; ++column) left += ColumnMinimum(column, 1) + spacing;
  for (int column = 4; column < 8; ++column) right += ColumnMinimum(column, 0);
  right += 3 * spacing;
  const int rest = std::max(right, rest_->minimumSizeHint().width());
  return margins.left() + left + rest + margins.right();
}

int FilterPanel::RestBelowWidth() const {
  const QMargins margins = grid_->contentsMargins();
  // All eight columns over rows 0 and 1 with seven spacings, or rest_'s own minimum if that is
  // wider.
  int fields = 7 * grid_->horizontalSpacing();
  for (int column = 0; column < 8; ++column) fields += ColumnMinimum(column, 1);
  return margins.left() + std::max(fields, rest_->minimumSizeHint().width()) + margins.right();
}

void FilterPanel::PlaceRest() {
  if (rest_ == nullptr) return;
  const bool below = width() < RestBesideWidth();
  // Returns early when the arrangement is unchanged, so the layout request that re-adding causes
  // finds nothing to move.
  if (below == restBelow_) return;
  restBelow_ = below;
  grid_->removeWidget(rest_);
  if (below)
    grid_->addWidget(rest_, 2, 0, 1, 8);
  else
    grid_->addWidget(rest_, 1, 4, 1, 4);
}

QSize FilterPanel::minimumSizeHint() const {
  QSize least = QWidget::minimumSizeHint();
  // The window may be as narrow as the panel is with the rest below: it wraps there.
  if (rest_ != nullptr) least.setWidth(RestBelowWidth());
  return least;
}

bool FilterPanel::event(QEvent* event) {
  // The base class handles the event first, so the new size is in place before PlaceRest reads
  // width().
  const bool handled = QWidget::event(event);
  // A new width, or a field shown or hidden (the tolerance), may call for the other arrangement.
  if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) PlaceRest();
  return handled;
}

bool FilterPanel::eventFilter(QObject* watched, QEvent* event) {
  Binding* b = Find(watched);
  // Combo bindings have a null edit and are left to their own signals.
  if (b != nullptr && b->edit != nullptr) {
    switch (event->type()) {
      case QEvent::FocusIn: Entered(*b); break;
      case QEvent::FocusOut: Left(*b); break;
      // The double click is consumed, so the line edit does not also handle it; focus events pass
      // on to the base class.
      case QEvent::MouseButtonDblClick: DoubleClicked(*b); return true;
      default: break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace sonarium
