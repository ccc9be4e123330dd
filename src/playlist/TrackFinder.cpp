/*
 * Parses playlist file lines into keys and resolves them against the library through three
 * lookups, each built on first use. The first holds signatures with their track-table positions.
 * The second holds media format prefixes. The third maps volumes by format and location and holds
 * tracks sorted by volume and index. Match tries the signature first and uses the location only to
 * choose among duplicates or when no signature matches.
 */
#include "playlist/TrackFinder.h"

#include <algorithm>

#include "library/FieldFormats.h"
#include "library/LibraryDB.h"
#include "platform/AsciiText.h"

namespace sonarium {
namespace {

// Masks the track-table position out of a sorted key; it is also the largest value ReadHex
// returns.
constexpr uint64_t kLow32 = 0xFFFFFFFFu;

// The unsigned base-16 number at the start of the text, saturating at FFFFFFFF as the 32-bit
// conversion of the Windows program did.
uint32_t ReadHex(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && ascii::IsWhiteSpace(text[i])) ++i;
  uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const int digit = ascii::HexDigitValue(text[i]);
    if (digit < 0) break;
    // Capping at FFFFFFFF+1 keeps value*16 far from 64-bit overflow, and any longer number ends at
    // FFFFFFFF: "123456789" gives FFFFFFFF.
    value = std::min<uint64_t>(value * 16 + static_cast<uint64_t>(digit), kLow32 + 1);
  }
  return static_cast<uint32_t>(std::min(value, kLow32));
}

}  // namespace

PlaylistLineKey ParsePlaylistLine(std::string_view line) {
  PlaylistLineKey key;
  // Only the first "0x" counts, and a line without one keeps signature 0, which Match treats as no
  // signature.
  if (const size_t hex = line.find("0x"); hex != std::string_view::npos)
    key.signature = ReadHex(line.substr(hex + 2));
  // The text before the first '-' gives the prefix and location, and the text after it gives the
  // track index: "CD0012.3-7" splits into "CD0012.3" and "7".
  if (const size_t dash = line.find('-'); dash != std::string_view::npos) {
    key.hasLocation = true;
    key.trackIndex = ParseTrackIndex(line.substr(dash + 1));
    const std::string_view location = line.substr(0, dash);
    key.location = ParseVolumeIndex(location);
    key.prefix = VolumeIndexPrefix(location);
  }
  return key;
}

TrackFinder::TrackFinder(LibraryDB& library) : library_(library) {}

DTrec* TrackFinder::Match(const PlaylistLineKey& key) {
  // A signature of 0 is never looked up, even though tracks could carry it.
  if (key.signature != 0) {
    if (!signaturesBuilt_) BuildSignatures();
    const std::span<const uint64_t> found = Range(bySignature_, key.signature);
    if (!found.empty()) {
      DTrec* const* table = library_.TrackTable();
      // The same identifying texts twice (one volume holding two takes of a title) share a
      // signature; the line's location tells which of them it meant.
      if (found.size() > 1 && key.trackIndex != 0 && key.location != 0) {
        for (const uint64_t k : found)
          if (IsAt(table[k & kLow32], key)) return table[k & kLow32];
      }
      return table[found.front() & kLow32];
    }
  }
  // The location fallback needs a '-', a track index and a location code, all of them non-zero.
  if (!key.hasLocation || key.trackIndex == 0 || key.location == 0) return nullptr;
  const uint32_t format = FormatByPrefix(key.prefix);
  if (format == 0) return nullptr;
  return ByLocation(format, key.location, key.trackIndex);
}

std::vector<DTrec*> TrackFinder::BySignature(uint32_t signature) {
  if (!signaturesBuilt_) BuildSignatures();
  std::vector<DTrec*> tracks;
  for (const uint64_t k : Range(bySignature_, signature))
    tracks.push_back(library_.TrackTable()[k & kLow32]);
  return tracks;
}

uint32_t TrackFinder::FormatByPrefix(std::string_view prefix) {
  if (!prefixesBuilt_) BuildPrefixes();
  const auto it = formatByPrefix_.find(std::string(prefix));
  return it == formatByPrefix_.end() ? 0 : it->second;
}

DTrec* TrackFinder::ByLocation(uint32_t formatPosition, uint32_t location, uint32_t trackIndex) {
  if (!locationsBuilt_) BuildLocations();
  // The key has the same layout as in BuildLocations: format position in the high half, location
  // in the low half.
  const auto volume = volumeByLocation_.find(uint64_t{formatPosition} << 32 | location);
  if (volume == volumeByLocation_.end()) return nullptr;
  const uint64_t key = uint64_t{volume->second->volumeId} << 32 | trackIndex;
  // Pairing the key with position 0 makes lower_bound land on the first track with that key, which
  // is the first of them in table order.
  const auto it = std::lower_bound(byIndex_.begin(), byIndex_.end(), std::pair{key, uint32_t{0}});
  if (it == byIndex_.end() || it->first != key) return nullptr;
  return library_.TrackTable()[it->second];
}

std::span<const uint64_t> TrackFinder::Range(const Keys& keys, uint32_t value) const {
  // Every key whose high half is the value lies in [value << 32, value << 32 | FFFFFFFF].
  const uint64_t low = uint64_t{value} << 32;
  const auto first = std::lower_bound(keys.begin(), keys.end(), low);
  const auto last = std::upper_bound(first, keys.end(), low | kLow32);
  return {first, last};
}

void TrackFinder::BuildSignatures() {
  const uint32_t count = library_.TrackCount();
  DTrec* const* table = library_.TrackTable();
  bySignature_.resize(count);
  for (uint32_t i = 0; i < count; ++i)
    bySignature_[i] = uint64_t{library_.SignatureOf(table[i])} << 32 | i;
  std::sort(bySignature_.begin(), bySignature_.end());
  signaturesBuilt_ = true;
}

// The media formats' prefixes as IndexPrefix gives them (assigning one to a format that has
// none, as every other reader of locations does); the first format wins a shared prefix.
void TrackFinder::BuildPrefixes() {
  const uint32_t count = library_.MediaFormats().Count();
  // Slot 0 stays empty so that format positions index the vector directly.
  prefixes_.assign(count + 1, std::string());
  for (uint32_t p = 1; p <= count; ++p) {
    prefixes_[p] = library_.IndexPrefix(p);
    formatByPrefix_.try_emplace(prefixes_[p], p);
  }
  prefixesBuilt_ = true;
}

void TrackFinder::BuildLocations() {
  const StringList& formats = library_.MediaFormats();
  for (uint32_t p = 1; p <= library_.VolumeCount(); ++p) {
    const DVrec* v = library_.VolumeAt(p, kWholeLibrary);
    // Volumes without a location code are skipped. try_emplace keeps the first volume in table
    // order for a format and location pair.
    if (v->location == 0) continue;
    const uint64_t key = uint64_t{formats.PositionOf(v->mediaFormat)} << 32 | v->location;
    volumeByLocation_.try_emplace(key, v);
  }
  const uint32_t count = library_.TrackCount();
  DTrec* const* table = library_.TrackTable();
  for (uint32_t i = 0; i < count; ++i)
    if (table[i]->index != 0)
      byIndex_.emplace_back(uint64_t{table[i]->volumeId} << 32 | table[i]->index, i);
  std::sort(byIndex_.begin(), byIndex_.end());
  locationsBuilt_ = true;
}

bool TrackFinder::IsAt(const DTrec* track, const PlaylistLineKey& key) {
  if (track->index != key.trackIndex) return false;
  const DVrec* v = library_.VolumeById(track->volumeId);
  if (v == nullptr || v->location != key.location) return false;
  if (!prefixesBuilt_) BuildPrefixes();
  const uint32_t format = library_.MediaFormats().PositionOf(v->mediaFormat);
  // A format position beyond the built prefixes counts as not being at the line's location.
  return format < prefixes_.size() && prefixes_[format] == key.prefix;
}

}  // namespace sonarium
