/*
 * Keeps the shown text and a changed mark for each of the 18 filter fields, and turns them into a
 * filter of view kFiltered. Every edit path (Edit, Type, Leave, Step, DoubleClick, ShowTolerance)
 * reshapes the text with the FilterFieldRules functions and stores it through SetText, which marks
 * the field changed and sets filterRequested_. Run first applies pending clear requests. It then
 * lets ReadPoolFields hand the changed pool fields to the library's pools as filter expressions,
 * and lets ReadRangeFields parse the changed range and time fields into ranges_. SetFilter runs
 * only when something was read or a switch changed. Each changed mark is cleared as its field is
 * read, so an edit is read once.
 */
#include "views/FilterController.h"

#include <algorithm>

#include "library/FieldFormats.h"
#include "library/LibraryDB.h"
#include "platform/AsciiText.h"
#include "platform/TextCodec.h"

namespace sonarium {
namespace {

// How a field's text is shaped and read: pattern expressions, digit ranges, the BPM tolerance, the
// maximum time, or the spread below it.
enum class Kind : uint8_t { Pool, Range, Tolerance, MaxTime, Spread };

struct FieldSpec {
  const char* name;
  ListPage page;
  Kind kind;
  uint8_t digits;  // range fields
  Pool pool;       // pool fields
  uint32_t set;    // pool fields: the selection set they feed (0 for the other fields)
};

// Indexed by the FilterField value, so the order must follow the enum: the 11 Tracks-page fields,
// then the 7 Volumes-page fields. The pool member of non-pool entries is never read, because
// ReadPoolFields only looks at Kind::Pool. Volume category and artist feed set kVolumeFields; the
// other pool fields feed kFiltered.
constexpr FieldSpec kFields[kFilterFieldCount] = {
    {"Format", ListPage::Tracks, Kind::Pool, 0, Pool::MediaFormats, kFiltered},
    {"Category", ListPage::Tracks, Kind::Pool, 0, Pool::Categories, kFiltered},
    {"Composer", ListPage::Tracks, Kind::Pool, 0, Pool::Composers, kFiltered},
    {"Artist", ListPage::Tracks, Kind::Pool, 0, Pool::Artists, kFiltered},
    {"Title", ListPage::Tracks, Kind::Pool, 0, Pool::TrackTitles, kFiltered},
    {"TNotes", ListPage::Tracks, Kind::Pool, 0, Pool::TrackNotes, kFiltered},
    {"Year", ListPage::Tracks, Kind::Range, 4, Pool::MediaFormats, 0},
    {"BPM", ListPage::Tracks, Kind::Range, 3, Pool::MediaFormats, 0},
    {"BPM_pm", ListPage::Tracks, Kind::Tolerance, 0, Pool::MediaFormats, 0},
    {"MaxTime", ListPage::Tracks, Kind::MaxTime, 0, Pool::MediaFormats, 0},
    {"SlackTime", ListPage::Tracks, Kind::Spread, 0, Pool::MediaFormats, 0},
    {"Format", ListPage::Volumes, Kind::Pool, 0, Pool::MediaFormats, kFiltered},
    {"Category", ListPage::Volumes, Kind::Pool, 0, Pool::Categories, kVolumeFields},
    {"Artist", ListPage::Volumes, Kind::Pool, 0, Pool::Artists, kVolumeFields},
    {"Title", ListPage::Volumes, Kind::Pool, 0, Pool::VolumeTitles, kFiltered},
    {"Notes", ListPage::Volumes, Kind::Pool, 0, Pool::VolumeNotes, kFiltered},
    {"Year", ListPage::Volumes, Kind::Range, 4, Pool::MediaFormats, 0},
    {"Index", ListPage::Volumes, Kind::Range, 4, Pool::MediaFormats, 0},
};

const FieldSpec& SpecOf(FilterField field) { return kFields[static_cast<size_t>(field)]; }

// Used by ClearAll; VolumeFormat is included here, while TrackFormat is cleared separately.
constexpr FilterField kVolumePageFields[] = {FilterField::VolumeFormat, FilterField::VolumeCategory,
                                             FilterField::VolumeArtist, FilterField::VolumeTitle,
                                             FilterField::VolumeNotes,  FilterField::VolumeIndex,
                                             FilterField::VolumeYear};
// Leaves out TrackFormat, so clearing only the track filters keeps the format filter that both
// pages share; tolerance, maximum and slack time are reset separately by ClearTrackFilters.
constexpr FilterField kTrackPageFields[] = {FilterField::TrackCategory, FilterField::TrackArtist,
                                            FilterField::TrackTitle,    FilterField::TrackComposer,
                                            FilterField::TrackNotes,    FilterField::TrackYear,
                                            FilterField::TrackBpm};

}  // namespace

// A linear search on page and name, ignoring ASCII case; the page tells apart names found on both
// pages, such as "Format" and "Title".
std::optional<FilterField> FilterFieldByName(ListPage page, std::string_view name) {
  for (size_t i = 0; i < kFilterFieldCount; ++i)
    if (kFields[i].page == page && ascii::EqualsNoCase(kFields[i].name, name))
      return static_cast<FilterField>(i);
  return std::nullopt;
}

bool IsPoolField(FilterField field) { return SpecOf(field).kind == Kind::Pool; }

// Every field starts marked changed, so the first requested run reads them all; no run is
// requested yet.
FilterController::FilterController() {
  texts_.fill(std::string(kFilterPlaceholder));
  texts_[Index(FilterField::TrackBpmTolerance)] = "88";
  texts_[Index(FilterField::TrackSlackTime)] = ":15";
  changed_.fill(true);
}

void FilterController::SetText(FilterField field, std::string text) {
  texts_[Index(field)] = std::move(text);
  // The tolerance is read together with the BPM field.
  changed_[Index(field == FilterField::TrackBpmTolerance ? FilterField::TrackBpm : field)] = true;
  filterRequested_ = true;
}

// The kept text can be shorter than the input, so callers use the returned reference rather than
// what they passed in.
const std::string& FilterController::Edit(FilterField field, std::string_view text) {
  const FieldSpec& spec = SpecOf(field);
  std::string kept;
  switch (spec.kind) {
    case Kind::Range:
      // With the tolerance shown, the BPM field keeps only a single value; for example "120-130"
      // becomes "120".
      kept = KeepRangeShape(text, spec.digits, field == FilterField::TrackBpm && toleranceShown_);
      break;
    case Kind::MaxTime:
    case Kind::Spread:
      kept = KeepValidTime(text);
      break;
    case Kind::Pool:
    case Kind::Tolerance:
      kept = std::string(text);
      break;
  }
  // The media format filter is one filter shown on both pages.
  if (field == FilterField::TrackFormat) SetText(FilterField::VolumeFormat, kept);
  if (field == FilterField::VolumeFormat) SetText(FilterField::TrackFormat, kept);
  SetText(field, std::move(kept));
  // The format field's partner is set first, so both end up with the same text and both are marked
  // changed.
  return Text(field);
}

// Traced: current "1990", selection 2..4, character "8" gives "19" + "8" + "" = "198", caret 3.
// Edit then reshapes the text.
TypedText FilterController::Type(FilterField field, size_t selectionStart, size_t selectionEnd,
                                 std::string_view character) {
  const std::string& current = Text(field);
  TypedText typed;
  if (IsPoolField(field)) {
    typed = TypeIntoPoolField(current, selectionStart, selectionEnd, character);
  } else {
    // An ordinary insertion: TypeIntoPoolField with "=" adds nothing of its own.
    const size_t length = text::CodePointCount(current);
    // Clamping keeps end ≤ length and start ≤ end, so a stale selection cannot cut outside the
    // text.
    selectionEnd = std::min(selectionEnd, length);
    selectionStart = std::min(selectionStart, selectionEnd);
    const std::string_view before = text::TruncateCodePoints(current, selectionStart);
    // The tail begins at the byte offset of selectionEnd code points, so multi-byte characters are
    // never split.
    const std::string_view after = std::string_view(current).substr(
        text::TruncateCodePoints(current, selectionEnd).size());
    typed.text = std::string(before) + std::string(character) + std::string(after);
    typed.caret = selectionStart + text::CodePointCount(character);
  }
  // Edit can drop the typed character (for example a letter in the Year field), so the caret is
  // clamped to the kept text.
  typed.text = Edit(field, typed.text);
  typed.caret = std::min(typed.caret, text::CodePointCount(typed.text));
  return typed;
}

void FilterController::Enter(FilterField field) {
  // Written directly rather than through SetText: the field is not marked changed and no run is
  // requested.
  if (Text(field) == kFilterPlaceholder) texts_[Index(field)].clear();  // the value stays empty
}

// The tolerance field is skipped, so it can stay empty.
void FilterController::Leave(FilterField field) {
  const FieldSpec& spec = SpecOf(field);
  if (spec.kind == Kind::Tolerance) return;
  std::string text = Text(field);
  if (spec.kind == Kind::MaxTime) text = MaxTimeOnLeave(text);
  if (spec.kind == Kind::Spread) text = SpreadOnLeave(text);
  if (text.empty()) text = kFilterPlaceholder;
  if (text == Text(field)) return;
  // When the value reads the same (for example empty text against the placeholder), the text is
  // stored without marking it changed, so no filter run follows.
  if (FieldValue(text) == FieldValue(Text(field)))
    texts_[Index(field)] = std::move(text);  // only the placeholder came or went
  else
    SetText(field, std::move(text));
}

// The BPM field is emptied without the tolerance. Emptying the tolerance field also marks BPM
// changed through SetText, so the BPM is re-read as a plain range.
void FilterController::DoubleClick(FilterField field) {
  if (field == FilterField::TrackBpm || field == FilterField::TrackBpmTolerance) {
    toleranceShown_ = false;
  }
  Edit(field, "");
}

void FilterController::ShowTolerance() {
  toleranceShown_ = true;
  // Re-editing the BPM with its own text cuts any "-" part and marks BPM changed, so the next run
  // reads it together with the tolerance.
  Edit(FilterField::TrackBpm, Text(FilterField::TrackBpm));
}

// Goes through Edit, so stepped values are shaped, marked and request a run like typed ones. Year,
// Index and pool fields do not step.
void FilterController::Step(FilterField field, int delta) {
  switch (SpecOf(field).kind) {
    case Kind::MaxTime: Edit(field, StepTime(Text(field), delta, false)); break;
    case Kind::Spread: Edit(field, StepTime(Text(field), delta, true)); break;
    case Kind::Tolerance: Edit(field, StepNumber(Text(field), delta, 99)); break;
    case Kind::Range:
      if (field == FilterField::TrackBpm) Edit(field, StepNumber(Text(field), delta, 511));
      break;
    case Kind::Pool: break;
  }
}

void FilterController::SetPlaylistOnly(bool pressed) {
  // Pressing the switch into its current state requests nothing; switchesChanged_ lets Run filter
  // even when no field changed.
  if (pressed == playlistOnly_) return;
  playlistOnly_ = pressed;
  switchesChanged_ = filterRequested_ = true;
}

void FilterController::SetAudioOnly(bool pressed) {
  if (pressed == audioOnly_) return;
  audioOnly_ = pressed;
  switchesChanged_ = filterRequested_ = true;
}

bool FilterController::AsksGettingStarted(const LibraryDB& library, bool volumesPageShowsVolumes) {
  return library.TrackCount() == 0 && !volumesPageShowsVolumes;
}

void FilterController::RequestRemarkAll() { MarkAll(); }

// Used after texts were written directly, so every field is read again at the next run.
void FilterController::MarkAll() {
  changed_.fill(true);
  filterRequested_ = true;
}

void FilterController::ClearAll() {
  for (FilterField field : kVolumePageFields) texts_[Index(field)] = kFilterPlaceholder;
  // TrackFormat is not in kTrackPageFields, so it is reset here alongside VolumeFormat.
  texts_[Index(FilterField::TrackFormat)] = kFilterPlaceholder;
  ClearTrackFilters();
}

void FilterController::ClearTrackFilters() {
  for (FilterField field : kTrackPageFields) texts_[Index(field)] = kFilterPlaceholder;
  // The tolerance is emptied rather than set back to the constructor's "88".
  texts_[Index(FilterField::TrackBpmTolerance)].clear();
  texts_[Index(FilterField::TrackMaxTime)] = kFilterPlaceholder;
  texts_[Index(FilterField::TrackSlackTime)] = SpreadOnLeave("");
  toleranceShown_ = false;
  // Through the setters, so a real change sets switchesChanged_.
  SetPlaylistOnly(false);
  SetAudioOnly(false);
  MarkAll();
}

// The two format fields are one filter: when either is marked, the track text wins (the texts are
// mirrored anyway). Both marks are cleared, so the loop below skips them. Marks of non-pool fields
// are left for ReadRangeFields.
bool FilterController::ReadPoolFields(LibraryDB& library) {
  bool read = false;
  const size_t track = Index(FilterField::TrackFormat), volume = Index(FilterField::VolumeFormat);
  if (changed_[track] || changed_[volume]) {
    const std::string& text = changed_[track] ? texts_[track] : texts_[volume];
    library.MediaFormats().ApplyFilterExpression(FieldValue(text), kFiltered);
    changed_[track] = changed_[volume] = false;
    read = true;
  }
  for (size_t i = 0; i < kFilterFieldCount; ++i) {
    if (!changed_[i] || kFields[i].kind != Kind::Pool) continue;
    library.GetPool(kFields[i].pool).ApplyFilterExpression(FieldValue(texts_[i]), kFields[i].set);
    changed_[i] = false;
    read = true;
  }
  return read;
}

bool FilterController::ReadRangeFields() {
  bool read = false;
  // Reads and clears a field's mark, and records in `read` that something was read.
  auto take = [&](FilterField field) {
    const bool marked = changed_[Index(field)];
    changed_[Index(field)] = false;
    read |= marked;
    return marked;
  };
  auto value = [&](FilterField field) { return FieldValue(Text(field)); };
  // A range whose end lies before its start is kept as it is: it matches nothing.
  if (take(FilterField::TrackYear)) ParseYearRange(value(FilterField::TrackYear), ranges_.yearFrom, ranges_.yearTo);
  if (take(FilterField::VolumeYear))
    ParseYearRange(value(FilterField::VolumeYear), ranges_.volumeYearFrom, ranges_.volumeYearTo);
  if (take(FilterField::VolumeIndex))
    ParseYearRange(value(FilterField::VolumeIndex), ranges_.indexFrom, ranges_.indexTo);
  // Only the constructor and MarkAll set the tolerance's own mark (SetText marks BPM instead), so
  // it is just cleared here; the BPM read below uses it.
  take(FilterField::TrackBpmTolerance);
  if (take(FilterField::TrackBpm)) {
    // With the tolerance shown, BPM is a value plus or minus the tolerance; otherwise it is a
    // from-to range read like a year.
    if (toleranceShown_)
      ParseToleranceRange(value(FilterField::TrackBpm), value(FilterField::TrackBpmTolerance),
                          ranges_.tempoFrom, ranges_.tempoTo);
    else
      ParseYearRange(value(FilterField::TrackBpm), ranges_.tempoFrom, ranges_.tempoTo);
  }
  // Both times are kept in members, so a change to one reuses the other's last value.
  const bool maxRead = take(FilterField::TrackMaxTime);
  const bool spreadRead = take(FilterField::TrackSlackTime);
  if (maxRead) maxTime_ = TimeFieldSeconds(Text(FilterField::TrackMaxTime));
  if (spreadRead) spread_ = TimeFieldSeconds(Text(FilterField::TrackSlackTime));
  if (maxRead || spreadRead) {
    // Example: max 240 s and spread 15 s give 225..240. A spread above the max gives 0..max. Max 0
    // gives 0..65535, which is no time filter. An unreadable max reads as 65535.
    ranges_.timeTo = maxTime_ == 0 ? 65535 : maxTime_;
    ranges_.timeFrom = maxTime_ == 0 ? 0 : static_cast<uint16_t>(maxTime_ - std::min(spread_, maxTime_));
  }
  return read;
}

void FilterController::ApplyClearRequests() {
  // Clear-all also drops a pending track-filters clear, since ClearAll includes it.
  if (clearAll_) {
    clearAll_ = clearTrackFilters_ = false;
    ClearAll();
  } else if (clearTrackFilters_) {
    clearTrackFilters_ = false;
    ClearTrackFilters();
  }
}

bool FilterController::Run(LibraryDB& library) {
  ApplyClearRequests();
  // Without a request, nothing is read even when fields are marked.
  if (!filterRequested_) return false;
  filterRequested_ = false;
  const bool poolsRead = ReadPoolFields(library);
  const bool rangesRead = ReadRangeFields();
  // A request with nothing marked and no switch change leaves the view as it is.
  if (!poolsRead && !rangesRead && !switchesChanged_) return false;
  switchesChanged_ = false;
  ranges_.playlistOnly = playlistOnly_;
  ranges_.audioOnly = audioOnly_;
  // SetFilter reports whether a volume that passed its own tests was left out because track tests
  // failed.
  volumesDropped_ = SetFilter(library, kFiltered, ranges_);
  return true;
}

}  // namespace sonarium
