// Export and paste at the library's limits. Exporting the Tracks page of the 1000000-track library
// as CSV (through the atomic writer into a file) against writing the same cell texts with a plain
// loop into a buffer; target: at most 3x, with the export's MB/s reported. Pasting our own copy
// of 10000 tracks on 1000 volumes into a library of 990000 tracks (so that they fit under the
// 1000000-track limit), and of 100000 tracks on 10000 volumes into one of 900000, against adding
// the same records through AddVolume and AddTrack; target: at most 3x. Times are
// the process's CPU time: on a shared machine the wall clock mostly measures the neighbours.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <unordered_map>
#include <string>
#include <unistd.h>
#include <vector>

#include "exchange/DelimitedExport.h"
#include "exchange/Paste.h"
#include "library/LibraryDB.h"
#include "library/LibraryGenerator.h"
#include "platform/Collation.h"
#include "platform/Progress.h"
#include "platform/Prompts.h"
#include "platform/TickClock.h"
#include "views/FilterController.h"
#include "views/GridColumns.h"
#include "views/SortCommands.h"

namespace sonarium {
namespace {

using bench::CpuSeconds;

// Answers every box with its affirmative button, silently.
class QuietPrompts final : public Prompts {
 public:
  PromptAnswer Show(std::string_view, std::string_view, PromptIcon,
                    PromptButtons buttons) override {
    ++shown;
    return AffirmativeAnswer(buttons);
  }
  int shown = 0;
};

// A library as the main window holds it after opening: sorted across the columns, unfiltered.
struct Session {
  QuietPrompts prompts;
  LibraryDB db{prompts, SystemClock(), "/"};
  ListColumns columns;
  FilterController filters;

  explicit Session(const GeneratorOptions& options) {
    Collation::SetLocale("en_US");
    FillLibrary(db, options);
    SortAcross(db, columns, ListPage::Tracks);
    SortAcross(db, columns, ListPage::Volumes);
    filters.RequestClearAll();
    filters.Run(db);
    ListContext context{db, columns};
    SyncRowCount(context, ListPage::Tracks);
  }
};

void BM_ExportTracksAsCsv(benchmark::State& state) {
  Session s({40000, 1000000, 7});
  ListContext context{s.db, s.columns};
  const ExportColumns columns =
      ExportColumnsOf(ExportLayout::Tracks, s.columns.Page(ListPage::Tracks));
  const int rows = s.columns.Page(ListPage::Tracks).rowCount;
  char pattern[] = "/tmp/sonarium-export-XXXXXX";
  const int fd = mkstemp(pattern);
  if (fd >= 0) close(fd);
  const std::string path = pattern;

  double exportSeconds = 0, referenceSeconds = 0;
  uint64_t bytes = 0, referenceBytes = 0;
  int64_t n = 0;
  for (auto _ : state) {
    // The reference: the same cells, joined by commas, no quoting, no checks, into memory.
    std::string buffer;
    referenceSeconds += CpuSeconds([&] {
      for (int row = 1; row <= rows; ++row) {
        for (size_t i = 0; i < columns.ids.size(); ++i) {
          if (i != 0) buffer.push_back(',');
          buffer += CellText(context, ListPage::Tracks, row, -1 - columns.ids[i]);
        }
        buffer += "\r\n";
      }
    });
    referenceBytes = buffer.size();
    buffer = std::string();
    std::optional<std::string> error;
    const double seconds = CpuSeconds([&] {
      error = ExportToFile(context, ListPage::Tracks, columns, ExportForm::Comma, {}, path);
    });
    if (error) state.SkipWithError(error->c_str());
    state.SetIterationTime(seconds);
    exportSeconds += seconds;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
      std::fseek(file, 0, SEEK_END);
      bytes = static_cast<uint64_t>(std::ftell(file));
      std::fclose(file);
    }
    ++n;
  }
  std::remove(path.c_str());
  state.counters["export_ms"] = exportSeconds / n * 1e3;
  state.counters["reference_ms"] = referenceSeconds / n * 1e3;
  state.counters["ratio"] = exportSeconds / referenceSeconds;
  state.counters["MB_per_s"] = static_cast<double>(bytes) * n / exportSeconds / 1e6;
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["reference_MB"] = static_cast<double>(referenceBytes) / 1e6;
}
BENCHMARK(BM_ExportTracksAsCsv)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Our own copy (every column of the Tracks page) of a small generated library with its rows in an
// order of their own (as a spreadsheet sorted by another column gives them, so that a row's volume
// is seldom the one the row before added), and the records of the rows in that order.
struct PastedRows {
  std::string text;
  std::vector<sVolumeRec> volumes;
  std::vector<std::pair<size_t, sTrackRec>> tracks;  // the volume's position in volumes, the track

  explicit PastedRows(const GeneratorOptions& options) {
    Session small(options);
    ListContext context{small.db, small.columns};
    const std::string copy = ClipboardCopy(context, ListPage::Tracks, true, CopyForm::Normal);
    std::vector<std::string_view> lines;
    for (size_t start = 0; start < copy.size();) {
      const size_t end = copy.find("\r\n", start);
      lines.push_back(std::string_view(copy).substr(start, end - start + 2));
      start = end + 2;
    }
    // Row r of the list is line r of the copy.
    std::vector<uint32_t> order(lines.size() - 1);
    for (uint32_t r = 0; r < order.size(); ++r) order[r] = r + 1;
    std::mt19937 random(17);
    std::shuffle(order.begin(), order.end(), random);
    text.reserve(copy.size());
    text += lines[0];
    std::unordered_map<uint32_t, size_t> volumeAt;
    for (const uint32_t row : order) {
      text += lines[row];
      const DTrec* t = small.db.GetTrack(row, kFiltered);
      const auto [at, added] = volumeAt.try_emplace(t->volumeId, volumes.size());
      if (added) small.db.ReadVolume(small.db.VolumeById(t->volumeId), volumes.emplace_back());
      auto& track = tracks.emplace_back(at->second, sTrackRec{});
      small.db.ReadTrack(t, track.second);
    }
  }
};

// Pastes the copy of a generated library of the given size into one generated as base, against
// adding the same records through AddVolume and AddTrack into the same base.
void PasteAgainstAdding(benchmark::State& state, const GeneratorOptions& pasted,
                        const GeneratorOptions& base) {
  const PastedRows rows(pasted);
  double pasteSeconds = 0, referenceSeconds = 0;
  int64_t n = 0;
  uint32_t added = 0;
  for (auto _ : state) {
    {
      Session s(base);
      NoProgress progress;
      PasteOutcome outcome;
      const double seconds = CpuSeconds([&] {
        outcome = Paste(s.db, PasteMode::VolumesAndTracks, 0, rows.text, s.prompts, progress);
      });
      if (outcome.tracksAdded != pasted.tracks)
        state.SkipWithError("the paste did not add every row");
      added = outcome.tracksAdded;
      state.SetIterationTime(seconds);
      pasteSeconds += seconds;
    }
    {
      Session s(base);
      referenceSeconds += CpuSeconds([&] {
        // The same records in the same order: each volume where its first row comes.
        std::vector<uint32_t> numbers(rows.volumes.size(), 0);
        for (const auto& [volume, record] : rows.tracks) {
          if (numbers[volume] == 0) numbers[volume] = s.db.AddVolume(rows.volumes[volume]);
          sTrackRec track = record;
          track.volumeId = numbers[volume];
          s.db.AddTrack(track);
        }
      });
    }
    ++n;
  }
  state.counters["paste_ms"] = pasteSeconds / n * 1e3;
  state.counters["add_track_ms"] = referenceSeconds / n * 1e3;
  state.counters["ratio"] = pasteSeconds / referenceSeconds;
  state.counters["tracks_added"] = added;
}

void BM_PasteTenThousandRows(benchmark::State& state) {
  PasteAgainstAdding(state, {1000, 10000, 99}, {39000, 990000, 7});
}
BENCHMARK(BM_PasteTenThousandRows)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// 100000 rows on 10000 volumes: a paste that matched each row against the volumes it added,
// newest first, would cost the more the more it added; target: within 3x adding the records.
void BM_PasteHundredThousandRows(benchmark::State& state) {
  PasteAgainstAdding(state, {10000, 100000, 99}, {30000, 900000, 7});
}
BENCHMARK(BM_PasteHundredThousandRows)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sonarium
