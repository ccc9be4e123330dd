/*
 * Turns each configured sort key into an integer column value and a bit width, so that records can
 * be compared column by column. Text fields are read as ranks through the pools' rank tables, and
 * numeric fields are read as stored or as computed by the library. The base class reads volume
 * fields. TrackKeyReader adds the track fields and reaches volume fields through the track's
 * volume, while VolumeKeyReader reads volume keys only. Each reader takes its columns and
 * direction from library.Sort() when it is built, and it keeps pointers to the rank vectors rather
 * than copies of them.
 */
#include "views/SortKeyReaders.h"

#include "views/LibrarySort.h"

namespace sonarium {

// Only the rank tables of volume-level text pools are captured here. RankOf checks the id against
// the table size, so an id past the end reads as 0.
SortKeyReaderBase::SortKeyReaderBase(LibraryDB& library)
    : library_(library),
      artists_(&library.Artists().Ranks()),
      volumeTitles_(&library.VolumeTitles().Ranks()),
      formats_(&library.MediaFormats().Ranks()),
      volumeNotes_(&library.VolumeNotes().Ranks()),
      categories_(&library.Categories().Ranks()) {}

uint64_t SortKeyReaderBase::VolumeValue(DVrec* v, SortKey key) const {
  // A missing volume reads as all zeros, so such tracks sort first among themselves and by their
  // own fields, consistently against every other track.
  if (v == nullptr) return 0;
  switch (key) {
    case SortKey::VolumeArtist: return RankOf(artists_, v->artist);
    case SortKey::VolumeTitle: return RankOf(volumeTitles_, v->title);
    case SortKey::MediaFormat: return RankOf(formats_, v->mediaFormat);
    // Packs the format rank above the location, so volumes order by format first and then by
    // place. For example, format rank 3 and location 12 give 3 << 32 | 12 = 12884901900.
    case SortKey::VolumeIndex: return RankOf(formats_, v->mediaFormat) << 32 | v->location;
    case SortKey::VolumeNotes: return RankOf(volumeNotes_, v->notes);
    case SortKey::VolumeCategory: return RankOf(categories_, library_.CategoryOf(v));
    // Time and year are computed by the library rather than read from a field of the record.
    case SortKey::VolumeTime: return library_.TotalTimeOf(v);
    case SortKey::VolumeYear: return library_.YearOf(v);
    case SortKey::DiscId: return v->discId;
    case SortKey::MediaId: return v->mediaId;
    default: return 0;
  }
}

// The width matches the range of VolumeValue. A pool of 5 entries gives bit_width(5) = 3 bits,
// enough for ranks 0 to 7. VolumeIndex adds 32 bits for the location, and keys not listed (time,
// disc and media ids) get 32.
uint8_t SortKeyReaderBase::VolumeBits(SortKey key) const {
  switch (key) {
    case SortKey::VolumeArtist: return BitsOf(library_.Artists());
    case SortKey::VolumeTitle: return BitsOf(library_.VolumeTitles());
    case SortKey::MediaFormat: return BitsOf(library_.MediaFormats());
    case SortKey::VolumeIndex: return static_cast<uint8_t>(BitsOf(library_.MediaFormats()) + 32);
    case SortKey::VolumeNotes: return BitsOf(library_.VolumeNotes());
    case SortKey::VolumeCategory: return BitsOf(library_.Categories());
    case SortKey::VolumeYear: return 16;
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
  const SortState& state = library.Sort();
  descending_ = state.tracksDescending;
  for (SortKey key : state.trackKeys) {
    // A key that names no field ends the comparison.
    if (key == SortKey::None || key > kLastSortKey) break;
    // VolumeIndex takes two columns: the packed format and location, then the track number in 32
    // bits, so that tracks on one volume order by index. For example, the keys {VolumeIndex,
    // TrackTitle} give three columns.
    columns_.push_back({key, 0, BitsFor(key)});
    if (key == SortKey::VolumeIndex) columns_.push_back({key, 1, 32});
  }
}

// Track fields are sized here, and every other key falls through to the volume widths.
uint8_t TrackKeyReader::BitsFor(SortKey key) const {
  switch (key) {
    case SortKey::Artist: return BitsOf(library_.Artists());
    case SortKey::Composer: return BitsOf(library_.Composers());
    case SortKey::TrackTitle: return BitsOf(library_.TrackTitles());
    case SortKey::TrackSubtitle: return BitsOf(library_.Subtitles());
    case SortKey::Category: return BitsOf(library_.Categories());
    case SortKey::TrackNumber: return 32;
    case SortKey::TrackNotes: return BitsOf(library_.TrackNotes());
    case SortKey::Folder: return BitsOf(library_.FolderNames());
    case SortKey::FileName: return BitsOf(library_.FileNames());
    case SortKey::Bpm: case SortKey::Time: case SortKey::GroupTime: case SortKey::Intro:
    case SortKey::Year:
      return 16;
    default: return VolumeBits(key);
  }
}

// column must be below ColumnCount(). The Column is copied, so the switch works on its key and
// part.
uint64_t TrackKeyReader::Value(const DTrec* t, size_t column) const {
  const Column c = columns_[column];
  switch (c.key) {
    case SortKey::Artist: return RankOf(artists_, t->artist);
    case SortKey::Composer: return RankOf(composers_, t->composer);
    case SortKey::TrackTitle: return RankOf(titles_, t->title);
    case SortKey::TrackSubtitle: return RankOf(subtitles_, t->subtitle);
    case SortKey::Category: return RankOf(categories_, t->category);
    case SortKey::TrackNumber: return t->index;
    case SortKey::TrackNotes: return RankOf(trackNotes_, t->notes);
    case SortKey::Bpm: return t->bpm;
    case SortKey::Time: return t->time;
    // GroupTimeOf takes a non-const record pointer, hence the cast.
    case SortKey::GroupTime: return library_.GroupTimeOf(const_cast<DTrec*>(t));
    case SortKey::Intro: return t->leadIn;
    case SortKey::Year: return t->year;
    case SortKey::Folder: return RankOf(folders_, t->folder);
    case SortKey::FileName: return RankOf(fileNames_, t->fileName);
    default:
      // Only the second VolumeIndex column has part 1, and it reads the track number. Any other
      // key is a volume key read through the track's volume; if VolumeById yields null,
      // VolumeValue returns 0.
      if (c.part == 1) return t->index;
      return VolumeValue(library_.VolumeById(t->volumeId), c.key);
  }
}

// Track-only keys sort before kFirstVolumeKey, so the first one ends the list. No part-1 column is
// added, so VolumeIndex stays a single column here.
VolumeKeyReader::VolumeKeyReader(LibraryDB& library) : SortKeyReaderBase(library) {
  const SortState& state = library.Sort();
  descending_ = state.volumesDescending;
  for (SortKey key : state.volumeKeys) {
    if (key < kFirstVolumeKey || key > kLastSortKey) break;
    columns_.push_back({key, 0, VolumeBits(key)});
  }
}

}  // namespace sonarium
