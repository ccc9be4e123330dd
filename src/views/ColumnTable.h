#pragma once
// The 29 list columns every page draws from: headings, export names, sort keys, nominal widths
// and width templates, with the snapshot of the built-in widths that "Reset Column Widths" uses.
#include <array>
#include <cstdint>
#include <string>

#include "library/SortState.h"

namespace sonarium {

inline constexpr int kColumnCount = 29;

// Column ids, in table order.
enum ColumnId : uint8_t {
  kColLocation = 0,
  kColIndex = 1,
  kColNumber = 2,
  kColArtist = 3,
  kColVolumeArtist = 4,
  kColComposer = 5,
  kColTrackTitle = 6,
  kColTrackSubtitle = 7,
  kColTrackNotes = 8,
  kColVolumeTitle = 9,
  kColVolumeNotes = 10,
  kColCategory = 11,
  kColVolumeCategory = 12,
  kColMediaFormat = 13,
  kColYear = 14,
  kColStart = 15,
  kColTime = 16,
  kColGroupTime = 17,
  kColVolumeTime = 18,
  kColVolumeYear = 19,
  kColIntro = 20,
  kColBpm = 21,
  kColDiscId = 22,
  kColMediaId = 23,
  kColFolder = 24,
  kColFileName = 25,
  kColPathName = 26,
  kColComment = 27,
  kColAltSource = 28,
};

struct ColumnSpec {
  const char* heading;     // header row and Sorting menu
  const char* exportName;  // delimited export
  SortKey trackKey;        // None: tracks cannot be sorted by it
  SortKey volumeKey;       // None: volumes cannot be sorted by it
  uint32_t nominalWidth;   // pixels; 0 for template columns
  uint32_t weight;         // work value of the width layout
  bool spreadsheetText;    // export wraps the value as text
  std::string widthTemplate;  // text measured to size the column; empty for text columns
};

class ColumnTable {
 public:
  static constexpr size_t kWidthBytes = kColumnCount;
  using WidthSnapshot = std::array<uint8_t, kWidthBytes>;

  ColumnTable();

  ColumnSpec& operator[](int id) { return specs_[static_cast<size_t>(id)]; }
  const ColumnSpec& operator[](int id) const { return specs_[static_cast<size_t>(id)]; }
  static bool IsValidId(int id) { return id >= 0 && id < kColumnCount; }

  // The current nominal widths in their stored form (each capped at 255).
  WidthSnapshot CaptureWidths() const;
  // Takes over every non-zero byte of a stored form.
  void RestoreWidths(const WidthSnapshot& widths);
  // Back to the built-in widths ("Reset Column Widths").
  void ResetWidths();

 private:
  std::array<ColumnSpec, kColumnCount> specs_;
  WidthSnapshot builtIn_{};
};

}  // namespace sonarium
