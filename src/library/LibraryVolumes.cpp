// Volumes: adding, changing, deleting and undeleting them, the volume table in volume order,
// volume numbers, and the values derived from a volume's tracks.
#include <algorithm>
#include <unordered_set>

#include "library/LDBhelper.h"
#include "library/LibraryDB.h"
#include "platform/AsciiText.h"

namespace sonarium {

// ---------------------------------------------------------------------------------------------
// The volume table

bool LDBhelper::VolumeOrderLess(const DVrec* a, const DVrec* b) {
  // Compares by the collation rank of artist and title, then location, format rank, notes rank,
  // disc id, media id and finally the insertion counter, so no two adopted volumes tie.
  const auto& artist = P(Pool::Artists).Ranks();
  const auto& title = P(Pool::VolumeTitles).Ranks();
  const auto& format = P(Pool::MediaFormats).Ranks();
  const auto& notes = P(Pool::VolumeNotes).Ranks();
  if (artist[a->artist.id] != artist[b->artist.id]) return artist[a->artist.id] < artist[b->artist.id];
  if (title[a->title.id] != title[b->title.id]) return title[a->title.id] < title[b->title.id];
  if (a->location != b->location) return a->location < b->location;
  if (format[a->mediaFormat.id] != format[b->mediaFormat.id])
    return format[a->mediaFormat.id] < format[b->mediaFormat.id];
  if (notes[a->notes.id] != notes[b->notes.id]) return notes[a->notes.id] < notes[b->notes.id];
  if (a->discId != b->discId) return a->discId < b->discId;
  if (a->mediaId != b->mediaId) return a->mediaId < b->mediaId;
  // Volumes equal in every field keep the order in which they came.
  return a->insertion < b->insertion;
}

void LDBhelper::SortVolumesIfNeeded() {
  if (volumesSorted) return;
  // Settle the pools once; the comparison then reads their rank tables directly.
  P(Pool::Artists).Ranks();
  P(Pool::VolumeTitles).Ranks();
  P(Pool::MediaFormats).Ranks();
  P(Pool::VolumeNotes).Ranks();
  const auto less = [this](const DVrec* a, const DVrec* b) { return VolumeOrderLess(a, b); };
  // New texts shift the pools' ranks but never the order of the texts already there, so the
  // volumes in order stay in order; only the ones added behind them need placing.
  const auto inOrder =
      volumes.begin() + static_cast<std::ptrdiff_t>(std::min(volumesInOrder, volumes.size()));
  constexpr size_t kFewAdded = 32;
  // There are three cases. With nothing sorted yet, the whole table is sorted. Up to 32 additions
  // are each rotated into place. More additions are sorted among themselves and then merged with
  // the sorted prefix in linear time.
  if (inOrder == volumes.begin()) {
    std::sort(volumes.begin(), volumes.end(), less);
  } else if (static_cast<size_t>(volumes.end() - inOrder) <= kFewAdded) {
    for (auto added = inOrder; added != volumes.end(); ++added)
      std::rotate(std::upper_bound(volumes.begin(), added, *added, less), added, added + 1);
  } else {
    std::sort(inOrder, volumes.end(), less);
    std::inplace_merge(volumes.begin(), inOrder, volumes.end(), less);
  }
  volumesInOrder = volumes.size();
  // Only numbers in use are ever looked up here, and each of them is set below.
  positionOfNumber.resize(byNumber.size());
  // Maps each volume number to its 1-based position in volume order, for VolumePosition.
  for (size_t i = 0; i < volumes.size(); ++i)
    positionOfNumber[volumes[i]->volumeId] = static_cast<uint16_t>(i + 1);
  volumesSorted = true;
}

uint32_t LDBhelper::AdoptVolume(DVrec* v) {
  // The insertion counter is the last tie-breaker of the volume order.
  v->insertion = ++insertionCounter;
  volumes.push_back(v);
  volumesSorted = false;
  // The first free number from where the last search ended, wrapping round.
  uint32_t number = numberSearchStart;
  // Example: numbers 1..4 are taken, the table has size 5 and the search starts at 3. Numbers 3
  // and 4 are busy and 5 lies past the table, so the table grows to 6 and the volume gets 5.
  while (number < byNumber.size() && byNumber[number] != nullptr)
    number = number == LibraryDB::kMaxVolumeNumber ? 1 : number + 1;
  if (number >= byNumber.size()) byNumber.resize(number + 1, nullptr);
  v->volumeId = number;
  byNumber[number] = v;
  // The next search starts just after this number, wrapping from kMaxVolumeNumber to 1.
  numberSearchStart = number == LibraryDB::kMaxVolumeNumber ? 1 : number + 1;
  highestNumber = std::max(highestNumber, number);
  return number;
}

void LibraryDB::ResortVolumes(bool mark) {
  // Marks the order stale and sorts at once; mark decides whether the library counts as modified.
  h_->MarkVolumesUnsorted();
  h_->SortVolumesIfNeeded();
  if (mark) MarkModified();
}

uint32_t LibraryDB::VolumeCount() const { return static_cast<uint32_t>(h_->volumes.size()); }

std::span<DVrec* const> LibraryDB::VolumeTable() const {
  h_->SortVolumesIfNeeded();
  return h_->volumes;
}

DVrec* LibraryDB::VolumeById(uint32_t volumeNumber) const {
  // A number past the table gives null, as does a freed number.
  return volumeNumber < h_->byNumber.size() ? h_->byNumber[volumeNumber] : nullptr;
}

uint32_t LibraryDB::VolumePosition(uint32_t volumeNumber, uint32_t view) const {
  if (view > kViewCount) view = kWholeLibrary;
  // The whole library answers from positionOfNumber after sorting, while other views are scanned
  // from the end.
  if (view == kWholeLibrary) {
    if (VolumeById(volumeNumber) == nullptr) return 0;
    h_->SortVolumesIfNeeded();
    return h_->positionOfNumber[volumeNumber];
  }
  const auto& list = h_->views[view == kFiltered ? kSortedVolumes : view].volumes;
  for (size_t i = list.size(); i > 0; --i)
    if (list[i - 1]->volumeId == volumeNumber) return static_cast<uint32_t>(i);
  return 0;
}

DVrec* LibraryDB::VolumeAt(uint32_t position, uint32_t view) const {
  if (view > kViewCount) view = kWholeLibrary;
  // Only the whole library's list is kept in volume order on demand; views hold their own lists.
  if (view == kWholeLibrary) h_->SortVolumesIfNeeded();
  const auto& list = view == kWholeLibrary
                         ? h_->volumes
                         : h_->views[view == kFiltered ? kSortedVolumes : view].volumes;
  if (position == 0 || position > list.size()) return nullptr;
  return list[position - 1];
}

uint32_t LibraryDB::ViewVolumeCount(uint32_t view) const {
  // An out-of-range view counts the whole library, as VolumeAt does.
  if (view > kViewCount || view == kWholeLibrary) return VolumeCount();
  return static_cast<uint32_t>(h_->views[view].volumes.size());
}

uint32_t LibraryDB::ViewTrackCount(uint32_t view) const {
  if (view > kViewCount || view == kWholeLibrary) return TrackCount();
  return static_cast<uint32_t>(h_->views[view].tracks.size());
}

// ---------------------------------------------------------------------------------------------
// Adding, changing, deleting

uint32_t LibraryDB::AddVolume(const sVolumeRec& record) {
  LDBhelper& h = *h_;
  // At the limit nothing is allocated and 0 is returned.
  if (h.volumes.size() >= kMaxVolumes) return 0;
  DVrec* v = h.volumeStore.New();
  v->artist = AddArtist(record.artist, true);
  v->title = AddVolumeTitle(record.title);
  v->notes = AddVolumeNotes(record.notes);
  v->folder = AddFolder(record.folder);
  v->mediaFormat = AddMediaFormat(record.mediaFormat);
  v->category = AddCategory(record.category, true);
  // Each interned text is held for this volume; DeleteVolume's release undoes this.
  h.HoldVolumeTexts(*v);
  v->year = ascii::ClampTo<uint16_t>(record.year);
  v->location = record.location;
  v->discId = record.discId;
  v->mediaId = record.mediaId;
  // A location of 10 or more has digits above the units place, and only then is the record's
  // prefix stored for the position of the media format.
  if (v->location / 10 != 0) SetIndexPrefix(MediaFormats().PositionOf(v->mediaFormat), record.indexPrefix);
  // Adopting places the volume behind the sorted prefix and gives it its number.
  const uint32_t number = h.AdoptVolume(v);
  MarkModified();
  return number;
}

void LibraryDB::ModifyVolume(uint32_t volumeNumber, const sVolumeRec& record) {
  LDBhelper& h = *h_;
  DVrec* v = VolumeById(volumeNumber);
  if (v == nullptr) return;
  sVolumeRec old;
  // The old texts are read back so that each field is touched only when its text changed.
  ReadVolume(v, old);
  // Each changed text releases the old entry before the new one is added, so a text that only
  // this volume used makes way for its new spelling.
  if (record.artist != old.artist) {
    h.ReleaseVolumeArtist(v->artist);
    v->artist = AddArtist(record.artist, true);
    h.HoldVolumeArtist(v->artist);
  }
  // Shared by the four fields that are handled alike; adder is the LibraryDB member that interns
  // text into that field's pool.
  auto replace = [&](Pool pool, TextRef& field, const std::string& oldText,
                     const std::string& newText, TextRef (LibraryDB::*adder)(std::string_view)) {
    if (newText == oldText) return;
    h.Release(pool, field);
    field = (this->*adder)(newText);
    h.Hold(pool, field);
  };
  replace(Pool::VolumeTitles, v->title, old.title, record.title, &LibraryDB::AddVolumeTitle);
  replace(Pool::VolumeNotes, v->notes, old.notes, record.notes, &LibraryDB::AddVolumeNotes);
  replace(Pool::FolderNames, v->folder, old.folder, record.folder, &LibraryDB::AddFolder);
  replace(Pool::MediaFormats, v->mediaFormat, old.mediaFormat, record.mediaFormat,
          &LibraryDB::AddMediaFormat);
  if (record.category != old.category) {
    h.ReleaseVolumeCategory(v->category);
    v->category = AddCategory(record.category, true);
    h.HoldVolumeCategory(v->category);
    // A category change also drops the track whose category had been adopted.
    v->categoryTrack = nullptr;
  }
  v->year = ascii::ClampTo<uint16_t>(record.year);
  v->location = record.location;
  v->discId = record.discId;
  v->mediaId = record.mediaId;
  if (v->location / 10 != 0) SetIndexPrefix(MediaFormats().PositionOf(v->mediaFormat), record.indexPrefix);
  // A track's signature includes its volume's media format, artist and title.
  for (DTrec* t = v->firstTrack; t != nullptr; t = t->nextInVolume) t->signature = 0;
  // Artist, title, location and the other ordering fields may have changed, so the volume order
  // must be rebuilt.
  h.MarkVolumesUnsorted();
  SelectVolume(volumeNumber);
  MarkModified();
}

bool LibraryDB::DeleteVolume(uint32_t volumeNumber, bool keepForUndelete) {
  LDBhelper& h = *h_;
  DVrec* v = VolumeById(volumeNumber);
  // A volume with tracks in the playlist is locked.
  if (v == nullptr || v->playlistCount != 0) return false;
  SelectVolume(volumeNumber);
  // SelectVolume filled the contents with every track of the volume. The list is copied because
  // detaching and the later SelectVolume work on the contents list.
  const std::vector<DTrec*> tracks = h.contents;
  for (DTrec* t : tracks) h.DetachTrack(*this, t, keepForUndelete);
  h.RemoveTracks(tracks);
  // Rebuilds the contents for the volume, which now has no tracks.
  SelectVolume(volumeNumber);
  DeletedVolume deleted;
  ReadVolume(v, deleted.record);
  // The tracks' undelete copies move into the deleted-volume entry, so UndeleteVolume brings them
  // back with it.
  deleted.tracks = std::move(v->deletedTracks);
  h.deletedVolumes.push_back(std::move(deleted));

  // Taking a volume out leaves the others in order; only the positions change.
  const auto at = std::find(h.volumes.begin(), h.volumes.end(), v);
  // Erasing an entry inside the sorted prefix shortens the prefix; an entry behind it leaves the
  // prefix as it is.
  if (static_cast<size_t>(at - h.volumes.begin()) < h.volumesInOrder) --h.volumesInOrder;
  h.volumes.erase(at);
  h.volumesSorted = false;
  for (uint32_t k = 1; k <= kViewCount; ++k) std::erase(h.views[k].volumes, v);
  h.byNumber[volumeNumber] = nullptr;
  // Lowering the search start makes AdoptVolume reuse the freed number first.
  if (volumeNumber < h.numberSearchStart) h.numberSearchStart = volumeNumber;
  h.ReleaseVolumeTexts(*v);
  h.volumeStore.Delete(v);
  MarkModified();
  return true;
}

uint32_t LibraryDB::UndeleteVolume() {
  LDBhelper& h = *h_;
  // Volumes return last-deleted-first, and a returning volume gets whatever number AddVolume
  // finds, not necessarily its old one.
  if (h.deletedVolumes.empty() || h.volumes.size() >= kMaxVolumes) return 0;
  DeletedVolume deleted = std::move(h.deletedVolumes.back());
  h.deletedVolumes.pop_back();
  const uint32_t number = AddVolume(deleted.record);
  DVrec* v = VolumeById(number);
  v->deletedTracks = std::move(deleted.tracks);
  SelectVolume(number);
  while (!v->deletedTracks.empty()) UndeleteTrack();
  MarkModified();
  return number;
}

bool LibraryDB::HasDeletedVolume() const { return !h_->deletedVolumes.empty(); }

// ---------------------------------------------------------------------------------------------
// Reading and finding

void LibraryDB::ReadVolume(DVrec* v, sVolumeRec& out) {
  out = sVolumeRec{};
  if (v == nullptr) return;
  out.mediaId = v->mediaId;
  out.discId = v->discId;
  out.location = v->location;
  // YearOf and CategoryOf may fill the volume's cached year and category while it is read.
  out.year = YearOf(v);
  out.folder = FolderNames().TextOf(v->folder);
  out.artist = Artists().TextOf(v->artist);
  out.title = VolumeTitles().TextOf(v->title);
  out.notes = VolumeNotes().TextOf(v->notes);
  out.category = Categories().TextOf(CategoryOf(v));
  out.mediaFormat = MediaFormats().TextOf(v->mediaFormat);
  out.indexPrefix = IndexPrefix(MediaFormats().PositionOf(v->mediaFormat));
}

DVrec* LibraryDB::FindVolumeByIds(uint32_t mediaId, uint32_t discId) const {
  // Scans in volume order. An exact match of media and disc id is returned at once; failing that,
  // the result is the last volume in order with the same media id and disc id 0.
  h_->SortVolumesIfNeeded();
  DVrec* sameMedia = nullptr;
  for (DVrec* v : h_->volumes) {
    if (v->mediaId != mediaId) continue;
    if (v->discId == discId) return v;
    if (v->discId == 0) sameMedia = v;
  }
  return sameMedia;
}

// ---------------------------------------------------------------------------------------------
// Derived values

TextRef LibraryDB::CategoryOf(DVrec* v) {
  if (v == nullptr) return {};
  // A volume's own category wins, and a volume with no category and no tracks returns its empty
  // category.
  if (v->category || v->firstTrack == nullptr) return v->category;
  // The most frequent category among at most 32 distinct ones; ties go to the lower position.
  struct Tally {
    TextRef category;
    uint32_t count;
    DTrec* track;
  };
  Tally tallies[32];
  // Categories beyond the 32nd distinct one are not counted.
  int distinct = 0;
  for (DTrec* t = v->firstTrack; t != nullptr; t = t->nextInVolume) {
    int i = 0;
    while (i < distinct && tallies[i].category != t->category) ++i;
    if (i < distinct) ++tallies[i].count;
    else if (distinct < 32) tallies[distinct++] = {t->category, 1, t};
  }
  const StringList& categories = Categories();
  int best = 0;
  // Example: with counts Rock 3, Jazz 3 and Pop 1, the winner is whichever of Rock and Jazz has
  // the lower position in the category list.
  for (int i = 1; i < distinct; ++i) {
    if (tallies[i].count > tallies[best].count ||
        (tallies[i].count == tallies[best].count &&
         categories.PositionOf(tallies[i].category) < categories.PositionOf(tallies[best].category)))
      best = i;
  }
  // The winner is stored as the volume's category, so later calls return it directly.
  v->categoryTrack = tallies[best].track;
  v->category = tallies[best].category;
  h_->HoldVolumeCategory(v->category);
  return v->category;
}

uint16_t LibraryDB::YearOf(DVrec* v) {
  if (v == nullptr) return 0;
  // A stored year of 0 means unknown. The latest track year is then computed and stored, and it
  // stays 0 if no track has a year.
  if (v->year != 0) return v->year;
  uint16_t year = 0;
  for (DTrec* t = v->firstTrack; t != nullptr; t = t->nextInVolume) year = std::max(year, t->year);
  v->year = year;
  return year;
}

uint32_t LibraryDB::TotalTimeOf(DVrec* v) {
  if (v == nullptr) return 0;
  if (v->totalTime != kTotalTimeNotComputed) return v->totalTime;
  // A track whose index repeats an earlier one is the same recording listed twice: counted once.
  uint64_t sum = 0;
  std::unordered_set<uint32_t> seen;
  for (DTrec* t = v->firstTrack; t != nullptr; t = t->nextInVolume) {
    // Tracks with index 0 are always counted, and a repeated nonzero index is skipped.
    if (t->index != 0 && !seen.insert(t->index).second) continue;
    // Each counted track after the sum first becomes nonzero adds one extra second: times 100, 200
    // and 50 give sums of 100, 301 and 352.
    sum += t->time + (sum != 0 ? 1 : 0);
  }
  // Capped just below the not-computed mark, so a huge sum still counts as computed.
  v->totalTime = static_cast<uint32_t>(std::min<uint64_t>(sum, kTotalTimeNotComputed - 1));
  return v->totalTime;
}

TextRef LibraryDB::CommonFolderOf(DVrec* v) {
  // Without tracks the stored folder stands, and a null volume gives none.
  if (v == nullptr || v->firstTrack == nullptr) return v != nullptr ? v->folder : TextRef{};
  const TextRef folder = v->firstTrack->folder;
  for (DTrec* t = v->firstTrack; t != nullptr; t = t->nextInVolume)
    if (t->folder != folder) return SetVolumeFolder(v, TextRef{});
  return SetVolumeFolder(v, folder);
}

TextRef LibraryDB::SetVolumeFolder(DVrec* v, TextRef folder) {
  if (v->folder == folder) return folder;
  // Holds the new entry before releasing the old one.
  h_->Hold(Pool::FolderNames, folder);
  h_->Release(Pool::FolderNames, v->folder);
  v->folder = folder;
  return folder;
}

}  // namespace sonarium
