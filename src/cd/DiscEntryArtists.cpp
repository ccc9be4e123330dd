// DiscEntry: track artists found inside the track titles or in the tracks' notes.
#include <algorithm>

#include "cd/DiscEntry.h"
#include "cd/XmcdText.h"
#include "platform/AsciiText.h"
#include "platform/TextCodec.h"

namespace sonarium {
namespace {

// Exact equality is tested first, so equal strings skip the locale upper-casing.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a == b || text::UpperLocale(a) == text::UpperLocale(b);
}

// A blank not preceded by '.' or ',': a gap between two words.
int WordGaps(std::string_view text) {
  int gaps = 0;
  // A leading blank counts as a gap; in "J. S. Bach" both blanks follow a '.', so it has no gaps.
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == ' ' && (i == 0 || (text[i - 1] != '.' && text[i - 1] != ','))) ++gaps;
  return gaps;
}

// An empty note fails, so a single track with no note keeps the whole disc from taking its artists
// from the notes.
bool IsShortOneLiner(std::string_view text) {
  const size_t length = text::CodePointCount(text);
  return length >= 1 && length <= 99 && text.find_first_of("\r\n") == std::string_view::npos;
}

// For "Song - Band" split at '-': " - " is found at 4, at becomes 5, the left part "Song" goes to
// the title and the right part "Band" to the artist. Only '/' puts the left part in the artist.
void SplitTrackTitle(DiscTrack& track, char separator, std::string& separatorUsed) {
  const std::string& title = track.title;
  const std::string spaced = std::string(" ") + separator + " ";
  // " c ", else " c", else the last c: the index of the separator character and the form found.
  std::string form = spaced;
  size_t at = title.find(form);
  if (at == std::string::npos) {
    form = spaced.substr(0, 2);
    at = title.find(form);
  }
  if (at != std::string::npos) {
    // Moves from the blank before the separator to the separator itself, the same index the
    // bare-character search gives.
    ++at;
  } else {
    form = std::string(1, separator);
    at = title.rfind(separator);
    if (at == std::string::npos) return;
  }
  const std::string left(ascii::Trim(std::string_view(title).substr(0, at)));
  // The whole of the right part: a title may run over several continuation lines.
  std::string right(ascii::Trim(std::string_view(title).substr(at + 1)));
  // With '(' the right part loses its last ')' and anything after it: "Song (Band)" gives "Band".
  if (separator == '(') {
    const size_t close = right.rfind(')');
    if (close != std::string::npos && close >= 1)
      right = std::string(ascii::Trim(std::string_view(right).substr(0, close)));
  }
  if (separator == '/') {
    track.artist = left;
    track.title = right;
  } else {
    track.artist = right;
    track.title = left;
  }
  // Keeps the shortest form seen over all tracks and calls: one track split only at the bare
  // character makes separatorUsed that character.
  if (separatorUsed.empty() || separatorUsed.size() > form.size()) separatorUsed = form;
}

}  // namespace

TrackArtistsFound DiscEntry::FindTrackArtists(std::string& separatorUsed) {
  TrackArtistsFound found;
  // Each flag stays true only while every title has its character; with no tracks all flags stay
  // true and the second loop does nothing.
  bool allSlash = true, allDash = true, allSemicolon = true, allParenthesis = true;
  bool shortExtras = true;
  for (const DiscTrack& track : tracks) {
    const std::string& title = track.title;
    allSlash = allSlash && title.find('/') != std::string::npos;
    allDash = allDash && title.find('-') != std::string::npos;
    allSemicolon = allSemicolon && title.find(';') != std::string::npos;
    const std::string_view trimmed = ascii::Trim(title);
    allParenthesis = allParenthesis && title.find('(') != std::string::npos &&
                     !trimmed.empty() && trimmed.back() == ')';
    shortExtras = shortExtras && IsShortOneLiner(track.extra);
  }
  // When several patterns fit every track, this order decides: slash, one-line notes, dash,
  // parenthesis, semicolon, and otherwise the disc artist.
  for (DiscTrack& track : tracks) {
    if (allSlash) {
      SplitTrackTitle(track, '/', separatorUsed);
    } else if (shortExtras) {
      track.artist = track.extra;
      track.extra.clear();
      found.fromExtras = true;
    } else if (allDash) {
      SplitTrackTitle(track, '-', separatorUsed);
    } else if (allParenthesis) {
      SplitTrackTitle(track, '(', separatorUsed);
    } else if (allSemicolon) {
      SplitTrackTitle(track, ';', separatorUsed);
    } else {
      track.artist = artist;
    }
  }
  // When the artists were taken from the notes, separatorUsed is only what the caller passed in.
  found.transposed = LooksTransposed(separatorUsed);
  if (found.transposed) SwapArtistsAndTitles();
  return found;
}

bool DiscEntry::LooksTransposed(std::string_view separatorUsed) const {
  // Titles split at " / " are taken as written the right way round.
  if (separatorUsed.empty() || separatorUsed == " / ") return false;
  if (tracks.empty()) return false;
  int sameArtists = 0, sameTitles = 0, artistGaps = 0, titleGaps = 0;
  for (size_t t = 0; t < tracks.size(); ++t) {
    if (t > 0 && SameIgnoringCase(tracks[t].artist, tracks[0].artist)) ++sameArtists;
    if (t > 0 && SameIgnoringCase(tracks[t].title, tracks[0].title)) ++sameTitles;
    artistGaps += WordGaps(tracks[t].artist);
    titleGaps += WordGaps(tracks[t].title);
  }
  // The side where more tracks repeat the first track's text, case ignored, holds the artists; on
  // a tie, the wordier side does. "Band - Song A" and "Band - Song B" split at '-' give titles
  // "Band" twice and artists "Song A" and "Song B": sameTitles is 1 against 0, so the two are
  // swapped.
  if (sameTitles != sameArtists) return sameTitles > sameArtists;
  return artistGaps > titleGaps;
}

void DiscEntry::SwapArtistsAndTitles() {
  for (DiscTrack& track : tracks) std::swap(track.title, track.artist);
}

}  // namespace sonarium
