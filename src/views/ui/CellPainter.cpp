/*
 * Paints one list cell: the text aligned by its class, a location's two-character prefix in a box
 * of page-wide width, text too wide cut with "...", and a check-mark strip at the right edge.
 * PaintCell measures the text first and then takes one of three drawing paths: cut, location, or
 * aligned. It clips to the cell between save and restore, so the caller's painter state is left as
 * it was. The check-mark strips are drawn once into two cached pixmaps, and a cell copies only the
 * part its mark count needs.
 */
#include "views/ui/CellPainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>

#include "views/CellText.h"

namespace sonarium {
namespace {

constexpr int kStripWidth = 36;
constexpr int kStripHeight = 10;

// Draws three ticks at x = 0, 12 and 24, each within its own 12-pixel slot, so a strip cut to a
// multiple of 12 shows whole ticks. Style 0 is green and any other style is red.
QPixmap MakeStrip(int style) {
  QPixmap strip(kStripWidth, kStripHeight);
  strip.fill(Qt::transparent);
  QPainter p(&strip);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor colour = style == 0 ? QColor(0, 128, 0) : QColor(176, 0, 0);
  p.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  for (int i = 0; i < 3; ++i) {
    const qreal x = i * 12.0;
    QPainterPath tick;
    tick.moveTo(x + 2, 5);
    tick.lineTo(x + 5, 8);
    tick.lineTo(x + 10, 1.5);
    p.drawPath(tick);
  }
  return strip;
}

// Gives 12 pixels per mark, capped at three. For example, 2 marks give 24 and 5 marks give 36;
// zero or negative marks give 0.
int MarkWidth(int marks) { return marks <= 0 ? 0 : std::min(marks, 3) * kStripWidth / 3; }

// UTF-16 units of the last character: a character outside the basic plane is cut whole, never
// left as half a surrogate pair.
qsizetype LastCharacterSize(const QString& text) {
  const qsizetype n = text.size();
  return n >= 2 && text.at(n - 1).isLowSurrogate() && text.at(n - 2).isHighSurrogate() ? 2 : 1;
}

}  // namespace

QPixmap CheckMarkStrip(int style) {
  // The strips are built on the first call only. Any style other than 0 picks the red strip.
  static const std::array<QPixmap, 2> strips{MakeStrip(0), MakeStrip(1)};
  return strips[style == 0 ? 0 : 1];
}

// A negative width counts as 0. The character cap is a cheap cut before any measuring: a width of
// 100 keeps at most 56 characters.
QString FitCellText(const QString& text, int width, const QFontMetrics& metrics) {
  const int area = std::max(width, 0);
  QString cut = text.left(std::min<qsizetype>(text.size(), area / 2) + 6);
  // Drops a high surrogate left alone by the cap, so no half pair is measured or shown.
  if (cut.size() < text.size() && cut.back().isHighSurrogate()) cut.chop(1);
  // Text that was capped, or is still too wide, loses one character at a time until it fits with
  // "..." appended. If nothing fits, one character plus "..." is returned even though it
  // overflows.
  if (cut.size() < text.size() || metrics.horizontalAdvance(cut) > area) {
    while (cut.size() > LastCharacterSize(cut)) {
      cut.chop(LastCharacterSize(cut));
      const QString shown = cut + QStringLiteral("...");
      if (metrics.horizontalAdvance(shown) <= area) return shown;
    }
    return cut + QStringLiteral("...");
  }
  return cut;
}

bool PaintCell(QPainter& painter, const QRect& cell, const QFontMetrics& metrics, const CellPaint& c) {
  const int markWidth = MarkWidth(c.marks);
  // Reserves the marks and 3 pixels of margin; the text starts 2 pixels inside the cell.
  const int area = std::max(cell.width() - markWidth - 3, 0);
  bool fitted = true;
  if (!c.text.isEmpty()) {
    uint8_t alignment = c.alignment;
    QString measured = c.text;
    // The replacement is used for measuring only, and c.text is drawn unchanged. The isEmpty check
    // guarantees a last character exists.
    if (alignment == kAlignTrackNumber) {
      // "12." and "12A" end at the same place.
      measured[measured.size() - 1] = QLatin1Char('A');
      alignment = kAlignTime;
    }
    // The prefix split applies only to location cells with at least two characters.
    const bool location = alignment == kAlignLocation && c.text.size() >= 2;
    const QString prefix = location ? c.text.left(2) : QString();
    const QString rest = location ? c.text.mid(2) : QString();
    int width = -1;  // too wide
    // More characters than half the area counts as too wide without measuring: with an area of 40,
    // 21 or more characters go straight to FitCellText. A location cell is measured with the
    // page's prefix box width, so its remainder lines up across rows.
    if (measured.size() <= area / 2) {
      width = location ? c.prefixBoxWidth + metrics.horizontalAdvance(rest) : metrics.horizontalAdvance(measured);
      if (width > area) width = -1;
    }
    const int top = cell.top();
    const int height = cell.height();
    const int flags = Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine;
    painter.save();
    painter.setClipRect(cell);
    if (width < 0) {
      fitted = false;
      painter.drawText(QRect(cell.left() + 2, top, area, height), flags, FitCellText(c.text, area, metrics));
    } else if (location) {
      const int boxLeft = cell.left() + 2;
      const int prefixWidth = metrics.horizontalAdvance(prefix);
      // Places the prefix three quarters of the way into its box: a box of 20 and a prefix of 12
      // give an offset of 6.
      painter.drawText(QRect(boxLeft + (c.prefixBoxWidth - prefixWidth) * 3 / 4, top, prefixWidth + 1, height),
                       flags, prefix);
      painter.drawText(QRect(boxLeft + c.prefixBoxWidth, top, area, height), flags, rest);
    } else {
      int offset = 0;
      switch (alignment) {
        case kAlignCentre: offset = (area - width) / 2; break;
        // Time right-aligns, leaving half a digit's width free at the right edge.
        case kAlignTime: offset = area - width - metrics.horizontalAdvance(QLatin1Char('0')) / 2; break;
        // Tempo and year fix their right edge at the centre plus half the width of three or four
        // digits, so shorter numbers line up on their last digit. For example, area 100, "000" 24
        // wide and text 16 wide give 50 + 12 - 16 = 46. A negative offset is clamped to 0.
        case kAlignTempo: offset = area / 2 + metrics.horizontalAdvance(QStringLiteral("000")) / 2 - width; break;
        case kAlignYear: offset = area / 2 + metrics.horizontalAdvance(QStringLiteral("0000")) / 2 - width; break;
        default: break;
      }
      painter.drawText(QRect(cell.left() + 2 + std::max(offset, 0), top, width + 2, height), flags, c.text);
    }
    painter.restore();
  }
  if (markWidth > 0) {
    const QPixmap strip = CheckMarkStrip(c.markStyle);
    const int y = cell.top() + (cell.height() - kStripHeight) / 2;
    // The strip is right-aligned one pixel inside the cell's exclusive right edge. Only its
    // leftmost markWidth pixels are copied, so one mark shows one tick.
    painter.drawPixmap(cell.right() + 1 - markWidth - 1, y, strip, 0, 0, markWidth, kStripHeight);
  }
  return fitted;
}

}  // namespace sonarium
