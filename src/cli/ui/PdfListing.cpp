// The print command's printer: Qt's QPrinter in PDF mode, on the offscreen platform, so that it
// runs without a display.
#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "cli/PrintCommand.h"
#include "platform/AtomicFile.h"
#include "printing/Listings.h"
#include "printing/PrintJob.h"
#include "printing/PrintOptions.h"
#include "printing/PrintPasses.h"
#include "printing/ui/QtPrintSurface.h"

namespace sonarium::cli {

std::optional<std::string> PrintListingToPdf(ListingSource& source, const PdfListing& pdf,
                                             bool* listed) {
  // The command never shows a window: the offscreen platform needs no display.
  static int argc = 3;
  static char arg0[] = "sonarium-cli", arg1[] = "-platform", arg2[] = "offscreen";
  static char* argv[] = {arg0, arg1, arg2, nullptr};
  std::unique_ptr<QGuiApplication> app;
  if (QGuiApplication::instance() == nullptr) app = std::make_unique<QGuiApplication>(argc, argv);

  // Qt writes the file where it likes it; the result replaces the target atomically.
  QTemporaryDir folder;
  if (!folder.isValid()) return "could not make a temporary folder for " + pdf.path;
  const QString draft = folder.filePath(QStringLiteral("listing.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(draft);
  printer.setPageSize(QPageSize(QPageSize::A4));

  PrintPasses passes(false);
  passes.Print(pdf.fromPage, pdf.toPage);
  PrintOptions options;
  {
    QtPrintSurface surface(passes, printer, DefaultPrintFonts());
    PrepareColumns(source, surface, pdf.columnsAsShown);
    options.SetColumns(source.context.columns.Page(source.page).mainCount);
    // A range that starts after the last page would print nothing the user asked for.
    bool pastTheEnd = false;
    *listed = RunPasses(source, pdf.columnsAsShown, options, passes, surface, [&] {
      pastTheEnd = pdf.fromPage > passes.KnownPages();
      return !pastTheEnd;
    });
    if (pastTheEnd) {
      const uint32_t pages = passes.KnownPages();
      return "--pages starts at page " + std::to_string(pdf.fromPage) + ", but the listing has " +
             (pages == 1 ? std::string("only 1 page") : "only " + std::to_string(pages) + " pages");
    }
    if (!surface.DocumentStarted()) return "could not write " + pdf.path;
  }
  QFile file(draft);
  if (!file.open(QIODevice::ReadOnly)) return "could not write " + pdf.path;
  const QByteArray bytes = file.readAll();
  return WriteFileAtomically(
      pdf.path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

}  // namespace sonarium::cli
