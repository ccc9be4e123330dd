/*
 * Turns a row and column of one of the four list pages (Tracks, Volumes, Volume Contents,
 * Playlist) into the text shown in that cell. CellText finds the row's track and volume records
 * and reads the column's id from the page's grid. It then hands the id to the start-time,
 * location, volume or track formatter and reports the records and the alignment it used through
 * LCellInfo. The page helpers supply the row counts and index widths that the grid and the
 * printing code read. FlattenNotes cuts long notes to a readable single line, and WidestCellWidth
 * measures a column across every row including the heading.
 */
#include "views/CellText.h"

#include <algorithm>
#include <cstdio>

#include "library/FieldFormats.h"
#include "library/LibraryDB.h"
#include "platform/TextCodec.h"
#include "playlist/PlaylistDB.h"
#include "views/ColumnLayout.h"

namespace sonarium {
namespace {

// One entry per column id, indexed by the resolved id at the end of CellText, so its length must
// stay kColumnCount.
constexpr uint8_t kAlignmentOf[kColumnCount] = {
    kAlignLocation, kAlignLocation, kAlignTrackNumber, kAlignPlain, kAlignPlain, kAlignPlain,
    kAlignPlain,    kAlignPlain,    kAlignPlain,       kAlignPlain, kAlignPlain, kAlignPlain,
    kAlignPlain,    kAlignPlain,    kAlignYear,        kAlignTime,  kAlignTime,  kAlignTime,
    kAlignTime,     kAlignYear,     kAlignTime,        kAlignTempo, kAlignCentre, kAlignCentre,
    kAlignPlain,    kAlignPlain,    kAlignPlain,       kAlignPlain, kAlignLocation};

std::string Decimal(uint32_t value) { return std::to_string(value); }

std::string Hex8(uint32_t value) {
  char buffer[16];
  // Eight uppercase hex digits, zero-padded: 0x1A becomes "0000001A".
  std::snprintf(buffer, sizeof buffer, "%08X", value);
  return buffer;
}

// A duration cell: empty for 0.
std::string Duration(uint32_t value, uint32_t start, int width) {
  return value == 0 ? std::string() : FormatDuration(value, start, width);
}

// The search resumes after each replacement, so replaced text is never matched again.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  std::string out;
  size_t at = 0;
  for (size_t hit; (hit = text.find(from, at)) != std::string::npos; at = hit + from.size()) {
    out.append(text, at, hit - at);
    out.append(to);
  }
  // When nothing matched, the text is left untouched without a copy.
  if (at == 0) return;
  out.append(text, at);
  text = std::move(out);
}

// Stored line breaks become "; ". A doubled backslash is a backslash the user typed, so the "n"
// after it is not a line break.
std::string ShowLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      if (text[i + 1] == 'n') {
        out += "; ";
        ++i;
        continue;
      }
      if (text[i + 1] == '\\') {
        // Both backslashes are kept, so the pair still reads as one typed backslash to any later
        // ShowLineBreaks.
        out += "\\\\";
        ++i;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

// 0-based character index of the byte offset.
size_t CharIndex(std::string_view text, size_t byteOffset) {
  // Counts code points, not bytes, so the 40 and 41 thresholds in FlattenNotes are in characters
  // even for multibyte text.
  return text::CodePointCount(text.substr(0, byteOffset));
}

// The record a cell reads; the Alt Source column of Volume Contents reads the alternative source
// as a Location cell.
struct CellRecords {
  DTrec* track = nullptr;
  DVrec* volume = nullptr;
  int id = 0;
};

// For any page but Volumes the volume is looked up from the track's volume id, so a track-based
// row also fills volume columns.
CellRecords RecordsOf(const ListContext& context, ListPage page, uint32_t row, int id) {
  CellRecords r;
  r.id = id;
  if (page == ListPage::Volumes) {
    r.volume = RowVolume(context, page, row);
    return r;
  }
  r.track = RowTrack(context, page, row);
  // When the track has no alternative source, the Alt Source column keeps its own id and reads
  // nothing.
  if (id == kColAltSource && page == ListPage::VolumeContents && r.track != nullptr &&
      r.track->altSource != nullptr) {
    r.track = r.track->altSource;
    r.id = kColLocation;
  }
  if (r.track != nullptr) r.volume = context.library.VolumeById(r.track->volumeId);
  return r;
}

std::string PrefixOf(const LibraryDB& library, const DVrec& v) {
  return library.StoredPrefix(library.MediaFormats().PositionOf(v.mediaFormat));
}

std::string TrackCellText(ListContext& context, int id, DTrec& t, bool rawNotes, bool wideTimes,
                          const LCellInfo* info) {
  LibraryDB& db = context.library;
  switch (id) {
    case kColNumber: {
      bool hasSuffix = false;
      // Track index 0 shows as an empty cell.
      std::string text = t.index == 0 ? std::string() : FormatTrackIndex(t.index, &hasSuffix);
      // With markPlainNumbers set, a number without a suffix gets a full stop: "7" becomes "7.",
      // while a number that FormatTrackIndex gives a suffix stays as it is.
      if (!text.empty() && info != nullptr && info->markPlainNumbers != 0 && !hasSuffix) text += '.';
      return text;
    }
    case kColArtist: return std::string(db.Artists().TextOf(t.artist));
    case kColComposer: return std::string(db.Composers().TextOf(t.composer));
    case kColTrackTitle: return std::string(db.TrackTitles().TextOf(t.title));
    case kColTrackSubtitle: return std::string(db.Subtitles().TextOf(t.subtitle));
    case kColTrackNotes: {
      const std::string_view notes = db.TrackNotes().TextOf(t.notes);
      return rawNotes ? std::string(notes) : FlattenNotes(notes, 1024);
    }
    case kColCategory: return std::string(db.Categories().TextOf(t.category));
    case kColYear: return t.year == 0 ? std::string() : Decimal(t.year);
    // Wide times pad track times to width 4 and summed times (group, volume, start) to width 7,
    // which lines up a column of durations.
    case kColTime: return Duration(t.time, 0, wideTimes ? 4 : 0);
    case kColGroupTime: return Duration(db.GroupTimeOf(&t), 0, wideTimes ? 7 : 0);
    case kColIntro: return Duration(t.leadIn, 1, wideTimes ? 4 : 0);
    case kColBpm: return t.bpm == 0 ? std::string() : Decimal(t.bpm);
    case kColFolder: return std::string(db.FolderNames().TextOf(t.folder));
    case kColFileName: return std::string(db.FileNames().TextOf(t.fileName));
    case kColPathName: {
      std::string folder(db.FolderNames().TextOf(t.folder));
      // With no folder there is no path, even if a file name exists.
      if (folder.empty()) return folder;
      if (folder.back() != '/') folder += '/';
      return folder + std::string(db.FileNames().TextOf(t.fileName));
    }
    case kColComment: {
      // The Comment cell prefers the track notes cut to 99 characters and falls back to the
      // composer.
      std::string comment = FlattenNotes(db.TrackNotes().TextOf(t.notes), 99);
      if (!comment.empty()) return comment;
      const std::string_view composer = db.Composers().TextOf(t.composer);
      return composer.empty() ? std::string() : "Composer: " + std::string(composer);
    }
    default: return {};
  }
}

std::string VolumeCellText(ListContext& context, int id, DVrec& v, bool rawNotes, bool wideTimes) {
  LibraryDB& db = context.library;
  switch (id) {
    case kColIndex:
      return v.location == 0 ? std::string() : PrefixOf(db, v) + FormatVolumeIndexNumber(v.location);
    case kColVolumeArtist: return std::string(db.Artists().TextOf(v.artist));
    case kColVolumeTitle: return std::string(db.VolumeTitles().TextOf(v.title));
    case kColVolumeNotes: {
      const std::string_view notes = db.VolumeNotes().TextOf(v.notes);
      return rawNotes ? std::string(notes) : FlattenNotes(notes, 1024);
    }
    case kColVolumeCategory: return std::string(db.Categories().TextOf(db.CategoryOf(&v)));
    case kColMediaFormat: return std::string(db.MediaFormats().TextOf(v.mediaFormat));
    case kColVolumeTime: return Duration(db.TotalTimeOf(&v), 0, wideTimes ? 7 : 0);
    case kColVolumeYear: {
      const uint16_t year = db.YearOf(&v);
      return year == 0 ? std::string() : Decimal(year);
    }
    case kColDiscId: return v.discId == 0 ? std::string() : Hex8(v.discId);
    case kColMediaId: return v.mediaId == 0 ? std::string() : Hex8(v.mediaId);
    default: return {};
  }
}

bool IsVolumeColumn(int id) {
  switch (id) {
    case kColIndex: case kColVolumeArtist: case kColVolumeTitle: case kColVolumeNotes:
    case kColVolumeCategory: case kColMediaFormat: case kColVolumeTime: case kColVolumeYear:
    case kColDiscId: case kColMediaId:
      return true;
    default:
      return false;
  }
}

std::string StartCellText(const ListContext& context, ListPage page, uint32_t row, bool wideTimes) {
  const PlaylistDB* playlist = context.playlist;
  // Only Playlist rows have a start time, and they need a playlist to read it from.
  if (page != ListPage::Playlist || playlist == nullptr || row > playlist->Count()) return {};
  // The trailing space keeps the time apart from the text that follows it.
  return FormatDuration(playlist->StartTime(row), 0, wideTimes ? 7 : 0) + " ";
}

std::string LocationCellText(const LibraryDB& db, const DTrec& t, const DVrec& v) {
  // A volume without a location index has no location: no prefix and no "-7" alone.
  if (v.location == 0) return {};
  std::string text = PrefixOf(db, v) + FormatVolumeIndexNumber(v.location);
  // The track index is added after a dash only when it formats to something.
  const std::string number = FormatTrackIndex(t.index);
  if (!number.empty()) text += "-" + number;
  return text;
}

}  // namespace

DTrec* RowTrack(const ListContext& context, ListPage page, uint32_t row) {
  switch (page) {
    // Tracks and Volumes pages read rows through the filtered view; Volume Contents reads the
    // library's current contents list.
    case ListPage::Tracks: return context.library.GetTrack(row, kFiltered);
    case ListPage::Volumes: return nullptr;
    case ListPage::VolumeContents: return context.library.ContentsAt(row);
    case ListPage::Playlist: return context.playlist != nullptr ? context.playlist->TrackAt(row) : nullptr;
  }
  return nullptr;
}

DVrec* RowVolume(const ListContext& context, ListPage page, uint32_t row) {
  if (page == ListPage::Volumes) return context.library.VolumeAt(row, kFiltered);
  const DTrec* track = RowTrack(context, page, row);
  return track != nullptr ? context.library.VolumeById(track->volumeId) : nullptr;
}

uint32_t ListLength(const ListContext& context, ListPage page) {
  switch (page) {
    case ListPage::Tracks: return context.library.ViewTrackCount(kFiltered);
    case ListPage::Volumes: return context.library.ViewVolumeCount(kFiltered);
    case ListPage::VolumeContents: return context.library.ContentsCount();
    case ListPage::Playlist: return context.playlist != nullptr ? context.playlist->Count() : 0;
  }
  return 0;
}

ListIndexWidths IndexWidthsOf(const ListContext& context, ListPage page) {
  ListIndexWidths out;
  // A Playlist page with no playlist leaves every width at its default.
  if (page == ListPage::Playlist) {
    if (context.playlist != nullptr) {
      out.trackNumbers = context.playlist->TrackNumberWidth();
      out.volumeIndex = context.playlist->IndexWidth();
    }
    return out;
  }
  // The library measures the contents list into view 0's widths.
  const uint32_t view = page == ListPage::VolumeContents ? kWholeLibrary : kFiltered;
  const IndexWidths& w = context.library.View(view).widths;
  out.trackNumbers = w.trackNumbers;
  out.volumeIndex = w.volumeIndex;
  out.altTrackNumbers = w.altTrackNumbers;
  out.altVolumeIndex = w.altVolumeIndex;
  return out;
}

void SyncRowCount(ListContext& context, ListPage page) {
  // The grid's row count is stored as int32_t, and CellText uses it as the last valid row.
  context.columns.Page(page).rowCount = static_cast<int32_t>(ListLength(context, page));
}

std::string CellText(ListContext& context, ListPage page, int row, int column,
                     CellTextOptions options, LCellInfo* info) {
  const bool rawNotes = options.rawNotes, wideTimes = options.wideTimes;
  const GridColumns& grid = context.columns.Page(page);
  // A negative column names a column id directly instead of a grid position: -1 is id 0, and -3 is
  // id 2.
  const int id = column >= 0 ? grid.IdAt(column) : -(column + 1);
  // Cleared first so that every early return below leaves no stale records in info.
  if (info != nullptr) {
    info->track = nullptr;
    info->volume = nullptr;
    info->alignment = kAlignPlain;
  }
  if (id < 0 || id >= kColumnCount) return {};
  if (info != nullptr) info->column = static_cast<uint8_t>(id);
  // Row 0 is the heading row and is always centred; data rows run from 1 to rowCount.
  if (row == 0) {
    if (info != nullptr) info->alignment = kAlignCentre;
    return context.columns.table[id].heading;
  }
  if (row < 0 || row > grid.rowCount) return {};

  const CellRecords r = RecordsOf(context, page, static_cast<uint32_t>(row), id);
  std::string text;
  if (r.id == kColStart) {
    text = StartCellText(context, page, static_cast<uint32_t>(row), wideTimes);
  } else if (r.id == kColLocation) {
    if (r.track != nullptr && r.volume != nullptr) text = LocationCellText(context.library, *r.track, *r.volume);
  } else if (IsVolumeColumn(r.id)) {
    if (r.volume != nullptr) text = VolumeCellText(context, r.id, *r.volume, rawNotes, wideTimes);
  } else if (r.track != nullptr) {
    text = TrackCellText(context, r.id, *r.track, rawNotes, wideTimes, info);
  }
  if (info != nullptr) {
    // The id reported here is the one actually read: an Alt Source cell showing an alternative
    // source reports Location and its alignment.
    info->column = static_cast<uint8_t>(r.id);
    info->track = r.track;
    info->volume = r.volume;
    info->alignment = kAlignmentOf[r.id];
  }
  return text;
}

std::string FlattenNotes(std::string_view notes, size_t limit) {
  std::string_view cut = notes;
  // Only notes longer than the limit are cut. Example with limit 99: the text is cut to 99 code
  // points, then back to just after the last '.', '?' or '!' if that lies at character 40 or
  // later. Otherwise it is cut just before the last blank, tab or backslash at character 41 or
  // later. Failing both, all 99 characters are kept.
  if (text::CodePointCount(notes) > limit) {
    cut = text::TruncateCodePoints(notes, limit);
    const size_t sentenceEnd = cut.find_last_of(".?!");
    const size_t blank = cut.find_last_of(" \t\\");
    if (sentenceEnd != std::string_view::npos && CharIndex(cut, sentenceEnd) >= 40)
      cut = cut.substr(0, sentenceEnd + 1);
    else if (blank != std::string_view::npos && CharIndex(cut, blank) >= 41)
      cut = cut.substr(0, blank);
  }
  std::string text = ShowLineBreaks(cut);
  // Cleans up the "; " left by line breaks, in order: "end.\nNext" becomes "end.; Next" and then
  // "end. Next", "a;\nb" becomes "a; b", and "a \nb" becomes "a b". The ";; " rule runs first,
  // while the doubled marks it looks for are still there.
  static constexpr std::string_view kTidy[][2] = {{";; ", "; "}, {":;", ":"}, {".;", "."},
                                                  {",;", ","},   {"?;", "?"}, {"!;", "!"},
                                                  {" ;", ""}};
  for (const auto& [from, to] : kTidy) ReplaceAll(text, from, to);
  return text;
}

int WidestCellWidth(ListContext& context, ListPage page, int position, const TextMeasurer& measurer) {
  const int rows = context.columns.Page(page).rowCount;
  int widest = 0;
  // Row 0 is included, so a column is never narrower than its heading.
  for (int row = 0; row <= rows; ++row)
    widest = std::max(widest, measurer.Width(CellText(context, page, row, position)));
  // Six pixels of padding are added to the widest text measured.
  return widest + 6;
}

}  // namespace sonarium
