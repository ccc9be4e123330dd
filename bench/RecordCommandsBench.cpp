// The record commands on a library near its limits (39990 volumes, 999000 tracks from the
// generator): adding one volume with 20 tracks through the detail dialogs' forms (the volume
// form's confirm and add, the track form's fields, confirm and store), then the filter run of
// every field and the sort that follow every record change; and deleting a volume with its tracks
// and undeleting it, each with that filter run and sort. Each is reported against a filter run of
// every field with its sort on the same library, measured in the same run. Target: at most 1.5x.
// Times are the process's CPU time: on a shared machine the wall clock mostly measures the
// neighbours.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <memory>
#include <string>

#include "dialogs/TrackForm.h"
#include "dialogs/VolumeForm.h"
#include "library/LibraryDB.h"
#include "library/LibraryGenerator.h"
#include "platform/Beeper.h"
#include "platform/Collation.h"
#include "platform/Prompts.h"
#include "platform/TickClock.h"
#include "playlist/PlaylistDB.h"
#include "views/FilterController.h"
#include "views/GridColumns.h"
#include "views/PageController.h"
#include "views/RecordCommands.h"
#include "views/SortCommands.h"

namespace sonarium {
namespace {

class SilentBeeper final : public Beeper {
 public:
  void Beep(BeepKind) override {}
};

struct Session {
  StreamPrompts prompts{stderr};
  ManualClock clock{5000};
  SilentBeeper beeper;
  LibraryDB db{prompts, clock, "/"};
  PlaylistDB playlist{db};
  ListColumns columns;
  FilterController filters;
  PageController pages{db, playlist, beeper};
  RecordCommands commands{db, pages, prompts, beeper};
  int added = 0;

  Session() {
    Collation::SetLocale("en_US");
    FillLibrary(db, {39990, 999000, 7});
    SortAcross(db, columns, ListPage::Tracks);
    SortAcross(db, columns, ListPage::Volumes);
    filters.RequestClearAll();
    filters.Run(db);
  }

  // What the window's next idle pass does after a record change.
  void Refilter() {
    filters.RequestRemarkAll();
    filters.Run(db);
  }

  uint32_t AddVolumeWithTracks() {
    const std::string title = "Bench Volume " + std::to_string(++added);
    VolumeForm volume(db, playlist, prompts, clock);
    volume.SetMode(VolumeSource::Manual, false, std::string(), 0);
    volume.Fill(2024);
    volume.Edit(VolumeField::Artist, "Bench Artist");
    volume.Edit(VolumeField::Title, title);
    volume.Edit(VolumeField::MediaFormat, "Compact Disc");
    volume.Edit(VolumeField::Category, "Pop");
    volume.Validate();
    if (!volume.Confirm().close) return 0;
    const uint32_t number = volume.AddVolume(false);
    TrackForm track(db, prompts, beeper, clock);
    for (int n = 1; n <= 20; ++n) {
      track.SetMode(number, nullptr, false);
      track.Fill(nullptr);
      const std::string name = "Bench Track " + std::to_string(n);
      track.Edit(TrackField::Title, name, name.size());
      track.Validate();
      if (track.Confirm()) return 0;  // a field is missing
      track.Store(false);
    }
    return number;
  }
};

Session& TheSession() {
  static std::unique_ptr<Session> session = std::make_unique<Session>();
  return *session;
}

using bench::CpuSeconds;

// Reports the mean of measured against the mean of the reference filter run, both taken in
// turn in every iteration.
template <typename Measured>
void Measure(benchmark::State& state, Measured measured) {
  Session& s = TheSession();
  double total = 0, reference = 0;
  int64_t n = 0;
  for (auto _ : state) {
    reference += CpuSeconds([&] { s.Refilter(); });
    total += measured(s);
    ++n;
  }
  state.counters["ms"] = total / static_cast<double>(n) * 1000;
  state.counters["ref_ms"] = reference / static_cast<double>(n) * 1000;
  state.counters["ratio"] = total / reference;
}

void BM_AddVolumeWith20TracksThenRefilter(benchmark::State& state) {
  Measure(state, [](Session& s) {
    return CpuSeconds([&] {
      if (s.AddVolumeWithTracks() == 0) std::abort();
      s.Refilter();
    });
  });
}
BENCHMARK(BM_AddVolumeWith20TracksThenRefilter)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_DeleteAndUndeleteAVolumeWithRefilters(benchmark::State& state) {
  Measure(state, [](Session& s) {
    s.pages.SelectVolume(s.db.VolumeAt(s.db.ViewVolumeCount(kFiltered) / 2, kFiltered)->volumeId);
    return CpuSeconds([&] {
      if (!s.commands.DeleteVolume(false)) std::abort();
      s.Refilter();
      if (!s.commands.UndeleteVolume()) std::abort();
      s.Refilter();
    }) / 2;  // each of the two commands against one filter run
  });
}
BENCHMARK(BM_DeleteAndUndeleteAVolumeWithRefilters)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sonarium
