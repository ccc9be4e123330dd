// Building a library through AddVolume/AddTrack in generator order, against a reference that
// interns the same texts into std::map<std::string, uint32_t> and appends the same records to a
// vector. Reports the ratio (target: at most 3x), the growth from 100000 to 1000000 tracks
// (target: at most 11x) and the resident memory of the built library (target: at most 2.5x the
// bytes of its distinct texts plus 120 bytes per track).
#include <benchmark/benchmark.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "library/LibraryDB.h"
#include "library/LibraryGenerator.h"
#include "platform/Collation.h"
#include "platform/Prompts.h"
#include "platform/TickClock.h"

namespace sonarium {
namespace {

// Resident memory of the built library, generated straight into it (no copy of the records).
// Registered first so it runs in a fresh process, where the growth of the resident set is the
// library's; heap_MB (bytes allocated and not freed) confirms it.
void BM_LibraryMemory(benchmark::State& state) {
  Collation::SetLocale("en_US");
  StreamPrompts prompts(stderr);
  for (auto _ : state) {
    const uint64_t before = bench::ResidentBytes();
    const uint64_t heapBefore = bench::HeapBytes();
    LibraryDB db(prompts, SystemClock(), "/");
    FillLibrary(db, {40000, 1000000, 7});
    bench::SettlePositions(db);
    const uint64_t resident = bench::ResidentBytes() - before;
    const uint64_t heap = bench::HeapBytes() - heapBefore;
    const uint64_t texts = bench::UniqueTextBytes(db);
    const double target = 2.5 * static_cast<double>(texts) + 120.0 * db.TrackCount();
    state.counters["resident_MB"] = resident / 1e6;
    state.counters["heap_MB"] = heap / 1e6;
    state.counters["unique_text_MB"] = texts / 1e6;
    state.counters["target_MB"] = target / 1e6;
    state.counters["resident_per_target"] = resident / target;
  }
}
BENCHMARK(BM_LibraryMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

struct Generated {
  std::vector<sVolumeRec> volumes;
  std::vector<std::vector<sTrackRec>> tracks;
};

Generated Generate(uint32_t volumes, uint32_t tracks) {
  Generated g;
  GenerateLibrary({volumes, tracks, 7}, [&](const sVolumeRec& v, const std::vector<sTrackRec>& t) {
    g.volumes.push_back(v);
    g.tracks.push_back(t);
  });
  return g;
}

// The reference: what the simplest interning store would do with the same data.
struct ReferenceTrack {
  uint32_t texts[9];
  uint32_t numbers[6];
};

double BuildReference(const Generated& g) {
  return bench::Seconds([&] {
    std::map<std::string, uint32_t> pools[12];
    auto intern = [&](int pool, const std::string& text) -> uint32_t {
      if (text.empty()) return 0;
      auto [it, inserted] = pools[pool].try_emplace(text, static_cast<uint32_t>(pools[pool].size() + 1));
      return it->second;
    };
    std::vector<ReferenceTrack> tracks;
    std::vector<std::array<uint32_t, 6>> volumes;
    for (size_t v = 0; v < g.volumes.size(); ++v) {
      const sVolumeRec& vol = g.volumes[v];
      volumes.push_back({intern(0, vol.artist), intern(1, vol.title), intern(2, vol.notes),
                         intern(3, vol.folder), intern(4, vol.mediaFormat), intern(5, vol.category)});
      for (const sTrackRec& t : g.tracks[v]) {
        tracks.push_back({{intern(0, t.artist), intern(6, t.composer), intern(7, t.title),
                           intern(8, t.subtitle), intern(3, t.folder), intern(9, t.fileName),
                           intern(5, t.category), intern(10, t.notes), 0},
                          {static_cast<uint32_t>(v + 1), t.index, t.time, t.year, t.leadIn, t.bpm}});
      }
    }
    benchmark::DoNotOptimize(tracks.data());
  });
}

double BuildLibrary(const Generated& g, LibraryDB& db) {
  return bench::Seconds([&] {
    sTrackRec record;
    for (size_t v = 0; v < g.volumes.size(); ++v) {
      const uint32_t number = db.AddVolume(g.volumes[v]);
      for (const sTrackRec& t : g.tracks[v]) {
        record = t;
        record.volumeId = number;
        db.AddTrack(record);
      }
    }
    // Positions are part of the result.
    bench::SettlePositions(db);
  });
}

void BM_BuildLibrary(benchmark::State& state) {
  const uint32_t tracks = static_cast<uint32_t>(state.range(0));
  const uint32_t volumes = static_cast<uint32_t>(state.range(1));
  Collation::SetLocale("en_US");
  const Generated g = Generate(volumes, tracks);
  StreamPrompts prompts(stderr);
  double reference = 0, library = 0;
  for (auto _ : state) {
    reference = BuildReference(g);
    LibraryDB db(prompts, SystemClock(), "/");
    library = BuildLibrary(g, db);
    state.SetIterationTime(library);
  }
  state.counters["library_s"] = library;
  state.counters["reference_s"] = reference;
  state.counters["ratio"] = library / reference;
}
BENCHMARK(BM_BuildLibrary)
    ->Args({100000, 4000})
    ->Args({1000000, 40000})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);


}  // namespace
}  // namespace sonarium
