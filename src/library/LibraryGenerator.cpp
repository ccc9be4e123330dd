/*
 * Builds a synthetic library from a seed and streams it one volume at a time, with that volume's
 * tracks, into a sink, so the same seed gives the same sequence. A splitmix64 generator drives
 * every choice. Zipf rank tables make a few artists, composers and categories dominate. Fixed word
 * and name tables supply titles and names. GenerateLibrary draws per-volume counts so the tracks
 * add up to options.tracks. FillLibrary feeds each batch into LibraryDB through AddVolume and
 * AddTrack, giving the tracks the new volume's number.
 */
#include "library/LibraryGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "library/LibraryDB.h"

namespace sonarium {
namespace {

// splitmix64: small, fast and the same on every platform (the standard distributions are not).
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    // The state is only a counter advanced by a fixed odd constant; two multiply-xorshift rounds
    // scramble it, so the output depends on the seed and the call count alone.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0..n-1
  uint32_t Below(uint32_t n) { return n == 0 ? 0 : static_cast<uint32_t>(Next() % n); }
  // Inclusive at both ends: Between(8, 20) draws Below(13), which gives 8..20.
  uint32_t Between(uint32_t low, uint32_t high) { return low + Below(high - low + 1); }
  // The top 53 bits divided by 2^53 give a double in [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }
  bool Chance(double p) { return Unit() < p; }

 private:
  uint64_t state_;
};

// Ranks 0..n-1 drawn with weight 1/(rank+1): a few values are very common, most are rare.
class Zipf {
 public:
  // cdf_ holds the running sums of 1/(r+1), scaled to end at 1; n = 0 is treated as one rank. For
  // n = 3 the weights 1, 0.5 and 0.333 sum to 1.833, so cdf_ is about 0.545, 0.818 and 1.0.
  explicit Zipf(uint32_t n) : cdf_(std::max<uint32_t>(n, 1)) {
    double sum = 0;
    for (uint32_t r = 0; r < cdf_.size(); ++r) cdf_[r] = (sum += 1.0 / (r + 1));
    for (double& c : cdf_) c /= sum;
  }
  uint32_t Draw(Random& rng) const {
    const double u = rng.Unit();
    // lower_bound picks the first rank whose cumulative share reaches u, so with n = 3 a u of 0.6
    // gives rank 1. The modulo turns an end position, from a last sum rounded just below u, into
    // rank 0.
    return static_cast<uint32_t>(std::lower_bound(cdf_.begin(), cdf_.end(), u) - cdf_.begin()) %
           cdf_.size();
  }

 private:
  std::vector<double> cdf_;
};

// The last row holds accented words, so generated texts contain non-ASCII letters.
const char* const kWords[] = {
    "Love",   "Night",  "Blue",    "Heart",  "Dream",  "River",   "Fire",   "Rain",   "Summer",
    "Road",   "Light",  "Moon",    "Song",   "Time",   "Home",    "Dance",  "Shadow", "Golden",
    "Wild",   "Silver", "Morning", "Ocean",  "Street", "Angel",   "Storm",  "Paper",  "Stone",
    "Glass",  "Garden", "City",    "Winter", "Echo",   "Crystal", "Desert", "Thunder", "Velvet",
    "Island", "Mirror", "Sky",     "Train",  "Forever", "Little", "Broken", "Secret", "Lonely",
    "Sweet",  "Electric", "Midnight", "Highway", "Letter", "Window", "Fever", "Circle", "Harbour",
    "Café",   "Señor",  "Über",    "Noël",   "Déjà",   "Müller",  "Ça",     "Fjörd",  "Ñandú"};
constexpr uint32_t kWordCount = sizeof kWords / sizeof kWords[0];

const char* const kFirstNames[] = {"John", "Mary", "Ella", "Miles", "Nina", "Joni", "Bob", "Aretha",
                                    "Björk", "Zoë", "Ray", "Patti", "Kurt", "Dolly", "Leonard",
                                    "Billie", "Chet", "Astrid", "Fela", "Édith", "Jacques", "Amália"};
const char* const kLastNames[] = {"Smith", "Davis", "Mitchell", "Simone", "Franklin", "Baker",
                                   "Cohen", "Parton", "Holiday", "Piaf", "Brel", "Rodrigues",
                                   "Gilberto", "Kuti", "Gudmundsdóttir", "Waits", "Young", "Evans"};
const char* const kCategories[] = {
    "Rock",      "Pop",       "Jazz",       "Classical", "Blues",     "Folk",       "Country",
    "Soul",      "Funk",      "Reggae",     "Hip Hop",   "Electronic", "Ambient",   "Metal",
    "Punk",      "Latin",     "World",      "Gospel",    "Soundtrack", "Disco",     "House",
    "Techno",    "Bossa Nova", "Chanson",   "Fado",      "Opera",     "Baroque",    "Swing",
    "Bluegrass", "Ska",       "Grunge",     "Indie",     "Trip Hop",  "Dub",        "Afrobeat",
    "Krautrock", "New Wave",  "Singer-Songwriter", "Children's", "Spoken Word"};
constexpr uint32_t kCategoryCount = sizeof kCategories / sizeof kCategories[0];

struct MediaFormat {
  const char* name;
  const char* prefix;
  double share;
  bool folder;  // a folder of audio files: every track links a file
};
// The shares add up to 1.0, and DrawFormat walks them in this order. Folder formats give the
// volume a folder and every track a file.
const MediaFormat kFormats[] = {{"Compact Disc", "CD", 0.66, false},
                                {"Vinyl LP", "LP", 0.14, false},
                                {"Cassette", "CA", 0.05, false},
                                {"MP3 Folder", "MP", 0.10, true},
                                {"FLAC Folder", "FL", 0.05, true}};

std::string Words(Random& rng, uint32_t low, uint32_t high) {
  std::string out;
  const uint32_t n = rng.Between(low, high);
  for (uint32_t i = 0; i < n; ++i) {
    if (i != 0) out += ' ';
    out += kWords[rng.Below(kWordCount)];
  }
  return out;
}

// A distinct name for every artist rank.
std::string ArtistName(uint32_t rank) {
  const uint32_t firsts = sizeof kFirstNames / sizeof kFirstNames[0];
  const uint32_t lasts = sizeof kLastNames / sizeof kLastNames[0];
  std::string name;
  if (rank % 5 == 4) {
    name = std::string("The ") + kWords[rank % kWordCount] + " " + kWords[(rank / kWordCount) % kWordCount] + "s";
  } else {
    name = std::string(kFirstNames[rank % firsts]) + " " + kLastNames[(rank / firsts) % lasts];
  }
  const uint32_t round = rank / (firsts * lasts);
  if (round != 0) name += " " + std::to_string(round + 1);
  return name;
}

std::string Sentence(Random& rng) {
  std::string s = Words(rng, 4, 14);
  // 30% of sentences gain a second line after CRLF, so notes carry embedded line breaks.
  s += rng.Chance(0.3) ? ".\r\nRecorded live." : ".";
  return s;
}

// Subtracts each share until u falls below one. With u = 0.75, CD's 0.66 is skipped and leaves
// 0.09, which is below LP's 0.14, so the pick is LP. If rounding runs past the end, the pick is
// CD.
const MediaFormat& DrawFormat(Random& rng) {
  double u = rng.Unit();
  for (const auto& f : kFormats) {
    if (u < f.share) return f;
    u -= f.share;
  }
  return kFormats[0];
}

}  // namespace

void GenerateLibrary(const GeneratorOptions& options, const GeneratedVolumeSink& sink) {
  if (options.volumes == 0) return;
  Random rng(options.seed);
  // At least 50 artists, or one per three volumes; composers get half of that, with at least 30.
  const uint32_t artistCount = std::max<uint32_t>(50, options.volumes / 3);
  const Zipf artists(artistCount);
  const Zipf categories(kCategoryCount);
  const Zipf composers(std::max<uint32_t>(30, artistCount / 2));
  const double meanTracks = static_cast<double>(options.tracks) / options.volumes;
  uint32_t locations[sizeof kFormats / sizeof kFormats[0]] = {};
  uint64_t tracksLeft = options.tracks;

  sVolumeRec volume;
  std::vector<sTrackRec> tracks;
  for (uint32_t v = 0; v < options.volumes; ++v) {
    const uint32_t volumesLeft = options.volumes - v;
    // 8 to 20 tracks where the counts allow, otherwise around the mean; the last volume takes
    // what remains so the total is exact.
    uint32_t count;
    if (volumesLeft == 1) {
      count = static_cast<uint32_t>(tracksLeft);
    } else if (meanTracks >= 8 && meanTracks <= 20) {
      count = rng.Between(8, 20);
    } else {
      // The mean ±40%: a mean of 25 gives Between(15, 35). When there are fewer tracks than
      // volumes, the mean rounds to 0 and the count is 0.
      const uint32_t mean = static_cast<uint32_t>(meanTracks + 0.5);
      count = rng.Between(mean - mean * 2 / 5, mean + mean * 2 / 5);
    }
    // Capping at what is left keeps earlier volumes from overdrawing; once the tracks run out, the
    // remaining volumes get none.
    count = static_cast<uint32_t>(std::min<uint64_t>(count, tracksLeft));
    tracksLeft -= count;

    const MediaFormat& format = DrawFormat(rng);
    const size_t formatIndex = &format - kFormats;
    const bool compilation = rng.Chance(0.08);
    const uint32_t artistRank = artists.Draw(rng);
    volume = sVolumeRec{};
    volume.artist = compilation ? "Various Artists" : ArtistName(artistRank);
    volume.title = Words(rng, 1, 4);
    if (rng.Chance(0.3)) volume.title += " " + std::to_string(v);  // mostly distinct titles
    volume.mediaFormat = format.name;
    volume.indexPrefix = format.prefix;
    volume.category = rng.Chance(0.7) ? kCategories[categories.Draw(rng)] : "";
    volume.year = rng.Between(1950, 2025);
    // One counter per format, wrapping after 9999: the first located CD gets (1 % 9999 + 1) × 10 =
    // 20, a whole number with digit 0.
    if (rng.Chance(0.85)) volume.location = (++locations[formatIndex] % 9999 + 1) * 10;
    if (rng.Chance(0.1)) volume.notes = Sentence(rng);
    // format refers into kFormats, so comparing name pointers picks out Compact Disc.
    if (format.name == kFormats[0].name && rng.Chance(0.5)) {
      volume.discId = static_cast<uint32_t>(rng.Next());
      volume.mediaId = static_cast<uint32_t>(rng.Next());
    }
    const std::string folder = "/music/" + volume.artist + "/" + volume.title;
    if (format.folder) volume.folder = folder;

    tracks.assign(count, sTrackRec{});
    const std::string trackCategory = volume.category.empty() ? kCategories[categories.Draw(rng)]
                                                              : volume.category;
    for (uint32_t i = 0; i < count; ++i) {
      sTrackRec& t = tracks[i];
      t.index = std::min<uint32_t>(i + 1, 9999) * 4;
      t.artist = compilation ? ArtistName(artists.Draw(rng)) : volume.artist;
      // 5% of titles are one word from the first twelve, so duplicate titles are common.
      t.title = rng.Chance(0.05) ? std::string(kWords[rng.Below(12)]) : Words(rng, 1, 5);
      if (rng.Chance(0.03)) t.subtitle = rng.Chance(0.5) ? "Live" : "Part " + std::to_string(rng.Between(1, 4));
      t.category = rng.Chance(0.9) ? trackCategory : kCategories[categories.Draw(rng)];
      if (rng.Chance(0.4)) t.composer = ArtistName(composers.Draw(rng) + 7);
      t.time = rng.Between(60, 600);
      t.year = volume.year;
      if (rng.Chance(0.5)) t.bpm = rng.Between(60, 180);
      if (rng.Chance(0.1)) t.leadIn = rng.Between(1, 30);
      if (rng.Chance(0.05)) t.notes = Sentence(rng);
      if (format.folder || rng.Chance(0.2)) {
        char number[16];
        std::snprintf(number, sizeof number, "%02u - ", i + 1);
        t.folder = folder;
        // Index 4 is the FLAC format; every other linked file gets .mp3.
        t.fileName = number + t.title + (formatIndex == 4 ? ".flac" : ".mp3");
      }
    }
    // volume and tracks are overwritten on the next iteration, so the sink must copy whatever it
    // keeps.
    sink(volume, tracks);
  }
}

void FillLibrary(LibraryDB& library, const GeneratorOptions& options) {
  GenerateLibrary(options, [&](const sVolumeRec& volume, const std::vector<sTrackRec>& tracks) {
    const uint32_t number = library.AddVolume(volume);
    // A volume the library rejected (number 0) drops its tracks too; each kept track is copied so
    // it can take the new volume number.
    if (number == 0) return;
    sTrackRec record;
    for (const auto& t : tracks) {
      record = t;
      record.volumeId = number;
      library.AddTrack(record);
    }
  });
}

}  // namespace sonarium
