#include "library/Reindex.h"

#include <unordered_map>
#include <vector>

#include "library/LibraryDB.h"
#include "platform/TraceLogger.h"

namespace sonarium {
namespace {

uint32_t NextLocationNumber(uint32_t number) {
  return number >= kLastLocationNumber ? kFirstLocationNumber : number + 1;
}

// The whole numbering is worked out before any volume changes, so that running out of numbers
// can leave the library exactly as it was.
class ReindexPlan {
 public:
  explicit ReindexPlan(LibraryDB& library)
      : library_(library), listed_(LibraryDB::kMaxVolumeNumber + 1, false) {
    for (const DVrec* v : library.View(1).volumes)
      if (v->volumeId <= LibraryDB::kMaxVolumeNumber) listed_[v->volumeId] = true;
  }

  // Numbers the format's volumes of view 1 from start; a format that runs out of numbers is
  // noted as a shortfall.
  void AddMedia(uint32_t mediaFormatPosition, uint32_t start) {
    const TextRef format = library_.MediaFormats().RefAt(mediaFormatPosition);
    if (!format) return;

    // The numbers held by the format's volumes that are not listed stay theirs.
    std::vector<bool> taken(kLastLocationNumber + 1, false);
    for (uint32_t p = 1; p <= library_.VolumeCount(); ++p) {
      const DVrec* v = library_.VolumeAt(p, 0);
      if (v->mediaFormat != format || IsListed(v)) continue;
      const uint32_t number = v->location / 10;
      if (number >= kFirstLocationNumber && number <= kLastLocationNumber) taken[number] = true;
    }

    std::vector<DVrec*> volumes;
    for (DVrec* v : library_.View(1).volumes)
      if (v->mediaFormat == format) volumes.push_back(v);

    // Listed volumes with decimal locations of one whole number share the number the first of
    // them (in view order) gets: group[i] is the position of that first one.
    std::vector<size_t> group(volumes.size());
    std::unordered_map<uint32_t, size_t> firstOfWholeNumber;
    for (size_t i = 0; i < volumes.size(); ++i) {
      group[i] = i;
      if (volumes[i]->location % 10 != 0)
        group[i] = firstOfWholeNumber.try_emplace(volumes[i]->location / 10, i).first->second;
    }

    std::vector<uint32_t> numbers(volumes.size(), 0);
    uint32_t candidate = start;
    for (size_t i = 0; i < volumes.size(); ++i) {
      if (group[i] != i) continue;
      uint32_t number = candidate;
      bool exhausted = false;
      while (taken[number] && !exhausted) {
        number = NextLocationNumber(number);
        exhausted = number == candidate;
      }
      if (exhausted) {
        uint32_t left = 0;  // this volume and every later one whose group has no number yet
        for (size_t j = i; j < volumes.size(); ++j)
          if (group[j] >= i) ++left;
        shortfalls_.push_back({std::string(library_.MediaFormats().TextOf(format)), left});
        return;
      }
      taken[number] = true;
      numbers[i] = number;
      candidate = NextLocationNumber(number);
    }
    for (size_t i = 0; i < volumes.size(); ++i)
      changes_.push_back({volumes[i], numbers[group[i]] * 10 + volumes[i]->location % 10});
  }

  // The message for the formats that ran out of numbers; nothing when every one was numbered.
  std::optional<std::string> Problem() const {
    if (shortfalls_.empty()) return std::nullopt;
    std::string text;
    for (const Shortfall& s : shortfalls_) {
      text += "There are not enough free index numbers for the " + s.format +
              " volumes listed: " + std::to_string(s.volumes) + " of them could not be numbered.\n";
    }
    return text + "No volume has been re-indexed.";
  }

  void Apply() {
    for (const Change& c : changes_) c.volume->location = c.location;
    library_.ResortVolumes(true);
    // The contents list measures its volume's location.
    if (library_.ContentsVolume() != 0) library_.SelectVolume(library_.ContentsVolume());
  }

 private:
  struct Change {
    DVrec* volume;
    uint32_t location;
  };
  struct Shortfall {
    std::string format;
    uint32_t volumes;
  };

  bool IsListed(const DVrec* v) const {
    return v->volumeId <= LibraryDB::kMaxVolumeNumber && listed_[v->volumeId];
  }

  LibraryDB& library_;
  std::vector<bool> listed_;  // by volume number: listed in view 1
  std::vector<Change> changes_;
  std::vector<Shortfall> shortfalls_;
};

std::optional<std::string> CheckStart(uint32_t start) {
  if (start >= kFirstLocationNumber && start <= kLastLocationNumber) return std::nullopt;
  return "The start index must be between " + std::to_string(kFirstLocationNumber) + " and " +
         std::to_string(kLastLocationNumber) + ".";
}

// A track index code taken apart; a prefix letter excludes a suffix letter.
struct TrackCode {
  uint32_t prefix = 0;  // 0, kPrefixA or kPrefixB (the value of bits 16..17)
  uint32_t number = 0;
  uint32_t suffix = 0;  // 0, kTrackSuffixA or kTrackSuffixB

  static constexpr uint32_t kPrefixA = kTrackPrefixA >> 16;
  static constexpr uint32_t kPrefixB = kTrackPrefixB >> 16;

  explicit TrackCode(uint32_t code) : number((code >> 2) & 0x3FFF) {
    const uint32_t p = (code >> 16) & 3;
    const uint32_t s = code & 3;
    if (p == kPrefixA || p == kPrefixB)
      prefix = p;
    else if (s == kTrackSuffixA || s == kTrackSuffixB)
      suffix = s;
  }
  uint32_t Code() const { return prefix << 16 | number << 2 | suffix; }
};

// Runs a track command on the volume: entry and exit traced, then the volume's cached total time
// (it skips repeated indexes) dropped, the contents list rebuilt and the library marked modified.
template <typename Change>
bool ChangeTrackNumbers(LibraryDB& library, uint32_t volumeNumber, const char* entry,
                        const char* exit, Change change) {
  SONARIUM_TRACE(entry);
  DVrec* volume = library.VolumeById(volumeNumber);
  if (volume != nullptr) {
    library.SelectVolume(volumeNumber);
    std::vector<DTrec*> tracks;
    for (uint32_t p = 1; p <= library.ContentsCount(); ++p) tracks.push_back(library.ContentsAt(p));
    change(tracks);
    volume->totalTime = kTotalTimeNotComputed;
    library.SelectVolume(volumeNumber);
    library.MarkModified();
  }
  SONARIUM_TRACE(exit);
  return volume != nullptr;
}

}  // namespace

std::optional<std::string> ReindexMedia(LibraryDB& library, uint32_t mediaFormatPosition,
                                        uint32_t start) {
  if (auto problem = CheckStart(start)) return problem;
  ReindexPlan plan(library);
  plan.AddMedia(mediaFormatPosition, start);
  if (auto problem = plan.Problem()) return problem;
  plan.Apply();
  return std::nullopt;
}

std::optional<std::string> ReindexVolumes(LibraryDB& library, uint32_t start) {
  SONARIUM_TRACE("ReindexVolumes: entry");
  std::optional<std::string> problem = CheckStart(start);
  if (!problem) {
    ReindexPlan plan(library);
    for (uint32_t p = 1; p <= library.MediaFormats().Count(); ++p) plan.AddMedia(p, start);
    problem = plan.Problem();
    if (!problem) plan.Apply();
  }
  SONARIUM_TRACE("ReindexVolumes: exit");
  return problem;
}

bool RenumberTracks(LibraryDB& library, uint32_t volumeNumber) {
  return ChangeTrackNumbers(
      library, volumeNumber, "RenumberTracks: entry", "RenumberTracks: exit",
      [](const std::vector<DTrec*>& tracks) {
        uint32_t sideA = 0, sideB = 0, plain = 0;
        const DTrec* previous = nullptr;
        uint32_t previousCode = 0;  // before renumbering
        for (DTrec* t : tracks) {
          const TrackCode old(t->index);
          // A track listed twice in a row (a code with a suffix letter says so by itself).
          const bool repeats =
              previous != nullptr && previousCode != 0 && previousCode == t->index &&
              (old.suffix != 0 || (previous->time == t->time && previous->title == t->title));
          uint32_t* counter = &plain;
          if (old.prefix == TrackCode::kPrefixA) {
            counter = &sideA;
          } else if (old.prefix == TrackCode::kPrefixB) {
            counter = &sideB;
          } else if (old.suffix == kTrackSuffixB && previous != nullptr) {
            // The B half of a number goes with its A half just before it.
            const TrackCode before(previousCode);
            if (before.suffix == kTrackSuffixA && before.number == old.number && plain > 0) --plain;
          }
          if (!repeats && *counter < kTrackIndexMax) ++*counter;
          TrackCode renumbered = old;
          renumbered.number = *counter;
          previous = t;
          previousCode = t->index;
          t->index = renumbered.Code();
        }
      });
}

bool UnnumberTracks(LibraryDB& library, uint32_t volumeNumber) {
  return ChangeTrackNumbers(library, volumeNumber, "UnnumberTracks: entry", "UnnumberTracks: exit",
                            [](const std::vector<DTrec*>& tracks) {
                              for (DTrec* t : tracks) t->index = 0;
                            });
}

}  // namespace sonarium
