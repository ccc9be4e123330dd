/*
 * Fills a database with a fixed sample of three volumes and six tracks, and reduces a database to
 * a snapshot of joined strings that tests compare. Snapshot walks volumes by position and each
 * volume's tracks through its linked list, sorting the track lines within a volume so their stored
 * order does not matter, while volumes stay in position order. Unless Kept is Everything, it keeps
 * a reduced set of fields with the location and track index coarsened. PrintTo lets gtest print a
 * snapshot when a comparison fails.
 */
#include "support/SampleLibrary.h"

#include <algorithm>
#include <ostream>

#include "library/FieldFormats.h"
#include "support/RecordBuilder.h"

namespace sonarium::test {
namespace {

// Every part is followed by '|', so empty fields stay visible: {"a", ""} becomes "a||".
std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) out += p + "|";
  return out;
}

}  // namespace

void FillSampleLibrary(LibraryDB& db) {
  // The notes hold a backslash and an n as two literal characters, not a line break.
  const uint32_t kind = AddVolume(db, {.artist = "Miles Davis",
                                       .title = "Kind of Blue",
                                       .prefix = "CD",
                                       .location = 120,
                                       .category = "Jazz",
                                       .year = 1959,
                                       .notes = "Remastered\\nwith a bonus track",
                                       .discId = 0x760A6E0Bu,
                                       .mediaId = 0x12345678u});
  AddTrack(db, kind,
           {.title = "So What",
            .artist = "Miles Davis",
            .index = ParseTrackIndex("1"),
            .time = 562,
            .category = "Jazz",
            .year = 1959,
            .bpm = 136,
            .leadIn = 1,
            .composer = "Miles Davis",
            .folder = "/opt/sonarium/Music/Kind of Blue",
            .fileName = "01 So What.mp3"});
  AddTrack(db, kind,
           {.title = "Blue in Green",
            .artist = "Miles Davis",
            .index = ParseTrackIndex("2"),
            .time = 337,
            .category = "Jazz",
            .year = 1959,
            .composer = "Bill Evans",
            .notes = "Evans' tune",
            .folder = "/opt/sonarium/Music/Kind of Blue",
            .fileName = "02 Blue in Green.mp3"});
  const uint32_t waltz = AddVolume(
      db,
      {.artist = "Björk", .title = "Début", .format = "Vinyl LP", .prefix = "LP", .location = 73});
  AddTrack(db, waltz,
           {.title = "Human Behaviour",
            .artist = "Björk",
            .index = ParseTrackIndex("A1"),
            .time = 252,
            .category = "Électronique",
            .year = 1993,
            .bpm = 121,
            .leadIn = 31});
  AddTrack(db, waltz,
           {.title = "Crying",
            .artist = "Björk",
            .index = ParseTrackIndex("A2"),
            .time = 289,
            .category = "Pop",
            .year = 1993,
            .bpm = 180,
            .subtitle = "Part 1"});
  AddTrack(db, waltz,
           {.title = "Crying",
            .artist = "Björk",
            .index = ParseTrackIndex("B1"),
            .time = 120,
            .category = "Pop",
            .subtitle = "Part 2"});
  // Given a lowercase prefix and no location, unlike the other two volumes.
  const uint32_t folder = AddVolume(db, {.artist = "Various Artists",
                                         .title = "Fête – Live",
                                         .format = "MP3 Folder",
                                         .prefix = "mp",
                                         .category = "Folk",
                                         .year = 2001});
  AddTrack(db, folder,
           {.title = "Non, je ne regrette rien",
            .artist = "Édith Piaf",
            .index = ParseTrackIndex("12B"),
            .time = 142,
            .category = "Chanson",
            .year = 1960,
            .composer = "Charles Dumont",
            .folder = "/mnt/music/Piaf",
            .fileName = "rien.mp3"});
}

LibrarySnapshot Snapshot(LibraryDB& db, Kept kept) {
  const bool all = kept == Kept::Everything;
  LibrarySnapshot s;
  for (uint32_t p = 1; p <= db.VolumeCount(); ++p) {
    DVrec* v = db.VolumeAt(p, 0);
    sVolumeRec r;
    db.ReadVolume(v, r);
    // location / 10 * 10 drops the last digit in the reduced form, e.g. 73 becomes 70 while 120
    // stays 120.
    std::vector<std::string> parts{r.mediaFormat, r.indexPrefix, FormatVolumeIndexNumber(all ? r.location : r.location / 10 * 10),
                                   r.artist, r.title};
    if (all) {
      for (const std::string& text : {r.category, r.notes, r.folder}) parts.push_back(text);
      for (uint32_t n : {r.year, r.discId, r.mediaId}) parts.push_back(std::to_string(n));
    }
    s.volumes.push_back(Join(parts));
    std::vector<std::string> tracks;
    for (DTrec* t = v->firstTrack; t != nullptr; t = t->nextInVolume) {
      sTrackRec tr;
      db.ReadTrack(t, tr);
      // & 0xFFFC clears the two low bits of the packed index in the reduced form.
      std::vector<std::string> tp{r.title, FormatTrackIndex(all ? tr.index : tr.index & 0xFFFC),
                                  tr.artist, tr.title, tr.category};
      for (uint32_t n : {tr.time, tr.year}) tp.push_back(std::to_string(n));
      if (all) {
        for (const std::string& text : {tr.subtitle, tr.composer, tr.notes, tr.folder, tr.fileName})
          tp.push_back(text);
        for (uint32_t n : {tr.leadIn, tr.bpm}) tp.push_back(std::to_string(n));
      }
      tracks.push_back(Join(tp));
    }
    // Sorting within each volume makes the snapshot independent of track link order; tracks of
    // different volumes never mix.
    std::sort(tracks.begin(), tracks.end());
    s.tracks.insert(s.tracks.end(), tracks.begin(), tracks.end());
  }
  // One line per media format, pairing its text with the prefix as stored.
  for (uint32_t p = 1; p <= db.MediaFormats().Count(); ++p)
    s.prefixes.push_back(std::string(db.MediaFormats().Text(p)) + "=" + db.StoredPrefix(p));
  return s;
}

// Found by gtest through argument-dependent lookup; each entry goes on its own indented line,
// tagged volume, track or prefix.
void PrintTo(const LibrarySnapshot& s, std::ostream* os) {
  for (const auto& v : s.volumes) *os << "\n  volume " << v;
  for (const auto& t : s.tracks) *os << "\n  track " << t;
  for (const auto& p : s.prefixes) *os << "\n  prefix " << p;
}

}  // namespace sonarium::test
