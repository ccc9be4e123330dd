#pragma once
// Paints one list cell the way every grid (and later the printed listing) shows it: aligned by the
// cell's class, the media prefix of a location in a box of its own, texts that do not fit cut
// with "...", and the playlist check marks at the right.
#include <QPixmap>
#include <QRect>
#include <QString>

class QFontMetrics;
class QPainter;

namespace sonarium {

// The strip of three check marks, 36 x 10 pixels: style 0 for the list pages (a track's or
// volume's playlist count), style 1 for the playlist's repeat numbers.
QPixmap CheckMarkStrip(int style);

struct CellPaint {
  QString text;
  uint8_t alignment = 0;   // CellAlignment
  int marks = 0;           // 0 none, 1, 2, 3 or more
  int markStyle = 0;
  int prefixBoxWidth = 0;  // width of the page's widest media prefix (location cells)
};

// Paints into the cell rectangle with the painter's pen and font; false when the text did not fit
// and was cut.
bool PaintCell(QPainter& painter, const QRect& cell, const QFontMetrics& metrics, const CellPaint& cell_);

// The text cut to fit the width: to at most half as many characters as pixels plus 6, then one
// character at a time with "..." appended, down to one character.
QString FitCellText(const QString& text, int width, const QFontMetrics& metrics);

}  // namespace sonarium
