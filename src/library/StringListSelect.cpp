// Selection sets of the string pool: pattern matching and filter expressions.

#include <string>
#include <string_view>
#include <vector>

#include "library/SLhelper.h"
#include "library/StringList.h"
#include "platform/AsciiText.h"
#include "platform/Collation.h"
#include "platform/TextCodec.h"

namespace sonarium {
namespace {

// A pattern cut at "=" and ".." into literal segments, with its anchors.
struct Pattern {
  // Segments are the literal texts between separators; a segment is empty where two separators
  // meet, or where a separator opens or closes the pattern.
  std::vector<std::string> segments;
  bool hasSeparator = false;
  bool anchoredStart = true;  // the first segment must start the text
  bool anchoredEnd = true;    // the last segment must end the text
  bool AllEmpty() const {
    for (const auto& s : segments)
      if (!s.empty()) return false;
    return true;
  }
};

// A separator at the very start or end lifts that anchor. Examples: "ABBA" is one segment that
// must be the whole text; "=BEA=" gives "", "BEA", "" with no anchors, so BEA may appear anywhere;
// "BE..ES" gives "BE" to start the text and "ES" to end it.
Pattern CutPattern(std::string_view upper) {
  Pattern p;
  std::string segment;
  size_t i = 0;
  bool lastWasSeparator = false;
  while (i < upper.size()) {
    size_t separator = 0;
    if (upper[i] == '=') separator = 1;
    else if (upper.compare(i, 2, "..") == 0) separator = 2;
    if (separator != 0) {
      if (i == 0) p.anchoredStart = false;
      p.hasSeparator = true;
      p.segments.push_back(std::move(segment));
      segment.clear();
      i += separator;
      lastWasSeparator = true;
    } else {
      segment.push_back(upper[i]);
      ++i;
      lastWasSeparator = false;
    }
  }
  p.segments.push_back(std::move(segment));
  if (lastWasSeparator) p.anchoredEnd = false;
  return p;
}

// Segments are found left to right, each at its earliest place after the previous one, which
// leaves the most room for the segments that follow.
bool Matches(std::string_view text, const Pattern& p) {
  size_t from = 0;
  const size_t last = p.segments.size() - 1;
  for (size_t i = 0; i <= last; ++i) {
    const std::string& seg = p.segments[i];
    if (seg.empty()) continue;
    const bool mustStart = i == 0 && p.anchoredStart;
    const bool mustEnd = i == last && p.anchoredEnd;
    if (mustStart) {
      if (text.substr(0, seg.size()) != seg) return false;
      if (mustEnd) return text.size() == seg.size();
      from = seg.size();
      continue;
    }
    // The end segment must lie wholly after the previous match: "BE..ES" matches "BEES" but not
    // "BES", whose E cannot serve both segments.
    if (mustEnd) {
      return text.size() >= from + seg.size() && text.substr(text.size() - seg.size()) == seg;
    }
    const size_t at = text.find(seg, from);
    if (at == std::string_view::npos) return false;
    from = at + seg.size();
  }
  return true;
}

}  // namespace

void StringList::MatchPattern(std::string_view pattern, uint32_t set, bool negate, MatchMode mode) {
  SLhelper& h = *impl_;
  h.Settle();
  // A set beyond kSetCount becomes 0 with an empty mask, so act changes no flags; only setCount[0]
  // may be reset.
  const uint32_t k = set > kSetCount ? 0 : set;
  const uint8_t mask = k != 0 ? static_cast<uint8_t>(1u << (k - 1)) : 0;
  const uint32_t count = h.live;
  // flags[0] belongs to no entry; it is set below only for an empty pattern, and IsSelectedRef
  // reads it for refs that name no entry.
  h.flags[0] &= static_cast<uint8_t>(~mask);
  if (mode == MatchMode::Replace) h.setCount[k] = 0;

  // Sets or clears the mask on one entry, counting real changes.
  auto act = [&](uint32_t id, bool select) {
    const uint8_t before = h.flags[id];
    const uint8_t after = select ? (before | mask) : (before & ~mask);
    if (before == after) return;
    h.flags[id] = after;
    if (select) ++h.setCount[k];
    else --h.setCount[k];
  };
  const bool select = mode != MatchMode::And;  // modes Replace and Or select, And deselects
  const bool narrowing = mode == MatchMode::And;

  const Pattern p = CutPattern(text::UpperLocale(pattern));
  // A pattern of nothing, or of separators only, matches every text. Replace selects all entries,
  // or none when negated; Or adds all only without negation; And clears all only with negation;
  // the other cases leave the set as it is.
  if (p.AllEmpty()) {
    h.flags[0] |= mask;
    const bool applies = mode == MatchMode::Replace || (mode == MatchMode::Or && !negate) ||
                         (mode == MatchMode::And && negate);
    if (applies) {
      for (uint32_t pos = 1; pos <= count; ++pos) {
        const uint32_t id = h.order[pos];
        h.flags[id] = negate ? (h.flags[id] & ~mask) : (h.flags[id] | mask);
      }
      h.setCount[k] = negate ? 0 : count;
    }
  } else {
    if (mode == MatchMode::Replace)
      for (uint32_t pos = 1; pos <= count; ++pos) h.flags[h.order[pos]] &= static_cast<uint8_t>(~mask);
    if (p.hasSeparator || count == 0) {
      // Entries in slot order, which is the order of their texts in memory: the selection does
      // not depend on the order, and walking a big pool in collation order would miss the cache
      // on every entry.
      text::UpperCaser upper;
      for (uint32_t id = 1, slots = h.SlotCount(); id < slots; ++id) {
        if (!h.IsLive(id)) continue;
        const bool matches = Matches(upper.Of(h.TextOfId(id)), p);
        // An entry is acted on when it matches for Replace and plain Or, and when it does not
        // match for negated Or and plain And; negated And deselects the entries that match.
        if (matches == (narrowing == negate)) act(id, select);
      }
    } else {
      // Without separators the pattern must equal the whole text, so a collation search finds the
      // entry instead of testing every one; the search folds the pattern as given, not the
      // uppercased copy.
      std::string folded;
      h.FoldInto(pattern, folded);
      bool found = false;
      const uint32_t at = h.SearchPosition(folded, found);
      // The found entry and, in an exact pool, its other spellings that follow it.
      uint32_t first = 1, last = 0;
      // When nothing is found, the range stays empty: first 1, last 0.
      if (found) {
        first = last = at;
        std::string next;
        while (h.exactCase && last < count) {
          h.FoldInto(h.TextOfId(h.order[last + 1]), next);
          if (next != folded) break;
          ++last;
        }
      }
      // Negated Or and plain And act on every entry outside the range, the other modes on the
      // range alone; e.g. And with "Abba" found at position 4 deselects every position but 4.
      if (narrowing != negate) {
        for (uint32_t pos = 1; pos <= count; ++pos)
          if (pos < first || pos > last) act(h.order[pos], select);
      } else {
        for (uint32_t pos = first; pos <= last; ++pos) act(h.order[pos], select);
      }
    }
  }

  // setList is rebuilt in pool order for SelectedText, stopping once setCount entries have been
  // collected.
  if (k != 0) {
    auto& list = h.setList[k];
    list.clear();
    for (uint32_t pos = 1; pos <= count && list.size() < h.setCount[k]; ++pos)
      if (h.flags[h.order[pos]] & mask) list.push_back(h.order[pos]);
  }
}

void StringList::ApplyFilterExpression(std::string_view expression, uint32_t set) {
  std::string_view working = expression;
  bool first = true;
  // The loop runs once even for an empty expression, which then replaces the set with every entry.
  do {
    bool negate = false;
    MatchMode mode = MatchMode::Or;
    // Each leading "^" toggles negation, so "^^" cancels out; "&&" and "||" pick the mode, and the
    // last operator before the term wins.
    for (;;) {
      working = ascii::TrimSpacesAndTabs(working);
      if (working.starts_with("^")) {
        negate = !negate;
        working.remove_prefix(1);
      } else if (working.starts_with("&&")) {
        mode = MatchMode::And;
        working.remove_prefix(2);
      } else if (working.starts_with("||")) {
        mode = MatchMode::Or;
        working.remove_prefix(2);
      } else {
        break;
      }
    }
    // The first term always replaces the set, whatever operator precedes it; a later operator
    // followed by nothing ends the expression.
    if (first) mode = MatchMode::Replace;
    else if (working.empty()) break;
    // npos is the largest size_t, so min picks whichever operator comes first, or npos when
    // neither does. Example: "rock || ^pop && =live" becomes Replace with rock, negated Or with
    // pop, then And with =live.
    const size_t end = std::min(working.find("&&"), working.find("||"));
    std::string_view term;
    if (end == std::string_view::npos) {
      term = working;
      working = {};
    } else {
      term = working.substr(0, end);
      working.remove_prefix(end);
    }
    MatchPattern(ascii::TrimSpacesAndTabs(term), set, negate, mode);
    first = false;
  } while (!working.empty());
}

}  // namespace sonarium
