#pragma once
// A string pool: unique texts kept in collation order, addressed by 1-based position (0 = no text),
// with eight selection sets for the filters, a prefix search for combo boxes, and the load map that
// turns the numbers stored in a library file into entries.
//
// Records do not store positions: they store a TextRef, which stays valid while its entry exists.
// Positions shift whenever a text is added or removed before them; the pool derives them on demand,
// so adding a million texts costs a hash lookup each instead of a rewrite of every record.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/ComboPool.h"

namespace sonarium {

class Prompts;

// A stable handle to a pool entry; 0 means no text.
struct TextRef {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(TextRef a, TextRef b) { return a.id == b.id; }
  friend bool operator!=(TextRef a, TextRef b) { return a.id != b.id; }
};

// Whether texts that differ only in letter case are one entry whose spelling the latest add
// gives (Folded), or separate entries that keep their own spelling (Exact: for texts the file
// system compares byte for byte, such as the folders and names of audio files). Either way the
// entries are ordered by the collation; spellings of one text follow each other in byte order.
enum class PoolCase { Folded, Exact };

// How MatchPattern combines its result with the set's current selection.
enum class MatchMode { Replace = 0, Or = 1, And = 2 };

class SLhelper;

class StringList : public ComboPool {
 public:
  static constexpr uint32_t kSetCount = 8;

  StringList(uint32_t growBy, std::string name, PoolCase textCase = PoolCase::Folded);
  ~StringList() override;
  StringList(const StringList&) = delete;
  StringList& operator=(const StringList&) = delete;

  // --- Positions (1..Count(); 0 and positions beyond the count read as the empty text) ---

  // Interns the cleaned text; returns the position of the equal entry (new or existing), 0 for a
  // text that is empty after cleaning. In a Folded pool an equal text in another letter case
  // replaces the spelling; an Exact pool never respells an entry.
  uint32_t Add(std::string_view text);
  // Removes the entry at the position; other values are ignored.
  void Remove(uint32_t position);
  // The entry equal to the text (equal in case too in an Exact pool), or 0.
  uint32_t Find(std::string_view text) const;
  std::string_view Text(uint32_t position) const;
  uint32_t Number(uint32_t position) const;
  uint32_t NumberOf(std::string_view text) const;
  // Entries in the pool (set 0) or selected in set 1..8.
  uint32_t Count(uint32_t set = 0) const;
  bool IsSelected(uint32_t position, uint8_t mask) const;
  // The position-th selected entry of set 1..8 in pool order; any other set reads as Text.
  std::string_view SelectedText(uint32_t position, uint32_t set) const;
  // Entries whose text begins with the text; outFirst and outLast may be null. Letter case is
  // ignored in both kinds of pool: only then do the matches form one run of positions.
  uint32_t FindPrefix(std::string_view text, uint32_t* outFirst, uint32_t* outLast) const;

  // What a list-backed combo box reads.
  uint32_t PoolCount() const override { return Count(); }
  std::string_view PoolText(uint32_t position) const override { return Text(position); }
  uint32_t PoolFind(std::string_view text) const override { return Find(text); }
  uint32_t PoolFindPrefix(std::string_view text, uint32_t* first, uint32_t* last) const override {
    return FindPrefix(text, first, last);
  }

  // --- Selection sets ---
  void MatchPattern(std::string_view pattern, uint32_t set, bool negate, MatchMode mode);
  void ApplyFilterExpression(std::string_view expression, uint32_t set);

  // --- Loading ---
  // Empties the pool; in load mode Add keeps every character so stored texts stay distinct.
  void Clear(bool loadMode);
  // Ends load mode and maps the numbers handed out so far to their entries.
  void EndLoad(Prompts& prompts);
  // The position of the entry a file's number names; a faulty number is repaired with the last
  // entry and reported once per pool.
  uint32_t MapLoadedNumber(uint32_t number, bool required, Prompts& prompts);
  TextRef MapLoadedRef(uint32_t number, bool required, Prompts& prompts);
  // Reports texts that no mapped number referred to; discards the load map.
  bool CheckOrphans(Prompts& prompts);
  // The entries the discarded load map found unused, as left by the last CheckOrphans.
  bool HasLoadMap() const;

  // Changes whenever an entry's text changes or an entry goes (another spelling of an equal text,
  // a removal, emptying the pool), not when one is added: a cache of entries by their exact text
  // holds while it stays the same.
  uint32_t Revision() const { return revision_; }
  // Exchanges all entries with other's (a library read elsewhere takes this pool's place); both
  // count as changed.
  void SwapContents(StringList& other);

  const std::string& Name() const;
  PoolCase Case() const;
  bool Modified() const;
  void ClearModified();
  uint32_t MaxLength() const;
  bool LoadMode() const;

  // --- References (what records store) ---

  // Add without deriving positions; the library's adders use it.
  TextRef Intern(std::string_view text);
  // Intern that also tells whether a new entry was created.
  TextRef Intern(std::string_view text, bool& created);
  TextRef FindRef(std::string_view text) const;
  TextRef RefAt(uint32_t position) const;
  uint32_t PositionOf(TextRef ref) const;
  std::string_view TextOf(TextRef ref) const;
  uint32_t NumberOfRef(TextRef ref) const;
  bool IsSelectedRef(TextRef ref, uint8_t mask) const;
  void RemoveRef(TextRef ref);
  // Removes every entry for which keep[ref.id] is false, in one pass. keep is indexed by ref id
  // and must cover RefLimit() ids. Returns the number removed.
  uint32_t RemoveUnlisted(const std::vector<bool>& keep);
  // Ids of live and free entries are below this bound; sizes per-entry side tables.
  uint32_t RefLimit() const;
  // Calls fn(ref) for every entry in pool order.
  template <typename Fn>
  void ForEachInOrder(Fn fn) const {
    const uint32_t n = Count();
    for (uint32_t p = 1; p <= n; ++p) fn(RefAt(p));
  }
  // Positions of all entries indexed by ref id (0 for free ids); valid until the pool changes.
  const std::vector<uint32_t>& Ranks() const;

 private:
  std::unique_ptr<SLhelper> impl_;
  bool modified_ = false;
  uint32_t revision_ = 0;
  friend class SLhelper;
};

// Cleans a text as Add does: control bytes dropped (or '_' in load mode), trailing blanks and
// control bytes cut (or '_' in load mode), leading blanks kept; invalid UTF-8 is decoded from the
// legacy code page so a pool only ever holds valid UTF-8.
std::string CleanPoolText(std::string_view text, bool loadMode);
void CleanPoolTextInto(std::string_view text, bool loadMode, std::string& out);

}  // namespace sonarium
