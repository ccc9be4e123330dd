/*
 * Draws every toolbar icon with QPainter on a 20 by 20 logical grid. MakeToolIcon paints the same
 * drawing at scale 1 and 2 into transparent pixmaps whose device pixel ratio matches, so Draw's
 * coordinates stay in logical units and a dense screen gets the sharper copy. Draw builds each
 * picture from a few shared shape helpers, several reused with other colours or marks.
 */
#include "app/ToolIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

namespace sonarium {
namespace {

const QColor kInk(40, 48, 64);
const QColor kBlue(38, 92, 180);
const QColor kGreen(30, 130, 60);
const QColor kRed(190, 40, 40);
const QColor kPaper(250, 250, 246);
const QColor kFolder(224, 176, 64);

// Coordinates ending in .5 centre a 1-pixel pen on a pixel, so outlines stay sharp at scale 1. The
// outline cuts the top-right corner from (12.5, 2.5) to (16.5, 6.5), and the two lines after it
// draw the fold.
void Page(QPainter& p) {
  QPainterPath page;
  page.moveTo(4.5, 2.5);
  page.lineTo(12.5, 2.5);
  page.lineTo(16.5, 6.5);
  page.lineTo(16.5, 17.5);
  page.lineTo(4.5, 17.5);
  page.closeSubpath();
  p.setBrush(kPaper);
  p.setPen(QPen(kInk, 1));
  p.drawPath(page);
  p.drawLine(QPointF(12.5, 2.5), QPointF(12.5, 6.5));
  p.drawLine(QPointF(12.5, 6.5), QPointF(16.5, 6.5));
}

// Only the body colour varies: Save passes blue, SavePlaylist green.
void Disk(QPainter& p, const QColor& body) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(body);
  p.drawRoundedRect(QRectF(3.5, 3.5, 13, 13), 1.5, 1.5);
  p.setBrush(kPaper);
  p.drawRect(QRectF(6.5, 3.5, 7, 5));
  p.setBrush(QColor(200, 200, 200));
  p.drawRect(QRectF(6, 11.5, 8, 5));
}

// The wide top runs from x 2.5 to 15.5 and narrows to a stem 3 pixels wide whose bottom is lower
// on the right (16.5) than on the left (14.5).
void Funnel(QPainter& p, const QColor& colour) {
  QPainterPath funnel;
  funnel.moveTo(2.5, 3.5);
  funnel.lineTo(15.5, 3.5);
  funnel.lineTo(10.5, 9.5);
  funnel.lineTo(10.5, 16.5);
  funnel.lineTo(7.5, 14.5);
  funnel.lineTo(7.5, 9.5);
  funnel.closeSubpath();
  p.setPen(QPen(kInk, 1));
  p.setBrush(colour);
  p.drawPath(funnel);
}

// Two diagonals 6 pixels long centred on at, in a thick red pen with round ends, drawn over
// another shape.
void Cross(QPainter& p, QPointF at) {
  p.setPen(QPen(kRed, 2.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(at + QPointF(-3, -3), at + QPointF(3, 3));
  p.drawLine(at + QPointF(3, -3), at + QPointF(-3, 3));
}

// A head with radii 2.6 by 2.0 at at, a stem 9 pixels up from its right side and a short flag; pen
// and fill share the colour.
void Note(QPainter& p, QPointF at, const QColor& colour) {
  p.setPen(QPen(colour, 1.6));
  p.setBrush(colour);
  p.drawEllipse(at, 2.6, 2.0);
  p.drawLine(at + QPointF(2.3, 0), at + QPointF(2.3, -9));
  p.drawLine(at + QPointF(2.3, -9), at + QPointF(5.5, -7));
}

void Lines(QPainter& p, qreal left) {
  p.setPen(QPen(kInk, 1.4));
  for (qreal y : {5.0, 10.0, 15.0}) p.drawLine(QPointF(left, y), QPointF(18, y));
}

// s mirrors the shape about x 10: pointing right, the shaft runs from x 4 to 11 between y 7 and 13
// and the tip reaches x 17 at y 10; pointing left the same steps give 16, 9 and a tip at 3.
void Arrow(QPainter& p, bool right, const QColor& colour) {
  QPainterPath arrow;
  const qreal s = right ? 1 : -1;
  const qreal c = 10;
  arrow.moveTo(c - s * 6, 7);
  arrow.lineTo(c + s * 1, 7);
  arrow.lineTo(c + s * 1, 3);
  arrow.lineTo(c + s * 7, 10);
  arrow.lineTo(c + s * 1, 17);
  arrow.lineTo(c + s * 1, 13);
  arrow.lineTo(c - s * 6, 13);
  arrow.closeSubpath();
  p.setPen(QPen(kInk, 1));
  p.setBrush(colour);
  p.drawPath(arrow);
}

// The left edge is vertical and the tip sits at the middle of the right edge.
void PlayTriangle(QPainter& p, QRectF box) {
  QPainterPath play;
  play.moveTo(box.left(), box.top());
  play.lineTo(box.right(), box.center().y());
  play.lineTo(box.left(), box.bottom());
  play.closeSubpath();
  p.setPen(QPen(kInk, 1));
  p.setBrush(kGreen);
  p.drawPath(play);
}

// A value outside the enum matches no case and leaves the pixmap transparent.
void Draw(QPainter& p, ToolIcon icon) {
  switch (icon) {
    case ToolIcon::New:
      Page(p);
      break;
    case ToolIcon::Open:
      p.setPen(QPen(kInk, 1));
      p.setBrush(kFolder.darker(115));
      p.drawRect(QRectF(2.5, 5.5, 14, 11));
      p.setBrush(kFolder);
      {
        QPainterPath flap;
        flap.moveTo(2.5, 16.5);
        flap.lineTo(5.5, 9.5);
        flap.lineTo(18.5, 9.5);
        flap.lineTo(15.5, 16.5);
        flap.closeSubpath();
        p.drawPath(flap);
      }
      break;
    case ToolIcon::Save:
      Disk(p, kBlue);
      break;
    case ToolIcon::Print:
      p.setPen(QPen(kInk, 1));
      p.setBrush(kPaper);
      p.drawRect(QRectF(5.5, 2.5, 9, 6));
      p.setBrush(QColor(170, 170, 176));
      p.drawRoundedRect(QRectF(2.5, 8.5, 15, 6), 1, 1);
      p.setBrush(kPaper);
      p.drawRect(QRectF(5.5, 12.5, 9, 5));
      break;
    case ToolIcon::Filters:
      Funnel(p, QColor(120, 170, 230));
      break;
    case ToolIcon::RemoveFilters:
      Funnel(p, QColor(120, 170, 230));
      // Filters' funnel with a red cross at its lower right.
      Cross(p, QPointF(15, 14));
      break;
    case ToolIcon::RemoveTrackFilters:
      Funnel(p, QColor(200, 210, 225));
      Note(p, QPointF(14, 16), kBlue);
      break;
    case ToolIcon::PlaylistOnly:
      Lines(p, 8);
      // A green tick in front of the lines, which start at x 8 to leave it room.
      p.setPen(QPen(kGreen, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPolyline(QPolygonF({QPointF(1.5, 9.5), QPointF(3.5, 12), QPointF(6.5, 6.5)}));
      break;
    case ToolIcon::AudioOnly:
      Note(p, QPointF(6, 15), kBlue);
      Note(p, QPointF(13, 13), kBlue);
      break;
    case ToolIcon::SortAcross: {
      QFont font = p.font();
      font.setPixelSize(9);
      font.setBold(true);
      p.setFont(font);
      p.setPen(kInk);
      // A and Z each take one 10 by 10 half of the top row; the arrow below points right from x 3
      // to 16.
      p.drawText(QRectF(0, 0, 10, 10), Qt::AlignCenter, QStringLiteral("A"));
      p.drawText(QRectF(10, 0, 10, 10), Qt::AlignCenter, QStringLiteral("Z"));
      p.setPen(QPen(kBlue, 1.6));
      p.drawLine(QPointF(3, 14), QPointF(16, 14));
      p.drawLine(QPointF(16, 14), QPointF(12.5, 11));
      p.drawLine(QPointF(16, 14), QPointF(12.5, 17));
      break;
    }
    case ToolIcon::AutoHide:
      p.setPen(QPen(kInk, 1));
      p.setBrush(QColor(230, 200, 160));
      p.drawEllipse(QPointF(10, 6), 3.5, 3.5);
      p.setBrush(kBlue);
      p.drawRoundedRect(QRectF(4.5, 10.5, 11, 7), 3, 3);
      p.setPen(QPen(kRed, 1.8));
      // The red diagonal strikes through the figure from lower left to upper right.
      p.drawLine(QPointF(3, 17), QPointF(17, 3));
      break;
    case ToolIcon::Previous:
      Arrow(p, false, kBlue);
      break;
    case ToolIcon::Next:
      Arrow(p, true, kBlue);
      break;
    case ToolIcon::Play:
      PlayTriangle(p, QRectF(5.5, 3.5, 10, 13));
      break;
    case ToolIcon::PlayList:
      // The lines start at x 10 so the small triangle fits at the left.
      Lines(p, 10);
      PlayTriangle(p, QRectF(1.5, 5.5, 6, 9));
      break;
    case ToolIcon::SavePlaylist:
      Disk(p, kGreen);
      break;
  }
}

}  // namespace

QIcon MakeToolIcon(ToolIcon icon) {
  QIcon result;
  // Scale 1 gives a 20-pixel pixmap and scale 2 a 40-pixel one; with the device pixel ratio set,
  // both measure 20 logical pixels.
  for (int scale : {1, 2}) {
    QPixmap pixmap(20 * scale, 20 * scale);
    pixmap.setDevicePixelRatio(scale);
    // A new QPixmap's contents are undefined, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    Draw(painter, icon);
    // The painting is finished before addPixmap takes the pixmap.
    painter.end();
    result.addPixmap(pixmap);
  }
  return result;
}

}  // namespace sonarium
