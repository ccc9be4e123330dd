#pragma once
// Delimited-text export and clipboard copy of a list page: every text comes from CellText, so a
// file or a copy shows exactly what the list shows for those columns.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/TextCodec.h"
#include "views/CellText.h"

namespace sonarium {

// The four export commands.
enum class ExportLayout : uint8_t {
  Volumes,     // "Export Volume List": the volume columns first
  Tracks,      // the generic one: the track columns first
  Deckmate,    // an upload form: no header, the year as a five-year span
  Setcrafter,  // an upload form: the header of export names
};

// The columns of an export, by column id, and how its header row is written.
struct ExportColumns {
  std::vector<int> ids;
  enum class Header : uint8_t { None, Headings, ExportNames } header = Header::Headings;
  bool fiveYearSpan = false;
};

// The layout's columns for a page showing these columns: the layout's own, then (for the two
// generic layouts) every main column of the page not yet named, in the page's order.
ExportColumns ExportColumnsOf(ExportLayout layout, const GridColumns& page);
// What the generic command exports on a page: the volume set on the Volumes page, else the
// track set.
ExportLayout GenericLayoutOf(ListPage page);
// The file name the command proposes ("volumes.csv", "tracks.csv", "DKM.csv", "Setcrafter.csv").
std::string_view DefaultExportName(ExportLayout layout);

enum class ExportForm : uint8_t {
  Comma,  // fields with a comma or a double quote quoted, quotes doubled
  Tab,    // fields as they are
};
// The form the proposed name decides: comma-separated when it contains ".csv" in any case.
ExportForm FormOfName(std::string_view defaultName);

// The header of a column in the header rows: blanks and controls become "_", letters upper case
// ("Track Title" gives TRACK_TITLE). Paste knows the columns by these names.
std::string UpperHeading(std::string_view heading);
// Appends a field in the comma form.
void AppendCommaField(std::string& line, std::string_view field);
// A year text as a five-year span ("1987" gives "1985-1989"); unchanged when the span would
// start at 0.
std::string FiveYearSpan(std::string_view year);

// Hands each line of the export (without its line end) to the sink, header first when the
// layout has one, then the page's rows in list order; a line equal to the one before it is not
// repeated, and an empty first line is not written. Stops when the sink returns false.
void ExportLines(ListContext& context, ListPage page, const ExportColumns& columns, ExportForm form,
                 const std::function<bool(std::string_view line)>& sink);

// How the bytes of an export file are encoded. Lines end with CR LF.
struct ExportEncoding {
  enum class Kind : uint8_t {
    Utf8,
    Utf8WithMark,  // a byte-order mark first: spreadsheets on Windows then read UTF-8
    Legacy,        // the legacy 8-bit code page; characters it lacks become '?'
  } kind = Kind::Utf8;
  text::CodePage codePage;
};

// The export as encoded bytes, handed to the writer in pieces; false from the writer stops it.
// True when every piece was taken.
bool WriteExport(ListContext& context, ListPage page, const ExportColumns& columns, ExportForm form,
                 const ExportEncoding& encoding,
                 const std::function<bool(std::string_view bytes)>& write);

inline constexpr std::string_view kExportProblemTitle = "File Write Problem";
// "Error writing to PATH".
std::string ExportProblemText(std::string_view path);

// Writes the export to the file through the atomic writer: the file is replaced only when every
// byte was written, synced and closed. The problem text (ExportProblemText) when any step failed.
std::optional<std::string> ExportToFile(ListContext& context, ListPage page,
                                        const ExportColumns& columns, ExportForm form,
                                        const ExportEncoding& encoding, const std::string& path,
                                        FileOps& ops = FileOps::System());

// The clipboard forms of a copy.
enum class CopyForm : uint8_t {
  Normal,
  Spreadsheet,  // longer times; times and identifiers wrapped as text formulas
};

// The copy of a page for the clipboard: the upper-case headings of the main columns (or of every
// column) joined by tabs, then one line per row of their texts with notes as stored; every line
// ends with CR LF.
std::string ClipboardCopy(ListContext& context, ListPage page, bool everyColumn, CopyForm form);

}  // namespace sonarium
