// Fuzz target: a playlist file recalled against a small library (two tracks sharing their texts,
// locations with and without a decimal part, an accented prefix, a track without location).
// Traps when the locks disagree with the entries, when the entries do not survive a save and a
// second recall, or when clearing leaves a lock behind.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "library/LibraryDB.h"
#include "platform/TickClock.h"
#include "playlist/PlaylistDB.h"
#include "playlist/PlaylistFile.h"

namespace {

using namespace sonarium;
using fuzz::Check;
using fuzz::SilentPrompts;

uint32_t AddVolume(LibraryDB& db, const char* artist, const char* title, const char* format,
                   const char* prefix, uint32_t location) {
  sVolumeRec v;
  v.artist = artist;
  v.title = title;
  v.mediaFormat = format;
  v.indexPrefix = prefix;
  v.location = location;
  v.category = "Pop";
  return db.AddVolume(v);
}

void AddTrack(LibraryDB& db, uint32_t volume, const char* artist, const char* title,
              uint32_t time, uint32_t number) {
  sTrackRec t;
  t.volumeId = volume;
  t.artist = artist;
  t.title = title;
  t.time = time;
  t.index = number << 2;
  t.category = "Pop";
  db.AddTrack(t);
}

struct World {
  SilentPrompts prompts;
  ManualClock clock;
  LibraryDB library{prompts, clock, "/"};
  PlaylistDB playlist{library};

  World() {
    const uint32_t abba = AddVolume(library, "ABBA", "Gold", "CD", "CD", 123);
    AddTrack(library, abba, "ABBA", "Dancing Queen", 231, 7);
    AddTrack(library, abba, "ABBA", "Waterloo", 168, 8);
    AddTrack(library, abba, "ABBA", "Dancing Queen", 240, 9);
    const uint32_t piaf = AddVolume(library, "Édith Piaf", "Best of", "LP", "LP", 50);
    AddTrack(library, piaf, "Édith Piaf", "Non, je ne regrette rien", 142, 1);
    const uint32_t live = AddVolume(library, "Various", "Live", "CD", "", 0);
    AddTrack(library, live, "Various", "Intro", 50, 0);
    const uint32_t bjork = AddVolume(library, "Björk", "Post", "Vinyl", "ÄB", 70);
    AddTrack(library, bjork, "Björk", "Army of Me", 234, 1);
  }
};

std::vector<DTrec*> Entries(const PlaylistDB& playlist) {
  std::vector<DTrec*> entries;
  for (uint32_t i = 1; i <= playlist.Count(); ++i) entries.push_back(playlist.TrackAt(i));
  return entries;
}

void CheckLocks(World& w) {
  uint32_t locks = 0;
  for (uint32_t i = 0; i < w.library.TrackCount(); ++i)
    locks += w.library.TrackTable()[i]->playlistCount;
  Check(locks == w.playlist.Count());
  uint32_t volumeLocks = 0;
  for (uint32_t p = 1; p <= w.library.VolumeCount(); ++p)
    volumeLocks += w.library.VolumeAt(p, 0)->playlistCount;
  Check(volumeLocks == w.playlist.Count());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World w;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  w.playlist.Clear();
  const RecallSummary summary = RecallPlaylistText(bytes, w.playlist);
  Check(w.playlist.Count() == summary.added);
  Check(summary.added <= summary.lines && summary.added <= PlaylistDB::kCapacity);
  CheckLocks(w);
  uint32_t previousEnd = 0;
  for (uint32_t i = 1; i <= w.playlist.Count(); ++i) {
    Check(w.playlist.StartTime(i) >= previousEnd || i == 1);
    previousEnd = w.playlist.StartTime(i);
  }

  // What was recalled is saved and recalled again, entry for entry, under the same title.
  const std::vector<DTrec*> first = Entries(w.playlist);
  const std::string saved = PlaylistFileText(w.playlist, summary.title);
  w.playlist.Clear();
  const RecallSummary again = RecallPlaylistText(saved, w.playlist);
  Check(Entries(w.playlist) == first);
  Check(again.title == (summary.hasTitle ? summary.title : std::string(kDefaultPlaylistTitle)));

  w.playlist.Clear();
  CheckLocks(w);
  return 0;
}
