// Printing the 1000000-track Tracks listing (40000 volumes from the generator) through Qt's
// printer, measured as the preview runs it: page 1 drawn into the preview image at once, then the
// counting pass that finds every page break (cancellable, while page 1 is on show). Both layouts.
// The reference is what a user waits for after typing into a filter field: one filter run and one
// sort of the same library, measured in the same run. Target: the first page within 1.5x the
// reference. Times are the process's CPU time: on a shared machine the wall clock mostly measures
// the neighbours.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "library/LibraryDB.h"
#include "library/LibraryGenerator.h"
#include "platform/Collation.h"
#include "platform/Prompts.h"
#include "platform/TickClock.h"
#include "printing/Listings.h"
#include "printing/PrintJob.h"
#include "printing/PrintOptions.h"
#include "printing/PrintPasses.h"
#include "printing/ui/QtPrintSurface.h"
#include "views/FilterController.h"
#include "views/GridColumns.h"
#include "views/SortCommands.h"

namespace sonarium {
namespace {

using bench::CpuSeconds;

struct Session {
  StreamPrompts prompts{stderr};
  LibraryDB db{prompts, SystemClock(), "/"};
  ListColumns columns;
  FilterController filters;
  QTemporaryDir folder;

  Session() {
    FillLibrary(db, {40000, 1000000, 7});
    SortAcross(db, columns, ListPage::Tracks);
    SortAcross(db, columns, ListPage::Volumes);
    filters.RequestClearAll();
    filters.Run(db);
  }

  // One filter run after a changed year range, and a sort after a header click.
  double ReferenceSeconds(int i) {
    static const char* const ranges[] = {"1950-2025", "1900-"};
    static const int keys[] = {kColYear, kColArtist};
    filters.Edit(FilterField::TrackYear, ranges[i % 2]);
    const int position = columns.Page(ListPage::Tracks).PositionOf(keys[i % 2]);
    return CpuSeconds([&] {
      filters.Run(db);
      HeaderClick(db, columns, ListPage::Tracks, position);
    });
  }

  // A print command as the preview runs it: page 1 drawn into the preview image at once, then
  // the count. Returns the pages counted (0 when only the first page was asked for).
  uint32_t Print(bool columnsAsShown, bool count) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("bench.pdf")));
    printer.setPageSize(QPageSize(QPageSize::A4));
    QImage image(794, 1123, QImage::Format_RGB32);  // an A4 page on a 96 dpi screen
    PrintPasses passes(true);
    PrintOptions options;
    QtPrintSurface surface(passes, printer, DefaultPrintFonts());
    surface.SetPreviewImage(&image);
    ListContext context{db, columns};
    ListingSource source{context, ListPage::Tracks, 0, "", {}};
    PrepareColumns(source, surface, columnsAsShown);
    options.SetColumns(columns.Page(ListPage::Tracks).mainCount);
    for (PassStep step;
         (step = passes.NextPass()) == PassStep::Preview || step == PassStep::Count;) {
      if (step == PassStep::Count && !count) break;
      if (columnsAsShown)
        PrintColumnsListing(source, options, surface);
      else
        PrintAutomaticListing(source, surface);
    }
    return passes.Pages();
  }
};

Session& TheSession() {
  static std::unique_ptr<Session> session = std::make_unique<Session>();
  return *session;
}

void BM_PrintTracks(benchmark::State& state) {
  Session& s = TheSession();
  const bool columnsAsShown = state.range(0) == 1;
  const bool count = state.range(1) == 1;
  double total = 0, reference = 0;
  int64_t n = 0;
  uint32_t pages = 0;
  for (auto _ : state) {
    reference += s.ReferenceSeconds(static_cast<int>(n));
    const double seconds = CpuSeconds([&] { pages = s.Print(columnsAsShown, count); });
    state.SetIterationTime(seconds);
    total += seconds;
    ++n;
  }
  state.counters["print_ms"] = total / n * 1e3;
  state.counters["reference_ms"] = reference / n * 1e3;
  state.counters["ratio"] = total / reference;
  state.counters["pages"] = pages;
  state.counters["tracks"] = s.db.ViewTrackCount(kFiltered);
}
// Args: layout (0 automatic, 1 columns as shown), what is measured (0 the first page, 1 the first
// page and the count after it).
BENCHMARK(BM_PrintTracks)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->UseManualTime()
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sonarium

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  sonarium::Collation::SetLocale("en_US");
  QGuiApplication app(argc, argv);
  ::benchmark::Initialize(&argc, argv);
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();
  return 0;
}
