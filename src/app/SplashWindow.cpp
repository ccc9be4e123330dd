/*
 * Paints the banner once into a 440 by 200 pixmap that the constructor gives to QSplashScreen: a
 * blue gradient, a faint stave with notes, the title and a line with the build version.
 */
#include "app/SplashWindow.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>

#include "BuildInfo.h"

namespace sonarium {

SplashWindow::SplashWindow() : QSplashScreen(Banner()) {}

QPixmap SplashWindow::Banner() {
  QPixmap pixmap(440, 200);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 200);
  sky.setColorAt(0, QColor(18, 28, 74));
  sky.setColorAt(1, QColor(44, 66, 140));
  p.fillRect(pixmap.rect(), sky);
  p.setPen(QPen(QColor(255, 255, 255, 60), 1));
  // The five stave lines lie 10 pixels apart, from y 120 to 160.
  for (int line = 0; line < 5; ++line) p.drawLine(30, 120 + line * 10, 410, 120 + line * 10);
  p.setBrush(QColor(255, 255, 255, 90));
  p.setPen(Qt::NoPen);
  // Notes step 50 pixels across and rise 10 pixels in a cycle of four: y is 155, 145, 135, 125,
  // then 155 again.
  for (int note = 0; note < 7; ++note) p.drawEllipse(QPointF(60 + note * 50, 155 - (note % 4) * 10), 6, 4.5);
  QFont title(QStringLiteral("Times New Roman"));
  title.setPixelSize(46);
  title.setBold(true);
  p.setFont(title);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 24, 440, 60), Qt::AlignCenter, QStringLiteral("Sonarium"));
  QFont small = QApplication::font();
  small.setPixelSize(13);
  p.setFont(small);
  p.drawText(QRect(0, 78, 440, 24), Qt::AlignCenter,
             QStringLiteral("Your music collection, version %1").arg(QString::fromLatin1(build::kVersion)));
  return pixmap;
}

}  // namespace sonarium
