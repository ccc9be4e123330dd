/*
 * Repairs the links of tracks whose audio file is missing, in two passes over the library. The
 * first pass walks the whole track table and, through Relocate, moves each track that has a file
 * name but no file to another folder of the folder pool that holds that name. The second pass
 * indexes the linked tracks of all volumes by artist, title and subtitle id, then gives each shown
 * track still without a file the file of a matching twin. Every existence check goes through the
 * exists function passed in. The playlist is recalculated once at the end, only if either pass
 * changed a track.
 */
#include "exchange/AudioFileLinks.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <tuple>

#include "exchange/PlayTracks.h"
#include "library/LibraryDB.h"
#include "platform/TraceLogger.h"
#include "playlist/PlaylistDB.h"

namespace sonarium {

namespace {

// Seconds by which a twin's time may differ from the track's: 215 and 240 differ by 25 and match,
// 215 and 250 differ by 35 and do not; a track with time 0 accepts a twin of any time.
constexpr uint32_t kTwinTimeSlack = 30;

// Tries folder positions 1 to Count, skipping empty texts and, when the track has a folder, the
// text equal to its own; the first folder where exists finds the file name is written into a full
// copy of the record, and ModifyTrack's result is returned. False when no folder holds the file.
bool Relocate(LibraryDB& db, DTrec* track, const std::function<bool(const std::string&)>& exists) {
  const StringList& folders = db.FolderNames();
  const std::string fileName(db.FileNames().TextOf(track->fileName));
  const std::string own(folders.TextOf(track->folder));
  for (uint32_t position = 1; position <= folders.Count(); ++position) {
    const std::string_view folder = folders.Text(position);
    if (folder.empty() || (track->folder && folder == own)) continue;
    if (!exists(AudioPath(folder, fileName))) continue;
    sTrackRec record;
    db.ReadTrack(track, record);
    record.folder = std::string(folder);
    return db.ModifyTrack(track, record);
  }
  return false;
}

using TwinKey = std::tuple<uint32_t, uint32_t, uint32_t>;

// Tracks are matched by the ids of their artist, title and subtitle strings, not by comparing
// texts.
TwinKey KeyOf(const DTrec& track) { return {track.artist.id, track.title.id, track.subtitle.id}; }

}  // namespace

bool AudioFileExists(const std::string& path) {
  std::error_code error;
  // The error_code overload keeps is_regular_file from throwing; on an error it yields false, and
  // an empty path is never a file.
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

LinkRepair UpdateAudioFileLinks(LibraryDB& db, PlaylistDB& playlist,
                                const std::vector<DTrec*>& shown,
                                const std::function<bool(const std::string&)>& exists) {
  SONARIUM_TRACE("UpdateAFLinks: entry");
  LinkRepair repair;
  DTrec* const* table = db.TrackTable();
  const uint32_t count = db.TrackCount();
  for (uint32_t i = 0; i < count; ++i) {
    DTrec* track = table[i];
    // A track without a file name has nothing to relocate, and one whose file is found is left as
    // it is.
    if (!track->fileName || exists(AudioFilePath(db, *track))) continue;
    if (Relocate(db, track, exists)) ++repair.relocated;
  }

  // The tracks with links, by artist, title and subtitle, in volume order.
  std::map<TwinKey, std::vector<const DTrec*>> linked;
  // The twin index is only built when there are shown tracks to repair.
  if (!shown.empty()) {
    for (const DVrec* volume : db.VolumeTable()) {
      std::vector<const DTrec*> tracks;
      for (const DTrec* t = volume->firstTrack; t != nullptr; t = t->nextInVolume) {
        // Only tracks with both a folder and a file name can lend a file.
        if (t->folder && t->fileName) tracks.push_back(t);
      }
      // The chain holds the newest track first: the volume's own order is the oldest first.
      for (auto it = tracks.rbegin(); it != tracks.rend(); ++it) linked[KeyOf(**it)].push_back(*it);
    }
  }
  for (DTrec* track : shown) {
    // A shown track relocated in the first pass now finds its file and is skipped here.
    if (track == nullptr || exists(AudioFilePath(db, *track))) continue;
    const auto candidates = linked.find(KeyOf(*track));
    if (candidates == linked.end()) continue;
    for (const DTrec* twin : candidates->second) {
      // A track is never its own twin.
      if (twin == track) continue;
      if (track->time != 0 &&
          static_cast<uint32_t>(std::abs(int(track->time) - int(twin->time))) > kTwinTimeSlack)
        continue;
      const std::string path = AudioFilePath(db, *twin);
      if (!exists(path)) continue;
      sTrackRec record;
      sTrackRec values;
      db.ReadTrack(track, record);
      db.ReadTrack(twin, values);
      // Folder and file name always come from the twin; the other values only fill fields the
      // track leaves empty or 0, so its own data is kept.
      record.folder = values.folder;
      record.fileName = values.fileName;
      if (record.composer.empty()) record.composer = values.composer;
      if (record.notes.empty()) record.notes = values.notes;
      if (record.time == 0) record.time = values.time;
      if (record.year == 0) record.year = values.year;
      if (record.leadIn == 0) record.leadIn = values.leadIn;
      if (record.bpm == 0) record.bpm = values.bpm;
      if (db.ModifyTrack(track, record)) ++repair.twinned;
      // Only the first suitable twin is written; a failed ModifyTrack also ends the search for
      // this track.
      break;
    }
  }
  // Changed times move the start times of everything after them in the playlist.
  if (repair.relocated + repair.twinned != 0) playlist.Recalculate();
  SONARIUM_TRACE("UpdateAFLinks: exit");
  return repair;
}

}  // namespace sonarium
