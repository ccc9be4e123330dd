// Library files on the synthetic library at its limits (40000 volumes, 1000000 tracks), in one run:
// opening the native file, saving it over the previous file (backup included), and importing the
// same library from its text form into an empty library. References measured in the same run:
// reading the file's bytes, and writing (one transaction) and loading the same rows with SQLite's
// C API, as organizers that keep their library in SQLite do at start-up.
// Targets: open ≤ 0.5 × SQLite load and ≤ 15 × the raw read; save ≤ 1 × the SQLite write; text
// import ≤ 3 × the native open. Each figure is the shortest of a few runs. Reports the peak
// resident memory of the run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "library/LibraryDB.h"
#include "library/LibraryGenerator.h"
#include "library/NativeFile.h"
#include "library/TextFile.h"
#include "platform/AtomicFile.h"
#include "platform/Collation.h"
#include "platform/Prompts.h"
#include "platform/TickClock.h"

namespace sonarium {
namespace {

// The rows as an organizer with an SQL library holds them: texts in every row.
struct VolumeRow {
  int64_t id;
  std::string artist, title, notes, folder, format, prefix, category;
  int64_t location, year, discId, mediaId;
};
struct TrackRow {
  int64_t volume, index, time, leadIn, bpm, year;
  std::string title, subtitle, artist, composer, category, notes, folder, fileName;
};

void Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", error ? error : "?");
    sqlite3_free(error);
    std::abort();
  }
}

void BindText(sqlite3_stmt* s, int column, const std::string& text) {
  sqlite3_bind_text(s, column, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

std::string ColumnText(sqlite3_stmt* s, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

// Writes every volume and track of the library as rows, in one transaction.
double SqliteWrite(LibraryDB& library, const std::string& path) {
  std::filesystem::remove(path);
  std::vector<sVolumeRec> volumes(library.VolumeCount());
  std::vector<sTrackRec> tracks(library.TrackCount());
  for (uint32_t p = 1; p <= library.VolumeCount(); ++p) library.ReadVolume(library.VolumeAt(p, 0), volumes[p - 1]);
  for (uint32_t p = 1; p <= library.TrackCount(); ++p) library.ReadTrack(library.GetTrack(p, 0), tracks[p - 1]);
  return bench::Seconds([&] {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    Exec(db, "CREATE TABLE volumes(id INTEGER PRIMARY KEY, artist TEXT, title TEXT, notes TEXT, folder TEXT,"
             " format TEXT, prefix TEXT, category TEXT, location INTEGER, year INTEGER, disc_id INTEGER,"
             " media_id INTEGER);"
             "CREATE TABLE tracks(volume INTEGER, idx INTEGER, time INTEGER, lead_in INTEGER, bpm INTEGER,"
             " year INTEGER, title TEXT, subtitle TEXT, artist TEXT, composer TEXT, category TEXT,"
             " notes TEXT, folder TEXT, file_name TEXT);"
             "BEGIN;");
    sqlite3_stmt* v = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO volumes VALUES(?,?,?,?,?,?,?,?,?,?,?,?)", -1, &v, nullptr);
    for (size_t i = 0; i < volumes.size(); ++i) {
      const sVolumeRec& r = volumes[i];
      sqlite3_bind_int64(v, 1, static_cast<int64_t>(i + 1));
      int c = 2;
      for (const std::string* text : {&r.artist, &r.title, &r.notes, &r.folder, &r.mediaFormat,
                                      &r.indexPrefix, &r.category})
        BindText(v, c++, *text);
      for (uint32_t n : {r.location, r.year, r.discId, r.mediaId}) sqlite3_bind_int64(v, c++, n);
      sqlite3_step(v);
      sqlite3_reset(v);
    }
    sqlite3_finalize(v);
    sqlite3_stmt* t = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO tracks VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &t, nullptr);
    for (const sTrackRec& r : tracks) {
      int c = 1;
      for (uint32_t n : {r.volumeId, r.index, r.time, r.leadIn, r.bpm, r.year}) sqlite3_bind_int64(t, c++, n);
      for (const std::string* text : {&r.title, &r.subtitle, &r.artist, &r.composer, &r.category,
                                      &r.notes, &r.folder, &r.fileName})
        BindText(t, c++, *text);
      sqlite3_step(t);
      sqlite3_reset(t);
    }
    sqlite3_finalize(t);
    Exec(db, "COMMIT;");
    sqlite3_close(db);
  });
}

// Loads every row into memory.
double SqliteLoad(const std::string& path, size_t& rows) {
  std::vector<VolumeRow> volumes;
  std::vector<TrackRow> tracks;
  const double seconds = bench::Seconds([&] {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM volumes", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
      volumes.push_back({sqlite3_column_int64(s, 0), ColumnText(s, 1), ColumnText(s, 2), ColumnText(s, 3),
                         ColumnText(s, 4), ColumnText(s, 5), ColumnText(s, 6), ColumnText(s, 7),
                         sqlite3_column_int64(s, 8), sqlite3_column_int64(s, 9), sqlite3_column_int64(s, 10),
                         sqlite3_column_int64(s, 11)});
    sqlite3_finalize(s);
    sqlite3_prepare_v2(db, "SELECT * FROM tracks", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
      tracks.push_back({sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1), sqlite3_column_int64(s, 2),
                        sqlite3_column_int64(s, 3), sqlite3_column_int64(s, 4), sqlite3_column_int64(s, 5),
                        ColumnText(s, 6), ColumnText(s, 7), ColumnText(s, 8), ColumnText(s, 9),
                        ColumnText(s, 10), ColumnText(s, 11), ColumnText(s, 12), ColumnText(s, 13)});
    sqlite3_finalize(s);
    sqlite3_close(db);
  });
  rows = volumes.size() + tracks.size();
  return seconds;
}

// The shortest of a few runs: the machines these run on are shared, and the least disturbed run
// is the best estimate of the work itself. fn returns the seconds of its timed part.
template <typename Fn>
double Shortest(int runs, Fn&& fn) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) best = std::min(best, fn());
  return best;
}

void BM_LibraryFiles(benchmark::State& state) {
  Collation::SetLocale("en_US");
  StreamPrompts prompts(stderr);
  // A fresh folder of our own: removing it at the end must not take anyone else's files.
  std::string pattern = (std::filesystem::temp_directory_path() / "sonarium-file-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    state.SkipWithError("cannot create a temporary folder");
    return;
  }
  const std::string folder = pattern + "/";
  const std::string native = folder + "library.rlf", text = folder + "library.txt",
                    sql = folder + "library.sqlite";
  constexpr int kRuns = 3;
  for (auto _ : state) {
    uint32_t volumes = 0, tracks = 0;
    {
      LibraryDB source(prompts, SystemClock(), "/opt/sonarium/");
      FillLibrary(source, {40000, 1000000, 7});
      SaveNative(source, native);
      SaveText(source, text);
    }
    std::string bytes;
    const double read = Shortest(kRuns, [&] { return bench::Seconds([&] { ReadWholeFile(native, bytes); }); });
    const double fileMB = bytes.size() / 1e6;
    bytes = std::string();

    bool legacy = false, readOnly = false;
    double settle = 1e300, save = 1e300, sqlWrite = 0;
    std::optional<std::string> saveError;
    const double open = Shortest(kRuns, [&] {
      LibraryDB opened(prompts, SystemClock(), "/opt/sonarium/");
      const double seconds = bench::Seconds([&] { opened.Open(native, legacy, readOnly); });
      volumes = opened.VolumeCount();
      tracks = opened.TrackCount();
      settle = std::min(settle, bench::Seconds([&] { bench::SettlePositions(opened); }));
      // Saving over the file just opened (the backup included), and the same rows into SQLite.
      save = std::min(save, Shortest(2, [&] {
        std::optional<std::string> error;
        const double timed = bench::Seconds([&] { error = opened.Save(native, legacy); });
        if (error && !saveError) saveError = error;
        return timed;
      }));
      if (sqlWrite == 0) sqlWrite = Shortest(2, [&] { return SqliteWrite(opened, sql); });
      return seconds;
    });
    if (saveError) {
      state.SkipWithError(("saving failed: " + *saveError).c_str());
      break;
    }
    size_t rows = 0;
    const double sqlLoad = Shortest(kRuns, [&] { return SqliteLoad(sql, rows); });

    const double import = Shortest(2, [&] {
      LibraryDB imported(prompts, SystemClock(), "/opt/sonarium/");
      const double seconds = bench::Seconds([&] { imported.Open(text, legacy, readOnly); });
      if (imported.TrackCount() != tracks) state.SkipWithError("the text import differs");
      return seconds;
    });
    if (rows != size_t{tracks} + volumes || tracks != 1000000) state.SkipWithError("the libraries differ");

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.SetIterationTime(open);
    state.counters["file_MB"] = fileMB;
    state.counters["read_s"] = read;
    state.counters["open_s"] = open;
    state.counters["settle_positions_s"] = settle;
    state.counters["sqlite_load_s"] = sqlLoad;
    state.counters["open_per_sqlite_load"] = open / sqlLoad;
    state.counters["open_per_read"] = open / read;
    state.counters["open_settled_per_sqlite_load"] = (open + settle) / sqlLoad;
    state.counters["save_s"] = save;
    state.counters["sqlite_write_s"] = sqlWrite;
    state.counters["save_per_sqlite_write"] = save / sqlWrite;
    state.counters["text_import_s"] = import;
    state.counters["import_per_open"] = import / open;
    // ru_maxrss is in KiB.
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) * 1024 / 1e6;
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LibraryFiles)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sonarium
