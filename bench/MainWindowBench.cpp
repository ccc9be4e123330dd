// The main window on the synthetic library at its limits (40000 volumes, 1000000 tracks), through
// the offscreen platform:
// - opening the library in the program up to the first painted Tracks page, against the list
//   engine's own work for it (reading the file, sorting across the columns, the first filter run);
// - one keystroke in the Title filter field up to the repainted list, against the list engine's
//   filter run for the same change (the field's pattern read, the records passed, both sorted
//   views rebuilt). Target: at most 1.5x;
// - scrolling the Tracks list by one page at 1000 and at 1000000 tracks. Target: the same cost.
// Times are the process's CPU time: on a shared machine the wall clock mostly measures neighbours.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "QtBenchMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BuildInfo.h"
#include "app/MainWindow.h"
#include "widgets/ui/VirtualComboBox.h"
#include "library/LibraryDB.h"
#include "library/LibraryGenerator.h"
#include "platform/Prompts.h"
#include "platform/SettingsStore.h"
#include "platform/TickClock.h"
#include "views/FilterController.h"
#include "views/GridColumns.h"
#include "views/SortCommands.h"
#include "views/ui/FilterPanel.h"
#include "views/ui/ListGrid.h"

namespace sonarium {
namespace {

using bench::CpuSeconds;

// The synthetic libraries, written once per run into a temporary folder.
struct LibraryFiles {
  std::string folder;
  std::string big;
  std::string small;

  LibraryFiles() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sonarium-bench-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
    big = folder + "/big.RLF";
    small = folder + "/small.RLF";
    Write(big, {40000, 1000000, 7});
    Write(small, {40, 1000, 7});
  }
  ~LibraryFiles() {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }
  static void Write(const std::string& path, const GeneratorOptions& options) {
    StreamPrompts prompts(stderr);
    LibraryDB library(prompts, SystemClock(), "/");
    FillLibrary(library, options);
    bool legacy = false;
    if (auto error = library.Save(path, legacy)) std::fprintf(stderr, "%s\n", error->c_str()), std::abort();
  }
};

LibraryFiles& Files() {
  static LibraryFiles files;
  return files;
}

// A main window as the program starts it, without splash, on built-in settings.
struct Window {
  StreamPrompts prompts{stderr, StreamPrompts::Policy::Negative};
  MemorySettings settings;
  std::unique_ptr<TMainForm> form;

  explicit Window(const std::string& library) {
    settings.WriteText("SetupVersion", build::kVersion);
    StartOptions options;
    options.commandLineLibrary = library;
    options.splash = false;
    WindowPorts ports;
    ports.prompts = &prompts;
    ports.settings = &settings;
    form = std::make_unique<TMainForm>(options, ports);
    form->resize(1200, 800);
    form->show();
    form->RunPendingWork();
    Paint();
  }
  // The Tracks list painted now, as the screen would show it.
  void Paint() { form->Grid(MainPage::Tracks).viewport()->repaint(); }
};

void BM_OpenToFirstPaintedPage(benchmark::State& state) {
  const std::string path = Files().big;
  double window = 0, engine = 0;
  int64_t n = 0;
  for (auto _ : state) {
    engine += CpuSeconds([&] {
      StreamPrompts prompts(stderr);
      LibraryDB library(prompts, SystemClock(), "/");
      ListColumns columns;
      FilterController filters;
      SortAcross(library, columns, ListPage::Tracks);
      SortAcross(library, columns, ListPage::Volumes);
      bool legacy = false, readOnly = false;
      library.Open(path, legacy, readOnly);
      filters.RequestClearAll();
      filters.RequestFilter();
      filters.Run(library);
    });
    std::unique_ptr<Window> w;
    const double seconds = CpuSeconds([&] { w = std::make_unique<Window>(path); });
    state.SetIterationTime(seconds);
    window += seconds;
    ++n;
    state.counters["tracks_listed"] = w->form->Library().ViewTrackCount(1);
  }
  state.counters["window_ms"] = window / n * 1e3;
  state.counters["engine_ms"] = engine / n * 1e3;
  state.counters["ratio"] = window / engine;
}
BENCHMARK(BM_OpenToFirstPaintedPage)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// A window kept for the benchmarks that follow; it goes before the application does.
Window& KeptWindow(std::unique_ptr<Window>& slot, const std::string& library) {
  if (!slot) {
    slot = std::make_unique<Window>(library);
    bench::AtBenchmarksEnd([&slot] { slot.reset(); });
  }
  return *slot;
}

Window& BigWindow() {
  static std::unique_ptr<Window> window;
  return KeptWindow(window, Files().big);
}

void ClearTitleField(Window& w) {
  w.form->Filters().Edit(FilterField::TrackTitle, "");
  w.form->RequestFilter();
  w.form->RunPendingWork();
  w.Paint();
}

void BM_FilterKeystrokeToRepaintedList(benchmark::State& state) {
  Window& w = BigWindow();
  FilterController& filters = w.form->Filters();
  auto* title = qobject_cast<VirtualComboBox*>(w.form->Panel(ListPage::Tracks).Field(FilterField::TrackTitle));
  const char letters[] = {'l', 'h', 'm', 's'};
  double window = 0, engine = 0;
  int64_t n = 0;
  for (auto _ : state) {
    const char letter = letters[n % 4];
    // The list engine alone: the same typed letter, one filter run.
    ClearTitleField(w);
    engine += CpuSeconds([&] {
      filters.Type(FilterField::TrackTitle, 0, 0, std::string(1, letter));
      filters.Run(w.form->Library());
    });
    // The program: a key pressed in the field, the idle pass, the repainted list.
    ClearTitleField(w);
    title->setFocus();
    title->lineEdit()->clear();
    QApplication::processEvents();
    const double seconds = CpuSeconds([&] {
      QTest::keyClick(title->lineEdit(), letter);
      w.form->RunPendingWork();
      w.Paint();
    });
    state.SetIterationTime(seconds);
    window += seconds;
    ++n;
    state.counters["tracks_listed"] = w.form->Library().ViewTrackCount(1);
  }
  ClearTitleField(w);
  state.counters["window_ms"] = window / n * 1e3;
  state.counters["engine_ms"] = engine / n * 1e3;
  state.counters["ratio"] = window / engine;
}
BENCHMARK(BM_FilterKeystrokeToRepaintedList)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

// Mean CPU time of scrolling the Tracks list down one page and painting it.
double PageScroll(Window& w, int pages) {
  ListGrid& grid = w.form->Grid(MainPage::Tracks);
  QScrollBar* bar = grid.verticalScrollBar();
  bar->setValue(0);
  w.Paint();
  const double seconds = CpuSeconds([&] {
    for (int i = 0; i < pages; ++i) {
      bar->setValue(bar->value() + bar->pageStep());
      grid.viewport()->repaint();
    }
  });
  return seconds / pages;
}

void BM_ScrollOnePage(benchmark::State& state) {
  static std::unique_ptr<Window> kept;
  Window& small = KeptWindow(kept, Files().small);
  Window& big = BigWindow();
  double smallTotal = 0, bigTotal = 0;
  int64_t n = 0;
  for (auto _ : state) {
    smallTotal += PageScroll(small, 25);
    const double seconds = PageScroll(big, 25);
    state.SetIterationTime(seconds);
    bigTotal += seconds;
    ++n;
  }
  state.counters["page_ms_1000"] = smallTotal / n * 1e3;
  state.counters["page_ms_1000000"] = bigTotal / n * 1e3;
  state.counters["ratio"] = bigTotal / smallTotal;
}
BENCHMARK(BM_ScrollOnePage)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sonarium
