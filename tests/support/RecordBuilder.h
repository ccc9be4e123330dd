#pragma once
// Records for tests, written with designated initialisers and added through the library's own
// AddVolume and AddTrack: AddVolume(db, {.artist = "ABBA", .title = "Gold", .location = 120}).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "library/LibraryDB.h"

namespace sonarium::test {

struct VolumeSpec {
  std::string artist{};
  std::string title{};
  std::string format = "Compact Disc";
  std::string prefix{};
  uint32_t location = 0;  // number x 10 + decimal digit: 123 is "0012.3"
  std::string category{};
  uint32_t year = 0;
  std::string notes{};
  uint32_t discId = 0;
  uint32_t mediaId = 0;
};

struct TrackSpec {
  std::string title{};
  std::string artist{};  // the volume's artist when empty
  uint32_t index = 0;    // the track index code: TrackNumber(7) is track 7
  uint32_t time = 0;
  std::string category = "Rock";
  uint32_t year = 0;
  uint32_t bpm = 0;
  uint32_t leadIn = 0;
  std::string composer{};
  std::string subtitle{};
  std::string notes{};
  std::string folder{};
  std::string fileName{};
};

// The index code of a plain track number.
constexpr uint32_t TrackNumber(uint32_t number) { return number << 2; }

// The volume's number; a failed addition fails the test.
inline uint32_t AddVolume(LibraryDB& db, const VolumeSpec& spec) {
  sVolumeRec v;
  v.artist = spec.artist;
  v.title = spec.title;
  v.mediaFormat = spec.format;
  v.indexPrefix = spec.prefix;
  v.location = spec.location;
  v.category = spec.category;
  v.year = spec.year;
  v.notes = spec.notes;
  v.discId = spec.discId;
  v.mediaId = spec.mediaId;
  const uint32_t number = db.AddVolume(v);
  EXPECT_NE(number, 0u) << spec.title;
  return number;
}

inline DTrec* AddTrack(LibraryDB& db, uint32_t volume, const TrackSpec& spec,
                       std::string_view volumeArtist = {}) {
  sTrackRec t;
  t.volumeId = volume;
  t.title = spec.title;
  t.artist = spec.artist.empty() ? std::string(volumeArtist) : spec.artist;
  t.index = spec.index;
  t.time = spec.time;
  t.category = spec.category;
  t.year = spec.year;
  t.bpm = spec.bpm;
  t.leadIn = spec.leadIn;
  t.composer = spec.composer;
  t.subtitle = spec.subtitle;
  t.notes = spec.notes;
  t.folder = spec.folder;
  t.fileName = spec.fileName;
  DTrec* track = db.AddTrack(t);
  EXPECT_NE(track, nullptr) << spec.title;
  return track;
}

}  // namespace sonarium::test
