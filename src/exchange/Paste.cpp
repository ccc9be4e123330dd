/*
 * Pastes table text from the clipboard into the library as volumes, tracks, or both, one row at a
 * time. Paste builds a one-use PasteRun. Its Run refuses oversized text, registers the column
 * headings with the parser, and then calls PasteRow for each row. PasteRow finds or makes the
 * row's volume (VolumePart) and adds its track (TrackPart). Volumes made during the run are kept
 * in added_ and indexed by location, media id, and artist plus title, so later rows can join them.
 * flags_ gathers the columns that caused skipped rows, and Report turns the outcome into one
 * warning. Rows are shown to the user as r + 2, because the header line is row 1.
 */
#include "exchange/Paste.h"

#include <array>
#include <unordered_map>
#include <vector>

#include "exchange/ClipboardParser.h"
#include "exchange/DelimitedExport.h"
#include "library/FieldFormats.h"
#include "library/LibraryDB.h"
#include "platform/AsciiText.h"
#include "platform/Progress.h"
#include "platform/Prompts.h"
#include "platform/TextCodec.h"
#include "platform/TraceLogger.h"
#include "views/ColumnTable.h"

namespace sonarium {
namespace {

// The report's problem flags, in report order, with the column each names.
enum Flag : uint8_t {
  kFlagVolumeArtist,
  kFlagVolumeTitle,
  kFlagMediaFormat,
  kFlagArtist,
  kFlagTrackTitle,
  kFlagCategory,
  kFlagIndex,
  kFlagLocation,
  kFlagCount,
};
// Must stay in Flag order: Report finds each flag's heading through this array, by flag index.
constexpr int kFlagColumn[kFlagCount] = {kColVolumeArtist, kColVolumeTitle, kColMediaFormat,
                                         kColArtist,       kColTrackTitle,  kColCategory,
                                         kColIndex,        kColLocation};
// Set overwrites, so a flag keeps only the last problem recorded for its column.
enum class Problem : uint8_t { None = 0, Unrecognised = 1, NoData = 2 };

// Trims the text and reads hex digits until the first character that is not one, so "1A2x" gives
// 0x1A2 and an empty text gives 0. The value is held in 64 bits and checked after every digit, so
// it saturates at UINT32_MAX instead of wrapping.
uint32_t ParseHex(std::string_view text) {
  uint64_t value = 0;
  for (char c : ascii::Trim(text)) {
    const int digit = ascii::HexDigitValue(c);
    if (digit < 0) break;
    value = (value << 4) | static_cast<uint64_t>(digit);
    if (value > UINT32_MAX) return UINT32_MAX;
  }
  return static_cast<uint32_t>(value);
}

// A negative parsed number is stored as 0.
uint32_t NonNegative(int32_t value) { return value < 0 ? 0 : static_cast<uint32_t>(value); }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return text::UpperLocale(a) == text::UpperLocale(b);
}

// A volume added by this paste, as later rows are matched against it.
struct Candidate {
  uint32_t number = 0;
  uint32_t location = 0;
  uint32_t mediaId = 0;
  uint32_t discId = 0;
  std::string upperFormat;
};

class PasteRun {
 public:
  PasteRun(LibraryDB& library, PasteMode mode, uint32_t currentVolume, std::string_view text,
           Prompts& prompts, ProgressSink& progress)
      : db_(library),
        mode_(mode),
        current_(currentVolume),
        tooLarge_(PasteTextTooLarge(text)),
        parser_(tooLarge_ ? std::string_view() : text),
        prompts_(prompts),
        progress_(progress) {}

  PasteOutcome Run() {
    if (tooLarge_) {
      prompts_.Warn(kPasteSkippedTitle, PasteTooLargeText());
      return out_;
    }
    out_.rows = parser_.RowCount();
    if (out_.rows == 0) return out_;
    const ColumnTable table;
    // A spreadsheet's header may hold the captions the lists show or the export names.
    for (int k = 0; k < kColumnCount; ++k)
      parser_.RegisterField(UpperHeading(table[k].heading), table[k].exportName);
    unknownHeadings_ = parser_.UnknownHeadings();
    // Only non-empty header cells are counted, so a header "Foo,,Bar" with both headings unknown
    // pastes nothing. firstSkipped 2 names the first data row.
    if (!unknownHeadings_.empty() && unknownHeadings_.size() == NamedCells()) {
      // No heading is understood: every row would be skipped for want of every column.
      out_.skippedRows = out_.rows;
      out_.firstSkipped = 2;
      prompts_.Warn(kPasteSkippedTitle,
                    "Nothing was pasted: the first line must name the columns, and none of its "
                    "headings was recognised.\r\n\r\n" +
                        UnknownText());
      return out_;
    }
    // Begin and End enclose the whole loop, including every path that breaks out of it.
    progress_.Begin(kPasteStatusTitle);
    progress_.Status(mode_ == PasteMode::VolumesOnly ? "Adding Volumes..." : "Adding Tracks...");
    int shown = -1;
    for (uint32_t r = 0; r < out_.rows; ++r) {
      if (!PasteRow(r)) {
        out_.stoppedAt = r + 2;
        break;
      }
      // The product is taken in 64 bits so that r * 100 cannot overflow. With 400 rows, r = 3
      // gives 0 and r = 4 gives 1. The sink is called only when the percent changes, and never on
      // the last row.
      const int percent = static_cast<int>(uint64_t{r} * 100 / out_.rows);
      if (percent != shown && r + 1 < out_.rows) {
        shown = percent;
        if (!progress_.Percent(percent)) {
          out_.cancelled = true;
          out_.stoppedAt = r + 2;
          break;
        }
      }
    }
    progress_.End();
    // Runs after any stop or cancel as well, since rows before the stop are already in the
    // library.
    db_.RebuildVolumeFilterPools();
    SONARIUM_TRACE("Paste: " + std::to_string(out_.volumesAdded) + " volumes, " +
                   std::to_string(out_.tracksAdded) + " tracks, " +
                   std::to_string(out_.skippedRows) + " rows skipped");
    Report();
    return out_;
  }

 private:
  std::string Field(int k) { return parser_.GetField(static_cast<size_t>(k)); }

  size_t NamedCells() const {
    size_t named = 0;
    for (const std::string& cell : parser_.Header()) named += cell.empty() ? 0 : 1;
    return named;
  }

  std::string UnknownText() const {
    std::string text =
        unknownHeadings_.size() == 1 ? "Heading not recognised:" : "Headings not recognised:";
    for (size_t i = 0; i < unknownHeadings_.size(); ++i)
      text += (i == 0 ? " \"" : ", \"") + unknownHeadings_[i] + "\"";
    return text + ".";
  }

  // False when the paste stops at this row.
  bool PasteRow(uint32_t r) {
    // Must come before any Field call: Field reads the selected row.
    parser_.SelectRow(r);
    bool used = false;
    uint32_t volume = 0;
    bool existing = false;
    bool addedHere = false;
    // In TracksOfVolume mode every track goes to current_, which counts as an existing volume, so
    // the duplicate-track check applies to it.
    if (mode_ != PasteMode::TracksOfVolume) {
      if (!VolumePart(volume, existing, addedHere, used)) return false;
    } else {
      volume = current_;
      existing = true;
    }
    // A volume of 0 means none was found or made, so no track is attempted and no track flag is
    // set.
    if (mode_ != PasteMode::VolumesOnly && volume != 0) {
      bool stop = false;
      // TrackPart comes first in the expression, so it runs even when the volume part already used
      // the row.
      used = TrackPart(volume, existing, stop) || used;
      if (stop) {
        // The row's volume without its track would be half a row.
        if (addedHere && out_.full && db_.DeleteVolume(volume, false)) --out_.volumesAdded;
        return false;
      }
    }
    if (!used) {
      // firstSkipped is set once, at the first skipped row; later skips only raise the count.
      if (out_.skippedRows == 0) out_.firstSkipped = r + 2;
      ++out_.skippedRows;
    } else {
      ++out_.usedRows;
    }
    return true;
  }

  // The volume of the row: one added by this paste, one added now, or one of the library. False
  // when the paste stops (the library is full).
  bool VolumePart(uint32_t& volume, bool& existing, bool& addedHere, bool& used) {
    sVolumeRec v;
    // The Index column wins; Location is read only when Index is empty. fromIndex decides which of
    // the two is flagged if the value matches nothing.
    std::string locationText = Field(kColIndex);
    const bool fromIndex = !locationText.empty();
    if (!fromIndex) locationText = Field(kColLocation);
    v.indexPrefix = VolumeIndexPrefix(locationText);
    v.location = ParseVolumeIndex(locationText);
    v.mediaFormat = Field(kColMediaFormat);
    v.category = Field(kColVolumeCategory);
    v.artist = Field(kColVolumeArtist);
    v.title = Field(kColVolumeTitle);
    v.notes = Field(kColVolumeNotes);
    v.discId = ParseHex(Field(kColDiscId));
    v.mediaId = ParseHex(Field(kColMediaId));
    v.year = NonNegative(ParseNumber(Field(kColVolumeYear)));

    // Only VolumesAndTracks joins a row to a volume made earlier in this paste; VolumesOnly makes
    // a new volume for every complete row.
    if (mode_ == PasteMode::VolumesAndTracks) volume = MatchAdded(v);
    uint32_t atLocation = 0;
    // The library is searched by location only when the row gives both a location number and a
    // prefix.
    if (volume == 0 && v.location != 0 && !v.indexPrefix.empty()) atLocation = VolumeAtLocation(v);
    if (volume == 0 && !v.artist.empty() && !v.title.empty() && !v.mediaFormat.empty()) {
      // The question is asked once per paste; its answer holds for every later row that finds a
      // volume at its location.
      if (atLocation != 0 && !duplicateVolumeAsked_) {
        duplicateVolumeAsked_ = true;
        allowDuplicateVolume_ = prompts_.AskYesNo(kDuplicateVolumeTitle, kDuplicateVolumeText);
      }
      if (atLocation == 0 || allowDuplicateVolume_) {
        // A volume whose track cannot be added would be half a row: it is not made.
        if (mode_ == PasteMode::VolumesAndTracks && !TrackFieldsPresent(v)) return true;
        // Both a volume count at the limit and a failed AddVolume (number 0) stop the paste as
        // full.
        if (db_.VolumeCount() >= LibraryDB::kMaxVolumes) {
          out_.full = true;
          return false;
        }
        volume = db_.AddVolume(v);
        if (volume == 0) {
          out_.full = true;
          return false;
        }
        ++out_.volumesAdded;
        addedHere = true;
        Remember(volume, v);
      } else {
        volume = atLocation;
        existing = true;
      }
      // In VolumesOnly mode a row is used whether its volume is new or found at its location.
      if (mode_ == PasteMode::VolumesOnly) used = true;
    }
    // A row with a location but no volume title attaches its track to the library volume at that
    // location. A row with a title but without an artist or format does not.
    if (mode_ == PasteMode::VolumesAndTracks && volume == 0 && atLocation != 0 && v.title.empty()) {
      volume = atLocation;
      existing = true;
    }
    if (volume == 0) {
      // A location that matches nothing on a row without a title flags the Index or Location
      // column as unrecognised; otherwise the missing volume fields are flagged as having no data.
      if (v.title.empty() && !locationText.empty()) {
        Set(fromIndex ? kFlagIndex : kFlagLocation, Problem::Unrecognised);
      } else {
        if (v.title.empty()) {
          Set(kFlagVolumeTitle, Problem::NoData);
          Set(kFlagIndex, Problem::NoData);
          Set(kFlagLocation, Problem::NoData);
        }
        if (v.artist.empty()) Set(kFlagVolumeArtist, Problem::NoData);
        if (v.mediaFormat.empty()) Set(kFlagMediaFormat, Problem::NoData);
      }
    }
    return true;
  }

  // The volume added earlier in this paste that the row belongs to, most recent first; 0 for none.
  // The candidates are looked up by what the row would match them by (location, media id, or
  // artist and title), so a paste costs the same for every row however many volumes it added.
  uint32_t MatchAdded(const sVolumeRec& v) {
    // Walks the key's positions from the last added to the first, so the most recent candidate
    // that passes accept wins; a key with no candidates gives 0.
    const auto newestFirst = [this](const auto& index, const auto& key, const auto& accept) {
      const auto found = index.find(key);
      if (found == index.end()) return uint32_t{0};
      for (auto at = found->second.rbegin(); at != found->second.rend(); ++at)
        if (accept(added_[*at])) return added_[*at].number;
      return uint32_t{0};
    };
    const auto sameDisc = [&v](const Candidate& c) {
      // A row without a disc id accepts any candidate's disc id.
      return v.discId == 0 || v.discId == c.discId;
    };
    // A row with a location is matched by location alone, never by media id or texts, even when no
    // candidate passes.
    if (v.location != 0)
      return newestFirst(byLocation_, v.location, [&](const Candidate& c) {
        return SameLocation(v, c) && (v.mediaId == 0 || v.mediaId == c.mediaId) && sameDisc(c);
      });
    if (v.mediaId != 0) return newestFirst(byMediaId_, v.mediaId, sameDisc);
    if (v.artist.empty() || v.title.empty()) return 0;
    // The format is compared in locale upper case; a row without a format accepts any candidate's
    // format.
    const std::string upperFormat = text::UpperLocale(v.mediaFormat);
    return newestFirst(byTexts_, TextsKey(text::UpperLocale(v.artist), text::UpperLocale(v.title)),
                       [&](const Candidate& c) {
                         return sameDisc(c) &&
                                (v.mediaFormat.empty() || upperFormat == c.upperFormat);
                       });
  }

  static std::string TextsKey(const std::string& upperArtist, const std::string& upperTitle) {
    // The NUL between the two texts keeps "AB" + "C" apart from "A" + "BC".
    return upperArtist + '\0' + upperTitle;
  }

  bool SameLocation(const sVolumeRec& v, const Candidate& c) const {
    if (v.location != c.location) return false;
    // The prefix is recomputed from the volume's current media format in the library, not from the
    // row it was made from.
    const DVrec* record = db_.VolumeById(c.number);
    return record != nullptr &&
           db_.StoredPrefix(db_.MediaFormats().PositionOf(record->mediaFormat)) == v.indexPrefix;
  }

  // The first volume with the row's location and prefix: of the library's volumes in its own
  // order, then of those this paste added; 0 for none. The volumes are indexed by location once:
  // every volume added puts the library out of order, and restoring the order is a sort.
  uint32_t VolumeAtLocation(const sVolumeRec& v) {
    // Built on the first lookup only; after that, Remember appends each volume this paste makes to
    // the index.
    if (!atLocationIndexed_) {
      atLocationIndexed_ = true;
      for (const DVrec* record : db_.VolumeTable())
        if (record->location != 0) atLocation_[record->location].push_back(record->volumeId);
    }
    const auto found = atLocation_.find(v.location);
    if (found == atLocation_.end()) return 0;
    // Each number is checked again against the library, so a volume that was deleted or changed
    // since it was indexed does not match.
    for (const uint32_t number : found->second) {
      const DVrec* record = db_.VolumeById(number);
      if (record != nullptr && record->location == v.location &&
          db_.StoredPrefix(db_.MediaFormats().PositionOf(record->mediaFormat)) == v.indexPrefix)
        return number;
    }
    return 0;
  }

  void Remember(uint32_t number, const sVolumeRec& v) {
    Candidate c;
    c.number = number;
    c.location = v.location;
    c.mediaId = v.mediaId;
    c.discId = v.discId;
    c.upperFormat = text::UpperLocale(v.mediaFormat);
    // The position the new candidate will have once it is pushed below.
    const size_t at = added_.size();
    if (v.location != 0) byLocation_[v.location].push_back(at);
    if (v.mediaId != 0) byMediaId_[v.mediaId].push_back(at);
    if (!v.artist.empty() && !v.title.empty())
      byTexts_[TextsKey(text::UpperLocale(v.artist), text::UpperLocale(v.title))].push_back(at);
    added_.push_back(std::move(c));
    if (atLocationIndexed_ && v.location != 0) atLocation_[v.location].push_back(number);
  }

  // Whether the row's track would have the artist, title and category it needs on a new volume
  // made of v; flags what it lacks.
  bool TrackFieldsPresent(const sVolumeRec& v) {
    // A track may take its artist and category from the new volume, but its title must be in the
    // row.
    const bool artist = !Field(kColArtist).empty() || !v.artist.empty();
    const bool title = !Field(kColTrackTitle).empty();
    const bool category = !Field(kColCategory).empty() || !v.category.empty();
    if (!artist) Set(kFlagArtist, Problem::NoData);
    if (!title) Set(kFlagTrackTitle, Problem::NoData);
    if (!category) Set(kFlagCategory, Problem::NoData);
    return artist && title && category;
  }

  // True when the row's track was added; stop when the paste ends here.
  bool TrackPart(uint32_t volume, bool existing, bool& stop) {
    DVrec* record = db_.VolumeById(volume);
    // A volume the library no longer holds gives no track and sets no flag.
    if (record == nullptr) return false;
    sTrackRec t;
    t.volumeId = volume;
    std::string number = Field(kColNumber);
    // Without a Number column, the text after the first dash of Location is the track number:
    // "CD12-07" gives "07".
    if (number.empty()) {
      const std::string location = Field(kColLocation);
      const size_t dash = location.find('-');
      if (dash != std::string::npos) number = location.substr(dash + 1);
    }
    t.index = ParseTrackIndex(number);
    t.category = Field(kColCategory);
    // An empty Category or Artist falls back to the volume's own category or artist.
    if (t.category.empty()) t.category = std::string(db_.Categories().TextOf(record->category));
    t.artist = Field(kColArtist);
    if (t.artist.empty()) t.artist = std::string(db_.Artists().TextOf(record->artist));
    t.composer = Field(kColComposer);
    t.title = Field(kColTrackTitle);
    t.subtitle = Field(kColTrackSubtitle);
    t.notes = Field(kColTrackNotes);
    t.folder = Field(kColFolder);
    t.fileName = Field(kColFileName);
    bool hasYear = false;
    const std::string year = parser_.GetField(kColYear, hasYear);
    // When the row has no year, as GetField reports through hasYear, the track takes the volume's
    // year.
    t.year = hasYear ? NonNegative(ParseNumber(year)) : record->year;
    // A text that is no time is no time, not the largest one.
    t.time = NonNegative(ParseTime(Field(kColTime), 0));
    t.leadIn = NonNegative(ParseTime(Field(kColIntro), 1));
    t.bpm = NonNegative(ParseNumber(Field(kColBpm)));

    if (t.artist.empty() || t.title.empty() || t.category.empty()) {
      if (t.artist.empty()) Set(kFlagArtist, Problem::NoData);
      if (t.title.empty()) Set(kFlagTrackTitle, Problem::NoData);
      if (t.category.empty()) Set(kFlagCategory, Problem::NoData);
      return false;
    }
    // Asked only for the first duplicate of the paste and only for tracks with an index. After a
    // yes, later duplicates are added without asking; a no halts the whole paste at this row.
    if (existing && t.index != 0 && !duplicateTrackAsked_ && HasTrack(*record, t)) {
      duplicateTrackAsked_ = true;
      if (!prompts_.AskYesNo(kDuplicateTrackTitle, kDuplicateTrackText)) {
        out_.halted = true;
        stop = true;
        return false;
      }
    }
    // The count is checked before AddTrack; a null result from AddTrack is treated as a full
    // library too.
    if (db_.TrackCount() >= LibraryDB::kMaxTracks || db_.AddTrack(t) == nullptr) {
      out_.full = true;
      stop = true;
      return false;
    }
    ++out_.tracksAdded;
    return true;
  }

  bool HasTrack(const DVrec& v, const sTrackRec& t) const {
    // Walks the volume's track list for a track with the same index whose artist, title, and
    // subtitle match, case aside.
    for (const DTrec* k = v.firstTrack; k != nullptr; k = k->nextInVolume) {
      if (k->index != t.index) continue;
      if (SameIgnoringCase(db_.Artists().TextOf(k->artist), t.artist) &&
          SameIgnoringCase(db_.TrackTitles().TextOf(k->title), t.title) &&
          SameIgnoringCase(db_.Subtitles().TextOf(k->subtitle), t.subtitle))
        return true;
    }
    return false;
  }

  void Set(Flag flag, Problem problem) { flags_[flag] = problem; }

  std::string AddedText() const {
    return std::to_string(out_.volumesAdded) +
           (out_.volumesAdded == 1 ? " volume and " : " volumes and ") +
           std::to_string(out_.tracksAdded) +
           (out_.tracksAdded == 1 ? " track were added." : " tracks were added.");
  }

  void Report() {
    // Only one message is shown, in this order of precedence: halted, full, cancelled, then
    // skipped rows.
    const std::string row = std::to_string(out_.stoppedAt);
    if (out_.halted) {
      prompts_.Warn(kPasteIncompleteTitle, "Paste operation halted at row " + row + ".");
      return;
    }
    if (out_.full) {
      prompts_.Warn(kPasteIncompleteTitle, "The library is full: paste operation halted at row " +
                                               row + ".  " + AddedText());
      return;
    }
    if (out_.cancelled) {
      prompts_.Warn(kPasteIncompleteTitle, "Paste operation cancelled after row " +
                                               std::to_string(out_.stoppedAt) + ".  " +
                                               AddedText());
      return;
    }
    // No warning when every row was used.
    if (out_.skippedRows == 0) return;
    // Headings that were not understood explain skipped rows best: they come first.
    std::string text = unknownHeadings_.empty() ? std::string() : UnknownText() + "\r\n\r\n";
    text += out_.skippedRows == 1 ? "Row " + std::to_string(out_.firstSkipped) + " was"
                                  : std::to_string(out_.skippedRows) + " rows, starting at row " +
                                        std::to_string(out_.firstSkipped) + ", were";
    text += " skipped or only partially imported, due to insufficient or unrecognized data.";
    bool any = false;
    const ColumnTable table;
    // Flagged columns are listed in Flag order, each once, with the last problem recorded for it.
    for (int f = 0; f < kFlagCount; ++f) {
      if (flags_[f] == Problem::None) continue;
      if (!any) text += "\r\nCheck the following column(s):\r\n";
      any = true;
      text += "\r\n   " + UpperHeading(table[kFlagColumn[f]].heading) +
              (flags_[f] == Problem::Unrecognised ? " (unrecognized value)" : " (no data)");
    }
    prompts_.Warn(kPasteSkippedTitle, text);
  }

  LibraryDB& db_;
  PasteMode mode_;
  uint32_t current_;
  bool tooLarge_;
  ClipboardParser parser_;
  Prompts& prompts_;
  ProgressSink& progress_;
  PasteOutcome out_;
  std::vector<Candidate> added_;
  // Positions in added_, in the order added, by what rows find them by.
  std::unordered_map<uint32_t, std::vector<size_t>> byLocation_, byMediaId_;
  std::unordered_map<std::string, std::vector<size_t>> byTexts_;
  std::vector<std::string> unknownHeadings_;
  std::unordered_map<uint32_t, std::vector<uint32_t>> atLocation_;  // volume numbers by location
  bool atLocationIndexed_ = false;
  std::array<Problem, kFlagCount> flags_{};
  bool duplicateVolumeAsked_ = false;
  bool allowDuplicateVolume_ = false;
  bool duplicateTrackAsked_ = false;
};

}  // namespace

// A paste can hold no more rows than a library can hold tracks.
static_assert(kMaxPasteRows == LibraryDB::kMaxTracks);

std::string PasteTooLargeText() {
  return "The clipboard holds more than a paste can take: at most " +
         std::to_string(kMaxPasteRows) + " rows (the tracks a library can hold) in at most " +
         std::to_string(kMaxPasteBytes / 1000000) + " MB of text.  Nothing was pasted.";
}

bool PasteTextTooLarge(std::string_view text) {
  if (text.size() > kMaxPasteBytes) return true;
  // Line ends as the parser splits them: CR LF, LF or CR; the header is one more line.
  size_t lines = 0;
  // CR LF is counted once, at its LF, and a lone CR counts as a line end. "a\r\nb\rc" counts 2
  // here and 3 with its last line. The loop returns as soon as the limit is passed.
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\n' || (text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n')))
      if (++lines > kMaxPasteRows + 1) return true;
  }
  // A last line without its line end is a line too.
  if (!text.empty() && text.back() != '\n' && text.back() != '\r') ++lines;
  return lines > kMaxPasteRows + 1;
}

PasteOutcome Paste(LibraryDB& library, PasteMode mode, uint32_t currentVolume,
                   std::string_view clipboardText, Prompts& prompts, ProgressSink& progress) {
  // The run lives for this one call, so prompt answers and indexes never carry over to another
  // paste.
  return PasteRun(library, mode, currentVolume, clipboardText, prompts, progress).Run();
}

}  // namespace sonarium
