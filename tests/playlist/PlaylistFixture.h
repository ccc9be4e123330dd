#pragma once
// A small library for the playlist tests: volumes with and without locations, tracks with and
// without numbers, accented texts, and two tracks sharing their identifying texts.
#include <gtest/gtest.h>

#include <string>

#include "library/LibraryDB.h"
#include "platform/Collation.h"
#include "platform/TickClock.h"
#include "playlist/PlaylistDB.h"
#include "support/RecordBuilder.h"
#include "support/TestSupport.h"

namespace sonarium::test {

class PlaylistFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Collation::SetLocale("en_US");
    abba_ = AddVolume({.artist = "ABBA",
                       .title = "Gold",
                       .format = "CD",
                       .prefix = "CD",
                       .location = 123});  // CD0012.3
    piaf_ = AddVolume({.artist = "Édith Piaf",
                       .title = "Best of",
                       .format = "LP",
                       .prefix = "LP",
                       .location = 50});  // LP0005
    live_ = AddVolume({.artist = "Various", .title = "Live", .format = "CD"});
    queen_ = AddTrack(abba_, {.title = "Dancing Queen", .index = TrackNumber(7), .time = 100});
    waterloo_ = AddTrack(abba_, {.title = "Waterloo", .index = TrackNumber(8), .time = 200});
    piafSong_ = AddTrack(
        piaf_, {.title = "Non, je ne regrette rien", .index = TrackNumber(1), .time = 150});
    intro_ = AddTrack(live_, {.title = "Intro", .time = 50});
  }

  // Volumes and tracks in the Pop category; a track by its volume's artist unless it names one.
  uint32_t AddVolume(VolumeSpec spec) {
    spec.category = "Pop";
    return test::AddVolume(library_, spec);
  }
  DTrec* AddTrack(uint32_t volume, TrackSpec spec) {
    spec.category = "Pop";
    return test::AddTrack(library_, volume, spec,
                          library_.TextOf(Pool::Artists, VolumeArtist(volume)));
  }
  TextRef VolumeArtist(uint32_t volume) const {
    const DVrec* v = library_.VolumeById(volume);
    return v != nullptr ? v->artist : TextRef{};
  }

  DVrec* VolumeOf(const DTrec* track) const { return library_.VolumeById(track->volumeId); }

  CollationScope restore_;
  ScriptedPrompts prompts_;
  ManualClock clock_{5000};
  LibraryDB library_{prompts_, clock_, "/base/"};
  PlaylistDB playlist_{library_};
  uint32_t abba_ = 0, piaf_ = 0, live_ = 0;
  DTrec* queen_ = nullptr;
  DTrec* waterloo_ = nullptr;
  DTrec* piafSong_ = nullptr;
  DTrec* intro_ = nullptr;
};

}  // namespace sonarium::test
