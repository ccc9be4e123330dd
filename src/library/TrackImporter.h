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
  explicit TrackImporter(LibraryDB& library) : library_(library) {}
  // As AddTrack(record) with the record's texts and numbers; null when AddTrack gives null.
  DTrec* Add(uint32_t volumeId, const ImportedTrackTexts& texts, uint32_t index, uint32_t time,
             uint32_t year, uint32_t leadIn, uint32_t bpm);

 private:
  // The entry of a repeated text: the last one, else one seen before, else the pool adder's. An
  // entry found here stands for the text only while the pool spells it exactly so: the same text
  // in another letter case may have replaced the spelling since, and adding it again must put the
  // spelling back, as every add does.
  class Repeated {
   public:
    template <typename Adder>
    TextRef Get(std::string_view text, const StringList& pool, Adder add) {
      if (text.empty()) return {};
      if (valid_ && text == last_ && pool.TextOf(lastRef_) == text) return lastRef_;
      auto found = seen_.find(text);
      const bool known = found != seen_.end() && pool.TextOf(found->second) == text;
      const TextRef ref = known ? found->second : add(text);
      if (found == seen_.end()) seen_.emplace(text, ref);
      else found->second = ref;
      last_.assign(text);
      lastRef_ = ref;
      valid_ = true;
      return ref;
    }

   private:
    // Looked up by view, without building a string for each lookup.
    struct Hash {
      using is_transparent = void;
      size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, TextRef, Hash, std::equal_to<>> seen_;
    std::string last_;
    TextRef lastRef_;
    bool valid_ = false;
  };

  LibraryDB& library_;
  Repeated artists_, composers_, categories_, folders_;
};

}  // namespace sonarium
