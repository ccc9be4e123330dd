// DiscEntry: the value, and its xmcd text.
#include "cd/DiscEntry.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "cd/XmcdText.h"
#include "platform/AsciiText.h"
#include "platform/TextCodec.h"

namespace sonarium {
namespace {

// Written before a track title on a various-artists disc when neither the track nor the disc names
// an artist.
constexpr const char* kUnknownArtist = "Unknown Artist";
constexpr size_t kTitleLength = 1000;

// Keeps a revision read from text in 0 to INT_MAX - 1, so a negative or oversized number still
// fits an int: -5 gives 0, and 5000000000 gives INT_MAX - 1.
int ClampRevision(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, 0, INT_MAX - 1));
}

}  // namespace

void SplitDiscTitle(std::string_view discTitle, std::string& artist, std::string& title) {
  // The spaced separator is tried first so that a slash inside the artist is not taken: in "AC/DC
  // / Back in Black" it is found at 5, with width 3, giving "AC/DC" and "Back in Black".
  size_t slash = discTitle.find(" / ");
  size_t width = 3;
  if (slash == std::string_view::npos) {
    slash = discTitle.find('/');
    width = 1;
  }
  // A slash at index 0 leaves no artist, so "/Title" falls to the else branch like a text without
  // any slash.
  if (slash != std::string_view::npos && slash >= 1) {
    artist = ascii::Trim(discTitle.substr(0, slash));
    title = std::string(
        text::TruncateCodePoints(ascii::Trim(discTitle.substr(slash + width)), kTitleLength));
  } else {
    // Neither part is trimmed or cut here; FromXmcd cuts and trims the title afterwards.
    artist = title = std::string(discTitle);
  }
}

DiscEntry DiscEntry::FromXmcd(const std::vector<std::string>& lines, size_t trackCount,
                              size_t first) {
  DiscEntry entry;
  // Starts at 0, not the default -1: an entry that was read but has no Revision comment is
  // revision 0.
  entry.revision = 0;
  size_t i = first;
  // The comment block ends at the first empty line or the first line not starting with '#'. A
  // comment whose word 2 upper-cases to REVISION: sets the revision from the leading number of
  // word 3, and a later such comment overrides an earlier one.
  for (; i < lines.size() && !lines[i].empty() && lines[i][0] == '#'; ++i)
    if (text::UpperLocale(GetWord(lines[i], 2)) == "REVISION:")
      entry.revision = ClampRevision(LeadingNumber(GetWord(lines[i], 3)));
  // The first line after the comments is DISCID; the other fields follow it.
  const size_t start = i < lines.size() ? i + 1 : lines.size();
  if (i < lines.size()) {
    std::string discId = ReadXmcdField(lines, i, "DISCID");
    // An empty DISCID value keeps the default "0".
    if (!discId.empty()) entry.discIdText = std::move(discId);
  }
  const std::string discTitle = ReadXmcdField(lines, start, "DTITLE");
  // A lone "/" is " / " trimmed: what an entry with neither artist nor title writes. The title is
  // cut as the player cuts it, also when it is the whole disc title, and trimmed after the cut,
  // as writing would trim it.
  if (discTitle != "/") {
    SplitDiscTitle(discTitle, entry.artist, entry.title);
    entry.title = std::string(ascii::Trim(text::TruncateCodePoints(entry.title, kTitleLength)));
  }
  entry.year = ReadXmcdField(lines, start, "DYEAR");
  entry.genre = ReadXmcdField(lines, start, "DGENRE");
  entry.extendedData = ReadXmcdField(lines, start, "EXTD");
  // The list always has trackCount tracks, whatever fields the text holds; field keys count from
  // 0, so track 1 reads TTITLE0 and EXTT0.
  entry.tracks.resize(trackCount);
  for (size_t t = 0; t < trackCount; ++t) {
    const std::string number = std::to_string(t);
    entry.tracks[t].title = ReadXmcdField(lines, start, "TTITLE" + number);
    entry.tracks[t].extra = ReadXmcdField(lines, start, "EXTT" + number);
  }
  return entry;
}

std::string DiscEntry::ToXmcd(const DiscNumbers& disc, std::string_view submittedVia,
                              int protocolLevel) const {
  std::string text = "# xmcd\r\n# Track frame offsets:\r\n";
  for (uint32_t offset : disc.frameOffsets) text += "# " + std::to_string(offset) + "\r\n";
  text += "#\r\n# Disc length: " + std::to_string(disc.discSeconds) + " seconds\r\n# Revision: " +
          std::to_string(revision) + "\r\n# Submitted via: ";
  text += submittedVia;
  text += "\r\n";
  AppendXmcdField(text, "DISCID", discIdText);
  // The separator is always written, even when artist and title are both empty.
  AppendXmcdField(text, "DTITLE", artist + " / " + title);
  // Below protocol level 5, year and genre are left out of the text.
  if (protocolLevel >= 5) {
    AppendXmcdField(text, "DYEAR", year);
    AppendXmcdField(text, "DGENRE", genre);
  }
  // xmcd has no field for a track's artist: a various-artists disc names it in the title.
  const bool various = IsVariousArtists();
  for (size_t t = 0; t < tracks.size(); ++t) {
    // TrackArtist counts tracks from 1, while the field keys count from 0.
    const int n = static_cast<int>(t + 1);
    const std::string key = "TTITLE" + std::to_string(t);
    if (various)
      AppendXmcdField(text, key, TrackArtist(n, kUnknownArtist) + " / " + tracks[t].title);
    else
      AppendXmcdField(text, key, tracks[t].title);
  }
  AppendXmcdField(text, "EXTD", extendedData);
  for (size_t t = 0; t < tracks.size(); ++t)
    AppendXmcdField(text, "EXTT" + std::to_string(t), tracks[t].extra);
  // The play order is always written empty.
  text += "PLAYORDER=\r\n";
  return text;
}

bool DiscEntry::IsVariousArtists() const {
  return std::any_of(tracks.begin(), tracks.end(), [&](const DiscTrack& track) {
    // An empty track artist, or one equal byte for byte to the disc's, does not make the disc
    // various.
    return !track.artist.empty() && track.artist != artist;
  });
}

std::string DiscEntry::TrackArtist(int n, std::string_view fallback) const {
  // A track number outside 1..count counts as a track without an artist.
  std::string trackArtist =
      n >= 1 && static_cast<size_t>(n) <= tracks.size() ? tracks[static_cast<size_t>(n - 1)].artist
                                                        : "";
  // Only a non-empty fallback brings in the disc artist: with the default empty fallback, a track
  // without its own artist gives an empty string.
  if (trackArtist.empty() && !fallback.empty())
    return artist.empty() ? std::string(fallback) : artist;
  return trackArtist;
}

}  // namespace sonarium
