// The track details dialog on the synthetic library at its limits (40000 volumes, 1000000 tracks),
// through the offscreen platform: keystrokes typed into the artist box and into the title box
// (completion over the largest pools), against the pool's own prefix search (FindPrefix, as
// completion asks it) for the same typed texts. Target: at most 2x.
// - BM_ComboKeystroke: a key event through the dialog's window up to the completed text and the
//   form told; also the same keystrokes on a library of 1000 tracks, to show that the cost does
//   not grow with the pool.
// - BM_CompletionLogic: the dialog's own work for a keystroke without the toolkit's event
//   delivery and line-edit update: completion over the pool and the form's edit.
// Times are the process's CPU time: on a shared machine the wall clock mostly measures the
// neighbours.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <QApplication>
#include <QTest>
#include <QWindow>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/TrackForm.h"
#include "dialogs/ui/TNewTrackDialog.h"
#include "library/LibraryDB.h"
#include "library/LibraryGenerator.h"
#include "platform/Beeper.h"
#include "platform/Prompts.h"
#include "platform/TickClock.h"
#include "widgets/ComboCompletion.h"
#include "widgets/ui/VirtualComboBox.h"

namespace sonarium {
namespace {

using bench::CpuSeconds;

struct Library {
  StreamPrompts prompts{stderr, StreamPrompts::Policy::Negative};
  SilentBeeper beeper;
  LibraryDB db{prompts, SystemClock(), "/"};

  explicit Library(const GeneratorOptions& options) {
    FillLibrary(db, options);
    bench::SettlePositions(db);
  }
  StringList& PoolOf(TrackField field) {
    return field == TrackField::Artist ? db.Artists() : db.TrackTitles();
  }
};

Library& Big() {
  static Library library({40000, 1000000, 7});
  return library;
}

Library& Small() {
  static Library library({40, 1000, 7});
  return library;
}

// The first three characters of pool entries spread over the whole pool: what a user types.
std::vector<std::string> TypedWords(const StringList& pool, size_t count) {
  std::vector<std::string> words;
  const uint32_t n = pool.Count();
  for (size_t i = 0; i < count; ++i) {
    const std::string_view text = pool.Text(static_cast<uint32_t>(1 + (n - 1) * i / (count - 1)));
    std::string word;
    for (char c : text.substr(0, 3))
      if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F) word += c;
    if (!word.empty()) words.push_back(word);
  }
  return words;
}

// The pool's prefix search for every text typed on the way to each word.
double FindPrefixSeconds(const StringList& pool, const std::vector<std::string>& words) {
  return CpuSeconds([&] {
    for (const std::string& word : words) {
      for (size_t k = 1; k <= word.size(); ++k) {
        uint32_t first = 0;
        benchmark::DoNotOptimize(pool.FindPrefix(std::string_view(word).substr(0, k), &first, nullptr));
      }
    }
  });
}

size_t KeysIn(const std::vector<std::string>& words) {
  size_t keys = 0;
  for (const std::string& word : words) keys += word.size();
  return keys;
}

// Opens the dialog for adding to the library's first volume, runs fn while it is shown (it is
// modal), then closes it.
template <typename Fn>
void WhileOpen(Library& library, TNewTrackDialog& dialog, Fn fn) {
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = QObject::connect(&dialog, &TNewTrackDialog::opened, &dialog, [&dialog, fn, connection] {
    QObject::disconnect(*connection);
    if (!QTest::qWaitForWindowActive(&dialog)) std::fprintf(stderr, "the dialog is not active\n");
    fn();
    dialog.reject();
  });
  TrackEntryRequest request;
  request.volume = library.db.VolumeAt(1, 0)->volumeId;
  dialog.Execute(request);
}

// Types the words into the field's box, each into an emptied box; the CPU time of the keystrokes.
double TypeWords(Library& library, TrackField field, const std::vector<std::string>& words,
                 int rounds) {
  TNewTrackDialog dialog(library.db, library.prompts, library.beeper, SystemClock());
  double seconds = 0;
  WhileOpen(library, dialog, [&] {
    auto* combo = static_cast<VirtualComboBox*>(dialog.Box(field));
    QWindow* window = dialog.windowHandle();
    combo->setFocus();
    QApplication::processEvents();
    for (int round = 0; round < rounds; ++round) {
      for (const std::string& word : words) {
        combo->setText(QString());
        QApplication::processEvents();
        for (char c : word) seconds += CpuSeconds([&] { QTest::keyClick(window, c); });
      }
    }
  });
  return seconds;
}

void BM_ComboKeystroke(benchmark::State& state, TrackField field) {
  Library& big = Big();
  const std::vector<std::string> words = TypedWords(big.PoolOf(field), 64);
  const double keys = static_cast<double>(KeysIn(words));
  double dialog = 0, reference = 0;
  int64_t n = 0;
  for (auto _ : state) {
    const double seconds = TypeWords(big, field, words, 1);
    reference += FindPrefixSeconds(big.PoolOf(field), words);
    state.SetIterationTime(seconds);
    dialog += seconds;
    ++n;
  }
  const std::vector<std::string> smallWords = TypedWords(Small().PoolOf(field), 64);
  const double small = TypeWords(Small(), field, smallWords, static_cast<int>(n)) /
                       static_cast<double>(KeysIn(smallWords) * static_cast<size_t>(n));
  state.counters["pool_entries"] = big.PoolOf(field).Count();
  state.counters["keystroke_us"] = dialog / (keys * static_cast<double>(n)) * 1e6;
  state.counters["find_prefix_us"] = reference / (keys * static_cast<double>(n)) * 1e6;
  state.counters["ratio"] = dialog / reference;
  state.counters["keystroke_us_1000_tracks"] = small * 1e6;
}
BENCHMARK_CAPTURE(BM_ComboKeystroke, artist, TrackField::Artist)
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ComboKeystroke, title, TrackField::Title)
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

void BM_CompletionLogic(benchmark::State& state, TrackField field) {
  Library& big = Big();
  StringList& pool = big.PoolOf(field);
  const std::vector<std::string> words = TypedWords(pool, 64);
  const double keys = static_cast<double>(KeysIn(words));
  TrackForm form(big.db, big.prompts, big.beeper, SystemClock());
  form.SetMode(big.db.VolumeAt(1, 0)->volumeId, nullptr, false);
  form.Fill(nullptr);
  const ComboCompletion completion(&pool);
  double logic = 0, reference = 0;
  int64_t n = 0;
  for (auto _ : state) {
    const double seconds = CpuSeconds([&] {
      for (const std::string& word : words) {
        EditState box;
        for (char c : word) {
          const KeyCompletion outcome = completion.AutoCompleteKey(box, static_cast<char32_t>(c), false);
          if (outcome.edit) box = *outcome.edit;
          if (outcome.key != 0) {  // the box inserts the key over the selection
            box.text.replace(box.SelectionStart(), box.SelectionEnd() - box.SelectionStart(),
                             1, static_cast<char>(outcome.key));
            box.anchor = box.caret = box.SelectionStart() + 1;
          }
          form.Edit(field, box.text, box.caret);
        }
      }
    });
    reference += FindPrefixSeconds(pool, words);
    state.SetIterationTime(seconds);
    logic += seconds;
    ++n;
  }
  state.counters["logic_us"] = logic / (keys * static_cast<double>(n)) * 1e6;
  state.counters["find_prefix_us"] = reference / (keys * static_cast<double>(n)) * 1e6;
  state.counters["ratio"] = logic / reference;
}
BENCHMARK_CAPTURE(BM_CompletionLogic, artist, TrackField::Artist)
    ->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CompletionLogic, title, TrackField::Title)
    ->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sonarium
