/*
 * Puts the abstract print surface onto a QPainter that draws either on the QPrinter for a printing
 * pass or on a caller-owned QImage for a preview pass. Everything is measured in printer pixels.
 * Fonts are built against the printer device, so text widths match on both targets, and the
 * preview is a uniform scale of the printed page. StartDocument opens the painter, StartSheet
 * begins each later page, and FinishDocument closes it. Drawing calls made while no painter is
 * active do nothing, so a refused printer or a preview without an image produces no output and no
 * errors.
 */
#include "printing/ui/QtPrintSurface.h"

#include <QFontMetrics>
#include <QPrinter>
#include <QString>

#include "views/CellText.h"

namespace sonarium {
namespace {

QString ToQt(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont MakeFont(const char* family, int points, bool bold) {
  QFont font(QString::fromLatin1(family), points);
  font.setBold(bold);
  return font;
}

// There are 0.0254 metres to an inch: 600 dpi gives qRound(23622.05) = 23622 dots per metre.
int DotsPerMeter(int dotsPerInch) { return qRound(dotsPerInch / 0.0254); }

}  // namespace

PrintFonts DefaultPrintFonts() {
  const QFont title = MakeFont("Arial", 12, true);
  const QFont heading = MakeFont("Arial", 10, true);
  const QFont items = MakeFont("Times New Roman", 10, false);
  // Order follows the PrintFont index used by CurrentFont: the title font, the bold heading font
  // in four slots, then the items font in the last two.
  return {title, heading, heading, heading, heading, items, items};
}

QtPrintSurface::QtPrintSurface(PrintPasses& passes, QPrinter& printer, PrintFonts fonts)
    : PrintContext(passes), printer_(printer), fonts_(std::move(fonts)) {
  pen_.setColor(Qt::black);
  // Line width grows with resolution: 600 dpi gives 4 pixels, and anything under 300 dpi gives 1.
  pen_.setWidth(std::max(1, printer_.resolution() / 150));
}

// A painter still active here (a pass left without FinishDocument) is ended so the printer or
// image is released.
QtPrintSurface::~QtPrintSurface() {
  if (painter_.isActive()) painter_.end();
}

QFont QtPrintSurface::CurrentFont() const {
  // Italic is layered on a copy, so the stored fonts never change.
  QFont font = fonts_[static_cast<size_t>(font_)];
  if (italic_) font.setItalic(true);
  return font;
}

void QtPrintSurface::ApplyFont() {
  // Building the font for the printer device sizes its points at printer resolution even when the
  // painter draws on the preview image.
  if (painter_.isActive()) painter_.setFont(QFont(CurrentFont(), &printer_));
}

void QtPrintSurface::SetDocumentTitle(std::string_view title) { printer_.setDocName(ToQt(title)); }

void QtPrintSurface::SetFont(PrintFont font) {
  font_ = font;
  ApplyFont();
}

void QtPrintSurface::SetItalic(bool italic) {
  italic_ = italic;
  ApplyFont();
}

int QtPrintSurface::TextWidth(std::string_view text) {
  // Measured without the painter, so widths are available before StartDocument and with no painter
  // active.
  return QFontMetrics(CurrentFont(), &printer_).horizontalAdvance(ToQt(text));
}

int QtPrintSurface::TextHeight(std::string_view text) {
  return QFontMetrics(CurrentFont(), &printer_).boundingRect(ToQt(text)).height();
}

int QtPrintSurface::PageWidth() const { return printer_.width(); }

int QtPrintSurface::PageHeight() const { return printer_.height(); }

void QtPrintSurface::SetPen(PenStyle pen) {
  pen_.setStyle(pen == PenStyle::Dotted ? Qt::DotLine : Qt::SolidLine);
  if (painter_.isActive()) painter_.setPen(pen_);
}

std::string PrintStartProblemText(const QPrinter& printer) {
  const QString file = printer.outputFileName();
  // A printer set to write a file is named by that file, otherwise by the printer's name.
  const QString where =
      file.isEmpty() ? "the printer \"" + printer.printerName() + "\"" : "the file " + file;
  return ("The listing was not printed: " + where + " could not be opened for printing.")
      .toStdString();
}

void QtPrintSurface::StartDocument(bool printing) {
  // A second call while drawing is under way keeps the open document.
  if (painter_.isActive()) return;
  if (printing) {
    if (startFailed_) return;  // asked once: a refusing printer is not asked again on every page
    started_ = painter_.begin(&printer_);
    startFailed_ = !started_;
    // The listener hears about the first sheet here, because StartSheet only reports sheets after
    // it.
    if (started_ && sheetStarted_) sheetStarted_(static_cast<int>(Passes().FirstPage()));
  } else if (preview_ != nullptr && Passes().Mode() == PassMode::Preview) {
    // Printer pixels scaled to the image. A painter sizes a font's points by the resolution of
    // the device it paints on: the image takes the printer's, so that the texts keep the size
    // the listing measured and shrink with the rest of the page.
    preview_->setDotsPerMeterX(DotsPerMeter(printer_.logicalDpiX()));
    preview_->setDotsPerMeterY(DotsPerMeter(printer_.logicalDpiY()));
    // The image's resolution must be set before begin so the painter picks it up.
    if (!painter_.begin(preview_)) return;
    ClearPreview();
    // Printer pixels are mapped onto image pixels by width: a 4800-pixel page in an 800-pixel
    // image scales by 1/6, and the same factor is used vertically to keep the page's proportions.
    const double scale = static_cast<double>(preview_->width()) / std::max(PageWidth(), 1);
    painter_.scale(scale, scale);
  }
  // Reached with no active painter when the printer refused, or when no preview image is set or
  // the mode is not Preview. Every drawing call then does nothing.
  if (!painter_.isActive()) return;
  // begin resets the painter's pen and font, so the current ones are applied again.
  painter_.setPen(pen_);
  ApplyFont();
}

void QtPrintSurface::ClearPreview() {
  // The fill is made in image pixels to cover the whole image whatever the page scale, and the
  // scale is then put back for the drawing that follows.
  const QTransform transform = painter_.transform();
  painter_.resetTransform();
  painter_.fillRect(preview_->rect(), Qt::white);
  painter_.setTransform(transform);
}

void QtPrintSurface::StartSheet(bool printing) {
  if (!painter_.isActive()) return;
  if (printing) {
    // The first sheet began with the document itself, so only later sheets call newPage.
    printer_.newPage();
    if (sheetStarted_) sheetStarted_(PageNumber());
  } else if (preview_ != nullptr)
    ClearPreview();
}

void QtPrintSurface::FinishDocument(bool printing, bool aborted) {
  if (!painter_.isActive()) return;
  // abort, as opposed to ending the painter normally, is used when a cancelled printing pass
  // stops; a preview is always just ended.
  if (printing && aborted) printer_.abort();
  painter_.end();
}

void QtPrintSurface::DrawText(int x, int y, std::string_view text) {
  if (!painter_.isActive()) return;
  const QString string = ToQt(text);
  // Metrics come from the painter's current font on the printer device, the same that SetFont
  // applied.
  const QFontMetrics metrics(painter_.font(), &printer_);
  // Texts cover what lies under them (the leaders' dots run up to them).
  painter_.fillRect(QRect(x, y, metrics.horizontalAdvance(string), metrics.height()), Qt::white);
  // y is the top of the text box, so the baseline sits one ascent below it.
  painter_.drawText(x, y + metrics.ascent(), string);
}

void QtPrintSurface::DrawMoveTo(int x, int y) {
  moveX_ = x;
  moveY_ = y;
}

void QtPrintSurface::DrawLineTo(int x, int y) {
  // The current point moves even with no active painter, so later lines start where the listing
  // expects.
  if (painter_.isActive()) painter_.drawLine(moveX_, moveY_, x, y);
  moveX_ = x;
  moveY_ = y;
}

void QtPrintSurface::PaintCell(const PrintRect& rect, std::string_view text, uint8_t alignment) {
  if (!painter_.isActive()) return;
  // A reversed rectangle is clamped to zero size, not flipped.
  const QRect box(rect.left, rect.top, std::max(rect.right - rect.left, 0),
                  std::max(rect.bottom - rect.top, 0));
  const QFontMetrics metrics(painter_.font(), &printer_);
  // Text wider than the cell is cut with a trailing ellipsis, so it never spills into the next
  // column.
  const QString elided = metrics.elidedText(ToQt(text), Qt::ElideRight, box.width());
  Qt::Alignment align = Qt::AlignLeft;
  // Times, tempos and years are right-aligned, centred cells centred, and every other alignment
  // value is drawn left-aligned.
  if (alignment == kAlignCentre)
    align = Qt::AlignHCenter;
  else if (alignment == kAlignTime || alignment == kAlignTempo || alignment == kAlignYear)
    align = Qt::AlignRight;
  painter_.drawText(box, static_cast<int>(align | Qt::AlignVCenter), elided);
}

}  // namespace sonarium
