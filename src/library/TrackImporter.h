#pragma once
// Adds imported tracks with the result of LibraryDB::AddTrack, but interns the texts that repeat
// from track to track (artist, composer, category, folder) once per import instead of once per
// track: a text import of a million tracks spends most of its time finding texts in pools.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "library/LibraryDB.h"

namespace sonarium {

struct ImportedTrackTexts {
  std::string_view artist, composer, title, subtitle, folder, fileName, category, notes;
};

class TrackImporter {
 public:
  explicit TrackImporter(LibraryDB& library)
      : library_(library),
        artists_(library.Artists()),
        composers_(library.Composers()),
        categories_(library.Categories()),
        folders_(library.FolderNames()) {}
  // As AddTrack(record) with the record's texts and numbers; null when AddTrack gives null.
  DTrec* Add(uint32_t volumeId, const ImportedTrackTexts& texts, uint32_t index, uint32_t time,
             uint32_t year, uint32_t leadIn, uint32_t bpm);

 private:
  // The entry of a repeated text in one pool: the last one, else one seen before, else the pool
  // adder's. An entry found here stands for the text only while the pool still spells it as it
  // did then: the same text in another letter case may have replaced the spelling since (or the
  // entry gone), and adding the text again must put its spelling back, as every add does. While
  // the pool's revision is unchanged no entry's text can have changed.
  class Repeated {
   public:
    explicit Repeated(const StringList& pool) : pool_(pool) {}

    template <typename Adder>
    TextRef Get(std::string_view text, Adder add) {
      if (text.empty()) return {};
      if (valid_ && text == last_ && Holds(text, lastEntry_)) return lastEntry_.ref;
      auto found = seen_.find(text);
      const bool known = found != seen_.end() && Holds(text, found->second);
      const Entry entry = known ? found->second : Entry{add(text), pool_.Revision()};
      if (found == seen_.end()) seen_.emplace(text, entry);
      else found->second = entry;
      last_.assign(text);
      lastEntry_ = entry;
      valid_ = true;
      return entry.ref;
    }

   private:
    struct Entry {
      TextRef ref;
      uint32_t revision;  // of the pool when the entry was known to spell the text
    };
    // Whether the entry still stands for the text; brings its revision up to date when it does.
    bool Holds(std::string_view text, Entry& entry) const {
      const uint32_t now = pool_.Revision();
      if (entry.revision == now) return true;
      if (pool_.TextOf(entry.ref) != text) return false;
      entry.revision = now;
      return true;
    }
    // Looked up by view, without building a string for each lookup.
    struct Hash {
      using is_transparent = void;
      size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    const StringList& pool_;
    std::unordered_map<std::string, Entry, Hash, std::equal_to<>> seen_;
    std::string last_;
    Entry lastEntry_;
    bool valid_ = false;
  };

  LibraryDB& library_;
  Repeated artists_, composers_, categories_, folders_;
};

}  // namespace sonarium
