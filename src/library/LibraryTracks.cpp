// Tracks: adding, changing, deleting and undeleting them, the track table, the volume contents
// list, and the values derived from a track.
#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "library/LDBhelper.h"
#include "library/LibraryDB.h"
#include "library/TrackSignature.h"
#include "platform/AsciiText.h"
#include "platform/TraceLogger.h"

namespace sonarium {
namespace {

// Marks the group time of every track of the volume with the title as not computed.
void ForgetGroupTimes(DVrec* v, TextRef title) {
  // A null volume leaves nothing to mark, and tracks with another title keep their cached sums.
  if (v == nullptr) return;
  for (DTrec* t = v->firstTrack; t != nullptr; t = t->nextInVolume)
    if (t->title == title) t->groupTime = kGroupTimeNotComputed;
}

void Unlink(DVrec* v, DTrec* track) {
  // Walks the address of each link, so the head and the inner links are cut the same way; a track
  // not in the list leaves the list unchanged.
  for (DTrec** link = &v->firstTrack; *link != nullptr; link = &(*link)->nextInVolume) {
    if (*link == track) {
      *link = track->nextInVolume;
      track->nextInVolume = nullptr;
      return;
    }
  }
}

}  // namespace

// The texts and numbers of a track record, interned; shared by adding and changing tracks.
static void FillTrack(LibraryDB& db, DTrec& t, const sTrackRec& record) {
  // Each text is interned through the library's adders, and the callers reject the record when
  // artist, title or category comes back empty.
  t.artist = db.AddArtist(record.artist, false);
  t.composer = db.AddComposer(record.composer);
  t.title = db.AddTrackTitle(record.title);
  t.subtitle = db.AddSubtitle(record.subtitle);
  t.folder = db.AddFolder(record.folder);
  t.fileName = db.AddFileName(record.fileName);
  t.category = db.AddCategory(record.category, false);
  t.notes = db.AddTrackNotes(record.notes);
  t.index = record.index;
  // The record's 32-bit numbers are narrowed into the 16-bit fields through ClampTo.
  t.time = ascii::ClampTo<uint16_t>(record.time);
  t.year = ascii::ClampTo<uint16_t>(record.year);
  t.leadIn = ascii::ClampTo<uint16_t>(record.leadIn);
  t.bpm = ascii::ClampTo<uint16_t>(record.bpm);
  // Cached values are reset so they are recomputed from the new texts.
  t.groupTime = kGroupTimeNotComputed;
  t.signature = 0;
}

// Tracks that name the same folder and file share a path code: "%X|%X" of the entry numbers.
TextRef LDBhelper::PathCodeFor(const DTrec& t) {
  // Without both a folder and a file name there is no path, so the track shares a file with no
  // other track.
  if (!t.folder || !t.fileName) return {};
  // Formatted by hand: a million tracks are loaded at a time.
  char code[24];
  // Digits are written backwards from the end, so the file number, written first, ends up last:
  // folder entry 26 and file entry 3 give "1A|3". The 24 bytes hold two 8-digit numbers and the
  // bar.
  char* end = code + sizeof code;
  char* p = end;
  auto hex = [&](uint32_t n) {
    do {
      *--p = "0123456789ABCDEF"[n & 15];
      n >>= 4;
    } while (n != 0);
  };
  hex(P(Pool::FileNames).NumberOfRef(t.fileName));
  *--p = '|';
  hex(P(Pool::FolderNames).NumberOfRef(t.folder));
  return Intern(Pool::PathCodes, std::string_view(p, static_cast<size_t>(end - p)));
}

void LDBhelper::AdoptTrack(DVrec& v, DTrec* t) {
  t->serial = ++lastTrackSerial;
  t->pathCode = PathCodeFor(*t);
  tracks.push_back(t);
  HoldTrackTexts(*t);
  // The track is pushed at the head of the list, which is why the list runs newest first. The
  // cached category choice and total time are dropped because the set of tracks changed.
  t->nextInVolume = v.firstTrack;
  v.firstTrack = t;
  v.categoryTrack = nullptr;
  v.totalTime = kTotalTimeNotComputed;
  ++v.trackCount;
  if (t->fileName) ++v.fileTrackCount;
}

DTrec* LibraryDB::AddTrack(const sTrackRec& record) {
  LDBhelper& h = *h_;
  DVrec* v = VolumeById(record.volumeId);
  if (v == nullptr) return nullptr;
  // The limit is checked before anything is allocated or interned, so a full library takes in no
  // new texts.
  if (h.tracks.size() >= kMaxTracks) {
    h.LimitReached("Cannot have more than 1000000 tracks.");
    return nullptr;
  }
  DTrec* t = h.trackStore.New();
  FillTrack(*this, *t, record);
  t->volumeId = record.volumeId;
  // A subtitled track joins its title's group, so the cached group sums of tracks with that title
  // go stale.
  if (t->subtitle) ForgetGroupTimes(v, t->title);
  // Artist, title and category are required; a record that lacks one is freed again and the caller
  // gets null.
  if (!t->artist || !t->title || !t->category) {
    h.trackStore.Delete(t);  // its texts stay in the pools until the next orphan check
    return nullptr;
  }
  // The table grows by half again plus 10000 rather than one slot at a time, capped at kMaxTracks.
  // A full table of 20000 reserves 40001.
  if (h.tracks.size() == h.tracks.capacity())
    h.tracks.reserve(std::min<size_t>(h.tracks.size() + 1 + 10000 + h.tracks.size() / 2, kMaxTracks));
  h.AdoptTrack(*v, t);
  // The volume's year is the latest of its tracks, so a newer track raises it.
  if (t->year > v->year) v->year = t->year;
  MarkModified();
  return t;
}

bool LibraryDB::ModifyTrack(DTrec* track, const sTrackRec& record) {
  LDBhelper& h = *h_;
  if (track == nullptr) return false;
  DVrec* v = VolumeById(track->volumeId);
  if (v == nullptr) return false;
  // The new values are built in a scratch record first, so a rejected record leaves the track
  // untouched.
  DTrec updated;
  FillTrack(*this, updated, record);
  if (!updated.artist || !updated.title || !updated.category) return false;
  updated.pathCode = h.PathCodeFor(updated);
  // The new texts are held before the old ones are released, so shared entries survive.
  h.HoldTrackTexts(updated);
  // A copy of the old fields keeps their references for the counts, the group times and the final
  // release.
  const DTrec old = *track;
  if (old.fileName) --v->fileTrackCount;
  if (old.subtitle) ForgetGroupTimes(v, old.title);

  // The record keeps its identity, its links and its playlist fields: the playlist refers to it.
  track->index = updated.index;
  track->fileName = updated.fileName;
  track->pathCode = updated.pathCode;
  track->title = updated.title;
  track->subtitle = updated.subtitle;
  track->notes = updated.notes;
  track->signature = 0;
  // Alternative sources are cleared here and found again by the SelectVolume call below.
  track->altSource = nullptr;
  track->altSourceOnCd = 0;
  track->folder = updated.folder;
  track->groupTime = kGroupTimeNotComputed;
  track->artist = updated.artist;
  track->composer = updated.composer;
  track->year = updated.year;
  track->bpm = updated.bpm;
  track->time = updated.time;
  track->leadIn = updated.leadIn;
  track->category = updated.category;

  // The new title's group is forgotten as well as the old one, because either may have changed.
  if (track->subtitle) ForgetGroupTimes(v, track->title);
  if (track->fileName) ++v->fileTrackCount;
  // The common folder may no longer hold, so it is cleared; CommonFolderOf works it out again.
  SetVolumeFolder(v, TextRef{});
  v->categoryTrack = nullptr;
  v->totalTime = kTotalTimeNotComputed;
  if (track->year > v->year) v->year = track->year;
  // Released only after the track holds its new texts, so an entry used by both the old and the
  // new values survives.
  h.ReleaseTrackTexts(old);
  SelectVolume(track->volumeId);
  MarkModified();
  return true;
}

void LDBhelper::DetachTrack(LibraryDB& library, DTrec* track, bool keepForUndelete) {
  DVrec* v = library.VolumeById(track->volumeId);
  if (v != nullptr) {
    library.SetVolumeFolder(v, TextRef{});
    Unlink(v, track);
    v->categoryTrack = nullptr;
    v->totalTime = kTotalTimeNotComputed;
    --v->trackCount;
    if (track->fileName) --v->fileTrackCount;
    if (track->subtitle) ForgetGroupTimes(v, track->title);
    // The undelete copy carries volume number 0; UndeleteTrack gives it the number of the volume
    // on show.
    if (keepForUndelete) {
      sTrackRec copy;
      library.ReadTrack(track, copy);
      copy.volumeId = 0;
      v->deletedTracks.push_back(std::move(copy));
    }
  }
  // Listed tracks must not keep pointing at a track that is about to be freed.
  for (DTrec* t : contents)
    if (t->altSource == track) t->altSource = nullptr;
  ReleaseTrackTexts(*track);
}

void LDBhelper::RemoveTracks(std::vector<DTrec*> doomed) {
  if (doomed.empty()) return;
  // A volume's tracks go in one pass over each list instead of one pass per track: the lists
  // hold up to a million tracks.
  std::sort(doomed.begin(), doomed.end());
  const auto isDoomed = [&doomed](const DTrec* t) {
    return std::binary_search(doomed.begin(), doomed.end(), t);
  };
  std::erase_if(tracks, isDoomed);
  for (uint32_t k = 1; k <= LibraryDB::kViewCount; ++k) std::erase_if(views[k].tracks, isDoomed);
  // The records are freed only after every list has dropped them.
  for (DTrec* t : doomed) trackStore.Delete(t);
}

bool LibraryDB::DeleteTrack(DTrec* track, bool keepForUndelete) {
  LDBhelper& h = *h_;
  // A track in the playlist is locked, and a pointer that is not in the table is refused. The
  // search runs from the back, where newly added tracks sit.
  if (track == nullptr || track->playlistCount != 0) return false;
  if (std::find(h.tracks.rbegin(), h.tracks.rend(), track) == h.tracks.rend()) return false;
  const uint32_t volume = track->volumeId;
  // Detaching first unlinks the track and saves its undelete copy while the record can still be
  // read.
  h.DetachTrack(*this, track, keepForUndelete);
  h.RemoveTracks({track});
  SelectVolume(volume);
  MarkModified();
  return true;
}

DTrec* LibraryDB::UndeleteTrack() {
  LDBhelper& h = *h_;
  DVrec* v = VolumeById(h.contentsVolume);
  if (v == nullptr || v->deletedTracks.empty()) return nullptr;
  // Undelete works last-deleted-first, and only for the volume whose contents are on show.
  sTrackRec record = std::move(v->deletedTracks.back());
  v->deletedTracks.pop_back();
  record.volumeId = h.contentsVolume;
  // AddTrack takes the record in as a new one with a new serial, and it may refuse the record like
  // any other.
  DTrec* t = AddTrack(record);
  MarkModified();
  SelectVolume(h.contentsVolume);
  return t;
}

bool LibraryDB::HasDeletedTrack() const {
  const DVrec* v = VolumeById(h_->contentsVolume);
  return v != nullptr && !v->deletedTracks.empty();
}

// ---------------------------------------------------------------------------------------------
// The track table and views

uint32_t LibraryDB::TrackCount() const { return static_cast<uint32_t>(h_->tracks.size()); }

DTrec* const* LibraryDB::TrackTable() const { return h_->tracks.data(); }

DTrec* LibraryDB::GetTrack(uint32_t position, uint32_t view) const {
  // An out-of-range view reads the whole library, and the filtered view reads the sorted track
  // list. Positions are 1-based, and 0 or a position past the end gives null.
  if (view > kViewCount) view = kWholeLibrary;
  const auto& list = view == kWholeLibrary
                         ? h_->tracks
                         : h_->views[view == kFiltered ? kSortedTracks : view].tracks;
  if (position == 0 || position > list.size()) return nullptr;
  return list[position - 1];
}

uint32_t LibraryDB::TrackPosition(const DTrec* track, uint32_t view) const {
  // Unlike GetTrack, an out-of-range view finds nothing. The scan runs from the end and returns
  // the 1-based position, or 0 when the track is absent.
  if (view > kViewCount) return 0;
  const auto& list = view == kWholeLibrary
                         ? h_->tracks
                         : h_->views[view == kFiltered ? kSortedTracks : view].tracks;
  for (size_t i = list.size(); i > 0; --i)
    if (list[i - 1] == track) return static_cast<uint32_t>(i);
  return 0;
}

void LibraryDB::ReadTrack(const DTrec* t, sTrackRec& out) const {
  // The record is cleared first, so a null track yields an all-empty record.
  out = sTrackRec{};
  if (t == nullptr) return;
  out.volumeId = t->volumeId;
  out.index = t->index;
  out.time = t->time;
  out.year = t->year;
  out.leadIn = t->leadIn;
  out.bpm = t->bpm;
  out.folder = FolderNames().TextOf(t->folder);
  out.fileName = FileNames().TextOf(t->fileName);
  out.artist = Artists().TextOf(t->artist);
  out.composer = Composers().TextOf(t->composer);
  out.title = TrackTitles().TextOf(t->title);
  out.subtitle = Subtitles().TextOf(t->subtitle);
  out.category = Categories().TextOf(t->category);
  out.notes = TrackNotes().TextOf(t->notes);
}

// ---------------------------------------------------------------------------------------------
// Derived values

uint32_t LibraryDB::SignatureOf(DTrec* t) {
  if (t == nullptr) return 0;
  // A stored 0 means not computed, so the hash is taken once until a change resets it.
  if (t->signature != 0) return t->signature;
  const DVrec* v = VolumeById(t->volumeId);
  // The text joins the volume's media format, artist and title with the track's artist, title and
  // subtitle; a track without a volume gets empty volume parts.
  std::string text = "M=";
  if (v != nullptr) text += MediaFormats().TextOf(v->mediaFormat);
  text += "|V=";
  if (v != nullptr) {
    text += Artists().TextOf(v->artist);
    text += " :: ";
    text += VolumeTitles().TextOf(v->title);
  } else {
    text += " :: ";
  }
  text += "|T=";
  text += Artists().TextOf(t->artist);
  text += " :: ";
  text += TrackTitles().TextOf(t->title);
  text += " : ";
  text += Subtitles().TextOf(t->subtitle);
  t->signature = TextSignature(text, h_->codePage);
  return t->signature;
}

DTrec* LibraryDB::FindTrackBySignature(uint32_t signature) {
  // A linear scan that also fills the signature cache of every track it passes.
  for (DTrec* t : h_->tracks)
    if (SignatureOf(t) == signature) return t;
  return nullptr;
}

uint16_t LibraryDB::GroupTimeOf(DTrec* t) {
  if (t == nullptr) return 0;
  // A track without a subtitle is its own group, so its own time is returned.
  if (!t->subtitle) return t->time;
  if (t->groupTime != kGroupTimeNotComputed) return t->groupTime;
  const DVrec* v = VolumeById(t->volumeId);
  uint32_t sum = 0;
  // Sums the times of every track in the volume with the same title, the track itself included.
  if (v != nullptr)
    for (const DTrec* o = v->firstTrack; o != nullptr; o = o->nextInVolume)
      if (o->title == t->title) sum += o->time;
  // Capped at 65534 so the sum never looks like the not-computed mark 65535: subtitled parts of
  // 40000 and 30000 seconds give 65534.
  t->groupTime = static_cast<uint16_t>(std::min<uint32_t>(sum, kGroupTimeNotComputed - 1));
  return t->groupTime;
}

// ---------------------------------------------------------------------------------------------
// Volume contents

void LibraryDB::SelectVolume(uint32_t volumeNumber) {
  LDBhelper& h = *h_;
  // The contents list keeps its index widths in view 0's slot, which is reset here before
  // measuring.
  IndexWidths& widths = h.views[kWholeLibrary].widths;  // the contents' widths live in view 0
  widths = IndexWidths{};
  // Alternative sources are only meaningful for the listed tracks: drop the previous ones so no
  // unlisted record keeps a link that a later deletion could leave dangling.
  for (DTrec* t : h.contents) {
    t->altSource = nullptr;
    t->altSourceOnCd = 0;
  }
  h.contents.clear();
  h.contentsVolume = volumeNumber;
  h.sameArtist = false;
  DVrec* v = VolumeById(volumeNumber);
  // An unknown number or an empty volume leaves the list empty and sameArtist false.
  if (v == nullptr || v->firstTrack == nullptr) return;

  // This stays true only if every listed track has the volume's artist.
  h.sameArtist = true;
  bool sharedFile = false;
  for (DTrec* t = v->firstTrack; t != nullptr; t = t->nextInVolume) {
    h.contents.push_back(t);
    MeasureTrackIndex(t->index, widths.trackNumbers);
    if (t->artist != v->artist) h.sameArtist = false;
    t->altSource = nullptr;
    t->altSourceOnCd = 0;
    // A path code with more than one use means some other track names the same file, and only then
    // is the table scan below needed.
    if (t->pathCode && UsesOf(Pool::PathCodes, t->pathCode) > 1) sharedFile = true;
  }
  MeasureVolumeIndex(v->location, widths.volumeIndex);

  // Another track naming the same audio file is an alternative source; one on a volume with disc
  // and media ids (a CD) wins, otherwise the last one in the table.
  if (sharedFile) {
    // Maps each listed track's path code to the listed tracks that use it, so the whole table is
    // scanned in one pass.
    std::unordered_multimap<uint32_t, DTrec*> byPath;
    for (DTrec* c : h.contents)
      if (c->pathCode) byPath.emplace(c->pathCode.id, c);
    for (DTrec* t : h.tracks) {
      if (!t->pathCode) continue;
      auto [first, last] = byPath.equal_range(t->pathCode.id);
      for (auto it = first; it != last; ++it) {
        DTrec* c = it->second;
        // A track is not its own source, and a track that already found a CD source keeps it.
        // Otherwise each later match in table order replaces the earlier one.
        if (c == t || c->altSourceOnCd != 0) continue;
        c->altSource = t;
        const DVrec* tv = VolumeById(t->volumeId);
        c->altSourceOnCd = (tv != nullptr && tv->discId != 0 && tv->mediaId != 0) ? 1 : 0;
      }
    }
    // The alternative-source columns are measured only for tracks that found a source.
    for (DTrec* c : h.contents) {
      if (c->altSource == nullptr) continue;
      MeasureTrackIndex(c->altSource->index, widths.altTrackNumbers);
      if (const DVrec* av = VolumeById(c->altSource->volumeId))
        MeasureVolumeIndex(av->location, widths.altVolumeIndex);
    }
  }

  if (h.contents.size() >= 2) {
    const auto& artistRank = Artists().Ranks();
    const auto& titleRank = TrackTitles().Ranks();
    // Orders by track index, then by the collation rank of artist and then of title. The sort is
    // stable, so records equal in all three keep their newest-first order.
    std::stable_sort(h.contents.begin(), h.contents.end(), [&](const DTrec* a, const DTrec* b) {
      if (a->index != b->index) return a->index < b->index;
      if (artistRank[a->artist.id] != artistRank[b->artist.id])
        return artistRank[a->artist.id] < artistRank[b->artist.id];
      return titleRank[a->title.id] < titleRank[b->title.id];
    });
  }
}

uint32_t LibraryDB::ContentsCount() const { return static_cast<uint32_t>(h_->contents.size()); }

DTrec* LibraryDB::ContentsAt(uint32_t position) const {
  // Positions are 1-based, and 0 or a position past the end gives null.
  if (position == 0 || position > h_->contents.size()) return nullptr;
  return h_->contents[position - 1];
}

uint32_t LibraryDB::ContentsVolume() const { return h_->contentsVolume; }
bool LibraryDB::SameArtistAsVolume() const { return h_->sameArtist; }

}  // namespace sonarium
