#pragma once
// The filter fields of the Tracks and Volumes pages without their widgets: what each field shows,
// which fields changed since the last filter run, the two switches, and the clear requests. The
// field handlers only record edits here; the main window's idle pass calls Run once, however
// many fields changed.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "views/FilterFieldRules.h"
#include "views/GridColumns.h"
#include "views/LibraryFilter.h"

namespace sonarium {

class LibraryDB;

enum class FilterField : uint8_t {
  TrackFormat,
  TrackCategory,
  TrackComposer,
  TrackArtist,
  TrackTitle,
  TrackNotes,
  TrackYear,
  TrackBpm,
  TrackBpmTolerance,
  TrackMaxTime,
  TrackSlackTime,
  VolumeFormat,
  VolumeCategory,
  VolumeArtist,
  VolumeTitle,
  VolumeNotes,
  VolumeYear,
  VolumeIndex,
};
inline constexpr size_t kFilterFieldCount = 18;

// The field of a page by the name it goes by without its page prefix ("Title", "BPM_pm", ...).
std::optional<FilterField> FilterFieldByName(ListPage page, std::string_view name);
// Pool fields take pattern expressions; the others are ranges, times and the tolerance.
bool IsPoolField(FilterField field);

inline constexpr std::string_view kGettingStartedTitle = "Getting Started?";
inline constexpr std::string_view kFieldIsForFindingText =
    "This field is used for finding data, not entering new data.  Do you want to enter new data?";

class FilterController {
 public:
  FilterController();

  // --- State ---
  const std::string& Text(FilterField field) const { return texts_[Index(field)]; }
  bool IsChanged(FilterField field) const { return changed_[Index(field)]; }
  bool ToleranceShown() const { return toleranceShown_; }
  bool PlaylistOnly() const { return playlistOnly_; }
  bool AudioOnly() const { return audioOnly_; }
  bool FilterRequested() const { return filterRequested_; }
  // The last run dropped a volume because none of its tracks passed ("Remove Track Filters").
  bool VolumesDropped() const { return volumesDropped_; }
  // The ranges the next filter run uses (as of the last read of the fields).
  const FilterRanges& Ranges() const { return ranges_; }

  // --- Edits, on each change of a field ---
  // The field's new text: kept to the field's shape, mirrored between the two format fields,
  // marked changed; a filter run is requested. Returns what the field shows now.
  const std::string& Edit(FilterField field, std::string_view text);
  // A printable character typed into a pool field (see TypeIntoPoolField); other fields take the
  // character as an ordinary edit at the selection.
  TypedText Type(FilterField field, size_t selectionStart, size_t selectionEnd,
                 std::string_view character);
  // Focus in: the placeholder gives way to an empty field.
  void Enter(FilterField field);
  // Focus out: time fields are rewritten as times; an empty field shows the placeholder again
  // (the tolerance field stays empty).
  void Leave(FilterField field);
  // Double click: the field is emptied; on the BPM or tolerance field the tolerance is hidden.
  void DoubleClick(FilterField field);
  // The "±" button: shows the tolerance field and re-reads the BPM field with it.
  void ShowTolerance();
  // The up-down buttons of the time, BPM and tolerance fields.
  void Step(FilterField field, int delta);
  void SetPlaylistOnly(bool pressed);
  void SetAudioOnly(bool pressed);

  // Whether entering a field should first ask kFieldIsForFindingText: the library has no tracks
  // and the Volumes page shows no volumes.
  static bool AsksGettingStarted(const LibraryDB& library, bool volumesPageShowsVolumes);

  // --- Requests ---
  void RequestFilter() { filterRequested_ = true; }
  void RequestClearAll() { clearAll_ = true; }
  void RequestClearTrackFilters() { clearTrackFilters_ = true; }
  // After records changed: every field is read again, so new pool entries get selected too.
  void RequestRemarkAll();

  // --- The idle pass: clears as requested, then reads the changed fields and runs the filter
  // of view 1 when anything changed. True when the filter ran.
  bool Run(LibraryDB& library);
  // Only the first step of Run: empties the fields a clear request names.
  void ApplyClearRequests();

 private:
  static size_t Index(FilterField field) { return static_cast<size_t>(field); }
  void SetText(FilterField field, std::string text);
  void MarkAll();
  void ClearAll();
  void ClearTrackFilters();
  bool ReadPoolFields(LibraryDB& library);
  bool ReadRangeFields();

  std::array<std::string, kFilterFieldCount> texts_;
  std::array<bool, kFilterFieldCount> changed_{};
  bool toleranceShown_ = false;
  bool playlistOnly_ = false;
  bool audioOnly_ = false;
  bool switchesChanged_ = false;
  bool filterRequested_ = false;
  bool clearAll_ = false;
  bool clearTrackFilters_ = false;
  bool volumesDropped_ = false;
  uint16_t maxTime_ = 0;
  uint16_t spread_ = 0;
  FilterRanges ranges_;
};

}  // namespace sonarium
