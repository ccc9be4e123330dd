/*
 * Builds delimited exports and clipboard copies of a list page. ExportColumnsOf chooses column ids
 * for a layout, ExportLines turns the header and rows into lines through CellText, WriteExport
 * adds line ends and the chosen encoding, and ExportToFile hands those bytes to an atomic file
 * writer. ClipboardCopy instead walks the page's own grid positions and wraps chosen cells as
 * spreadsheet text formulas. The heading, comma-quoting and five-year-span helpers serve these
 * paths.
 */
#include "exchange/DelimitedExport.h"

#include <cstdio>

#include "library/FieldFormats.h"
#include "platform/AsciiText.h"
#include "platform/TraceLogger.h"

namespace sonarium {
namespace {

// The fixed leading columns of each layout, by column id; the Volumes and Tracks sets are then
// extended with the page's other main columns.
constexpr int kVolumeSet[] = {kColVolumeArtist, kColVolumeTitle, kColVolumeCategory, kColVolumeYear,
                              kColVolumeTime,   kColIndex,       kColMediaFormat};
constexpr int kTrackSet[] = {kColArtist,       kColTrackTitle,  kColCategory, kColComposer,
                             kColYear,         kColTime,        kColIntro,    kColBpm,
                             kColNumber,       kColIndex,       kColLocation, kColMediaFormat,
                             kColVolumeArtist, kColVolumeTitle, kColFolder,   kColFileName};
constexpr int kDeckmateSet[] = {kColArtist, kColTrackTitle, kColCategory, kColYear, kColLocation};
constexpr int kSetcrafterSet[] = {kColArtist,  kColTrackTitle, kColVolumeTitle, kColNumber,
                                  kColYear,    kColTime,       kColBpm,         kColLocation,
                                  kColIntro,   kColCategory,   kColMediaFormat, kColComment,
                                  kColPathName};

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The column argument of CellText that names a column id rather than a position.
constexpr int ById(int id) { return -1 - id; }

// Keeps an appended page column from repeating an id already in the set.
bool HasId(const std::vector<int>& ids, int id) {
  for (int known : ids)
    if (known == id) return true;
  return false;
}

}  // namespace

ExportColumns ExportColumnsOf(ExportLayout layout, const GridColumns& page) {
  ExportColumns out;
  switch (layout) {
    case ExportLayout::Volumes: out.ids.assign(std::begin(kVolumeSet), std::end(kVolumeSet)); break;
    case ExportLayout::Tracks: out.ids.assign(std::begin(kTrackSet), std::end(kTrackSet)); break;
    case ExportLayout::Deckmate:
      out.ids.assign(std::begin(kDeckmateSet), std::end(kDeckmateSet));
      // The two upload forms return here with only their fixed columns; only Volumes and Tracks
      // reach the loop below.
      out.header = ExportColumns::Header::None;
      out.fiveYearSpan = true;
      return out;
    case ExportLayout::Setcrafter:
      out.ids.assign(std::begin(kSetcrafterSet), std::end(kSetcrafterSet));
      out.header = ExportColumns::Header::ExportNames;
      return out;
  }
  for (int p = 0; p < page.mainCount; ++p) {
    const int id = page.IdAt(p);
    // Negative ids are skipped, and an id already in the set keeps its earlier place.
    if (id >= 0 && !HasId(out.ids, id)) out.ids.push_back(id);
  }
  return out;
}

ExportLayout GenericLayoutOf(ListPage page) {
  return page == ListPage::Volumes ? ExportLayout::Volumes : ExportLayout::Tracks;
}

std::string_view DefaultExportName(ExportLayout layout) {
  switch (layout) {
    case ExportLayout::Volumes: return "volumes.csv";
    case ExportLayout::Tracks: return "tracks.csv";
    case ExportLayout::Deckmate: return "DKM.csv";
    case ExportLayout::Setcrafter: return "Setcrafter.csv";
  }
  // Reached only for a value outside the four layouts.
  return "tracks.csv";
}

ExportForm FormOfName(std::string_view defaultName) {
  // "DKM.CSV" lowers to "dkm.csv" and gives the comma form; a name without ".csv" gives tabs.
  return ascii::ToLower(defaultName).find(".csv") != std::string::npos ? ExportForm::Comma
                                                                       : ExportForm::Tab;
}

std::string UpperHeading(std::string_view heading) {
  std::string out(heading);
  // Every byte below 33 becomes an underscore: "Track Title" gives TRACK_TITLE.
  for (char& c : out) c = static_cast<unsigned char>(c) < 33 ? '_' : ascii::ToUpper(c);
  return out;
}

void AppendCommaField(std::string& line, std::string_view field) {
  // Only a comma or a double quote forces quoting: say "Hi" becomes "say ""Hi""".
  if (field.find_first_of("\",") == std::string_view::npos) {
    line.append(field);
    return;
  }
  line.push_back('"');
  for (char c : field) {
    if (c == '"') line.push_back('"');
    line.push_back(c);
  }
  line.push_back('"');
}

std::string FiveYearSpan(std::string_view year) {
  if (year.empty()) return {};
  // Integer division drops the remainder to a multiple of 5: 1987 gives 1985, so "1985-1989". A
  // year whose span start comes to 0, such as "3", returns its text unchanged.
  const int32_t start = ParseNumber(year) / 5 * 5;
  if (start == 0) return std::string(year);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d-%d", static_cast<int>(start),
                static_cast<int>(start) + 4);
  return buffer;
}

void ExportLines(ListContext& context, ListPage page, const ExportColumns& columns, ExportForm form,
                 const std::function<bool(std::string_view line)>& sink) {
  const char separator = form == ExportForm::Comma ? ',' : '\t';
  const CellTextOptions options;  // notes on one line, short times: what the list shows
  std::string line, last;
  // A line is written only when it differs from the one before it; the first is compared with
  // the empty text.
  const auto emit = [&]() -> bool {
    // Since last starts empty, an empty first line is never written; after a successful sink the
    // swap keeps the written line in last, and line is cleared before its next use.
    if (line == last) return true;
    if (!sink(line)) return false;
    std::swap(line, last);
    return true;
  };
  const auto append = [&](size_t position, std::string_view field) {
    // The separator goes before every field but the first.
    if (position != 0) line.push_back(separator);
    if (form == ExportForm::Comma)
      AppendCommaField(line, field);
    else
      line.append(field);
  };

  if (columns.header != ExportColumns::Header::None) {
    line.clear();
    for (size_t i = 0; i < columns.ids.size(); ++i) {
      // Headings come from the column table by id: the export name for the Setcrafter layout,
      // otherwise the upper-cased heading.
      const ColumnSpec& spec = context.columns.table[columns.ids[i]];
      append(i, columns.header == ExportColumns::Header::ExportNames ? std::string(spec.exportName)
                                                                     : UpperHeading(spec.heading));
    }
    if (!emit()) return;
  }
  const int rows = context.columns.Page(page).rowCount;
  // Rows are numbered from 1 up to the page's rowCount.
  for (int row = 1; row <= rows; ++row) {
    line.clear();
    for (size_t i = 0; i < columns.ids.size(); ++i) {
      const int id = columns.ids[i];
      // ById asks CellText for the column by id, so the export does not depend on where the column
      // stands on the page.
      std::string text = CellText(context, page, row, ById(id), options);
      if (id == kColTrackTitle) {
        // The title carries its subtitle: "Song" and "Live" give "Song: Live"; an empty subtitle
        // adds nothing.
        const std::string subtitle = CellText(context, page, row, ById(kColTrackSubtitle), options);
        if (!subtitle.empty()) text += ": " + subtitle;
      } else if (id == kColYear && columns.fiveYearSpan) {
        text = FiveYearSpan(text);
      }
      append(i, text);
    }
    if (!emit()) return;
  }
}

bool WriteExport(ListContext& context, ListPage page, const ExportColumns& columns, ExportForm form,
                 const ExportEncoding& encoding,
                 const std::function<bool(std::string_view bytes)>& write) {
  using Kind = ExportEncoding::Kind;
  // The mark goes first and only once; a refused mark ends the export with false before any line.
  if (encoding.kind == Kind::Utf8WithMark && !write(kByteOrderMark)) return false;
  bool complete = true;
  std::string piece, legacy;
  ExportLines(context, page, columns, form, [&](std::string_view line) {
    piece.assign(line);
    piece.append(kLineEnd);
    if (encoding.kind == Kind::Legacy) {
      // Each line is encoded together with its CR LF and the encoded bytes are handed to write.
      text::EncodeLegacy(piece, legacy, encoding.codePage);
      complete = write(legacy);
    } else {
      complete = write(piece);
    }
    // A false write is returned to ExportLines, which stops; complete keeps that result for the
    // caller.
    return complete;
  });
  return complete;
}

std::string ExportProblemText(std::string_view path) {
  return "Error writing to " + std::string(path);
}

std::optional<std::string> ExportToFile(ListContext& context, ListPage page,
                                        const ExportColumns& columns, ExportForm form,
                                        const ExportEncoding& encoding, const std::string& path,
                                        FileOps& ops) {
  AtomicFileWriter file(path, ops);
  std::optional<std::string> error = file.Open();
  if (!error) {
    // The writer keeps the first failure and Commit reports it, with those of the flush, the
    // sync and the close.
    WriteExport(context, page, columns, form, encoding, [&](std::string_view bytes) {
      file.Write(bytes);
      return true;
    });
    error = file.Commit();
  }
  if (!error) return std::nullopt;
  SONARIUM_TRACE("Export: " + *error);
  // The detailed error goes only to the trace; the caller gets the general text naming the path.
  return ExportProblemText(path);
}

std::string ClipboardCopy(ListContext& context, ListPage page, bool everyColumn, CopyForm form) {
  const GridColumns& grid = context.columns.Page(page);
  // everyColumn takes all count positions, otherwise only the mainCount main ones.
  const int count = everyColumn ? grid.count : grid.mainCount;
  const bool spreadsheet = form == CopyForm::Spreadsheet;
  CellTextOptions options;
  // Notes are copied as stored, unlike the one-line notes of the export; the longer times apply
  // only to the spreadsheet form.
  options.rawNotes = true;
  options.wideTimes = spreadsheet;
  std::string out;
  for (int p = 0; p < count; ++p) {
    if (p != 0) out.push_back('\t');
    out += UpperHeading(context.columns.table[grid.IdAt(p)].heading);
  }
  out.append(kLineEnd);
  // Unlike ExportLines, the heading line is always written and equal rows are not merged.
  for (int row = 1; row <= grid.rowCount; ++row) {
    for (int p = 0; p < count; ++p) {
      if (p != 0) out.push_back('\t');
      const std::string text = CellText(context, page, row, p, options);
      // Spreadsheets would read "0:45" as a clock time and "00012AB0" as a number: a text
      // formula keeps them text.
      if (spreadsheet && !text.empty() && context.columns.table[grid.IdAt(p)].spreadsheetText) {
        out += "=T(\"";
        out += text;
        out += "\")";
      } else {
        out += text;
      }
    }
    out.append(kLineEnd);
  }
  return out;
}

}  // namespace sonarium
