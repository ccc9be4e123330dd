#pragma once
// A small library with a playlist for the detail dialogs' tests, built through AddVolume and
// AddTrack, with scripted boxes and a clock that moves only when told.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/DiscInDrive.h"
#include "library/LibraryDB.h"
#include "platform/Collation.h"
#include "platform/TickClock.h"
#include "playlist/PlaylistDB.h"
#include "support/TestSupport.h"

namespace sonarium::test {

struct VolumeSpec {
  std::string artist = "Abba";
  std::string title = "Gold";
  std::string format = "Compact Disc";
  std::string prefix = "CD";
  std::string location{};  // "0012" or "0012.3"
  std::string category{};
  uint32_t year = 0;
  std::string notes{};
  uint32_t mediaId = 0;
  uint32_t discId = 0;
};

struct TrackSpec {
  std::string title{};
  uint32_t number = 0;
  uint32_t time = 0;
  std::string artist = "Abba";
  std::string category = "Pop";
  std::string composer{};
  std::string subtitle{};
};

class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Collation::SetLocale("en_US");
    Collation::SetMode(CollationMode::Multinational);
  }

  uint32_t AddVolume(const VolumeSpec& spec) {
    sVolumeRec v;
    v.artist = spec.artist;
    v.title = spec.title;
    v.mediaFormat = spec.format;
    v.indexPrefix = spec.prefix;
    v.location = ParseVolumeIndexNumber(spec.location);
    v.category = spec.category;
    v.year = spec.year;
    v.notes = spec.notes;
    v.mediaId = spec.mediaId;
    v.discId = spec.discId;
    const uint32_t number = db_.AddVolume(v);
    EXPECT_NE(number, 0u);
    return number;
  }

  DTrec* AddTrack(uint32_t volume, const TrackSpec& spec) {
    sTrackRec t;
    t.volumeId = volume;
    t.title = spec.title;
    t.index = spec.number * 4;
    t.time = spec.time;
    t.artist = spec.artist;
    t.category = spec.category;
    t.composer = spec.composer;
    t.subtitle = spec.subtitle;
    DTrec* track = db_.AddTrack(t);
    EXPECT_NE(track, nullptr) << spec.title;
    return track;
  }

  // The volume's tracks in contents order.
  std::vector<DTrec*> Tracks(uint32_t volume) {
    db_.SelectVolume(volume);
    std::vector<DTrec*> out;
    for (uint32_t p = 1; p <= db_.ContentsCount(); ++p) out.push_back(db_.ContentsAt(p));
    return out;
  }
  std::string Text(Pool pool, TextRef ref) const { return std::string(db_.TextOf(pool, ref)); }
  std::string Location(uint32_t volume) const {
    const DVrec* v = db_.VolumeById(volume);
    return FormatVolumeIndexNumber(v->location);
  }

  // A disc in the drive with both identifiers and the given track titles (3 minutes each).
  static DiscInDrive Disc(std::vector<std::string> titles, uint32_t mediaId = 0x1234,
                          uint32_t discId = 0x0A0B0C03) {
    DiscInDrive disc;
    disc.mediaId = mediaId;
    disc.discId = discId;
    disc.artist = "Ludwig";
    disc.title = "Suites";
    disc.genre = "Classical";
    disc.year = "1999";
    uint32_t seconds = 180;
    for (std::string& t : titles) disc.tracks.push_back({std::move(t), "", "", seconds++});
    return disc;
  }

  CollationScope restore_;
  ScriptedPrompts prompts_;
  ManualClock clock_{5000};
  LibraryDB db_{prompts_, clock_, "/base/"};
  PlaylistDB playlist_{db_};
};

}  // namespace sonarium::test
