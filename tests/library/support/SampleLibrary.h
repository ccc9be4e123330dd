#pragma once
// A small library that sets every field the file formats store, and a comparable snapshot of a
// library's contents (texts and numbers, independent of pools and volume numbers).
#include <string>
#include <vector>

#include "library/LibraryDB.h"

namespace sonarium::test {

// Three volumes and six tracks below and beside the program folder "/opt/sonarium/".
void FillSampleLibrary(LibraryDB& library);

// Every volume (in volume order) and its tracks (sorted) as text, one line each, so two
// libraries compare with EXPECT_EQ and a difference shows as text.
struct LibrarySnapshot {
  std::vector<std::string> volumes;
  std::vector<std::string> tracks;
  std::vector<std::string> prefixes;  // "format=prefix" in pool order
  friend bool operator==(const LibrarySnapshot&, const LibrarySnapshot&) = default;
};

// What the field mask keeps: every field, or only what the legacy or text formats keep.
enum class Kept { Everything, Legacy };
LibrarySnapshot Snapshot(LibraryDB& library, Kept kept = Kept::Everything);

void PrintTo(const LibrarySnapshot& s, std::ostream* os);

}  // namespace sonarium::test
