// The main window's print commands: Print Listing (through the print preview) and Printer Setup.
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <vector>

#include "app/MainWindow.h"
#include "app/core/HelpTopics.h"
#include "app/WaitCursor.h"
#include "app/config/ui/QtConfigValues.h"
#include "library/LibraryDB.h"
#include "platform/Prompts.h"
#include "playlist/PlaylistDB.h"
#include "playlist/PlaylistSession.h"
#include "printing/Listings.h"
#include "printing/PrintJob.h"
#include "printing/ui/PreviewDialog.h"
#include "printing/ui/PrintStatusWindow.h"
#include "views/CellText.h"
#include "views/ui/ListGrid.h"

namespace sonarium {
namespace {

// The configuration's slot of each printer font, in the surface's order.
constexpr FontSlot kPrintFontSlots[kPrintFontCount] = {
    FontSlot::PrintTitle,       FontSlot::PrintColumnHeading, FontSlot::PrintSubheading1,
    FontSlot::PrintSubheading2, FontSlot::PrintSubheading3,   FontSlot::PrintItems,
    FontSlot::PrintNotes};

// The preview dialog's help button must open the Print Preview topic; compilation fails if the two
// constants differ.
static_assert(PreviewDialog::kHelpTopic == help::kPrintPreview);

}  // namespace

// Created once at high resolution and kept for later prints and setups. The remembered name is
// applied on every call, so the printer last stored in the configuration is selected each time.
QPrinter& TMainForm::Printer() {
  if (!printer_) printer_ = std::make_shared<QPrinter>(QPrinter::HighResolution);
  // The remembered printer, when the system still has it.
  const QString remembered = QString::fromStdString(config_->Texts().printerName);
  // A remembered printer the system no longer lists is ignored, and the printer keeps its current
  // choice.
  if (!remembered.isEmpty() && QPrinterInfo::availablePrinterNames().contains(remembered))
    printer_->setPrinterName(remembered);
  return *printer_;
}

void TMainForm::PrintCommand() {
  const ListPage page = ToListPage(activePage_);
  ListContext context{*library_, *columns_, playlist_.get()};
  // Non-list pages and empty lists are refused with a warning before any sort keys are rearranged.
  if (!IsListPage(activePage_) || ListLength(context, page) == 0) {
    prompts_->Warn("Oops!", "Nothing to print");
    return;
  }
  // The main columns' sort keys lead the history, in the order they already have there.
  const GridColumns& grid = columns_->Page(page);
  {
    TWaitCursor wait;
    ArrangeSortKeys(context, page, grid.mainCount, false);
  }

  PrintFonts fonts = DefaultPrintFonts();
  // Each font starts at its default and takes the configuration's value from the matching
  // kPrintFontSlots entry.
  for (size_t i = 0; i < kPrintFontCount; ++i)
    fonts[i] = FontFromConfig(loaded_.Font(kPrintFontSlots[i]), fonts[i]);
  QPrinter& printer = Printer();
  ListGrid& shown = Grid(activePage_);
  ListingSource source{context, page, pages_->CurrentVolume(), session_->Heading(), {}};
  // The first mainCount column widths of the grid on screen go to the listing for printing columns
  // as shown.
  for (int p = 0; p < grid.mainCount; ++p) source.columnWidths.push_back(shown.columnWidth(p));
  // The grids keep the templates of the lists they show current: the listing measures them.
  auto listing = [&](bool columnsAsShown, PrintOptions& options, PrintSurface& surface) {
    // The automatic layout takes neither the print options nor the per-pass sort arrangement.
    if (!columnsAsShown) return PrintAutomaticListing(source, surface);
    ArrangeSortForPass(context, page, options);
    return PrintColumnsListing(source, options, surface);
  };

  // In preview, the dialog runs the listing itself; otherwise the passes are run here, after the
  // layout question and print dialog.
  if (Action(MainAction::ViewPrintPreview)->isChecked()) {
    PreviewDialog dialog(printer, fonts, this);
    connect(&dialog, &PreviewDialog::helpRequested, this, &TMainForm::ShowHelp);
    dialog.SetProblemReport(
        [this](const std::string& title, const std::string& text) { prompts_->Warn(title, text); });
    dialog.SetEntryColour(EntryBoxColour());
    dialog.Run(grid.mainCount, listing);
    // Fonts changed in the preview are written back to the configuration, each keeping its stored
    // colour and charset.
    for (size_t i = 0; i < kPrintFontCount; ++i) {
      FontRecord& record = loaded_.Font(kPrintFontSlots[i]);
      if (dialog.Fonts()[i] != fonts[i])
        record = ConfigFromFont(dialog.Fonts()[i], record.colour, record.charset);
    }
  } else {
    const PromptAnswer answer = prompts_->Show(
        "Select Page Layout", "Print columns as shown?\r\n(\"No\" = automatic layout.)",
        PromptIcon::Question, PromptButtons::YesNoCancel);
    QPrintDialog question(&printer, this);
    // Cancel in the layout question skips printing, as does rejecting the print dialog; the
    // printer name is still stored below.
    if (answer != PromptAnswer::Cancel && question.exec() == QDialog::Accepted) {
      PrintPasses passes(false);
      passes.Print(1, PrintPasses::kAllPages);
      PrintOptions options;
      options.SetColumns(grid.mainCount);
      PrintStatusWindow status(passes, this);
      status.Start();
      QtPrintSurface surface(passes, printer, fonts);
      surface.SetSheetListener([&status](int n) { status.SetPage(n); });
      // Each pass that NextPass hands out as Count or Print runs the whole listing on the same
      // surface and options. The loop stops at the first other step.
      for (PassStep step; (step = passes.NextPass()) == PassStep::Count || step == PassStep::Print;)
        listing(answer == PromptAnswer::Yes, options, surface);
      if (surface.StartFailed()) prompts_->Warn(kPrintProblemTitle, PrintStartProblemText(printer));
    }
  }
  // Stored on every route, including cancelled ones, so the next Printer call selects this printer
  // again.
  config_->Texts().printerName = printer.printerName().toStdString();
  RequestRefresh();
}

void TMainForm::PrinterSetupCommand() {
  QPrinter& printer = Printer();
  QPrintDialog dialog(&printer, this);
  dialog.setWindowTitle(QStringLiteral("Printer Setup"));
  // Only an accepted setup changes the remembered printer.
  if (dialog.exec() == QDialog::Accepted)
    config_->Texts().printerName = printer.printerName().toStdString();
}

}  // namespace sonarium
