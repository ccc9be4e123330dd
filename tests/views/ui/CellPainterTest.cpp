#include "views/ui/CellPainter.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <vector>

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

// The cell painted black on white; *fitted tells whether the text was shown whole.
QImage Paint(const CellPaint& cell, int width = kWidth, bool* fitted = nullptr) {
  QImage image(width, kHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(CellFont());
  painter.setPen(Qt::black);
  const bool whole = PaintCell(painter, QRect(0, 0, width, kHeight), QFontMetrics(CellFont()), cell);
  if (fitted != nullptr) *fitted = whole;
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

// Where each stretch of inked columns begins, left to right.
std::vector<int> InkRuns(const QImage& image) {
  std::vector<int> starts;
  for (int x = 0; x < image.width(); ++x)
    if (InkInColumn(image, x) && (x == 0 || !InkInColumn(image, x - 1))) starts.push_back(x);
  return starts;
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
    if (width == 0) {
      EXPECT_EQ(kept, clef);  // one character at least
    }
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
    size_t ticks;
    int width;  // of the drawn strip
  } cases[] = {{1, 1, 12}, {2, 2, 24}, {3, 3, 36}, {7, 3, 36}};
  for (const auto& c : cases) {
    for (int style : {0, 1}) {
      const QImage image = Paint({QString(), kAlignPlain, c.marks, style, 0});
      const std::vector<int> ticks = InkRuns(image);
      ASSERT_EQ(ticks.size(), c.ticks) << c.marks << " style " << style;
      // The strip ends a pixel inside the cell; each tick has a pixel of margin in its 12.
      EXPECT_NEAR(ticks.front(), kWidth - 1 - c.width + 1, 1) << c.marks << " style " << style;
      EXPECT_NEAR(LastInk(image), kWidth - 3, 1) << c.marks << " style " << style;
    }
  }
  EXPECT_EQ(FirstInk(Paint({QString(), kAlignPlain, 0, 0, 0})), -1);
}

TEST(CellPainterTest, CheckMarksTakeTheirWidthFromTheText) {
  const QString title = QStringLiteral("Where the Streets Have No Name");
  const int text = QFontMetrics(CellFont()).horizontalAdvance(title);
  const struct {
    int marks;
    int width;  // of the strip
  } cases[] = {{0, 0}, {1, 12}, {2, 24}, {3, 36}, {7, 36}};
  for (const auto& c : cases) {
    // The text needs its width, the strip's and a 3-pixel margin; a pixel less and it is cut.
    const int enough = text + c.width + 3;
    bool fitted = false;
    Paint({title, kAlignPlain, c.marks, 0, 0}, enough, &fitted);
    EXPECT_TRUE(fitted) << c.marks;
    Paint({title, kAlignPlain, c.marks, 0, 0}, enough - 1, &fitted);
    EXPECT_FALSE(fitted) << c.marks;
  }
}

}  // namespace
}  // namespace sonarium
