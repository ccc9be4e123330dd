#include "views/SortKeyReaders.h"

#include "views/LibrarySort.h"

namespace sonarium {

SortKeyReaderBase::SortKeyReaderBase(LibraryDB& library)
    : library_(library),
      artists_(&library.Artists().Ranks()),
      volumeTitles_(&library.VolumeTitles().Ranks()),
      formats_(&library.MediaFormats().Ranks()),
      volumeNotes_(&library.VolumeNotes().Ranks()),
      categories_(&library.Categories().Ranks()) {}

uint64_t SortKeyReaderBase::VolumeValue(DVrec* v, uint8_t key) const {
  // A missing volume reads as all zeros, so such tracks sort first among themselves and by their
  // own fields, consistently against every other track.
  if (v == nullptr) return 0;
  switch (key) {
    case 15: return RankOf(artists_, v->artist);
    case 16: return RankOf(volumeTitles_, v->title);
    case 17: return RankOf(formats_, v->mediaFormat);
    case 18: return RankOf(formats_, v->mediaFormat) << 32 | v->location;
    case 19: return RankOf(volumeNotes_, v->notes);
    case 20: return RankOf(categories_, library_.CategoryOf(v));
    case 21: return library_.TotalTimeOf(v);
    case 22: return library_.YearOf(v);
    case 23: return v->discId;
    case 24: return v->mediaId;
    default: return 0;
  }
}

uint8_t SortKeyReaderBase::VolumeBits(uint8_t key) const {
  switch (key) {
    case 15: return BitsOf(library_.Artists());
    case 16: return BitsOf(library_.VolumeTitles());
    case 17: return BitsOf(library_.MediaFormats());
    case 18: return static_cast<uint8_t>(BitsOf(library_.MediaFormats()) + 32);
    case 19: return BitsOf(library_.VolumeNotes());
    case 20: return BitsOf(library_.Categories());
    case 22: return 16;
    default: return 32;
  }
}

TrackKeyReader::TrackKeyReader(LibraryDB& library)
    : SortKeyReaderBase(library),
      composers_(&library.Composers().Ranks()),
      titles_(&library.TrackTitles().Ranks()),
      subtitles_(&library.Subtitles().Ranks()),
      trackNotes_(&library.TrackNotes().Ranks()),
      folders_(&library.FolderNames().Ranks()),
      fileNames_(&library.FileNames().Ranks()) {
  const SortState& state = library.Helper().sort;
  descending_ = state.tracksDescending;
  for (uint8_t key : state.trackKeys) {
    if (key == 0 || key > kLastSortKey) break;  // a key that names no field ends the comparison
    columns_.push_back({key, 0, BitsFor(key)});
    if (key == kLocationKey) columns_.push_back({key, 1, 32});
  }
}

uint8_t TrackKeyReader::BitsFor(uint8_t key) const {
  switch (key) {
    case 1: return BitsOf(library_.Artists());
    case 2: return BitsOf(library_.Composers());
    case 3: return BitsOf(library_.TrackTitles());
    case 4: return BitsOf(library_.Subtitles());
    case 5: return BitsOf(library_.Categories());
    case 6: return 32;
    case 7: return BitsOf(library_.TrackNotes());
    case 13: return BitsOf(library_.FolderNames());
    case 14: return BitsOf(library_.FileNames());
    case 8: case 9: case 10: case 11: case 12: return 16;
    default: return VolumeBits(key);
  }
}

uint64_t TrackKeyReader::Value(const DTrec* t, size_t column) const {
  const Column c = columns_[column];
  switch (c.key) {
    case 1: return RankOf(artists_, t->artist);
    case 2: return RankOf(composers_, t->composer);
    case 3: return RankOf(titles_, t->title);
    case 4: return RankOf(subtitles_, t->subtitle);
    case 5: return RankOf(categories_, t->category);
    case 6: return t->index;
    case 7: return RankOf(trackNotes_, t->notes);
    case 8: return t->bpm;
    case 9: return t->time;
    case 10: return library_.GroupTimeOf(const_cast<DTrec*>(t));
    case 11: return t->leadIn;
    case 12: return t->year;
    case 13: return RankOf(folders_, t->folder);
    case 14: return RankOf(fileNames_, t->fileName);
    default:
      if (c.part == 1) return t->index;
      return VolumeValue(library_.VolumeById(t->volumeId), c.key);
  }
}

VolumeKeyReader::VolumeKeyReader(LibraryDB& library) : SortKeyReaderBase(library) {
  const SortState& state = library.Helper().sort;
  descending_ = state.volumesDescending;
  for (uint8_t key : state.volumeKeys) {
    if (key < kFirstVolumeKey || key > kLastSortKey) break;
    columns_.push_back({key, 0, VolumeBits(key)});
  }
}

}  // namespace sonarium
