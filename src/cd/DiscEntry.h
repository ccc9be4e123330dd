#pragma once
// DiscEntry: one disc's entry as a value (category, artist, title, genre, year, notes, disc id,
// revision, and title, artist and notes per track), read from and written as xmcd text. It needs
// no drive and no server: CDinfo holds one for the disc in the drive.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cd/DiscNumbers.h"

namespace sonarium {

struct DiscTrack {
  std::string title;
  std::string artist;  // empty: the disc's artist
  std::string extra;   // the track's notes (EXTT)

  bool operator==(const DiscTrack&) const = default;
};

// How the track artists of an entry were found (FindTrackArtists).
struct TrackArtistsFound {
  bool fromExtras = false;  // they were the tracks' one-line notes
  bool transposed = false;  // they were swapped with the titles afterwards
};

struct DiscEntry {
  std::string category;
  std::string artist;
  std::string title;
  std::string genre;
  std::string year;
  std::string extendedData;  // the disc's notes (EXTD), may hold line breaks (CR LF)
  std::string discIdText = "0";
  int revision = -1;  // from the "# Revision:" comment; -1 when no entry was read
  std::vector<DiscTrack> tracks;

  bool operator==(const DiscEntry&) const = default;

  // Reads the entry that starts at line 'first' (the line after a server's status line, or 0 for
  // an xmcd file) for a disc of trackCount tracks. The comments up to the first other line give
  // the revision; that line is the DISCID line, and the fields are read from the line after it.
  // DTITLE gives artist and title as SplitDiscTitle parts them, the title cut to 1000 characters
  // and trimmed; a lone "/" gives neither. The category is not in the text.
  // Track artists stay empty: FindTrackArtists finds them.
  static DiscEntry FromXmcd(const std::vector<std::string>& lines, size_t trackCount,
                            size_t first = 0);
  // The entry as an xmcd text: the disc's frame offsets and length, the revision and the
  // sender's name in the comments (CR LF), then one line per piece of each field (LF): DISCID,
  // DTITLE, DYEAR and DGENRE from protocol level 5 on, TTITLE (on a various-artists disc each
  // prefixed by the track's artist and " / "), EXTD, EXTT, and PLAYORDER.
  std::string ToXmcd(const DiscNumbers& disc, std::string_view submittedVia,
                     int protocolLevel) const;

  // Some track's artist is set and differs from the disc's.
  bool IsVariousArtists() const;
  // Track n's artist (1..count); when it has none and fallback is not empty, the disc artist,
  // else fallback.
  std::string TrackArtist(int n, std::string_view fallback = {}) const;

  // Finds artists in entries that give them inside the track titles or as the tracks' notes, and
  // swaps them back when they were written in the title's place. separatorUsed is the shortest
  // separator found so far; it is updated.
  TrackArtistsFound FindTrackArtists(std::string& separatorUsed);
  // Whether the artists found with this separator look like the titles (repeated, wordier).
  bool LooksTransposed(std::string_view separatorUsed) const;
  void SwapArtistsAndTitles();
};

// Artist and title of a disc title "artist / title": parted at the first " / ", else at the first
// "/" that is not the first character ("AC/DC / Back in Black" keeps its artist whole), the title
// cut to 1000 characters; with neither, both are the whole text.
void SplitDiscTitle(std::string_view discTitle, std::string& artist, std::string& title);

}  // namespace sonarium
