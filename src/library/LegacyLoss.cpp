// What a save in the legacy format would lose or change, counted so the user can decide.
#include <algorithm>
#include <string>
#include <vector>

#include "library/LDBhelper.h"
#include "library/LegacyFile.h"
#include "library/LibraryDB.h"

namespace sonarium {
namespace {

// One counter per kind of loss; each becomes one line of the report when it is not zero.
struct Losses {
  uint32_t numbersAbove255 = 0, indexLetters = 0, categoriesAbove255 = 0, titlesAbove65535 = 0;
  uint32_t composers = 0, subtitles = 0, trackNotes = 0, audioLinks = 0, intros = 0, tempos = 0;
  uint32_t volumeNotes = 0, discIds = 0, volumeFolders = 0, locationDigits = 0;
  uint32_t volumeCategories = 0, volumeYears = 0, unfitTexts = 0;
};

// The category a volume would take from its tracks after a reload (CategoryOf without caching).
TextRef CategoryFromTracks(LibraryDB& library, const DVrec& v) {
  // One tally per distinct category among the volume's tracks.
  struct Tally {
    TextRef category;
    uint32_t count;
  };
  std::vector<Tally> tallies;
  for (const DTrec* t = v.firstTrack; t != nullptr; t = t->nextInVolume) {
    auto it = std::find_if(tallies.begin(), tallies.end(),
                           [&](const Tally& x) { return x.category == t->category; });
    if (it != tallies.end()) ++it->count;
    else if (tallies.size() < 32) tallies.push_back({t->category, 1});
  }
  // A volume with no tracks yields the null reference.
  if (tallies.empty()) return {};
  const StringList& categories = library.Categories();
  const Tally* best = &tallies[0];
  // The most frequent category wins, and a tie goes to the one earlier in the Categories pool.
  // With tracks A, B, A, B, the winner is A if A sorts before B.
  for (const Tally& x : tallies)
    if (x.count > best->count || (x.count == best->count && categories.PositionOf(x.category) <
                                                               categories.PositionOf(best->category)))
      best = &x;
  return best->category;
}

void CountTracks(LibraryDB& library, Losses& l) {
  for (const DTrec* t : LDBhelper::Of(library).tracks) {
    // The track number sits in bits 2 to 15 of the index. Index 1200 (300 << 2) gives 300, which
    // is counted as above 255.
    const uint32_t number = (t->index >> 2) & 0x3FFF;
    if (number > 255) ++l.numbersAbove255;
    // Letters are kept in the two low bits and in bits 16 and 17; a value of 2 or more in either
    // pair counts as a letter.
    if ((t->index >> 16 & 3) >= 2 || (t->index & 3) >= 2) ++l.indexLetters;
    // Positions past what a byte or a u16 can hold; SaveLegacy clamps them.
    if (library.PositionOf(Pool::Categories, t->category) > 255) ++l.categoriesAbove255;
    if (library.PositionOf(Pool::TrackTitles, t->title) > 65535) ++l.titlesAbove65535;
    if (t->composer) ++l.composers;
    if (t->subtitle) ++l.subtitles;
    if (t->notes) ++l.trackNotes;
    // A folder or a file name alone is enough to count as a link.
    if (t->folder || t->fileName) ++l.audioLinks;
    if (t->leadIn) ++l.intros;
    if (t->bpm) ++l.tempos;
  }
}

void CountVolumes(LibraryDB& library, Losses& l) {
  for (const DVrec* v : LDBhelper::Of(library).volumes) {
    if (v->notes) ++l.volumeNotes;
    if (v->discId || v->mediaId) ++l.discIds;
    if (v->folder) ++l.volumeFolders;
    // A location of 123 is saved as 12 and loads back as 120.
    if (v->location % 10 != 0) ++l.locationDigits;
    // Only a set category that differs from what the tracks would give after a reload is counted.
    if (v->category && v->category != CategoryFromTracks(library, *v)) ++l.volumeCategories;
    // The volume year is compared with the highest track year. A volume without tracks has 0 here,
    // so any nonzero year it has is counted.
    uint16_t trackYear = 0;
    for (const DTrec* t = v->firstTrack; t != nullptr; t = t->nextInVolume)
      trackYear = std::max(trackYear, t->year);
    if (v->year != 0 && v->year != trackYear) ++l.volumeYears;
  }
}

// Counts entries, not uses, across the five pools that a legacy file stores.
void CountUnfitTexts(LibraryDB& library, Losses& l) {
  const text::CodePage& page = LDBhelper::Of(library).codePage;
  for (Pool pool : {Pool::MediaFormats, Pool::Categories, Pool::Artists, Pool::VolumeTitles,
                    Pool::TrackTitles}) {
    const StringList& list = library.GetPool(pool);
    list.ForEachInOrder([&](TextRef ref) {
      if (!text::FitsLegacy(list.TextOf(ref), page)) ++l.unfitTexts;
    });
  }
}

// Zero counts add no line, so an empty report means nothing is lost; SaveLegacy asks only when the
// report is not empty.
void Line(std::string& out, uint32_t count, const char* what) {
  if (count == 0) return;
  out += "- ";
  out += what;
  out += ": " + std::to_string(count) + "\r\n";
}

}  // namespace

std::string LegacyLossReport(LibraryDB& library) {
  Losses l;
  CountTracks(library, l);
  CountVolumes(library, l);
  CountUnfitTexts(library, l);
  std::string out;
  Line(out, l.numbersAbove255, "track numbers above 255 (saved as 255)");
  Line(out, l.indexLetters, "track numbers with a letter (saved without it)");
  Line(out, l.categoriesAbove255, "tracks whose category comes after the 255th (saved with the 255th)");
  Line(out, l.titlesAbove65535, "tracks whose title comes after the 65535th (saved with the 65535th)");
  Line(out, l.unfitTexts, "texts with characters the legacy code page lacks (saved with '?')");
  Line(out, l.locationDigits, "locations with a decimal digit (saved without it)");
  Line(out, l.composers, "composers of tracks");
  Line(out, l.subtitles, "subtitles of tracks");
  Line(out, l.trackNotes, "notes of tracks");
  Line(out, l.audioLinks, "links of tracks to audio files");
  Line(out, l.intros, "intro times of tracks");
  Line(out, l.tempos, "tempos of tracks");
  Line(out, l.volumeNotes, "notes of volumes");
  Line(out, l.discIds, "CD identifiers of volumes");
  Line(out, l.volumeFolders, "folders of volumes");
  Line(out, l.volumeCategories, "categories of volumes that differ from their tracks'");
  Line(out, l.volumeYears, "years of volumes that differ from their tracks'");
  return out;
}

}  // namespace sonarium
