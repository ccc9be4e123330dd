#pragma once
// A small library with a playlist for the detail dialogs' tests, built with the records builder,
// with scripted boxes and a clock that moves only when told.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/DiscInDrive.h"
#include "library/LibraryDB.h"
#include "platform/Collation.h"
#include "platform/TickClock.h"
#include "playlist/PlaylistDB.h"
#include "support/RecordBuilder.h"
#include "support/TestSupport.h"

namespace sonarium::test {

class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Collation::SetLocale("en_US");
    Collation::SetMode(CollationMode::Multinational);
  }

  // Abba's "Gold" on a compact disc, unless the spec says otherwise.
  uint32_t AddVolume(VolumeSpec spec) {
    if (spec.artist.empty()) spec.artist = "Abba";
    if (spec.title.empty()) spec.title = "Gold";
    if (spec.prefix.empty() && spec.format == "Compact Disc") spec.prefix = "CD";
    return test::AddVolume(db_, spec);
  }

  // A track by the volume's artist unless the spec names another.
  DTrec* AddTrack(uint32_t volume, const TrackSpec& spec) {
    const DVrec* v = db_.VolumeById(volume);
    const std::string artist = v != nullptr ? Text(Pool::Artists, v->artist) : std::string();
    return test::AddTrack(db_, volume, spec, artist);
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
