// The print preview on the offscreen platform, driven through its window: page 1 and the count,
// resizing, printing a PDF through the Print button, and Done.
#include <QFileInfo>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <string>
#include <vector>

#include "../PrintingFixture.h"
#include "printing/ui/PreviewDialog.h"

namespace sonarium::test {
namespace {

// Some pixel of the image is not white: something was drawn.
bool Drawn(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) return true;
  return false;
}

class PreviewDialogTest : public PrintingTest {
 protected:
  // Clicks a widget of the dialog through the dialog's window.
  static void Click(QDialog& dialog, const char* name) {
    auto* button = dialog.findChild<QWidget*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    const QPoint at = button->mapTo(&dialog, button->rect().center());
    QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, at);
  }

  QTemporaryDir folder_;
};

TEST_F(PreviewDialogTest, ShowsPageOneCountsRedrawsWhenResizedPrintsAndCloses) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(folder_.filePath(QStringLiteral("preview.pdf")));
  PreviewDialog dialog(printer, DefaultPrintFonts(), nullptr);
  dialog.resize(700, 500);
  bool asked = false;
  dialog.SetPrintQuestion([&](QPrinter&) { return asked = true; });
  ListContext context = Context();
  ListingSource source{context, ListPage::Tracks, 0, "", {}};
  int runs = 0;
  auto listing = [&](bool columnsAsShown, PrintOptions& options, PrintSurface& surface) {
    ++runs;
    return columnsAsShown ? PrintColumnsListing(source, options, surface)
                          : PrintAutomaticListing(source, surface);
  };
  bool checked = false;
  QTimer::singleShot(0, &dialog, [&] {
    QTest::qWait(50);
    // Page 1, then the count: the preview waits for the user.
    EXPECT_EQ(dialog.PreviewedPage(), 1u);
    EXPECT_EQ(dialog.PagesText(), QStringLiteral("1-1"));
    EXPECT_TRUE(Drawn(dialog.PageImage()));
    EXPECT_FALSE(dialog.findChild<QScrollBar*>(QStringLiteral("PageScrollBar"))->isEnabled());
    // A resized window keeps the preview open and draws the page again at its new size.
    const QSize before = dialog.PageImage().size();
    const int runsBefore = runs;
    dialog.windowHandle()->resize(900, 700);
    QTest::qWait(100);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_GT(runs, runsBefore);
    EXPECT_NE(dialog.PageImage().size(), before);
    EXPECT_TRUE(Drawn(dialog.PageImage()));
    // Print writes the page into the printer's PDF file, and the preview comes back.
    Click(dialog, "btnPrint");
    QTest::qWait(50);
    EXPECT_TRUE(asked);
    EXPECT_GT(QFileInfo(folder_.filePath(QStringLiteral("preview.pdf"))).size(), 1000);
    EXPECT_TRUE(dialog.isVisible());
    checked = true;
    Click(dialog, "btnCancel");
  });
  dialog.Run(columns_.Page(ListPage::Tracks).mainCount, listing);
  EXPECT_TRUE(checked);
  EXPECT_FALSE(dialog.isVisible());
  // The command is over: the next one starts with page 1 again.
  EXPECT_EQ(dialog.Passes().NextPass(), PassStep::Preview);
}

TEST_F(PreviewDialogTest, APrinterThatRefusesTheDocumentIsReportedOnce) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  const QString path = folder_.filePath(QStringLiteral("no such folder/listing.pdf"));
  printer.setOutputFileName(path);
  PreviewDialog dialog(printer, DefaultPrintFonts(), nullptr);
  dialog.resize(700, 500);
  dialog.SetPrintQuestion([](QPrinter&) { return true; });
  std::vector<std::string> reports;
  dialog.SetProblemReport([&](const std::string& title, const std::string& text) {
    reports.push_back(title + ": " + text);
  });
  ListContext context = Context();
  ListingSource source{context, ListPage::Tracks, 0, "", {}};
  auto listing = [&](bool, PrintOptions&, PrintSurface& surface) {
    return PrintAutomaticListing(source, surface);
  };
  QTimer::singleShot(0, &dialog, [&] {
    QTest::qWait(50);
    Click(dialog, "btnPrint");
    QTest::qWait(50);
    Click(dialog, "btnCancel");
  });
  dialog.Run(columns_.Page(ListPage::Tracks).mainCount, listing);
  EXPECT_EQ(reports,
            std::vector<std::string>{"Print Problem: The listing was not printed: the file " +
                                     path.toStdString() + " could not be opened for printing."});
  EXPECT_FALSE(QFileInfo::exists(path));
}

}  // namespace
}  // namespace sonarium::test
