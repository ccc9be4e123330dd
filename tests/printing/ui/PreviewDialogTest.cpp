// The print preview on the offscreen platform, driven through its window: page 1 and the count,
// resizing, printing a PDF through the Print button, and Done; the preview's texts measured as
// pixels against the same page printed to PDF.
#include <QFileInfo>
#include <QProcess>
#include <QPrinter>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../PrintingFixture.h"
#include "printing/ListingFrame.h"
#include "printing/ui/PreviewDialog.h"
#include "printing/ui/PrintStatusWindow.h"

namespace sonarium::test {
namespace {

// Some pixel of the image is not white: something was drawn.
bool Drawn(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) return true;
  return false;
}

// The rows of the image, from first to last, that hold a dark pixel within rows [top, bottom):
// the height of what is drawn there (0 when nothing is).
int DarkHeight(const QImage& image, int top, int bottom) {
  int first = -1, last = -1;
  for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 160) {
        if (first < 0) first = y;
        last = y;
        break;
      }
  return first < 0 ? 0 : last - first + 1;
}

// A listing of `pages` records, one to a page.
bool PagedListing(PrintSurface& s, uint32_t pages) {
  ListingFrame frame(s, "Pages");
  frame.Layout("Pages", "");
  for (uint32_t r = 1; r <= pages; ++r) {
    frame.StartPage(&r);
    if (r > pages) break;
    if (s.PageInRange()) s.TextOut(frame.Setup().margin, frame.y, "Record " + std::to_string(r));
  }
  frame.Finish(false);
  return true;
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

  // Runs script from the dialog's own event loop. A script that stopped early (a failed ASSERT)
  // leaves the dialog open: it is closed here, so the test fails instead of hanging.
  static void WhileRunning(QDialog& dialog, std::function<void()> script) {
    QTimer::singleShot(0, &dialog, [&dialog, script = std::move(script)] {
      script();
      if (dialog.isVisible()) dialog.reject();
    });
  }

  // Lets the dialog's event loop run until done() holds (a busy machine may need a while).
  static void WaitFor(const std::function<bool()>& done) {
    for (int turn = 0; turn < 400 && !done(); ++turn) QTest::qWait(5);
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
  WhileRunning(dialog, [&] {
    WaitFor([&] { return !dialog.PagesText().isEmpty(); });
    // Page 1, then the count: the preview waits for the user.
    EXPECT_EQ(dialog.PreviewedPage(), 1u);
    EXPECT_EQ(dialog.PagesText(), QStringLiteral("1-1"));
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("edtPages"))->text(),
              QStringLiteral("1-1"));
    EXPECT_TRUE(Drawn(dialog.PageImage()));
    EXPECT_FALSE(dialog.findChild<QScrollBar*>(QStringLiteral("PageScrollBar"))->isEnabled());
    // A resized window keeps the preview open and draws the page again at its new size.
    const QSize before = dialog.PageImage().size();
    const int runsBefore = runs;
    dialog.windowHandle()->showNormal();
    dialog.windowHandle()->resize(600, 400);
    WaitFor([&] { return runs > runsBefore && dialog.PageImage().size() != before; });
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
  WhileRunning(dialog, [&] {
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

TEST_F(PreviewDialogTest, TheCountRunsInSlicesWhileTheWindowPagesRestartsAndCloses) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(folder_.filePath(QStringLiteral("slices.pdf")));
  PreviewDialog dialog(printer, DefaultPrintFonts(), nullptr);
  dialog.resize(700, 500);
  // Every slice ends at the first page break it finds.
  dialog.SetCountSlice(std::chrono::milliseconds(0));
  // A long listing, one record to a page: far more pages than the test's waits let the count find.
  constexpr uint32_t kPages = 2000;
  int countSlices = 0;
  bool previewedColumns = false;
  auto listing = [&](bool columnsAsShown, PrintOptions&, PrintSurface& s) {
    if (dialog.Passes().Mode() == PassMode::Count) ++countSlices;
    if (dialog.Passes().Mode() == PassMode::Preview) previewedColumns = columnsAsShown;
    return PagedListing(s, kPages);
  };
  auto* scroll = dialog.findChild<QScrollBar*>(QStringLiteral("PageScrollBar"));
  auto untilKnown = [&](uint32_t pages) {
    for (int turn = 0; turn < 200 && dialog.Passes().KnownPages() < pages; ++turn) QTest::qWait(1);
  };
  bool checked = false;
  WhileRunning(dialog, [&] {
    untilKnown(4);
    // Page 1 is on show, the count goes on, and the pages found so far can be paged to.
    EXPECT_EQ(dialog.PreviewedPage(), 1u);
    ASSERT_TRUE(dialog.Passes().Counting());
    EXPECT_TRUE(dialog.PagesText().isEmpty());
    ASSERT_TRUE(scroll->isEnabled());
    QWindow* window = dialog.windowHandle();
    // The scroll bar's lower arrow shows page 2 at once.
    const QPoint arrow = scroll->mapTo(&dialog, QPoint(scroll->width() / 2, scroll->height() - 4));
    QTest::mouseClick(window, Qt::LeftButton, {}, arrow);
    WaitFor([&] { return dialog.PreviewedPage() == 2u; });
    EXPECT_EQ(dialog.PreviewedPage(), 2u);
    EXPECT_TRUE(dialog.Passes().Counting());
    // Another layout restarts: page 1, and the count starts over.
    // (On the radio button's caption: only the button and its text take the click.)
    auto* automatic = dialog.findChild<QRadioButton*>(QStringLiteral("Automatic"));
    QTest::mouseClick(window, Qt::LeftButton, {},
                      automatic->mapTo(&dialog, QPoint(8, automatic->height() / 2)));
    WaitFor([&] { return !previewedColumns; });
    EXPECT_FALSE(previewedColumns);
    EXPECT_EQ(dialog.PreviewedPage(), 1u);
    EXPECT_TRUE(dialog.Passes().Counting());
    EXPECT_EQ(scroll->value(), 0);
    // Done closes the dialog in the middle of the count.
    checked = true;
    Click(dialog, "btnCancel");
  });
  dialog.Run(3, listing);
  EXPECT_TRUE(checked);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_LT(countSlices, static_cast<int>(kPages) / 2);
  EXPECT_EQ(dialog.Passes().NextPass(), PassStep::Preview);
}

TEST_F(PreviewDialogTest, NumberBoxesTakeDigitsWithinTheirRangeAndTheArrowsStepThem) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(folder_.filePath(QStringLiteral("boxes.pdf")));
  PreviewDialog dialog(printer, DefaultPrintFonts(), nullptr);
  dialog.resize(700, 500);
  int previews = 0;
  auto listing = [&](bool, PrintOptions&, PrintSurface& s) {
    if (dialog.Passes().Mode() == PassMode::Preview) ++previews;
    return PagedListing(s, 2);
  };
  bool checked = false;
  WhileRunning(dialog, [&] {
    WaitFor([&] { return previews > 0; });
    QWindow* window = dialog.windowHandle();
    auto* levels = dialog.findChild<QLineEdit*>(QStringLiteral("edtLevels"));
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->text(), QStringLiteral("0"));
    Click(dialog, "edtLevels");
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    int before = previews;
    // Typing is cut at the first character that is not a digit; a new value restarts.
    QTest::keyClick(window, '2');
    QTest::keyClick(window, 'x');
    WaitFor([&] { return previews > before; });
    EXPECT_EQ(levels->text(), QStringLiteral("2"));
    EXPECT_EQ(dialog.Options().Levels(), 2);
    EXPECT_GT(previews, before);
    QTest::keyClick(window, Qt::Key_Home);
    before = previews;
    QTest::keyClick(window, '1');
    WaitFor([&] { return previews > before; });
    EXPECT_EQ(levels->text(), QStringLiteral("12"));
    EXPECT_EQ(dialog.Options().Levels(), 12);
    // Beyond the up-down's range (12 columns: at most 12 levels): clamped, the caret where it
    // was; the value is the same, so nothing restarts.
    before = previews;
    QTest::keyClick(window, Qt::Key_Home);
    QTest::keyClick(window, '9');
    QTest::qWait(10);
    EXPECT_EQ(levels->text(), QStringLiteral("12"));
    EXPECT_EQ(levels->cursorPosition(), 1);
    EXPECT_EQ(dialog.Options().Levels(), 12);
    EXPECT_EQ(previews, before);
    // The lower arrow steps the box down and restarts.
    auto* arrows = dialog.findChild<QWidget*>(QStringLiteral("btnLevels"));
    ASSERT_NE(arrows, nullptr);
    const QPoint down =
        arrows->mapTo(&dialog, QPoint(arrows->width() / 2, arrows->height() * 3 / 4));
    QTest::mouseClick(window, Qt::LeftButton, {}, down);
    WaitFor([&] { return previews > before; });
    EXPECT_EQ(levels->text(), QStringLiteral("11"));
    EXPECT_EQ(dialog.Options().Levels(), 11);
    EXPECT_GT(previews, before);
    checked = true;
    Click(dialog, "btnCancel");
  });
  dialog.Run(12, listing);
  EXPECT_TRUE(checked);
}

TEST_F(PreviewDialogTest, EachShowingColoursTheBoxesAndCoversTheWorkArea) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(folder_.filePath(QStringLiteral("shown.pdf")));
  PreviewDialog dialog(printer, DefaultPrintFonts(), nullptr);
  dialog.resize(300, 200);
  auto listing = [](bool, PrintOptions&, PrintSurface& s) { return PagedListing(s, 1); };
  for (const QColor colour : {QColor(10, 40, 90), QColor(250, 240, 200)}) {
    dialog.SetEntryColour(colour);
    QColor pagesBox, levelsBox;
    QRect shownAt;
    WhileRunning(dialog, [&] {
      QTest::qWait(10);
      pagesBox =
          dialog.findChild<QLineEdit*>(QStringLiteral("edtPages"))->palette().color(QPalette::Base);
      levelsBox = dialog.findChild<QLineEdit*>(QStringLiteral("edtLevels"))
                      ->palette()
                      .color(QPalette::Base);
      shownAt = dialog.frameGeometry();
      Click(dialog, "btnCancel");
    });
    dialog.Run(3, listing);
    EXPECT_EQ(pagesBox, colour);
    EXPECT_EQ(levelsBox, colour);
    EXPECT_EQ(shownAt, dialog.screen()->availableGeometry());
    dialog.resize(300, 200);
  }
}

TEST_F(PreviewDialogTest, PrintDuringTheCountPrintsEveryPageAtOnce) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(folder_.filePath(QStringLiteral("early.pdf")));
  PreviewDialog dialog(printer, DefaultPrintFonts(), nullptr);
  dialog.SetCountSlice(std::chrono::milliseconds(0));
  dialog.SetPrintQuestion([](QPrinter&) { return true; });
  constexpr uint32_t kPages = 40;
  std::set<int> printed;
  auto listing = [&](bool, PrintOptions&, PrintSurface& s) {
    const bool printing = dialog.Passes().Mode() == PassMode::Print;
    ListingFrame frame(s, "Pages");
    frame.Layout("Pages", "");
    for (uint32_t r = 1; r <= kPages; ++r) {
      frame.StartPage(&r);
      if (r > kPages) break;
      if (printing && s.PageInRange()) printed.insert(s.PageNumber());
    }
    frame.Finish(false);
    return true;
  };
  bool checked = false;
  WhileRunning(dialog, [&] {
    for (int turn = 0; turn < 200 && dialog.Passes().KnownPages() < 3; ++turn) QTest::qWait(1);
    ASSERT_TRUE(dialog.Passes().Counting());
    Click(dialog, "btnPrint");
    // The pass ran at once: every page, though the count had not found them all.
    EXPECT_EQ(printed.size(), kPages);
    EXPECT_TRUE(dialog.Passes().Counting());
    checked = true;
    Click(dialog, "btnCancel");
  });
  dialog.Run(3, listing);
  EXPECT_TRUE(checked);
}

TEST_F(PreviewDialogTest, ACancelledPrintoutLeavesThePreviewTheCountAndTheNextPrintoutWhole) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(folder_.filePath(QStringLiteral("cancelled.pdf")));
  PreviewDialog dialog(printer, DefaultPrintFonts(), nullptr);
  dialog.SetPrintQuestion([](QPrinter&) { return true; });
  constexpr uint32_t kPages = 5;
  // The pages each kind of pass drew a record on; the status window's Cancel is clicked when the
  // printing pass reaches cancelOnPage.
  std::map<PassMode, std::set<int>> drawn;
  int cancelOnPage = 0;
  auto listing = [&](bool, PrintOptions&, PrintSurface& s) {
    const PassMode mode = dialog.Passes().Mode();
    ListingFrame frame(s, "Pages");
    frame.Layout("Pages", "");
    // Each record asks first whether the user stopped the printout, as the listings do.
    bool cancelled = false;
    for (uint32_t r = 1; r <= kPages; ++r) {
      if ((cancelled = s.IsCancelled())) break;
      frame.StartPage(&r);
      if (r > kPages) break;
      if (!s.PageInRange()) continue;
      s.TextOut(frame.Setup().margin, frame.y, "Record " + std::to_string(r));
      drawn[mode].insert(s.PageNumber());
      if (mode == PassMode::Print && s.PageNumber() == cancelOnPage) {
        auto* status = dialog.findChild<PrintStatusWindow*>();
        auto* cancel =
            status ? status->findChild<QPushButton*>(QStringLiteral("btnCancel")) : nullptr;
        if (cancel == nullptr) {
          ADD_FAILURE() << "no progress window with Cancel while printing";
          continue;
        }
        QTest::mouseClick(status->windowHandle(), Qt::LeftButton, {},
                          cancel->mapTo(status, cancel->rect().center()));
      }
    }
    frame.Finish(cancelled);
    return !cancelled;
  };
  bool checked = false;
  WhileRunning(dialog, [&] {
    WaitFor([&] { return dialog.PagesText() == QStringLiteral("1-5"); });
    ASSERT_EQ(dialog.PagesText(), QStringLiteral("1-5"));
    // Cancel on page 2 of 5: the printout stops there.
    cancelOnPage = 2;
    drawn.clear();
    Click(dialog, "btnPrint");
    WaitFor([&] { return !drawn[PassMode::Preview].empty(); });
    EXPECT_EQ(drawn[PassMode::Print], (std::set<int>{1, 2}));
    // The preview comes back with page 1's record on it.
    EXPECT_EQ(drawn[PassMode::Preview], std::set<int>{1});
    // Another layout counts every page again.
    cancelOnPage = 0;
    auto* automatic = dialog.findChild<QRadioButton*>(QStringLiteral("Automatic"));
    QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {},
                      automatic->mapTo(&dialog, QPoint(8, automatic->height() / 2)));
    WaitFor([&] { return !dialog.PagesText().isEmpty(); });
    EXPECT_EQ(dialog.PagesText(), QStringLiteral("1-5"));
    // Print with All prints them all.
    drawn.clear();
    Click(dialog, "btnPrint");
    EXPECT_EQ(drawn[PassMode::Print], (std::set<int>{1, 2, 3, 4, 5}));
    checked = true;
    Click(dialog, "btnCancel");
  });
  dialog.Run(3, listing);
  EXPECT_TRUE(checked);
}

TEST_F(PreviewDialogTest, TheOrientationShownIsTheOneThePageIsDrawnIn) {
  // One printer for the window's previews, as the main window keeps it.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(folder_.filePath(QStringLiteral("turned.pdf")));
  printer.setPageOrientation(QPageLayout::Portrait);
  auto listing = [](bool, PrintOptions&, PrintSurface& s) { return PagedListing(s, 2); };
  const auto wide = [](const QImage& image) { return image.width() > image.height(); };
  struct Shown {
    bool landscapeChecked = false, portraitChecked = false, wide = false;
  };
  const auto shown = [&](PreviewDialog& dialog) {
    return Shown{dialog.findChild<QRadioButton*>(QStringLiteral("Landscape"))->isChecked(),
                 dialog.findChild<QRadioButton*>(QStringLiteral("Portrait"))->isChecked(),
                 wide(dialog.PageImage())};
  };
  {
    // Landscape chosen in the print question: the preview comes back drawn and shown landscape.
    PreviewDialog dialog(printer, DefaultPrintFonts(), nullptr);
    dialog.SetPrintQuestion([](QPrinter& p) {
      p.setPageOrientation(QPageLayout::Landscape);
      return true;
    });
    Shown before, after;
    WhileRunning(dialog, [&] {
      WaitFor([&] { return !dialog.PagesText().isEmpty(); });
      before = shown(dialog);
      Click(dialog, "btnPrint");
      WaitFor([&] { return wide(dialog.PageImage()) && !dialog.PagesText().isEmpty(); });
      after = shown(dialog);
      Click(dialog, "btnCancel");
    });
    dialog.Run(3, listing);
    EXPECT_TRUE(before.portraitChecked && !before.landscapeChecked && !before.wide);
    EXPECT_TRUE(after.landscapeChecked && !after.portraitChecked && after.wide);
  }
  {
    // Opened again: Landscape is the option shown, and the page is drawn landscape.
    PreviewDialog dialog(printer, DefaultPrintFonts(), nullptr);
    Shown opened, turned;
    int pagesCounted = 0;
    WhileRunning(dialog, [&] {
      WaitFor([&] { return !dialog.PagesText().isEmpty(); });
      opened = shown(dialog);
      // Portrait chosen again turns the page back.
      auto* portrait = dialog.findChild<QRadioButton*>(QStringLiteral("Portrait"));
      QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {},
                        portrait->mapTo(&dialog, QPoint(8, portrait->height() / 2)));
      WaitFor([&] { return !wide(dialog.PageImage()) && !dialog.PagesText().isEmpty(); });
      turned = shown(dialog);
      pagesCounted = static_cast<int>(dialog.Passes().Pages());
      Click(dialog, "btnCancel");
    });
    dialog.Run(3, listing);
    EXPECT_TRUE(opened.landscapeChecked && !opened.portraitChecked && opened.wide);
    EXPECT_TRUE(turned.portraitChecked && !turned.landscapeChecked && !turned.wide);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(pagesCounted, 2);
  }
}

TEST_F(PreviewDialogTest, TextsInThePreviewAreAsHighAsOnThePrintedPage) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  const QString pdf = folder_.filePath(QStringLiteral("heights.pdf"));
  printer.setOutputFileName(pdf);
  PreviewDialog dialog(printer, DefaultPrintFonts(), nullptr);
  dialog.SetPrintQuestion([](QPrinter&) { return true; });
  // The title font near the top of the page, the list items' font below the middle.
  int previews = 0;
  auto listing = [&](bool, PrintOptions&, PrintSurface& s) {
    if (dialog.Passes().Mode() == PassMode::Preview) ++previews;
    s.BeginDocument();
    s.SetFont(PrintFont::Title);
    s.TextOut(s.PageWidth() / 10, s.PageHeight() / 10, "Sonarium Listing Hjg");
    s.SetFont(PrintFont::Items);
    s.TextOut(s.PageWidth() / 10, s.PageHeight() * 6 / 10, "Kind of Blue Hjg");
    s.EndDocument();
    return true;
  };
  QImage preview;
  bool checked = false;
  WhileRunning(dialog, [&] {
    WaitFor([&] { return previews > 0 && !dialog.PagesText().isEmpty(); });
    // A tall page, so that a few pixels' difference shows.
    const int before = previews;
    dialog.windowHandle()->showNormal();
    dialog.windowHandle()->resize(1000, 1300);
    WaitFor([&] { return previews > before && dialog.PageImage().height() > 900; });
    ASSERT_GT(dialog.PageImage().height(), 900);
    preview = dialog.PageImage().copy();
    Click(dialog, "btnPrint");
    checked = true;
    Click(dialog, "btnCancel");
  });
  dialog.Run(3, listing);
  ASSERT_TRUE(checked);
  ASSERT_TRUE(QFileInfo::exists(pdf));

  // The PDF page rasterised at the preview's scale: printer pixels times image width / page width.
  const double scale = static_cast<double>(preview.width()) / printer.width();
  const QString png = folder_.filePath(QStringLiteral("heights"));
  QProcess raster;
  raster.start(
      QStringLiteral("pdftoppm"),
      {QStringLiteral("-r"), QString::number(printer.resolution() * scale, 'f', 3),
       QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
       QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, png});
  ASSERT_TRUE(raster.waitForFinished(30000)) << "pdftoppm (poppler-utils) did not run";
  ASSERT_EQ(raster.exitCode(), 0) << raster.readAllStandardError().toStdString();
  const QImage printed(png + QStringLiteral(".png"));
  ASSERT_FALSE(printed.isNull());
  // The paper is the printable page with its margins: the same size within the margins.
  ASSERT_GE(printed.width(), preview.width() - 2);

  const int previewSplit = preview.height() * 35 / 100, printedSplit = printed.height() * 35 / 100;
  const struct {
    const char* font;
    int preview, printed;
  } texts[] = {
      {"title", DarkHeight(preview, 0, previewSplit), DarkHeight(printed, 0, printedSplit)},
      {"items", DarkHeight(preview, previewSplit, preview.height()),
       DarkHeight(printed, printedSplit, printed.height())},
  };
  for (const auto& text : texts) {
    // Legible on paper: the check itself measures something.
    EXPECT_GE(text.printed, 10) << text.font;
    EXPECT_NEAR(text.preview, text.printed, std::max(2, text.printed / 8)) << text.font;
  }
}

}  // namespace
}  // namespace sonarium::test
