// The list engine at the library's limits (40000 volumes, 1000000 tracks from the generator):
// a filter run after typing a pattern into the track title field (pool match, record passes and
// the sorted views rebuilt), a filter run after changing the year range, and a full re-sort of
// all tracks after a header click. Each is reported against std::sort of 1000000 random 32-bit
// integers measured in the same run. Targets: a filter run at most 3x the reference, a re-sort
// at most 6x. Times are the process's CPU time: on a shared machine the wall clock mostly
// measures the neighbours.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <time.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "library/LibraryDB.h"
#include "library/LibraryGenerator.h"
#include "platform/Collation.h"
#include "platform/Prompts.h"
#include "platform/TickClock.h"
#include "views/FilterController.h"
#include "views/GridColumns.h"
#include "views/SortCommands.h"

namespace sonarium {
namespace {

// The library as the main window holds it after opening: sorted across the columns, unfiltered.
struct Session {
  StreamPrompts prompts{stderr};
  LibraryDB db{prompts, SystemClock(), "/"};
  ListColumns columns;
  FilterController filters;

  Session() {
    Collation::SetLocale("en_US");
    FillLibrary(db, {40000, 1000000, 7});
    SortAcross(db, columns, ListPage::Tracks);
    SortAcross(db, columns, ListPage::Volumes);
    filters.RequestClearAll();
    filters.Run(db);
  }

  void Type(FilterField field, const std::string& text) {
    filters.Edit(field, "");
    size_t caret = 0;
    for (char c : text) caret = filters.Type(field, caret, caret, std::string(1, c)).caret;
  }

  int Position(int columnId) const { return columns.Page(ListPage::Tracks).PositionOf(columnId); }
};

using bench::CpuSeconds;

Session& TheSession() {
  static std::unique_ptr<Session> session = std::make_unique<Session>();
  return *session;
}

double ReferenceSeconds() {
  static const std::vector<uint32_t> values = [] {
    std::mt19937 rng(42);
    std::vector<uint32_t> v(1000000);
    for (auto& x : v) x = static_cast<uint32_t>(rng());
    return v;
  }();
  std::vector<uint32_t> copy = values;
  return CpuSeconds([&] { std::sort(copy.begin(), copy.end()); });
}

// Runs prepare (untimed) and measured (timed) once per iteration; reports the mean against the
// reference measured in between.
template <typename Prepare, typename Measured>
void Measure(benchmark::State& state, Prepare prepare, Measured measured) {
  double total = 0, reference = 0;
  int64_t n = 0;
  for (auto _ : state) {
    reference += ReferenceSeconds();
    prepare(n);
    const double seconds = CpuSeconds([&] { measured(); });
    state.SetIterationTime(seconds);
    total += seconds;
    ++n;
  }
  state.counters["list_ms"] = total / n * 1e3;
  state.counters["reference_ms"] = reference / n * 1e3;
  state.counters["ratio"] = total / reference;
}

void BM_FilterAfterTypingTitle(benchmark::State& state) {
  Session& s = TheSession();
  // Prefixes typed as a user types them ("lo" becomes "lo="), or words anywhere in the title.
  const std::vector<std::string> prefixes = {"lo", "he", "mi", "st"};
  const std::vector<std::string> words = {"=heart=", "=river=", "=night=", "=glass="};
  const auto& patterns = state.range(0) == 0 ? prefixes : words;
  Measure(state, [&](int64_t i) { s.Type(FilterField::TrackTitle, patterns[static_cast<size_t>(i) % 4]); },
          [&] { s.filters.Run(s.db); });
  state.counters["tracks_listed"] = s.db.ViewTrackCount(1);
  s.Type(FilterField::TrackTitle, "");
  s.filters.Run(s.db);
}
BENCHMARK(BM_FilterAfterTypingTitle)->Arg(0)->Arg(1)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

void BM_FilterAfterYearRange(benchmark::State& state) {
  Session& s = TheSession();
  const std::vector<std::string> ranges = {"1980-95", "1960-70", "2000-", "1950-2025"};
  Measure(state, [&](int64_t i) { s.filters.Edit(FilterField::TrackYear, ranges[static_cast<size_t>(i) % 4]); },
          [&] { s.filters.Run(s.db); });
  state.counters["tracks_listed"] = s.db.ViewTrackCount(1);
  s.filters.Edit(FilterField::TrackYear, "");
  s.filters.Run(s.db);
}
BENCHMARK(BM_FilterAfterYearRange)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

void BM_ResortAfterHeaderClick(benchmark::State& state) {
  Session& s = TheSession();
  // Alternating columns: each click makes a new primary key and sorts all 1000000 tracks.
  const std::vector<int> columns = {kColTrackTitle, kColYear, kColLocation, kColArtist};
  int position = 0;
  Measure(state, [&](int64_t i) { position = s.Position(columns[static_cast<size_t>(i) % 4]); },
          [&] { HeaderClick(s.db, s.columns, ListPage::Tracks, position); });
  state.counters["tracks_sorted"] = s.db.ViewTrackCount(1);
}
BENCHMARK(BM_ResortAfterHeaderClick)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sonarium
