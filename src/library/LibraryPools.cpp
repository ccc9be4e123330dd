// Pool adders and removers of the library, and the use counts behind them.
#include <cstdio>

#include "library/LDBhelper.h"
#include "library/LibraryDB.h"

namespace sonarium {
namespace {

// Limits per pool, because files store these positions in 8 or 16 bits.
struct PoolLimit {
  uint32_t maxEntries;    // 0: no limit
  bool fallbackToFirst;   // over the limit: the first entry (required fields) or no text
  const char* message;
};

// Pools whose positions are stored in 8 or 16 bits in library files cannot grow past that.
PoolLimit LimitOf(Pool pool) {
  switch (pool) {
    case Pool::MediaFormats:
      return {LibraryDB::kMaxMediaFormats, true, "Cannot have more than 255 media formats."};
    case Pool::Categories: return {65535, true, "Cannot have more than 65535 categories."};
    case Pool::Artists: return {65535, true, "Cannot have more than 65535 artists."};
    case Pool::VolumeTitles: return {65535, true, "Cannot have more than 65535 volume titles."};
    case Pool::Composers: return {65535, false, "Cannot have more than 65535 composers."};
    case Pool::FolderNames: return {65535, false, "Cannot have more than 65535 folder names."};
    case Pool::VolumeNotes: return {65535, false, "Cannot have more than 65535 volume notes."};
    // Pools not listed get no limit.
    default: return {0, false, nullptr};
  }
}

}  // namespace

// changeCount rises on every call, even when the text already exists. A new media format starts
// with an empty prefix slot. An entry that pushes the count past its limit is removed again and
// reported: the 256th media format returns entry 1, while the 65536th composer returns the empty
// ref.
TextRef LDBhelper::Intern(Pool pool, std::string_view text) {
  ++changeCount;
  StringList& list = P(pool);
  bool created = false;
  const TextRef ref = list.Intern(text, created);
  if (!created) return ref;
  if (pool == Pool::MediaFormats) PrefixOf(ref).clear();
  const PoolLimit limit = LimitOf(pool);
  if (limit.maxEntries == 0 || list.Count() <= limit.maxEntries) return ref;
  list.RemoveRef(ref);
  LimitReached(limit.message);
  return limit.fallbackToFirst ? list.RefAt(1) : TextRef{};
}

void LDBhelper::Hold(Pool pool, TextRef ref) { uses[static_cast<int>(pool)].Add(ref); }

// Empty refs are ignored. Otherwise one use is dropped and the entry goes once none remain.
void LDBhelper::Release(Pool pool, TextRef ref) {
  if (!ref) return;
  uses[static_cast<int>(pool)].Release(ref);
  RemoveIfUnused(pool, ref);
}

// A volume's artist is counted twice: in the pool's use count, and in artistVolumeUses, which
// alone decides its place in the volume filter pool.
void LDBhelper::HoldVolumeArtist(TextRef ref) {
  Hold(Pool::Artists, ref);
  artistVolumeUses.Add(ref);
}

// The volume count drops before Release, so RemoveIfUnused already sees it and can drop the filter
// entry.
void LDBhelper::ReleaseVolumeArtist(TextRef ref) {
  if (!ref) return;
  artistVolumeUses.Release(ref);
  Release(Pool::Artists, ref);
}

void LDBhelper::HoldVolumeCategory(TextRef ref) {
  Hold(Pool::Categories, ref);
  categoryVolumeUses.Add(ref);
}

void LDBhelper::ReleaseVolumeCategory(TextRef ref) {
  if (!ref) return;
  categoryVolumeUses.Release(ref);
  Release(Pool::Categories, ref);
}

// Entries with empty text count as not live. The filter pool loses an artist or category as soon
// as no volume uses it, even if tracks still do. The entry itself goes only at zero uses, and then
// the library is marked modified.
void LDBhelper::RemoveIfUnused(Pool pool, TextRef ref) {
  ++changeCount;
  if (!ref) return;
  StringList& list = P(pool);
  if (list.TextOf(ref).empty()) return;  // not a live entry
  // An artist or category that no volume uses any more leaves the volume filter pool.
  if (pool == Pool::Artists && artistVolumeUses.Of(ref) == 0) {
    StringList& filter = P(Pool::VolumeFilterArtists);
    filter.RemoveRef(filter.FindRef(list.TextOf(ref)));
  } else if (pool == Pool::Categories && categoryVolumeUses.Of(ref) == 0) {
    StringList& filter = P(Pool::VolumeFilterCategories);
    filter.RemoveRef(filter.FindRef(list.TextOf(ref)));
  }
  if (uses[static_cast<int>(pool)].Of(ref) != 0) return;
  // The prefix is cleared before removal, so the slot holds no text of the removed format.
  if (pool == Pool::MediaFormats) PrefixOf(ref).clear();
  list.RemoveRef(ref);
  modified = true;
}

// Covers the same nine fields as ReleaseTrackTexts; a field held here but not released there, or
// the reverse, leaves the use counts wrong.
void LDBhelper::HoldTrackTexts(const DTrec& t) {
  Hold(Pool::Artists, t.artist);
  Hold(Pool::Composers, t.composer);
  Hold(Pool::TrackTitles, t.title);
  Hold(Pool::Subtitles, t.subtitle);
  Hold(Pool::FolderNames, t.folder);
  Hold(Pool::FileNames, t.fileName);
  Hold(Pool::PathCodes, t.pathCode);
  Hold(Pool::Categories, t.category);
  Hold(Pool::TrackNotes, t.notes);
}

void LDBhelper::ReleaseTrackTexts(const DTrec& t) {
  Release(Pool::Artists, t.artist);
  Release(Pool::Composers, t.composer);
  Release(Pool::TrackTitles, t.title);
  Release(Pool::Subtitles, t.subtitle);
  Release(Pool::FolderNames, t.folder);
  Release(Pool::FileNames, t.fileName);
  Release(Pool::PathCodes, t.pathCode);
  Release(Pool::Categories, t.category);
  Release(Pool::TrackNotes, t.notes);
}

// Artist and category go through the volume-aware holds, which also keep the filter counts.
void LDBhelper::HoldVolumeTexts(const DVrec& v) {
  HoldVolumeArtist(v.artist);
  Hold(Pool::VolumeTitles, v.title);
  Hold(Pool::VolumeNotes, v.notes);
  Hold(Pool::FolderNames, v.folder);
  Hold(Pool::MediaFormats, v.mediaFormat);
  HoldVolumeCategory(v.category);
}

void LDBhelper::ReleaseVolumeTexts(const DVrec& v) {
  ReleaseVolumeArtist(v.artist);
  Release(Pool::VolumeTitles, v.title);
  Release(Pool::VolumeNotes, v.notes);
  Release(Pool::FolderNames, v.folder);
  Release(Pool::MediaFormats, v.mediaFormat);
  ReleaseVolumeCategory(v.category);
}

// ---------------------------------------------------------------------------------------------
// The library's adders and removers

TextRef LibraryDB::AddArtist(std::string_view text, bool forVolume) {
  // With forVolume, the stored text is also put in the filter pool. When the limit was hit, ref is
  // entry 1, so the filter gets that entry's text.
  const TextRef ref = h_->Intern(Pool::Artists, text);
  if (forVolume && ref) h_->P(Pool::VolumeFilterArtists).Intern(Artists().TextOf(ref));
  return ref;
}

TextRef LibraryDB::AddCategory(std::string_view text, bool forVolume) {
  const TextRef ref = h_->Intern(Pool::Categories, text);
  if (forVolume && ref) h_->P(Pool::VolumeFilterCategories).Intern(Categories().TextOf(ref));
  return ref;
}

// These wrappers differ only in the pool; LimitOf sets each pool's cap and what a rejected text
// returns.
TextRef LibraryDB::AddMediaFormat(std::string_view text) { return h_->Intern(Pool::MediaFormats, text); }
TextRef LibraryDB::AddComposer(std::string_view text) { return h_->Intern(Pool::Composers, text); }
TextRef LibraryDB::AddTrackTitle(std::string_view text) { return h_->Intern(Pool::TrackTitles, text); }
TextRef LibraryDB::AddSubtitle(std::string_view text) { return h_->Intern(Pool::Subtitles, text); }
TextRef LibraryDB::AddTrackNotes(std::string_view text) { return h_->Intern(Pool::TrackNotes, text); }
TextRef LibraryDB::AddVolumeTitle(std::string_view text) { return h_->Intern(Pool::VolumeTitles, text); }
TextRef LibraryDB::AddVolumeNotes(std::string_view text) { return h_->Intern(Pool::VolumeNotes, text); }
TextRef LibraryDB::AddFolder(std::string_view text) { return h_->Intern(Pool::FolderNames, text); }
TextRef LibraryDB::AddFileName(std::string_view text) { return h_->Intern(Pool::FileNames, text); }

void LibraryDB::RemoveArtist(TextRef ref) { h_->RemoveIfUnused(Pool::Artists, ref); }
void LibraryDB::RemoveCategory(TextRef ref) { h_->RemoveIfUnused(Pool::Categories, ref); }
void LibraryDB::RemoveMediaFormat(TextRef ref) { h_->RemoveIfUnused(Pool::MediaFormats, ref); }
void LibraryDB::RemoveIfUnused(Pool pool, TextRef ref) { h_->RemoveIfUnused(pool, ref); }

// Reads the pool's use counter for ref; no entry is looked up or changed.
uint32_t LibraryDB::UsesOf(Pool pool, TextRef ref) const {
  return h_->uses[static_cast<int>(pool)].Of(ref);
}

// Only adds entries, from each volume's category and artist; it clears nothing already in the
// filter pools.
void LibraryDB::RebuildVolumeFilterPools() {
  LDBhelper& h = *h_;
  for (DVrec* v : h.volumes) {
    const TextRef category = CategoryOf(v);
    if (category) h.P(Pool::VolumeFilterCategories).Intern(Categories().TextOf(category));
    if (v->artist) h.P(Pool::VolumeFilterArtists).Intern(Artists().TextOf(v->artist));
  }
}

}  // namespace sonarium
