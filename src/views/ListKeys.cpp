/*
 * Turns typed characters into list commands and runs the type-ahead search. ClassifyListKey
 * decides for each page whether a character is a command, part of a search, a beep or nothing.
 * TypeAhead keeps the typed text and the time of the last key. It picks the searched field by
 * sort-history rank, finds the range of pool places whose text starts with the typed text, and
 * scans the filtered list for the row to select.
 */
#include "views/ListKeys.h"

#include <vector>

#include "library/LibraryDB.h"
#include "platform/Beeper.h"
#include "platform/TickClock.h"
#include "views/LibrarySort.h"

namespace sonarium {
namespace {

bool IsControl(std::string_view c) {
  // Multibyte UTF-8 characters are never control characters. Only an empty string, or a single
  // byte below 0x20 or equal to 0x7F, counts as one.
  return c.empty() || (c.size() == 1 && (static_cast<unsigned char>(c[0]) < 0x20 || c[0] == 0x7F));
}

// The searched pool and how to read a row's entry of it.
struct SearchField {
  // Only the member pointer for the searched list is set; the other stays null.
  Pool pool;
  TextRef DTrec::*trackField = nullptr;
  TextRef DVrec::*volumeField = nullptr;
};

SearchField TrackSearchField(const LibraryDB& library) {
  // Artist, composer, notes, subtitle, title: the one ranked highest in the sort history; ties
  // (all absent) go to the first of them.
  const struct {
    SortKey key;
    SearchField field;
  } candidates[] = {
      {SortKey::Artist, {Pool::Artists, &DTrec::artist, nullptr}},
      {SortKey::Composer, {Pool::Composers, &DTrec::composer, nullptr}},
      {SortKey::TrackNotes, {Pool::TrackNotes, &DTrec::notes, nullptr}},
      {SortKey::TrackSubtitle, {Pool::Subtitles, &DTrec::subtitle, nullptr}},
      {SortKey::TrackTitle, {Pool::TrackTitles, &DTrec::title, nullptr}},
  };
  SearchField best = candidates[0].field;
  uint32_t bestRank = TrackKeyRank(library, candidates[0].key);
  for (const auto& c : candidates) {
    const uint32_t rank = TrackKeyRank(library, c.key);
    // Strict comparison keeps the earlier candidate on ties, so when none of them is in the
    // history (all kKeyNotRanked) the artist is searched.
    if (rank < bestRank) {
      bestRank = rank;
      best = c.field;
    }
  }
  return best;
}

SearchField VolumeSearchField(const LibraryDB& library) {
  // The artist is searched only when it ranks strictly above the title; with neither in the
  // history, the title is searched.
  if (VolumeKeyRank(library, SortKey::VolumeArtist) < VolumeKeyRank(library, SortKey::VolumeTitle))
    return {Pool::Artists, nullptr, &DVrec::artist};
  return {Pool::VolumeTitles, nullptr, &DVrec::title};
}

}  // namespace

ListKey ClassifyListKey(MainPage page, std::string_view c, bool searchIdle) {
  if (IsControl(c)) return ListKey::None;
  // A multibyte character gives '\0', which matches no command, so it falls through to Search or
  // Beep.
  const char k = c.size() == 1 ? c[0] : '\0';
  switch (page) {
    case MainPage::Tracks:
    case MainPage::Volumes: {
      const bool volumes = page == MainPage::Volumes;
      // While a search is under way, the command characters extend the search text instead.
      if (searchIdle) {
        if (k == '+') return ListKey::AddToPlaylist;
        if (k == '-') return volumes ? ListKey::ShowContents : ListKey::RemoveFromPlaylist;
        if (k == '.') return ListKey::Play;
        if (k == ' ') return volumes ? ListKey::UpdateDetails : ListKey::ShowContents;
      }
      return ListKey::Search;
    }
    case MainPage::VolumeContents:
      if (k == '+') return ListKey::AddToPlaylist;
      if (k == '-') return ListKey::RemoveFromPlaylist;
      if (k == '.') return ListKey::Play;
      if (k == ' ') return ListKey::UpdateDetails;
      return ListKey::Beep;
    case MainPage::Playlist:
      if (k == '+') return ListKey::AddToPlaylist;
      if (k == '-') return ListKey::RemoveFromPlaylist;
      if (k == '/') return ListKey::MoveToTop;
      if (k == '*') return ListKey::MoveToBottom;
      if (k == '.') return ListKey::Play;
      if (k >= '0' && k <= '9') return ListKey::GapDigit;
      return ListKey::Beep;
    case MainPage::CdPlayer:
      return ListKey::None;
  }
  return ListKey::None;
}

bool TypeAhead::Idle() const { return !typed_ || clock_.NowMs() - lastKeyMs_ > kPauseMs; }

uint32_t TypeAhead::Search(LibraryDB& library, MainPage page, std::string_view character,
                           Beeper& beeper) {
  if (page != MainPage::Tracks && page != MainPage::Volumes) return 0;
  if (Idle()) text_.clear();
  text_ += character;
  lastKeyMs_ = clock_.NowMs();
  typed_ = true;

  const bool volumes = page == MainPage::Volumes;
  const SearchField field = volumes ? VolumeSearchField(library) : TrackSearchField(library);
  const StringList& pool = library.GetPool(field.pool);
  uint32_t first = 0, last = 0;
  if (pool.FindPrefix(text_, &first, &last) == 0) {
    text_.clear();
    beeper.Beep(BeepKind::Exclamation);
    return 0;
  }
  // The list is sorted in some order of its own: the first row inside the range, or the row
  // where the scan crosses the range without touching it.
  const std::vector<uint32_t>& ranks = pool.Ranks();
  // An id outside the ranks table counts as place 0.
  auto positionOf = [&](TextRef ref) -> uint32_t { return ref.id < ranks.size() ? ranks[ref.id] : 0; };
  const uint32_t rows =
      volumes ? library.ViewVolumeCount(kFiltered) : library.ViewTrackCount(kFiltered);
  int previousSide = 0;
  for (uint32_t row = 1; row <= rows; ++row) {
    const TextRef ref = volumes ? library.VolumeAt(row, kFiltered)->*field.volumeField
                                : library.GetTrack(row, kFiltered)->*field.trackField;
    const uint32_t position = positionOf(ref);
    // Example: rows at places 3, 5 and 9 with the prefix range 6..8 give sides -1, -1 and 1, so
    // row 3 is returned where the scan crosses the range. The first row matches only by being
    // inside the range.
    const int side = position < first ? -1 : position > last ? 1 : 0;
    if (side == 0 || (previousSide != 0 && side != previousSide)) return row;
    previousSide = side;
  }
  // Unlike a prefix that no text has, this keeps the search text, so the next key extends it.
  beeper.Beep(BeepKind::Exclamation);
  return 0;
}

}  // namespace sonarium
