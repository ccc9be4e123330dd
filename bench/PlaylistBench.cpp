// The playlist over the synthetic library at its limits (40000 volumes, 1000000 tracks):
// - BM_RecalculateAfterOneEdit: one move in a 20000-entry playlist (which recalculates every
//   start time and repeat), against a reference that only sums the 20000 tracks' times through
//   their records. Reported, no target.
// - BM_RecallPlaylist: recalling a 20000-line playlist file, against a reference that builds a
//   signature lookup (std::unordered_map) over the whole track table once and looks up the 20000
//   signatures. Target: ratio at most 2. "warm" has every signature already cached in its track
//   (as after a save or an earlier recall); "cold" computes them all in both runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchSupport.h"
#include "library/LibraryDB.h"
#include "library/LibraryGenerator.h"
#include "platform/Collation.h"
#include "platform/Prompts.h"
#include "platform/TickClock.h"
#include "playlist/PlaylistDB.h"
#include "playlist/PlaylistFile.h"

namespace sonarium {
namespace {

constexpr uint32_t kEntries = PlaylistDB::kCapacity;

struct Fixture {
  StreamPrompts prompts{stderr};
  LibraryDB library{prompts, SystemClock(), "/"};
  std::vector<DTrec*> picked;  // the playlist's tracks, a few of them repeated
  std::string file;            // the same playlist as a file

  Fixture() {
    Collation::SetLocale("en_US");
    FillLibrary(library, {40000, 1000000, 7});
    std::mt19937 random(11);
    std::uniform_int_distribution<uint32_t> anyTrack(0, library.TrackCount() - 1);
    for (uint32_t i = 0; i < kEntries; ++i)
      picked.push_back(i % 50 == 49 ? picked[i / 2] : library.TrackTable()[anyTrack(random)]);
    PlaylistDB playlist(library);
    playlist.AppendTracks(picked);
    file = PlaylistFileText(playlist, "Benchmark");
  }

  void ForgetSignatures() {
    for (uint32_t i = 0; i < library.TrackCount(); ++i) library.TrackTable()[i]->signature = 0;
  }
  void CacheSignatures() {
    for (uint32_t i = 0; i < library.TrackCount(); ++i) library.SignatureOf(library.TrackTable()[i]);
  }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_RecalculateAfterOneEdit(benchmark::State& state) {
  Fixture& f = Shared();
  PlaylistDB playlist(f.library);
  playlist.SetGapTime(2);
  playlist.AppendTracks(f.picked);
  double edits = 0, reference = 0;
  uint32_t entry = kEntries / 2;
  for (auto _ : state) {
    edits += bench::Seconds([&] {
      for (int i = 0; i < 100; ++i) entry = (i % 2 == 0) ? playlist.MoveDown(entry) : playlist.MoveUp(entry);
    });
    reference += bench::Seconds([&] {
      for (int i = 0; i < 100; ++i) {
        uint64_t sum = 0;
        for (uint32_t k = 1; k <= playlist.Count(); ++k) sum += playlist.TrackAt(k)->time;
        benchmark::DoNotOptimize(sum);
      }
    });
  }
  const double runs = static_cast<double>(state.iterations()) * 100;
  state.counters["edit_us"] = edits / runs * 1e6;
  state.counters["reference_us"] = reference / runs * 1e6;
  state.counters["ratio"] = edits / reference;
  playlist.Clear();
}
BENCHMARK(BM_RecalculateAfterOneEdit)->Iterations(20)->Unit(benchmark::kMillisecond);

double ReferenceLookup(Fixture& f, const std::vector<uint32_t>& signatures) {
  return bench::Seconds([&] {
    std::unordered_map<uint32_t, DTrec*> bySignature;
    bySignature.reserve(f.library.TrackCount());
    for (uint32_t i = 0; i < f.library.TrackCount(); ++i) {
      DTrec* t = f.library.TrackTable()[i];
      bySignature.try_emplace(f.library.SignatureOf(t), t);
    }
    size_t found = 0;
    for (uint32_t s : signatures) found += bySignature.count(s);
    benchmark::DoNotOptimize(found);
  });
}

void BM_RecallPlaylist(benchmark::State& state) {
  Fixture& f = Shared();
  const bool cold = state.range(0) != 0;
  std::vector<uint32_t> signatures;
  for (DTrec* t : f.picked) signatures.push_back(f.library.SignatureOf(t));
  PlaylistDB playlist(f.library);
  double bestRecall = 1e9, bestReference = 1e9;
  for (auto _ : state) {
    cold ? f.ForgetSignatures() : f.CacheSignatures();
    bestReference = std::min(bestReference, ReferenceLookup(f, signatures));
    cold ? f.ForgetSignatures() : f.CacheSignatures();
    playlist.Clear();
    const double recall = bench::Seconds([&] { RecallPlaylistText(f.file, playlist); });
    bestRecall = std::min(bestRecall, recall);
    state.SetIterationTime(recall);
    if (playlist.Count() != kEntries) state.SkipWithError("entries were lost on recall");
  }
  // Tracks sharing all identifying texts on a volume without a location index are written as
  // the same line (the file carries no location for them); count them rather than hide them.
  uint32_t differing = 0;
  for (uint32_t i = 1; i <= playlist.Count(); ++i) differing += playlist.TrackAt(i) != f.picked[i - 1];
  state.counters["differing_entries"] = differing;
  state.counters["recall_ms"] = bestRecall * 1e3;
  state.counters["reference_ms"] = bestReference * 1e3;
  state.counters["ratio"] = bestRecall / bestReference;
  playlist.Clear();
}
BENCHMARK(BM_RecallPlaylist)
    ->ArgName("cold")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sonarium
