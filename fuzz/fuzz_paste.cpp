// Fuzz target: clipboard text pasted into a small library in each of the three modes (chosen by
// the first byte). Traps when the records added differ from what the paste reports, when rows are
// counted twice, or when a pasted track refers to no volume.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "exchange/Paste.h"
#include "library/LibraryDB.h"
#include "platform/Progress.h"
#include "platform/TickClock.h"

namespace {

using namespace sonarium;
using fuzz::Check;
using fuzz::SilentPrompts;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  SilentPrompts prompts;
  ManualClock clock;
  LibraryDB library(prompts, clock, "/");
  sVolumeRec v;
  v.artist = "ABBA";
  v.title = "Gold";
  v.mediaFormat = "Compact Disc";
  v.indexPrefix = "CD";
  v.location = 123;
  v.category = "Pop";
  const uint32_t gold = library.AddVolume(v);
  sTrackRec t;
  t.volumeId = gold;
  t.artist = "ABBA";
  t.title = "Waterloo";
  t.category = "Pop";
  t.index = 8 << 2;
  library.AddTrack(t);

  const auto mode = static_cast<PasteMode>(data[0] % 3);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  NoProgress progress;
  const PasteOutcome outcome = Paste(library, mode, gold, text, prompts, progress);
  Check(library.VolumeCount() == 1 + outcome.volumesAdded);
  Check(library.TrackCount() == 1 + outcome.tracksAdded);
  Check(outcome.usedRows + outcome.skippedRows <= outcome.rows);
  Check(mode != PasteMode::TracksOfVolume || outcome.volumesAdded == 0);
  Check(mode != PasteMode::VolumesOnly || outcome.tracksAdded == 0);
  for (uint32_t i = 0; i < library.TrackCount(); ++i)
    Check(library.VolumeById(library.TrackTable()[i]->volumeId) != nullptr);
  return 0;
}
