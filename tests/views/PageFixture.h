#pragma once
// A small library for the page controllers: three volumes (one of them empty), four
// tracks, the playlist beside it, and the filter run of an opened library.
#include "views/PageController.h"
#include "playlist/PlaylistDB.h"
#include "views/ViewsFixture.h"

namespace sonarium::test {

inline uint32_t Number(uint32_t n) { return n << 2; }

class PageTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    abba_ = AddVolume({.artist = "ABBA", .title = "Gold", .prefix = "CD", .location = 123, .category = "Pop",
                       .year = 1992, .mediaId = 0x1A2B});
    waterloo_ = AddTrack({.title = "Waterloo", .index = Number(7), .time = 170, .category = "Pop", .bpm = 120,
                          .leadIn = 6});
    queenSong_ = AddTrack({.title = "Dancing Queen", .index = Number(1), .time = 230, .category = "Disco"});
    queen_ = AddVolume({.artist = "Queen", .title = "Jazz", .format = "Vinyl", .prefix = "LP", .location = 50,
                        .category = "Rock"});
    mustapha_ = AddTrack({.title = "Mustapha", .index = Number(1), .time = 180});
    bicycle_ = AddTrack({.title = "Bicycle Race", .index = Number(2), .time = 181});
    empty_ = AddVolume({.artist = "Various", .title = "Empty", .format = "Tape"});
    ShowEverything();
  }

  // The 1-based row of a track on the Tracks page, of a volume on the Volumes page.
  uint32_t TrackRow(const DTrec* t) const { return db_.TrackPosition(t, 1); }
  uint32_t VolumeRow(uint32_t volume) const { return db_.VolumePosition(volume, 1); }

  uint32_t abba_ = 0, queen_ = 0, empty_ = 0;
  DTrec* waterloo_ = nullptr;
  DTrec* queenSong_ = nullptr;
  DTrec* mustapha_ = nullptr;
  DTrec* bicycle_ = nullptr;
  PlaylistDB playlist_{db_};
  CountingBeeper beeper_;
  PageController pages_{db_, playlist_, beeper_};
};

}  // namespace sonarium::test
