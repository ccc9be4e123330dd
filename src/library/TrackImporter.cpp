/*
 * Adds one imported track to a volume. It checks the volume and the track limit, then interns the
 * four repeating texts through the Repeated caches and the rest through the library's adders. It
 * creates the record with NewLoadedTrack, then raises the volume's year and marks the library
 * modified.
 */
#include "library/TrackImporter.h"

#include <algorithm>

#include "library/LDBhelper.h"
#include "library/LibraryFileSupport.h"
#include "platform/AsciiText.h"

namespace sonarium {

DTrec* TrackImporter::Add(uint32_t volumeId, const ImportedTrackTexts& texts, uint32_t index,
                          uint32_t time, uint32_t year, uint32_t leadIn, uint32_t bpm) {
  LibraryDB& db = library_;
  DVrec* v = db.VolumeById(volumeId);
  if (v == nullptr) return nullptr;
  if (db.TrackCount() >= LibraryDB::kMaxTracks) {
    db.LimitReached("Cannot have more than 1000000 tracks.");
    return nullptr;
  }
  // Texts in the order AddTrack adds them; an entry found once stands for the same text again.
  DTrec values;
  values.artist = artists_.Get(texts.artist, [&](std::string_view t) { return db.AddArtist(t, false); });
  values.composer = composers_.Get(texts.composer, [&](std::string_view t) { return db.AddComposer(t); });
  values.title = db.AddTrackTitle(texts.title);
  values.subtitle = db.AddSubtitle(texts.subtitle);
  values.folder = folders_.Get(texts.folder, [&](std::string_view t) { return db.AddFolder(t); });
  values.fileName = db.AddFileName(texts.fileName);
  values.category = categories_.Get(texts.category, [&](std::string_view t) { return db.AddCategory(t, false); });
  values.notes = db.AddTrackNotes(texts.notes);
  values.index = index;
  values.time = ascii::ClampTo<uint16_t>(time);
  values.year = ascii::ClampTo<uint16_t>(year);
  values.leadIn = ascii::ClampTo<uint16_t>(leadIn);
  values.bpm = ascii::ClampTo<uint16_t>(bpm);
  // A new track with a subtitle makes every track of the volume with the same title recompute its
  // group time; this runs before the check below, so it happens even when no track is added.
  if (values.subtitle) {
    for (DTrec* t = v->firstTrack; t != nullptr; t = t->nextInVolume)
      if (t->title == values.title) t->groupTime = kGroupTimeNotComputed;
  }
  if (!values.artist || !values.title || !values.category) return nullptr;
  DTrec* t = NewLoadedTrack(db, v, values);
  if (t == nullptr) return nullptr;
  // The volume's year rises to the latest year among its tracks: a 1998 volume gets 2003 from a
  // 2003 track.
  if (t->year > v->year) v->year = t->year;
  db.MarkModified();
  return t;
}

}  // namespace sonarium
