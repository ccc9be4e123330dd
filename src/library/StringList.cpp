/*
 * Implements the string pool on top of the SLhelper state it owns. Intern cleans a text, looks up
 * its collation key by hash, and either respells the entry it finds or takes a new slot.
 * Positions, ranks and the collation order are derived lazily by Settle, which the position-based
 * calls invoke before reading them. Records hold TextRef ids, so removals free slots and edit the
 * order without renumbering other ids. modified_ tracks unsaved changes, while revision_ is bumped
 * when existing texts change or go but not by a plain addition. Clear switches load mode, in which
 * every Intern call is recorded under a serial number for the load map.
 */
#include "library/StringList.h"

#include <algorithm>
#include <cstring>

#include "library/SLhelper.h"
#include "platform/AsciiText.h"
#include "platform/Collation.h"
#include "platform/TextCodec.h"

namespace sonarium {

std::string CleanPoolText(std::string_view raw, bool loadMode) {
  std::string out;
  CleanPoolTextInto(raw, loadMode, out);
  return out;
}

namespace {

// Whether any byte is below 0x20, eight bytes at a time.
bool HasControlByte(std::string_view text) {
  size_t i = 0;
  // Example: 'A' (0x41) keeps bit 6, which the one-bit shift lifts to bit 7, so its lane passes; a
  // tab (0x09) has none of the top three bits, its lane lacks bit 7, and the word fails the test.
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    // A byte below 0x20 is one whose top three bits are all zero.
    const uint64_t top = word & 0xE0E0E0E0E0E0E0E0ull;
    // Bits 6 and 5 moved up to bit 7 (what crosses into the next byte lands below bit 7).
    if (((top | (top << 1) | (top << 2)) & 0x8080808080808080ull) != 0x8080808080808080ull) return true;
  }
  for (; i < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) < 0x20) return true;
  return false;
}

}  // namespace

void CleanPoolTextInto(std::string_view raw, bool loadMode, std::string& out) {
  std::string decoded;
  // decoded lives until the function returns, so raw stays valid after it is pointed at the
  // decoded copy.
  if (!text::IsValidUtf8(raw)) {
    decoded = text::DecodeLegacy(raw);
    raw = decoded;
  }
  // The trailing run of blanks and control bytes is cut, or kept as '_' in load mode so the text
  // keeps its length; control bytes elsewhere are dropped, or kept as '_' in load mode.
  const size_t end = ascii::TrimRight(raw).size();
  out.assign(raw.data(), end);
  // With no control byte before the cut, the copied prefix already is the result and the per-byte
  // pass is skipped.
  if (!HasControlByte(raw.substr(0, end))) {
    if (loadMode) out.append(raw.size() - end, '_');
    return;
  }
  // kept never passes i, so out is compacted in place. Example: "a\tb  " gives "ab" normally, and
  // "a_b__" in load mode, which is the same five bytes as the input.
  size_t kept = 0;
  for (size_t i = 0; i < end; ++i) {
    const unsigned char c = static_cast<unsigned char>(raw[i]);
    if (c >= 0x20) out[kept++] = static_cast<char>(c);
    else if (loadMode) out[kept++] = '_';
  }
  out.resize(kept);
  if (loadMode) out.append(raw.size() - end, '_');
}

StringList::StringList(uint32_t growBy, std::string name, PoolCase textCase)
    : impl_(std::make_unique<SLhelper>(growBy, std::move(name), textCase == PoolCase::Exact)) {}

StringList::~StringList() = default;

void StringList::SwapContents(StringList& other) {
  impl_.swap(other.impl_);
  std::swap(modified_, other.modified_);
  // Both revisions move past the larger old value, so a cache that holds either pool's earlier
  // revision sees a change: revisions 3 and 7 both become 8.
  revision_ = other.revision_ = std::max(revision_, other.revision_) + 1;
}

// ---------------------------------------------------------------------------------------------
// References

TextRef StringList::Intern(std::string_view text) {
  bool created = false;
  return Intern(text, created);
}

TextRef StringList::Intern(std::string_view text, bool& created) {
  SLhelper& h = *impl_;
  created = false;
  // Stored keys and order belong to one collation generation, so the pool is settled again under
  // the current one before this text is keyed.
  if (h.generation != Collation::Generation()) h.Settle();
  // serial counts every call, including texts that clean to nothing, so in load mode the n-th text
  // read from a file is given number n.
  ++h.serial;
  // maxLength measures the raw text in bytes, before cleaning.
  h.maxLength = std::max<uint32_t>(h.maxLength, static_cast<uint32_t>(text.size()));
  std::string& cleaned = h.scratchClean;
  CleanPoolTextInto(text, h.loadMode, cleaned);
  uint32_t id = 0;
  if (!cleaned.empty()) {
    std::string& key = h.scratchA;
    h.KeyInto(cleaned, key);
    const uint32_t hash = SLhelper::HashFolded(key);
    id = h.Lookup(key, hash);
    // An equal key finds the existing entry; only a changed spelling bumps the revision, since
    // adding never does.
    if (id != 0) {
      if (h.ReplaceSpelling(id, cleaned)) ++revision_;
    } else {
      id = h.NewSlot(cleaned, hash);
      created = true;
      modified_ = true;
    }
  }
  // An empty text is recorded as kEmptyLine so that MapLoadedRef can tell a stored empty line from
  // a number that names nothing.
  if (h.loadMode) {
    h.loadedIds.resize(h.serial + 1, 0);
    h.loadedIds[h.serial] = id != 0 ? id : SLhelper::kEmptyLine;
  }
  return TextRef{id};
}

TextRef StringList::FindRef(std::string_view text) const {
  SLhelper& h = *impl_;
  // An empty text or an empty pool answers no entry without keying; although FindRef is const, it
  // may still settle the helper through impl_.
  if (text.empty() || h.live == 0) return {};
  if (h.generation != Collation::Generation()) h.Settle();
  std::string key;
  h.KeyInto(text, key);
  return TextRef{h.Lookup(key, SLhelper::HashFolded(key))};
}

TextRef StringList::RefAt(uint32_t position) const {
  SLhelper& h = *impl_;
  h.Settle();
  // Positions are 1-based indexes into order; a position past the end gives id 0.
  return TextRef{position < h.order.size() ? h.order[position] : 0};
}

uint32_t StringList::PositionOf(TextRef ref) const {
  SLhelper& h = *impl_;
  h.Settle();
  return ref.id < h.rank.size() ? h.rank[ref.id] : 0;
}

const std::vector<uint32_t>& StringList::Ranks() const {
  impl_->Settle();
  return impl_->rank;
}

std::string_view StringList::TextOf(TextRef ref) const { return impl_->TextOfId(ref.id); }

uint32_t StringList::NumberOfRef(TextRef ref) const {
  return impl_->IsLive(ref.id) ? impl_->number[ref.id] : 0;
}

bool StringList::IsSelectedRef(TextRef ref, uint8_t mask) const {
  const SLhelper& h = *impl_;
  // A ref that is 0 or no longer live reads flags[0], which MatchPattern sets for a set whose last
  // pattern was empty.
  const uint32_t id = h.IsLive(ref.id) ? ref.id : 0;
  return (h.flags[id] & mask) != 0;
}

void StringList::RemoveRef(TextRef ref) {
  SLhelper& h = *impl_;
  // A free or unknown id is ignored, so removing the same ref twice has no further effect.
  if (!h.IsLive(ref.id)) return;
  h.EraseFromOrder(ref.id);
  h.FreeSlot(ref.id);
  modified_ = true;
  ++revision_;
}

uint32_t StringList::RemoveUnlisted(const std::vector<bool>& keep) {
  SLhelper& h = *impl_;
  h.Settle();
  uint32_t removed = 0;
  // Compacts order in place and keeps the survivors in their relative order, so the collation
  // order stays sorted and only the ranks go stale. Ids at or past keep.size() count as unlisted.
  // Example: entries 5, 2, 9 with keep of size 6, keep[5] true and keep[2] false leave only 5 and
  // return 2.
  size_t out = 1;
  for (size_t p = 1; p < h.order.size(); ++p) {
    const uint32_t id = h.order[p];
    if (id < keep.size() && keep[id]) {
      h.order[out++] = id;
    } else {
      h.FreeSlot(id);
      ++removed;
    }
  }
  h.order.resize(out);
  h.rankValid = false;
  if (removed != 0) {
    modified_ = true;
    ++revision_;
  }
  return removed;
}

uint32_t StringList::RefLimit() const { return static_cast<uint32_t>(impl_->SlotCount()); }

// ---------------------------------------------------------------------------------------------
// Positions

uint32_t StringList::Add(std::string_view text) { return PositionOf(Intern(text)); }

void StringList::Remove(uint32_t position) {
  // Out-of-range positions become the empty ref, which RemoveRef ignores.
  const TextRef ref = (position >= 1 && position <= Count()) ? RefAt(position) : TextRef{};
  RemoveRef(ref);
}

uint32_t StringList::Find(std::string_view text) const { return PositionOf(FindRef(text)); }

std::string_view StringList::Text(uint32_t position) const { return TextOf(RefAt(position)); }

uint32_t StringList::Number(uint32_t position) const { return NumberOfRef(RefAt(position)); }

uint32_t StringList::NumberOf(std::string_view text) const { return NumberOfRef(FindRef(text)); }

uint32_t StringList::Count(uint32_t set) const {
  // Set 0 is the whole pool; sets above kSetCount read as empty.
  if (set == 0) return impl_->live;
  return set <= kSetCount ? impl_->setCount[set] : 0;
}

bool StringList::IsSelected(uint32_t position, uint8_t mask) const {
  return IsSelectedRef(RefAt(position), mask);
}

std::string_view StringList::SelectedText(uint32_t position, uint32_t set) const {
  if (set < 1 || set > kSetCount) return Text(position);
  const SLhelper& h = *impl_;
  const auto& list = h.setList[set];
  // setList holds the set's ids in pool order as of the last MatchPattern on that set, so position
  // p reads element p-1; the position is checked against both the count and the list's length.
  if (position == 0 || position > h.setCount[set] || position > list.size()) return {};
  return h.TextOfId(list[position - 1]);
}

uint32_t StringList::FindPrefix(std::string_view text, uint32_t* outFirst, uint32_t* outLast) const {
  SLhelper& h = *impl_;
  h.Settle();
  std::string folded;
  h.FoldInto(text, folded);
  bool found = false;
  // start is where the folded text sorts, whether it is found or not; outFirst and outLast report
  // it when nothing matches, including for an empty text.
  const uint32_t start = h.SearchPosition(folded, found);
  if (outFirst) *outFirst = start;
  if (outLast) *outLast = start;
  if (text.empty()) return 0;
  const bool ascii = Collation::Mode() == CollationMode::Ascii;
  // The length is counted in bytes under ASCII collation and in code points otherwise, so each
  // entry is cut to as many characters as the text has before it is folded and compared.
  const size_t prefixLength = ascii ? text.size() : text::CodePointCount(text);
  const uint32_t count = h.live;
  uint32_t matches = 0;
  std::string entryPrefix;
  // Entries that sort before the text are skipped. Example: with Abba, Ace and Bach and the text
  // "a", positions 1 and 2 match, Bach ends the run, and the result is 2.
  for (uint32_t p = std::max<uint32_t>(start, 1); p <= count; ++p) {
    const std::string_view entry = h.TextOfId(h.order[p]);
    const std::string_view prefix =
        ascii ? entry.substr(0, prefixLength) : text::TruncateCodePoints(entry, prefixLength);
    h.FoldInto(prefix, entryPrefix);
    const int c = Collation::CompareFolded(entryPrefix, folded);
    if (c == 0) {
      ++matches;
      if (matches == 1 && outFirst) *outFirst = p;
      if (outLast) *outLast = p;
      // Without outLast the count is not needed, so the scan stops at the first match and the
      // result is at most 1.
      if (!outLast) break;
    } else if (matches != 0 || c > 0) {
      // Past the run of matches, or past where one could start.
      break;
    }
  }
  return matches;
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void StringList::Clear(bool loadMode) {
  SLhelper& h = *impl_;
  // The revision moves even when the pool was already empty.
  ++revision_;
  // A library reset and the load that follows it empty every pool, most of them already empty.
  if (h.Pristine()) {
    h.loadMode = loadMode;
    return;
  }
  // Only a pool that held entries becomes modified by emptying it.
  if (h.live != 0) modified_ = true;
  const uint32_t growBy = h.growBy;
  const bool exactCase = h.exactCase;
  const uint32_t maxLength = h.maxLength;
  std::string name = std::move(h.name);
  // A fresh helper replaces all helper state; only growBy, case, name and maxLength are carried
  // over.
  impl_ = std::make_unique<SLhelper>(growBy, std::move(name), exactCase);
  impl_->maxLength = maxLength;
  impl_->loadMode = loadMode;
}

const std::string& StringList::Name() const { return impl_->name; }
PoolCase StringList::Case() const { return impl_->exactCase ? PoolCase::Exact : PoolCase::Folded; }
bool StringList::Modified() const { return modified_; }
void StringList::ClearModified() { modified_ = false; }
uint32_t StringList::MaxLength() const { return impl_->maxLength; }
bool StringList::LoadMode() const { return impl_->loadMode; }

}  // namespace sonarium
