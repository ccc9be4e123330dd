/*
 * Builds the playlist page: an editable heading above the given list widget, and a bottom bar with
 * the gap-time and nominal-duration fields, their arrows, and the Remove, Clear List and Move
 * buttons. Field edits are parsed by ReadGapField and ReadDurationField and written straight into
 * the PlaylistSession, and each edit then emits playlistChanged. The buttons only re-emit their
 * clicks as signals for the window to handle. An event filter on the three fields finishes the
 * heading and duration edits when they lose focus, and turns Enter into a blank in the heading or
 * a request to focus the list. ShowState copies the session back into the fields without
 * overwriting text the user is still typing.
 */
#include "playlist/ui/PlaylistPage.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/QtText.h"
#include "playlist/PlaylistDB.h"
#include "playlist/PlaylistFields.h"
#include "playlist/PlaylistSession.h"
#include "widgets/ui/UpDownButtons.h"

namespace sonarium {
namespace {

// Enforced through setMaxLength, so typing or pasting past 80 characters is cut off by the field
// itself.
constexpr int kHeadingMaxChars = 80;

// The buddy makes the caption's & mnemonic (Alt+G, Alt+N) move keyboard focus to the field.
QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(buddy);
  return label;
}

}  // namespace

// Members are built in declaration order, and bar_ is declared before the bar's widgets, so it
// already exists when they take it as parent; it must stay declared first.
PlaylistPage::PlaylistPage(PlaylistSession& session, QWidget* list, QWidget* parent)
    : QWidget(parent),
      session_(session),
      list_(list),
      bar_(new QWidget(this)),
      heading_(new QLineEdit(this)),
      gapTime_(new QLineEdit(QStringLiteral("0"), bar_)),
      gapArrows_(new UpDownButtons(bar_)),
      duration_(new QLineEdit(QStringLiteral("0000:00"), bar_)),
      remove_(new QPushButton(QStringLiteral("Remove"), bar_)),
      clear_(new QPushButton(QStringLiteral("Clear List"), bar_)),
      move_(new UpDownButtons(bar_)) {
  heading_->setObjectName(QStringLiteral("PlaylistLabel"));
  heading_->setMaxLength(kHeadingMaxChars);
  heading_->setAlignment(Qt::AlignCenter);
  heading_->setFrame(false);
  heading_->setToolTip(QStringLiteral("Type in your own playlist heading here"));
  heading_->setAutoFillBackground(true);
  QPalette palette = heading_->palette();
  // The heading takes the tooltip background colour with black text, so it stands out from the
  // list as a coloured strip.
  palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
  palette.setColor(QPalette::Text, Qt::black);
  heading_->setPalette(palette);
  QFont headingFont(QStringLiteral("Times New Roman"));
  headingFont.setPixelSize(19);
  heading_->setFont(headingFont);

  gapTime_->setObjectName(QStringLiteral("pleGapTime"));
  gapTime_->setAlignment(Qt::AlignCenter);
  gapTime_->setToolTip(QStringLiteral("Expected average gap time between tracks, in seconds"));
  // Wide enough for "-999" plus 12 pixels of padding, more than the -99 to 99 range the arrows
  // produce.
  gapTime_->setFixedWidth(gapTime_->fontMetrics().horizontalAdvance(QStringLiteral("-999")) + 12);
  duration_->setObjectName(QStringLiteral("pleDuration"));
  duration_->setToolTip(QStringLiteral(
      "To see remaining playlist time, enter desired nominal duration here (hours and minutes)"));
  // Sized to "00000:00" plus padding, one digit wider than the initial "0000:00".
  duration_->setFixedWidth(duration_->fontMetrics().horizontalAdvance(QStringLiteral("00000:00")) +
                           14);
  remove_->setObjectName(QStringLiteral("plbRemove"));
  clear_->setObjectName(QStringLiteral("plbClear"));
  gapArrows_->FitBeside(gapTime_);
  move_->FitBeside(remove_);

  auto* bar = new QHBoxLayout(bar_);
  bar->setContentsMargins(4, 0, 4, 0);
  bar->addWidget(Caption(QStringLiteral("&Gap time:"), gapTime_, bar_));
  bar->addWidget(gapTime_);
  bar->addWidget(gapArrows_);
  bar->addSpacing(16);
  bar->addWidget(Caption(QStringLiteral("&Nominal duration:"), duration_, bar_));
  bar->addWidget(duration_);
  bar->addStretch(1);
  bar->addWidget(remove_);
  bar->addWidget(clear_);
  bar->addSpacing(16);
  bar->addWidget(new QLabel(QStringLiteral("Move"), bar_));
  bar->addWidget(move_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 4);
  layout->setSpacing(2);
  layout->addWidget(heading_);
  // Stretch 1 gives the list all spare height; the heading and the bar keep their natural heights.
  layout->addWidget(list_, 1);
  layout->addWidget(bar_);

  // textEdited fires only on user edits, not on setText, so ShowState's rewrites never loop back
  // here; code that sets the text calls GapEdited itself.
  connect(gapTime_, &QLineEdit::textEdited, this, &PlaylistPage::GapEdited);
  connect(gapArrows_, &UpDownButtons::stepped, this, &PlaylistPage::GapStepped);
  connect(duration_, &QLineEdit::textEdited, this, &PlaylistPage::DurationEdited);
  connect(heading_, &QLineEdit::textEdited, this, &PlaylistPage::HeadingEdited);
  connect(remove_, &QPushButton::clicked, this, &PlaylistPage::removeClicked);
  connect(clear_, &QPushButton::clicked, this, &PlaylistPage::clearClicked);
  connect(move_, &UpDownButtons::stepped, this, &PlaylistPage::moveClicked);
  // The filter sees focus-out and Enter keys before the fields do.
  for (QLineEdit* field : {heading_, gapTime_, duration_}) field->installEventFilter(this);
  // Fills the fields from the session's current state before the page is first shown.
  ShowState();
}

void PlaylistPage::ShowState() {
  // A focused heading is left alone so that a refresh during typing does not disturb the user's
  // text.
  if (!heading_->hasFocus()) heading_->setText(ToQString(session_.Heading()));
  // The field is rewritten only when it reads as another gap ("-" and "00" stay as typed).
  const int32_t gap = session_.Playlist().GapTime();
  if (ReadGapField(ToUtf8(gapTime_->text())).seconds != gap)
    gapTime_->setText(QString::number(gap));
  // Cleared only when the session holds 0 minutes, the user is not in the field and it still reads
  // as a nonzero duration, so an empty or zero entry is left as typed.
  if (session_.NominalMinutes() == 0 && !duration_->hasFocus() &&
      ReadDurationField(ToUtf8(duration_->text())).minutes != 0)
    duration_->clear();
}

// setText does not emit textEdited, so the edit is passed to GapEdited by hand to reach the
// session.
void PlaylistPage::SetGapDigit(char digit) {
  gapTime_->setText(QString(QLatin1Char(digit)));
  GapEdited(gapTime_->text());
}

void PlaylistPage::UpdateButtons(bool canRemove, bool canClear, bool canMoveUp, bool canMoveDown) {
  remove_->setEnabled(canRemove);
  clear_->setEnabled(canClear);
  // Both Move arrows share one enabled state: on when either direction is possible.
  move_->setEnabled(canMoveUp || canMoveDown);
}

// The session always gets the parsed seconds, but the field's text is replaced only when the
// parser asks for it.
void PlaylistPage::GapEdited(const QString& text) {
  const GapFieldValue value = ReadGapField(ToUtf8(text));
  session_.Playlist().SetGapTime(value.seconds);
  if (value.rewrite) gapTime_->setText(ToQString(value.text));
  emit playlistChanged();
}

// Example: a gap of 99 stepped by +1 gives 100, which becomes -99; -99 stepped by -1 becomes 99.
void PlaylistPage::GapStepped(int delta) {
  // The arrows wrap around at either end of -99..99.
  int gap = session_.Playlist().GapTime() + delta;
  if (gap > 99) gap = -99;
  if (gap < -99) gap = 99;
  gapTime_->setText(QString::number(gap));
  GapEdited(gapTime_->text());
  // Focus goes to the gap field, so Enter after clicking the arrows reaches the event filter.
  gapTime_->setFocus();
}

void PlaylistPage::DurationEdited(const QString& text) {
  // Read before setText, which moves the caret to the end; it is restored afterwards, capped at
  // the new length (caret 7 in text shortened to 6 characters lands at 6).
  const int caret = duration_->cursorPosition();
  const DurationFieldValue value = ReadDurationField(ToUtf8(text));
  session_.SetNominalMinutes(value.minutes);
  if (value.shortened) {
    duration_->setText(ToQString(value.text));
    duration_->setCursorPosition(std::min<int>(caret, static_cast<int>(duration_->text().size())));
  }
  emit playlistChanged();
}

// An empty field stays empty on leaving; any other text is replaced by DurationFieldOnLeave's form
// of it.
void PlaylistPage::DurationLeft() {
  const std::string text =
      DurationFieldOnLeave(ToUtf8(duration_->text()), session_.NominalMinutes());
  if (!duration_->text().isEmpty()) duration_->setText(ToQString(text));
}

// Every keystroke goes to the session at once, so the status bar and start times follow the
// typing.
void PlaylistPage::HeadingEdited(const QString& text) {
  session_.EditHeading(ToUtf8(text));
  emit playlistChanged();
}

// After FinishHeadingEdit the field shows the heading as the session now holds it, which may
// differ from what was typed.
void PlaylistPage::HeadingLeft() {
  session_.FinishHeadingEdit();
  heading_->setText(ToQString(session_.Heading()));
  emit playlistChanged();
}

bool PlaylistPage::eventFilter(QObject* watched, QEvent* event) {
  // Focus-out is only observed, not consumed, so it still reaches the fields through the base
  // filter.
  if (event->type() == QEvent::FocusOut) {
    if (watched == duration_) DurationLeft();
    if (watched == heading_) HeadingLeft();
  } else if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Key_Return is the main keyboard key and Key_Enter the keypad's; both count.
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter && watched == heading_) {
      heading_->insert(QStringLiteral(" "));  // a line break typed into the heading is a blank
      HeadingEdited(heading_->text());
      // Returning true consumes the key, so the QLineEdit never handles this Enter itself.
      return true;
    }
    // In the gap or duration field, Enter asks the window to return focus to the list.
    if (enter) {
      emit focusListRequested();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace sonarium
