// Location prefixes of media formats, free location numbers, and clearing clashing locations.
#include <set>
#include <string>
#include <vector>

#include "library/FieldFormats.h"
#include "library/LDBhelper.h"
#include "library/LibraryDB.h"
#include "platform/AsciiText.h"
#include "platform/TextCodec.h"

namespace sonarium {
namespace {

// A slot with fewer than two code points counts as having no prefix, and IndexPrefix assigns one.
bool HasPrefix(const std::string& slot) { return text::CodePointCount(slot) >= 2; }

constexpr uint32_t kLocationCodes = 100000;  // codes 0..99999 (numbers 0..9999 with a digit)

}  // namespace

// Unlike IndexPrefix, this never assigns; out-of-range positions read the empty ref's slot.
std::string LibraryDB::StoredPrefix(uint32_t position) const {
  StringList& formats = MediaFormats();
  if (position == 0 || position > formats.Count()) return h_->PrefixOf(TextRef{});
  return h_->PrefixOf(formats.RefAt(position));
}

// Returns a prefix that is already set. Otherwise it upper-cases every other format's letter pair
// in place, collects them, and stores the first free pair from AA to ZZ: with CD and LP taken, the
// result is AA. If all 676 pairs are taken, the slot is returned unchanged.
std::string LibraryDB::IndexPrefix(uint32_t position) {
  StringList& formats = MediaFormats();
  const uint32_t count = formats.Count();
  if (position == 0 || position > count) return h_->PrefixOf(TextRef{});
  const TextRef ref = formats.RefAt(position);
  if (HasPrefix(h_->PrefixOf(ref))) return h_->PrefixOf(ref);
  // Slots are reached by id and the table grows on demand: no reference into it is kept across
  // a lookup of another slot.
  std::set<std::string> taken;
  for (uint32_t p = 1; p <= count; ++p) {
    std::string& other = h_->PrefixOf(formats.RefAt(p));
    if (other.size() >= 2 && ascii::IsLetter(other[0]) && ascii::IsLetter(other[1])) {
      other[0] = ascii::ToUpper(other[0]);
      other[1] = ascii::ToUpper(other[1]);
      taken.insert(other.substr(0, 2));
    }
  }
  for (char first = 'A'; first <= 'Z'; ++first) {
    for (char second = 'A'; second <= 'Z'; ++second) {
      const std::string candidate{first, second};
      if (taken.count(candidate) == 0) return h_->PrefixOf(ref) = candidate;
    }
  }
  return h_->PrefixOf(ref);
}

void LibraryDB::SetIndexPrefix(uint32_t position, std::string_view text) {
  if (position == 0 || position > MediaFormats().Count()) return;
  // IndexPrefix runs first for its side effect of upper-casing the other formats' pairs; the slot
  // is then overwritten with at most two code points of text.
  IndexPrefix(position);
  h_->PrefixOf(MediaFormats().RefAt(position)) = std::string(text::TruncateCodePoints(text, 2));
}

bool LibraryDB::PrefixFree(std::string_view mediaFormatName, std::string_view prefix) {
  StringList& formats = MediaFormats();
  // Scans from the last format to the first. The first case-insensitive prefix match decides: the
  // prefix is free only if it belongs to the named format. IndexPrefix may assign prefixes along
  // the way.
  for (uint32_t p = formats.Count(); p >= 1; --p) {
    if (!ascii::EqualsNoCase(IndexPrefix(p), prefix)) continue;
    return ascii::EqualsNoCase(formats.Text(p), mediaFormatName);
  }
  return true;
}

// Rebuilds the pool with the free codes of one format, ignoring excludedVolume. A whole number
// blocks all ten of its codes; a decimal blocks itself and its whole number. Codes start at 10, so
// volumes at 20 and 31 leave 10..19 free as one run, then 32..39. An unknown format leaves one
// run, 10..99999.
StringList& LibraryDB::FreeLocationRanges(std::string_view mediaFormatName, uint32_t excludedVolume) {
  StringList& ranges = GetPool(Pool::FreeLocationRanges);
  ranges.Clear(false);
  // One flag per code, and one more that is always taken so every run ends.
  std::vector<bool> taken(kLocationCodes + 1, false);
  taken[kLocationCodes] = true;
  const TextRef format = MediaFormats().FindRef(mediaFormatName);
  if (format) {
    for (const DVrec* v : h_->volumes) {
      if (v->mediaFormat != format || v->location >= kLocationCodes) continue;
      if (v->volumeId == excludedVolume) continue;
      const uint32_t whole = v->location / 10 * 10;
      if (v->location % 10 != 0) {
        taken[v->location] = true;
        taken[whole] = true;
      } else {
        for (uint32_t c = whole; c <= whole + 9; ++c) taken[c] = true;
      }
    }
  }
  for (uint32_t code = 10; code < kLocationCodes;) {
    if (taken[code]) {
      ++code;
      continue;
    }
    // A run that starts on a decimal stays within its number.
    const uint32_t limit = code % 10 != 0 ? code / 10 * 10 + 10 : kLocationCodes;
    uint32_t last = code;
    while (last + 1 < limit && !taken[last + 1]) ++last;
    std::string entry = FormatVolumeIndexNumber(code);
    if (last != code) entry += " - " + FormatVolumeIndexNumber(last);
    ranges.Intern(entry);
    code = last + 1;
  }
  return ranges;
}

// A whole code such as 50 clears every location from 50 to 59; a decimal such as 53 clears 53 and
// 50 only. Volumes at 0 have no location and are skipped.
void LibraryDB::ClearConflictingLocations(uint32_t locationCode, std::string_view mediaFormatName) {
  const TextRef format = MediaFormats().FindRef(mediaFormatName);
  if (!format) return;
  const uint32_t number = locationCode / 10;
  const uint32_t digit = locationCode % 10;
  bool changed = false;
  for (DVrec* v : h_->volumes) {
    if (v->mediaFormat != format || v->location == 0) continue;
    const bool clash = v->location == locationCode ||
                       (digit == 0 && v->location / 10 == number) ||
                       (digit != 0 && v->location == number * 10);
    if (!clash) continue;
    v->location = 0;
    changed = true;
  }
  // Locations order the volume table; the modified flag is the caller's business.
  if (changed) h_->MarkVolumesUnsorted();
}

}  // namespace sonarium
