#pragma once
// Clipboard text read as a table: the first line names the columns, every further line is a row;
// fields are looked up by name, cells by the fields registered. Cells are separated by tabs, or by
// commas (with the comma form's quotes) when the first line has commas and no tab, as a
// spreadsheet or a text editor hands over a comma-separated file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sonarium {

class ClipboardParser {
 public:
  static constexpr size_t kMaxFields = 63;

  // Splits the text into lines (CR LF, LF or CR) and the first line into the header. The line
  // break that ends the last line ends it: it does not start an empty row.
  explicit ClipboardParser(std::string_view text);

  // Lines after the header (0 when there are fewer than two lines).
  uint32_t RowCount() const;
  // Registers the next field: the header cell of that name, or when there is none the cell of
  // otherName; letter case, blanks and underscores are not significant ("Track Title" names
  // TRACK_TITLE). No cell when neither is there.
  void RegisterField(std::string_view name, std::string_view otherName = {});
  // Makes row r (0-based, the line after the header first) the selected row; no row when there
  // is no such line.
  void SelectRow(uint32_t r);
  // The selected row's cell of field k. found tells whether the field is registered, its column
  // exists and the row reaches that column. A cell holding a spreadsheet text formula
  // (=T("...")) yields the quoted text.
  std::string GetField(size_t k, bool& found) const;
  std::string GetField(size_t k) const {
    bool found = false;
    return GetField(k, found);
  }
  // The header's cells, for reports.
  const std::vector<std::string>& Header() const { return header_; }
  // The non-empty header cells that no registered field names, in header order.
  std::vector<std::string> UnknownHeadings() const;
  char Separator() const { return separator_; }

 private:
  std::vector<std::string_view> lines_;
  std::string text_;
  std::vector<std::string> header_;
  std::vector<std::string> row_;
  std::vector<int> fieldColumns_;
  char separator_ = '\t';
};

// The cells of one line: split at the separator, each trimmed of leading and trailing blanks. With
// a comma, a cell in double quotes may hold commas and doubled quotes (the comma export's form).
std::vector<std::string> SplitCells(std::string_view line, char separator = '\t');

}  // namespace sonarium
