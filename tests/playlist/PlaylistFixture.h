#pragma once
// A small library for the playlist tests: volumes with and without locations, tracks with and
// without numbers, accented texts, and two tracks sharing their identifying texts.
#include <gtest/gtest.h>

#include <string>

#include "library/LibraryDB.h"
#include "platform/Collation.h"
#include "platform/TickClock.h"
#include "playlist/PlaylistDB.h"
#include "support/TestSupport.h"

namespace sonarium::test {

inline uint32_t TrackIndex(uint32_t number) { return number << 2; }

class PlaylistFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Collation::SetLocale("en_US");
    abba_ = AddVolume("ABBA", "Gold", "CD", "CD", 123);  // CD0012.3
    piaf_ = AddVolume("Édith Piaf", "Best of", "LP", "LP", 50);  // LP0005
    live_ = AddVolume("Various", "Live", "CD", "", 0);
    queen_ = AddTrack(abba_, "ABBA", "Dancing Queen", 100, 7);
    waterloo_ = AddTrack(abba_, "ABBA", "Waterloo", 200, 8);
    piafSong_ = AddTrack(piaf_, "Édith Piaf", "Non, je ne regrette rien", 150, 1);
    intro_ = AddTrack(live_, "Various", "Intro", 50, 0);
  }

  uint32_t AddVolume(const std::string& artist, const std::string& title, const std::string& format,
                     const std::string& prefix, uint32_t location) {
    sVolumeRec v;
    v.artist = artist;
    v.title = title;
    v.mediaFormat = format;
    v.indexPrefix = prefix;
    v.location = location;
    v.category = "Pop";
    return library_.AddVolume(v);
  }

  DTrec* AddTrack(uint32_t volume, const std::string& artist, const std::string& title,
                  uint32_t time, uint32_t number) {
    sTrackRec t;
    t.volumeId = volume;
    t.artist = artist;
    t.title = title;
    t.time = time;
    t.index = TrackIndex(number);
    t.category = "Pop";
    DTrec* track = library_.AddTrack(t);
    EXPECT_NE(track, nullptr) << title;
    return track;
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
