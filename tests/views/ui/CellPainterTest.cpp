#include "views/ui/CellPainter.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "views/CellText.h"

namespace sonarium {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 18;

QFont CellFont() {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(12);
  return font;
}

// The cell painted black on white.
QImage Paint(const CellPaint& cell, int width = kWidth) {
  QImage image(width, kHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(CellFont());
  painter.setPen(Qt::black);
  PaintCell(painter, QRect(0, 0, width, kHeight), QFontMetrics(CellFont()), cell);
  return image;
}

bool InkInColumn(const QImage& image, int x) {
  for (int y = 0; y < image.height(); ++y)
    if (qGray(image.pixel(x, y)) < 128) return true;
  return false;
}

int FirstInk(const QImage& image, int from = 0) {
  for (int x = from; x < image.width(); ++x)
    if (InkInColumn(image, x)) return x;
  return -1;
}

int LastInk(const QImage& image) {
  for (int x = image.width() - 1; x >= 0; --x)
    if (InkInColumn(image, x)) return x;
  return -1;
}

TEST(CellPainterTest, TextsThatDoNotFitAreCutWithDots) {
  const QFontMetrics metrics(CellFont());
  const QString text = QStringLiteral("Subterranean Homesick Alien");
  EXPECT_EQ(FitCellText(text, 400, metrics), text);
  const QString cut = FitCellText(text, 80, metrics);
  EXPECT_TRUE(cut.endsWith(QStringLiteral("...")));
  EXPECT_LE(metrics.horizontalAdvance(cut), 80);
  EXPECT_TRUE(text.startsWith(cut.chopped(3)));
  EXPECT_EQ(FitCellText(text, 0, metrics), QStringLiteral("S..."));  // one character at least
}

TEST(CellPainterTest, CutsKeepCharactersOutsideTheBasicPlaneWhole) {
  const QFontMetrics metrics(CellFont());
  // G clefs (two UTF-16 units each) at odd and even offsets.
  const QString clef = QString::fromUcs4(U"\U0001D11E");
  const QString text = clef + QStringLiteral("a") + clef.repeated(3) + QStringLiteral("bc") + clef.repeated(20);
  const int full = metrics.horizontalAdvance(text);
  EXPECT_EQ(FitCellText(text, full, metrics), text);
  for (int width = 0; width < full; ++width) {
    const QString cut = FitCellText(text, width, metrics);
    ASSERT_TRUE(cut.endsWith(QStringLiteral("..."))) << width;
    const QString kept = cut.chopped(3);
    EXPECT_TRUE(text.startsWith(kept)) << width;
    EXPECT_FALSE(kept.back().isHighSurrogate()) << width;
    if (width == 0) EXPECT_EQ(kept, clef);  // one character at least
  }
}

TEST(CellPainterTest, LocationPrefixesSitInABoxSoTheNumbersLineUp) {
  const QFontMetrics metrics(CellFont());
  const int box = std::max(metrics.horizontalAdvance("CD"), metrics.horizontalAdvance("CA"));
  const QImage cd = Paint({QStringLiteral("CD0012-7"), kAlignLocation, 0, 0, box});
  const QImage ca = Paint({QStringLiteral("CA0012-7"), kAlignLocation, 0, 0, box});
  // Everything right of the prefix box is drawn at the same place.
  for (int x = 2 + box; x < kWidth; ++x)
    for (int y = 0; y < kHeight; ++y) ASSERT_EQ(cd.pixel(x, y), ca.pixel(x, y)) << x << "," << y;
  EXPECT_NE(cd, ca);
}

TEST(CellPainterTest, AlignmentClasses) {
  const QFontMetrics metrics(CellFont());
  const int area = kWidth - 3;
  // Times end half a "0" before the end of the text area.
  const QImage time = Paint({QStringLiteral("4:20"), kAlignTime, 0, 0, 0});
  EXPECT_NEAR(LastInk(time), area - metrics.horizontalAdvance('0') / 2, 3);
  // Centred identifiers.
  const QImage id = Paint({QStringLiteral("1A2B3C4D"), kAlignCentre, 0, 0, 0});
  EXPECT_NEAR((FirstInk(id) + LastInk(id)) / 2.0, area / 2.0 + 2, 3);
  // Plain texts start 2 pixels in.
  EXPECT_NEAR(FirstInk(Paint({QStringLiteral("Queen"), kAlignPlain, 0, 0, 0})), 2, 2);
  // "12." and "12A" start at the same place: the number is measured as if it had a letter.
  const QImage plain = Paint({QStringLiteral("12."), kAlignTrackNumber, 0, 0, 0});
  const QImage lettered = Paint({QStringLiteral("12A"), kAlignTrackNumber, 0, 0, 0});
  EXPECT_EQ(FirstInk(plain), FirstInk(lettered));
}

TEST(CellPainterTest, CheckMarksAtTheRightOfTheCell) {
  const struct {
    int marks;
    int width;  // of the drawn strip
  } cases[] = {{1, 12}, {2, 24}, {3, 36}, {7, 36}};
  for (const auto& c : cases) {
    const QImage image = Paint({QString(), kAlignPlain, c.marks, 0, 0});
    const int first = FirstInk(image);
    ASSERT_GE(first, 0) << c.marks;
    EXPECT_GE(first, kWidth - 1 - c.width) << c.marks;
    EXPECT_LE(LastInk(image), kWidth - 1) << c.marks;
  }
  EXPECT_EQ(FirstInk(Paint({QString(), kAlignPlain, 0, 0, 0})), -1);
  // A mark takes its width from the text area: the text is cut earlier.
  const QString title = QStringLiteral("Where the Streets Have No Name");
  const QImage withMark = Paint({title, kAlignPlain, 3, 0, 0}, 200);
  const QImage without = Paint({title, kAlignPlain, 0, 0, 0}, 200);
  EXPECT_NE(withMark, without);
}

}  // namespace
}  // namespace sonarium
