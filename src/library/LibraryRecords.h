#pragma once
// The records of the library: volumes (DVrec) and tracks (DTrec) as the library holds them, and the
// text-carrying forms (sVolumeRec, sTrackRec) exchanged with dialogs, import, paste and undelete.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "library/FieldFormats.h"
#include "library/StringList.h"

namespace sonarium {

inline constexpr uint32_t kTotalTimeNotComputed = 0x7FFFFFFF;
inline constexpr uint16_t kGroupTimeNotComputed = 65535;

// A volume as handed to and from callers.
struct sVolumeRec {
  uint32_t mediaId = 0;
  uint32_t discId = 0;
  uint32_t location = 0;
  uint32_t year = 0;
  std::string folder;
  std::string artist;
  std::string title;
  std::string notes;
  std::string category;
  std::string mediaFormat;
  std::string indexPrefix;  // the media format's two-character location prefix
};

// A track as handed to and from callers.
struct sTrackRec {
  uint32_t volumeId = 0;
  uint32_t index = 0;
  uint32_t time = 0;
  uint32_t year = 0;
  uint32_t leadIn = 0;
  uint32_t bpm = 0;
  std::string folder;
  std::string fileName;
  std::string artist;
  std::string composer;
  std::string title;
  std::string subtitle;
  std::string category;
  std::string notes;
};

struct DTrec;

// A volume. Text fields are references into the library's pools; their positions (the collation
// order) come from the pool.
struct DVrec {
  DVrec* reindexLink = nullptr;      // scratch chain while re-indexing
  DTrec* categoryTrack = nullptr;    // the track whose category CategoryOf adopted
  DTrec* firstTrack = nullptr;       // newest track first, linked through nextInVolume
  std::vector<sTrackRec> deletedTracks;  // kept for undelete; the last deleted at the back
  uint32_t trackCount = 0;
  uint32_t fileTrackCount = 0;       // tracks with a file name
  uint32_t totalTime = kTotalTimeNotComputed;
  uint32_t volumeId = 0;             // the volume's number, 1..40004
  uint32_t mediaId = 0;
  uint32_t discId = 0;
  uint32_t location = 0;             // location index code
  TextRef folder;                    // folder common to all its tracks (CommonFolderOf)
  TextRef artist;
  TextRef title;
  TextRef notes;
  uint16_t year = 0;                 // 0: not known (YearOf derives it)
  uint16_t playlistCount = 0;        // its tracks in the playlist; locks the volume
  TextRef category;                  // none: taken from the tracks (CategoryOf)
  TextRef mediaFormat;
  uint8_t viewFlags = 0;             // bit k-1: listed in view k
  uint32_t insertion = 0;            // breaks ties between volumes equal in every ordering field
};

// A track.
struct DTrec {
  uint32_t volumeId = 0;
  uint32_t index = 0;                // track index code
  TextRef fileName;
  TextRef pathCode;                  // shared by tracks that name the same folder and file
  TextRef title;
  TextRef subtitle;
  TextRef notes;
  uint32_t signature = 0;            // cache of SignatureOf; 0 = not computed
  DTrec* nextInVolume = nullptr;
  DTrec* altSource = nullptr;        // another track with the same audio file (SelectVolume)
  uint32_t playlistTime = 0;         // working fields of the playlist
  uint16_t playlistPass = 0;
  uint16_t playlistCount = 0;        // times the track is in the playlist; locks the track
  TextRef folder;
  uint16_t groupTime = kGroupTimeNotComputed;
  uint8_t altSourceOnCd = 0;         // altSource lies on a volume with disc and media ids
  TextRef artist;
  TextRef composer;
  uint16_t year = 0;
  uint16_t bpm = 0;
  uint16_t time = 0;                 // seconds
  uint16_t leadIn = 0;               // intro seconds plus one; 0 = none
  TextRef category;
  // Given when the library takes the record in, never reused: a record that later occupies the
  // same memory has another, so a kept address can be told from its successor.
  uint32_t serial = 0;
};
// A million of them are held at once: the fields fill the padding rather than add to it.
static_assert(sizeof(void*) != 8 || sizeof(DTrec) == 88, "DTrec grew");

// Widths of the index columns of a list (MeasureTrackIndex, MeasureVolumeIndex).
struct IndexWidths {
  TrackIndexWidths trackNumbers;
  uint32_t volumeIndex = 0;
  TrackIndexWidths altTrackNumbers;
  uint32_t altVolumeIndex = 0;
};

// A filtered and sorted list of tracks and volumes (views 1..8); view 0 is the whole library.
struct LibraryView {
  IndexWidths widths;
  std::vector<DTrec*> tracks;   // rows 1..n are tracks[0..n-1]
  std::vector<DVrec*> volumes;
  uint16_t timeFrom = 0, timeTo = 0;
  uint16_t yearFrom = 0, yearTo = 0;
  uint16_t volumeYearFrom = 0, volumeYearTo = 0;
  uint16_t tempoFrom = 0, tempoTo = 0;
  uint16_t indexFrom = 0, indexTo = 0;
  uint16_t playlistOnly = 0, audioOnly = 0;
};

}  // namespace sonarium
