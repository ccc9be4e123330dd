#pragma once
// The library's filter run: fills view 1..8 with the tracks and volumes that pass the view's
// ranges and switches and the pools' selection sets, and (for view 1) the sorted copies 2 and 3.
#include <cstdint>

namespace sonarium {

class LibraryDB;

// The ranges and switches of a view; 0..32767 (65535 for times) means no restriction.
struct FilterRanges {
  uint16_t timeFrom = 0, timeTo = 65535;
  uint16_t yearFrom = 0, yearTo = 32767;
  uint16_t volumeYearFrom = 0, volumeYearTo = 32767;
  uint16_t tempoFrom = 0, tempoTo = 32767;
  uint16_t indexFrom = 0, indexTo = 32767;
  bool playlistOnly = false;
  bool audioOnly = false;
};

// Stores the ranges in the view and runs ApplyFilter. False (nothing done) for view 0 or above 8.
bool SetFilter(LibraryDB& library, uint32_t view, const FilterRanges& ranges);

// Rebuilds the view's lists. True when some volume passed its own tests but was dropped because
// none of its tracks passed.
bool ApplyFilter(LibraryDB& library, uint32_t view);

}  // namespace sonarium
