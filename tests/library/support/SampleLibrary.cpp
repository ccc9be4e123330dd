#include "support/SampleLibrary.h"

#include <algorithm>
#include <ostream>

#include "library/FieldFormats.h"

namespace sonarium::test {
namespace {

uint32_t AddVolume(LibraryDB& db, const char* format, const char* prefix, uint32_t location,
                   const char* artist, const char* title, const char* category, uint32_t year,
                   const char* notes, uint32_t discId, uint32_t mediaId, const char* folder) {
  sVolumeRec v;
  v.mediaFormat = format;
  v.indexPrefix = prefix;
  v.location = location;
  v.artist = artist;
  v.title = title;
  v.category = category;
  v.year = year;
  v.notes = notes;
  v.discId = discId;
  v.mediaId = mediaId;
  v.folder = folder;
  return db.AddVolume(v);
}

struct TrackValues {
  const char* index;
  const char* artist;
  const char* title;
  const char* subtitle;
  const char* composer;
  const char* category;
  uint32_t time, leadIn, bpm, year;
  const char* notes;
  const char* folder;
  const char* fileName;
};

void AddTrack(LibraryDB& db, uint32_t volume, const TrackValues& v) {
  sTrackRec t;
  t.volumeId = volume;
  t.index = ParseTrackIndex(v.index);
  t.artist = v.artist;
  t.title = v.title;
  t.subtitle = v.subtitle;
  t.composer = v.composer;
  t.category = v.category;
  t.time = v.time;
  t.leadIn = v.leadIn;
  t.bpm = v.bpm;
  t.year = v.year;
  t.notes = v.notes;
  t.folder = v.folder;
  t.fileName = v.fileName;
  db.AddTrack(t);
}

std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) out += p + "|";
  return out;
}

}  // namespace

void FillSampleLibrary(LibraryDB& db) {
  const uint32_t kind = AddVolume(db, "Compact Disc", "CD", 120, "Miles Davis", "Kind of Blue",
                                  "Jazz", 1959, "Remastered\\nwith a bonus track", 0x760A6E0Bu,
                                  0x12345678u, "");
  AddTrack(db, kind, {"1", "Miles Davis", "So What", "", "Miles Davis", "Jazz", 562, 1, 136, 1959,
                      "", "/opt/sonarium/Music/Kind of Blue", "01 So What.mp3"});
  AddTrack(db, kind, {"2", "Miles Davis", "Blue in Green", "", "Bill Evans", "Jazz", 337, 0, 0,
                      1959, "Evans' tune", "/opt/sonarium/Music/Kind of Blue", "02 Blue in Green.mp3"});
  const uint32_t waltz = AddVolume(db, "Vinyl LP", "LP", 73, "Björk", "Début", "", 0, "", 0, 0,
                                   "");
  AddTrack(db, waltz, {"A1", "Björk", "Human Behaviour", "", "", "Électronique", 252, 31, 121, 1993,
                       "", "", ""});
  AddTrack(db, waltz, {"A2", "Björk", "Crying", "Part 1", "", "Pop", 289, 0, 180, 1993, "", "", ""});
  AddTrack(db, waltz, {"B1", "Björk", "Crying", "Part 2", "", "Pop", 120, 0, 0, 0, "", "", ""});
  const uint32_t folder = AddVolume(db, "MP3 Folder", "mp", 0, "Various Artists", "Fête – Live",
                                    "Folk", 2001, "", 0, 0, "");
  AddTrack(db, folder, {"12B", "Édith Piaf", "Non, je ne regrette rien", "", "Charles Dumont",
                        "Chanson", 142, 0, 0, 1960, "", "/mnt/music/Piaf", "rien.mp3"});
}

LibrarySnapshot Snapshot(LibraryDB& db, Kept kept) {
  const bool all = kept == Kept::Everything;
  LibrarySnapshot s;
  for (uint32_t p = 1; p <= db.VolumeCount(); ++p) {
    DVrec* v = db.VolumeAt(p, 0);
    sVolumeRec r;
    db.ReadVolume(v, r);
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
    std::sort(tracks.begin(), tracks.end());
    s.tracks.insert(s.tracks.end(), tracks.begin(), tracks.end());
  }
  for (uint32_t p = 1; p <= db.MediaFormats().Count(); ++p)
    s.prefixes.push_back(std::string(db.MediaFormats().Text(p)) + "=" + db.StoredPrefix(p));
  return s;
}

void PrintTo(const LibrarySnapshot& s, std::ostream* os) {
  for (const auto& v : s.volumes) *os << "\n  volume " << v;
  for (const auto& t : s.tracks) *os << "\n  track " << t;
  for (const auto& p : s.prefixes) *os << "\n  prefix " << p;
}

}  // namespace sonarium::test
