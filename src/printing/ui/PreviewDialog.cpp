/*
 * Drives the print passes from a preview dialog. A zero-interval single-shot timer calls Pump,
 * which asks the passes for steps and runs the listing callback on a fresh QtPrintSurface for
 * each. Preview steps draw one page into an image shown in a label, count steps run in time
 * slices, and print steps run under a status window. The layout, orientation, font, printer and
 * option controls call Restart, which has the passes count again. The scroll bar and the page
 * range choose what is previewed and printed. Run must supply the listing before Pump does
 * anything, and reject ends the command through Finish and one more Pump.
 */
#include "printing/ui/PreviewDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <limits>

#include "library/FieldFormats.h"
#include "printing/ui/PrintStatusWindow.h"
#include "widgets/ui/ControlUtilities.h"
#include "widgets/ui/UpDownButtons.h"

namespace sonarium {
namespace {

// The wait cursor of a pass.
class PassCursor {
 public:
  // Override cursors stack in Qt, so each constructed PassCursor is undone by exactly one restore
  // when it goes out of scope.
  PassCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~PassCursor() { QApplication::restoreOverrideCursor(); }
};

QRadioButton* Radio(const char* caption, const char* name, QWidget* parent) {
  auto* radio = new QRadioButton(QString::fromUtf8(caption), parent);
  radio->setObjectName(QString::fromLatin1(name));
  return radio;
}

}  // namespace

PreviewDialog::PreviewDialog(QPrinter& printer, PrintFonts fonts, QWidget* parent)
    : QDialog(parent), printer_(printer), fonts_(std::move(fonts)) {
  setWindowTitle(QStringLiteral("Print Preview"));
  setObjectName(QStringLiteral("PreviewDlg"));
  // The default print question is the standard print dialog. Tests or other callers may replace
  // printQuestion_.
  printQuestion_ = [this](QPrinter& p) {
    QPrintDialog dialog(&p, this);
    // While the count goes on, the last page is not known yet.
    dialog.setMinMax(1, passes_.Pages() == 0 ? std::numeric_limits<int>::max()
                                             : static_cast<int>(passes_.Pages()));
    return dialog.exec() == QDialog::Accepted;
  };
  // A single-shot timer with interval 0 runs Pump once the event loop regains control. Starting it
  // again while it is pending restarts it, so several requests lead to one Pump.
  pumpTimer_ = new QTimer(this);
  pumpTimer_->setSingleShot(true);
  pumpTimer_->setInterval(0);
  connect(pumpTimer_, &QTimer::timeout, this, &PreviewDialog::Pump);
  // A count slice is over once the clock passes sliceEnd_, which Pump sets just before each count
  // slice.
  passes_.SetCountSlice([this] { return std::chrono::steady_clock::now() >= sliceEnd_; });
  BuildControls();
  connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
          [this] { emit helpRequested(kHelpTopic); });
}

PreviewDialog::~PreviewDialog() = default;

void PreviewDialog::ReportProblem(const std::string& text) {
  // A problemReport_ hook, when set, takes the report instead of a warning box.
  if (problemReport_)
    problemReport_(kPrintProblemTitle, text);
  else
    QMessageBox::warning(this, kPrintProblemTitle, QString::fromStdString(text));
}

void PreviewDialog::BuildControls() {
  auto* top = new QHBoxLayout(this);
  auto* panel = new QVBoxLayout;
  top->addLayout(panel);

  auto* layoutGroup = new QGroupBox(QStringLiteral(" Page layout "), this);
  auto* layoutBox = new QVBoxLayout(layoutGroup);
  automatic_ = Radio("Automatic", "Automatic", layoutGroup);
  columns_ = Radio("Columns as shown", "ColumnsAsShown", layoutGroup);
  layoutBox->addWidget(automatic_);
  layoutBox->addWidget(columns_);
  panel->addWidget(layoutGroup);

  auto* orientationGroup = new QGroupBox(QStringLiteral(" Orientation "), this);
  auto* orientationBox = new QVBoxLayout(orientationGroup);
  portrait_ = Radio("Portrait", "Portrait", orientationGroup);
  landscape_ = Radio("Landscape", "Landscape", orientationGroup);
  orientationBox->addWidget(portrait_);
  orientationBox->addWidget(landscape_);
  panel->addWidget(orientationGroup);

  auto* rangeGroup = new QGroupBox(QStringLiteral(" Page range "), this);
  auto* rangeBox = new QGridLayout(rangeGroup);
  rangeAll_ = Radio("All", "RangeAll", rangeGroup);
  rangeCurrent_ = Radio("Current page", "RangeCurrent", rangeGroup);
  rangePages_ = Radio("Pages:", "RangePages", rangeGroup);
  pages_ = new QLineEdit(rangeGroup);
  pages_->setObjectName(QStringLiteral("edtPages"));
  pages_->setToolTip(QStringLiteral("A single page number or a range such as 1-12"));
  rangeBox->addWidget(rangeAll_, 0, 0);
  rangeBox->addWidget(rangeCurrent_, 1, 0);
  rangeBox->addWidget(rangePages_, 2, 0);
  rangeBox->addWidget(pages_, 2, 1);
  panel->addWidget(rangeGroup);

  testGroup_ = new QGroupBox(QStringLiteral(" Duplicate suppression "), this);
  auto* testBox = new QGridLayout(testGroup_);
  testBox->addWidget(new QLabel(QStringLiteral("Filter columns 1 -"), testGroup_), 0, 0);
  AddNumberBox(testColumns_, "edtTestCols", "btnTestCols",
               "Number of significant columns for duplicate row testing",
               &PrintOptions::SetTestColumns, testBox, 0, 1);
  panel->addWidget(testGroup_);

  levelsGroup_ = new QGroupBox(QStringLiteral(" Indented subheadings "), this);
  auto* levelsBox = new QGridLayout(levelsGroup_);
  levelsBox->addWidget(new QLabel(QStringLiteral("Subhead levels:"), levelsGroup_), 0, 0);
  AddNumberBox(levels_, "edtLevels", "btnLevels", nullptr, &PrintOptions::SetLevels, levelsBox, 0,
               1);
  levelsBox->addWidget(new QLabel(QStringLiteral("Join columns 1 -"), levelsGroup_), 1, 0);
  AddNumberBox(joined_, "edtJoined", "btnJoined", "Number of columns included in first subheading",
               &PrintOptions::SetJoined, levelsBox, 1, 1);
  panel->addWidget(levelsGroup_);

  notesGroup_ = new QGroupBox(QStringLiteral(" Additional lines "), this);
  auto* notesBox = new QGridLayout(notesGroup_);
  notesBox->addWidget(new QLabel(QStringLiteral("Notes columns:"), notesGroup_), 0, 0);
  AddNumberBox(notesColumns_, "edtNoteCols", "btnNoteCols",
               "Number of rightmost columns to print as additional lines of notes",
               &PrintOptions::SetNotesColumns, notesBox, 0, 1);
  panel->addWidget(notesGroup_);
  panel->addStretch();

  auto* setup = new QPushButton(QStringLiteral("&Setup"), this);
  setup->setObjectName(QStringLiteral("btnSetup"));
  auto* menu = new QMenu(setup);
  // This array and fontOf below are indexed together, so they must keep the same length and order.
  const char* const fontItems[] = {"Page &Title Font...",   "Column &Heading Font...",
                                   "Subheading &1 Font...", "Subheading &2 Font...",
                                   "Subheading &3 Font...", "&List Items Font...",
                                   "&Notes Font..."};
  // The menu's order; the fonts' own order puts the list items before the notes.
  const PrintFont fontOf[] = {PrintFont::Title,       PrintFont::ColumnHeading,
                              PrintFont::Subheading1, PrintFont::Subheading2,
                              PrintFont::Subheading3, PrintFont::Items,
                              PrintFont::Notes};
  for (size_t i = 0; i < std::size(fontItems); ++i) {
    // The font is captured by value for each action. The chosen font is written into fonts_ at the
    // index of its PrintFont value.
    menu->addAction(QString::fromUtf8(fontItems[i]), this, [this, font = fontOf[i]] {
      bool ok = false;
      QFont& current = fonts_[static_cast<size_t>(font)];
      const QFont chosen = QFontDialog::getFont(&ok, current, this);
      if (!ok) return;
      current = chosen;
      // A new font changes text sizes and so the page breaks, hence the recount.
      Restart();
    });
  }
  // The printer dialog may turn the page, so the shown orientation is refreshed before the
  // recount.
  menu->addAction(QStringLiteral("Printer &Setup..."), this, [this] {
    QPrintDialog dialog(&printer_, this);
    if (dialog.exec() != QDialog::Accepted) return;
    ShowOrientation();
    Restart();
  });
  setup->setMenu(menu);
  auto* print = new QPushButton(QStringLiteral("&Print"), this);
  print->setObjectName(QStringLiteral("btnPrint"));
  auto* done = new QPushButton(QStringLiteral("&Done"), this);
  // The Done button closes through reject, which finishes the passes rather than just hiding the
  // dialog.
  done->setObjectName(QStringLiteral("btnCancel"));
  panel->addWidget(setup);
  panel->addWidget(print);
  panel->addWidget(done);

  page_ = new QLabel(this);
  page_->setObjectName(QStringLiteral("PageImage"));
  page_->setAlignment(Qt::AlignCenter);
  page_->setMinimumSize(200, 200);
  // The Ignored policy keeps the label from growing to its pixmap, so FitImage can size the image
  // to the room the layout gives.
  page_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  top->addWidget(page_, 1);
  scroll_ = new QScrollBar(Qt::Vertical, this);
  scroll_->setObjectName(QStringLiteral("PageScrollBar"));
  top->addWidget(scroll_);

  // The initial checks are set before the connections below, so they trigger no Restart and no
  // range update.
  automatic_->setChecked(false);
  columns_->setChecked(true);
  portrait_->setChecked(true);
  rangeAll_->setChecked(true);
  pages_->setEnabled(false);
  // Only page 1 can be reached until a count finds more pages.
  scroll_->setRange(0, 0);
  print->setDefault(true);

  // Only columns_ is connected: toggled fires on both checking and unchecking, so one layout
  // change gives one Restart.
  connect(columns_, &QRadioButton::toggled, this, [this](bool on) {
    columnsAsShown_ = on;
    Restart();
  });
  connect(landscape_, &QRadioButton::toggled, this, [this](bool on) {
    printer_.setPageOrientation(on ? QPageLayout::Landscape : QPageLayout::Portrait);
    Restart();
  });
  // Before the count is over, "All" means every page up to kAllPages, and the field stays empty.
  connect(rangeAll_, &QRadioButton::toggled, this, [this](bool on) {
    if (!on) return;
    pages_->setEnabled(false);
    rangeFrom_ = 1;
    rangeTo_ = passes_.Pages() == 0 ? PrintPasses::kAllPages : passes_.Pages();
    pages_->setText(PagesText());
  });
  connect(rangeCurrent_, &QRadioButton::toggled, this, [this](bool on) {
    if (!on) return;
    pages_->setEnabled(false);
    // The scroll bar is 0-based, so a value of 2 means page 3.
    rangeFrom_ = rangeTo_ = static_cast<uint32_t>(scroll_->value()) + 1;
    pages_->setText(QString::number(rangeFrom_));
  });
  connect(rangePages_, &QRadioButton::toggled, this, [this](bool on) {
    pages_->setEnabled(on);
    if (on) pages_->setFocus();
  });
  connect(pages_, &QLineEdit::editingFinished, this, &PreviewDialog::ReadPagesField);
  // Moving through the pages also makes the page on show the print range.
  connect(scroll_, &QScrollBar::valueChanged, this, [this](int value) {
    rangeCurrent_->setChecked(true);
    rangeFrom_ = rangeTo_ = static_cast<uint32_t>(value) + 1;
    pages_->setText(QString::number(rangeFrom_));
    PreviewPage(value + 1);
  });
  connect(print, &QPushButton::clicked, this, &PreviewDialog::PrintClicked);
  connect(done, &QPushButton::clicked, this, &PreviewDialog::reject);
}

QString PreviewDialog::PagesText() const {
  return passes_.Pages() == 0 ? QString() : QStringLiteral("1-%1").arg(passes_.Pages());
}

// The lambdas below keep a reference to box. Each box is a member of the dialog, so it lives as
// long as the connections tied to this dialog.
void PreviewDialog::AddNumberBox(NumberBox& box, const char* name, const char* arrowsName,
                                 const char* hint, void (PrintOptions::*set)(int),
                                 QGridLayout* layout, int row, int column) {
  QWidget* parent = layout->parentWidget();
  box.set = set;
  box.edit = new QLineEdit(parent);
  box.edit->setObjectName(QString::fromLatin1(name));
  if (hint != nullptr) box.edit->setToolTip(QString::fromUtf8(hint));
  // The field is just wide enough for five digits.
  box.edit->setMaximumWidth(box.edit->fontMetrics().horizontalAdvance(QStringLiteral("00000")));
  box.arrows = new UpDownButtons(parent);
  box.arrows->setObjectName(QString::fromLatin1(arrowsName));
  box.arrows->FitBeside(box.edit);
  auto* pair = new QHBoxLayout;
  pair->setSpacing(0);
  pair->addWidget(box.edit);
  pair->addWidget(box.arrows);
  pair->addStretch();
  layout->addLayout(pair, row, column);
  // textEdited fires only for the user's typing, not for setText. The rewrites in ApplyNumberBox
  // therefore do not come back here.
  connect(box.edit, &QLineEdit::textEdited, this, [this, &box](const QString& text) {
    ApplyNumberBox(box, ReadNumberBox(text.toStdString(), box.min, box.max, box.value));
  });
  connect(box.edit, &QLineEdit::editingFinished, this, [&box] {
    // A box left empty shows its value again.
    if (box.edit->text().isEmpty()) box.edit->setText(QString::number(box.value));
  });
  connect(box.arrows, &UpDownButtons::stepped, this, [this, &box](int delta) {
    ApplyNumberBox(
        box, StepNumberBox(box.edit->text().toStdString(), delta, box.min, box.max, box.value));
  });
}

void PreviewDialog::ApplyNumberBox(NumberBox& box, const NumberBoxValue& reading) {
  if (reading.rewrite) {
    const int caret = box.edit->cursorPosition();
    box.edit->setText(QString::fromStdString(reading.text));
    // The caret is kept where it was, clamped to the shorter text after a rewrite. For example, a
    // caret at 3 in "12a" goes to 1 in "9".
    box.edit->setCursorPosition(std::min(caret, static_cast<int>(box.edit->text().size())));
  }
  // An unchanged value neither touches the options nor restarts the passes.
  if (reading.value == box.value) return;
  box.value = reading.value;
  (options_.*box.set)(reading.value);
  // Changing one option moves the limits of the others, so every box and group is refreshed before
  // the recount.
  UpdateOptionControls();
  Restart();
}

void PreviewDialog::ShowNumberBox(NumberBox& box, int min, int max, int value) {
  box.min = min;
  // The max is raised to the min, so a box with limit 0 and min 1 still has the range 1..1.
  box.max = std::max(min, max);
  box.value = value;
  const QString text = QString::number(value);
  // A box being typed into keeps its text while it is empty.
  if (box.edit->text() != text && !(box.edit->text().isEmpty() && box.edit->hasFocus())) {
    const int caret = box.edit->cursorPosition();
    box.edit->setText(text);
    box.edit->setCursorPosition(std::min(caret, static_cast<int>(text.size())));
  }
}

void PreviewDialog::UpdateOptionControls() {
  // At least one column is always testable, even when there are no columns.
  ShowNumberBox(testColumns_, 1, std::max(options_.Columns(), 1), options_.TestColumns());
  ShowNumberBox(levels_, 0, options_.MaxLevels(), options_.Levels());
  ShowNumberBox(joined_, 1, options_.MaxJoined(), options_.Joined());
  ShowNumberBox(notesColumns_, 0, options_.MaxNotes(), options_.NotesColumns());
  const bool columns = columnsAsShown_;
  // A group is shown only in columns-as-shown mode and when its limit leaves something to choose.
  // The test group needs at least two columns.
  testGroup_->setVisible(columns && options_.Columns() >= 2);
  levelsGroup_->setVisible(columns && options_.MaxLevels() >= 1);
  notesGroup_->setVisible(columns && options_.MaxNotes() >= 1);
}

void PreviewDialog::ShowOrientation() {
  // Blocking landscape_ keeps its toggled slot from setting the orientation again and restarting.
  // Checking portrait_ unchecks landscape_.
  const QSignalBlocker blocker(landscape_);
  (printer_.pageLayout().orientation() == QPageLayout::Landscape ? landscape_ : portrait_)
      ->setChecked(true);
}

void PreviewDialog::Run(int mainColumns, Listing listing) {
  listing_ = std::move(listing);
  // SetColumns resets the test, notes and level options only when the column count differs from
  // the last run.
  options_.SetColumns(mainColumns);
  // The printer keeps the orientation it last printed in, from one preview to the next.
  ShowOrientation();
  UpdateOptionControls();
  if (entryColour_.isValid()) ApplyEntryColours(this, entryColour_);
  // The preview covers the work area of the desktop its owner is on.
  const QWidget* owner = parentWidget() != nullptr ? parentWidget() : this;
  if (const QScreen* screen = owner->screen()) {
    setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
  }
  // The timer is started before exec, so the first Pump runs inside the dialog's own event loop.
  pumpTimer_->start();
  exec();
}

void PreviewDialog::FitImage() {
  // The page's shape in the label's room.
  const QSize room = page_->size() * 63 / 64;
  const double aspect =
      static_cast<double>(std::max(printer_.width(), 1)) / std::max(printer_.height(), 1);
  int height = std::max(room.height(), 1);
  // For example, a room of 640×630 with a printer aspect of 0.707 gives 445×630. A room only 400
  // wide instead gives 400×565.
  int width = static_cast<int>(height * aspect);
  if (width > room.width()) {
    width = std::max(room.width(), 1);
    height = static_cast<int>(width / aspect);
  }
  // The image is rebuilt only when its size changes, so repeated previews at one size reuse it.
  if (image_.size() != QSize(width, height))
    image_ = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
}

void PreviewDialog::Pump() {
  // The pumping_ flag stops a nested Pump, which a modal dialog or the status window's event
  // handling could start while a pass runs.
  if (pumping_ || !listing_) return;
  pumping_ = true;
  bool finished = false;
  while (!finished) {
    const PassStep step = passes_.NextPass();
    switch (step) {
      case PassStep::Wait: finished = true; break;
      case PassStep::Done:
        finished = true;
        // A slice or page already asked for must not start the next command.
        pumpTimer_->stop();
        QDialog::reject();
        break;
      case PassStep::Preview: {
        FitImage();
        QtPrintSurface surface(passes_, printer_, fonts_);
        surface.SetPreviewImage(&image_);
        // The automatic layout always runs with the reset options, while the columns-as-shown
        // options stay as the user set them.
        if (!columnsAsShown_) options_.Reset();
        listing_(columnsAsShown_, options_, surface);
        // The page drawn is remembered so that a resize can draw it again.
        previewedPage_ = passes_.FirstPage();
        page_->setPixmap(QPixmap::fromImage(image_));
        break;
      }
      case PassStep::Count: {
        // One slice of the count; the window handles its input before the next.
        const PassCursor cursor;
        // Each count slice gets a fresh time budget, measured from now.
        sliceEnd_ = std::chrono::steady_clock::now() + countSlice_;
        QtPrintSurface surface(passes_, printer_, fonts_);
        listing_(columnsAsShown_, options_, surface);
        break;
      }
      case PassStep::Print: {
        status_ = std::make_unique<PrintStatusWindow>(passes_, this);
        status_->Start();
        QtPrintSurface surface(passes_, printer_, fonts_);
        // The status window follows the printout sheet by sheet.
        surface.SetSheetListener([this](int page) { status_->SetPage(page); });
        listing_(columnsAsShown_, options_, surface);
        // If the printer failed to start, the problem is reported after the pass.
        if (surface.StartFailed()) ReportProblem(PrintStartProblemText(printer_));
        break;
      }
    }
    // Counting() still true after a Count step means the slice ended mid-count. The loop leaves so
    // the window can handle input, and the timer brings the next slice.
    if (step == PassStep::Count && passes_.Counting()) {
      // The pages found so far can be looked at while the count goes on.
      const int known = static_cast<int>(std::max<uint32_t>(passes_.KnownPages(), 1));
      const QSignalBlocker blocker(scroll_);
      // The scroll bar is blocked so that widening its range does not request a preview.
      scroll_->setRange(0, known - 1);
      scroll_->setEnabled(known > 1);
      pumpTimer_->start();
      finished = true;
    } else if (step == PassStep::Count || step == PassStep::Print) {
      // The status window goes once the printout or the full count is over.
      status_.reset();
      const int pages = static_cast<int>(std::max<uint32_t>(passes_.KnownPages(), 1));
      const QSignalBlocker blocker(scroll_);
      scroll_->setRange(0, pages - 1);
      scroll_->setEnabled(pages > 1);
      // After a printout the passes already return to page 1, so the blocked scroll bar is just
      // set to match.
      if (step == PassStep::Print) {
        scroll_->setValue(0);  // the preview comes back at page 1
      } else if (rangeAll_->isChecked()) {
        // The page on show stays (the user may have paged during the count).
        rangeFrom_ = 1;
        rangeTo_ = static_cast<uint32_t>(pages);
        // This field text matches PagesText for the same count.
        pages_->setText(QStringLiteral("1-%1").arg(pages));
      }
    }
  }
  // The boxes and groups are refreshed once after the whole pump.
  UpdateOptionControls();
  pumping_ = false;
}

void PreviewDialog::Restart() {
  // Both blockers are needed: checking "All" would run its range slot, and setRange(0, 0) moves
  // the scroll value, which would request a preview.
  const QSignalBlocker blocker(rangeAll_), scrollBlocker(scroll_);
  rangeAll_->setChecked(true);
  pages_->setEnabled(false);
  // All pages, however many the new count finds (Print may come before it ends).
  rangeFrom_ = 1;
  // The range stays open because Print may be requested before the new count ends.
  rangeTo_ = PrintPasses::kAllPages;
  pages_->clear();
  // Page 1 comes back; the pages are counted again.
  scroll_->setRange(0, 0);
  scroll_->setEnabled(false);
  // The passes act on the restart at the next NextPass, which the timer brings.
  passes_.Restart();
  pumpTimer_->start();
}

void PreviewDialog::PreviewPage(int page) {
  // The page number is clamped by the passes to the pages known so far.
  passes_.ShowPage(static_cast<uint32_t>(page));
  pumpTimer_->start();
}

void PreviewDialog::ReadPagesField() {
  // The field is read only while the Pages choice is checked, so the All and Current ranges are
  // never replaced by it.
  if (!rangePages_->isChecked()) return;
  uint16_t from = 0, to = 0;
  // Text that does not parse, or a blank field, returns focus to the field and keeps the previous
  // range.
  if (!ParseYearRange(pages_->text().toStdString(), from, to) ||
      pages_->text().trimmed().isEmpty()) {
    pages_->setFocus();
    return;
  }
  // For example, "0-5" starts at 1. Once the count is over, "3-99" in a 10-page listing becomes
  // 3..10.
  rangeFrom_ = std::max<uint32_t>(from, 1);
  // Before the count is over the last page is not known yet.
  rangeTo_ = passes_.Pages() == 0 ? to : std::min<uint32_t>(to, passes_.Pages());
}

void PreviewDialog::PrintClicked() {
  // While a pass is running the click does nothing.
  if (pumping_) return;
  if (rangePages_->isChecked()) ReadPagesField();
  // The orientation is recorded before the printer dialog, to detect a turn made inside it.
  const QPageLayout::Orientation orientation = printer_.pageLayout().orientation();
  if (!printQuestion_(printer_)) return;
  uint32_t from = rangeFrom_, to = rangeTo_;
  // A page range chosen in the printer dialog replaces the preview's range. The end is raised to
  // the start if lower.
  if (printer_.printRange() == QPrinter::PageRange && printer_.fromPage() > 0) {
    from = static_cast<uint32_t>(printer_.fromPage());
    to = static_cast<uint32_t>(std::max(printer_.toPage(), printer_.fromPage()));
  }
  if (printer_.pageLayout().orientation() != orientation) {
    // Turned in the printer's question: the option shown follows, and the pages counted for the
    // other orientation are counted again (the printout does not wait for the count).
    ShowOrientation();
    Restart();
    // The passes keep one request at a time, so the Restart is pumped now, before the Print
    // request below would replace it.
    Pump();
  }
  passes_.Print(from, to);
  Pump();
}

void PreviewDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The page is drawn again at the new size; the dialog stays open.
  if (previewedPage_ == 0) return;
  PreviewPage(static_cast<int>(previewedPage_));
}

void PreviewDialog::reject() {
  passes_.Finish();
  // Otherwise the Finish request is taken at once, and the Done step closes the dialog.
  if (pumping_) return;  // the running pass ends the command when it comes back
  Pump();
}

}  // namespace sonarium
