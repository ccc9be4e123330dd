// Loading support of the string pool: the map from the numbers stored in a library file to the
// pool's entries, repair of faulty numbers, and the orphan report.
#include <cstdio>
#include <string>

#include "library/SLhelper.h"
#include "library/StringList.h"
#include "platform/Prompts.h"

namespace sonarium {

void StringList::EndLoad(Prompts& prompts) {
  CheckOrphans(prompts);
  SLhelper& h = *impl_;
  // Every number handed out maps to its entry: the entry's own number, and in load mode also
  // the numbers of texts that merged into an existing entry, so no stored reference is lost.
  h.loadedIds.resize(h.serial + 1, 0);
  for (uint32_t id = 1; id < h.SlotCount(); ++id)
    if (h.IsLive(id)) h.loadedIds[h.number[id]] = id;
  h.loadUses.assign(h.SlotCount(), SLhelper::kNotLoaded);
  for (uint32_t id = 1; id < h.SlotCount(); ++id)
    if (h.IsLive(id)) h.loadUses[id] = 0;
  h.hasLoadMap = true;
  h.loadMode = false;
}

bool StringList::HasLoadMap() const { return impl_->hasLoadMap; }

TextRef StringList::MapLoadedRef(uint32_t number, bool required, Prompts& prompts) {
  SLhelper& h = *impl_;
  uint32_t id = 0;
  bool emptyLine = false;
  if (h.hasLoadMap && number >= 1 && number < h.loadedIds.size()) {
    id = h.loadedIds[number];
    if (id == SLhelper::kEmptyLine) {
      id = 0;
      emptyLine = true;
    }
  }
  if (id != 0 && h.IsLive(id)) {
    if (id < h.loadUses.size() && h.loadUses[id] != SLhelper::kNotLoaded) ++h.loadUses[id];
    return TextRef{id};
  }
  if (number == 0 && !required) return {};
  if (emptyLine && !required) return {};

  // A faulty reference: the last entry stands in for it, reported once per pool.
  const uint32_t count = Count();
  const TextRef substitute = count != 0 ? RefAt(count) : TextRef{};
  if (!h.reported && !h.name.empty()) {
    h.reported = true;
    std::string message = "An inconsistency was detected while re-indexing " + h.name;
    if (count != 0) {
      message += ".  The following data will be used as a default substitute to repair the fault:";
      message += "\r\n\r\n    \"";
      message += TextOf(substitute);
      message += "\"";
    } else {
      message +=
          ".  The data appears to have been extraneous and has been deleted as part of the repair "
          "process.";
    }
    prompts.Fail("Re-Indexing Fault Detected", message);
  }
  if (substitute && substitute.id < h.loadUses.size() &&
      h.loadUses[substitute.id] != SLhelper::kNotLoaded)
    ++h.loadUses[substitute.id];
  return substitute;
}

uint32_t StringList::MapLoadedNumber(uint32_t number, bool required, Prompts& prompts) {
  return PositionOf(MapLoadedRef(number, required, prompts));
}

bool StringList::CheckOrphans(Prompts& prompts) {
  SLhelper& h = *impl_;
  if (!h.hasLoadMap) return false;
  uint32_t orphans = 0;
  uint32_t firstId = 0;
  for (uint32_t id = 1; id < h.loadUses.size(); ++id) {
    if (h.loadUses[id] != 0 || !h.IsLive(id)) continue;
    ++orphans;
    if (firstId == 0 || h.number[id] < h.number[firstId]) firstId = id;
  }
  h.hasLoadMap = false;
  h.loadedIds.assign(1, 0);
  h.loadUses.clear();
  if (orphans == 0) return false;
  if (!h.reported && !h.name.empty()) {
    h.reported = true;
    char head[96];
    std::snprintf(head, sizeof head, "%u orphaned text string%s found in the list of ", orphans,
                  orphans == 1 ? " was" : "s were");
    std::string message = head + h.name + (orphans > 1 ? ", beginning with:" : "");
    message += "\r\n\r\n    \"";
    message += h.TextOfId(firstId);
    message +=
        "\"\r\n\r\nThe orphaned data will be removed now, but this will not become permanent until "
        "the next time you save changes.";
    prompts.Warn("Warning", message);
  }
  return true;
}

}  // namespace sonarium
