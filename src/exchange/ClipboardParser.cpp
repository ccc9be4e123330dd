/*
 * Reads clipboard text as a table. The constructor copies the text, splits the copy into line
 * views and picks the separator from the first line, whose cells become the header. RegisterField
 * maps each field number, in call order, to a header column found by a normalized name key;
 * SelectRow splits one line into cells; GetField reads the selected row's cell of a field. Fields
 * must therefore be registered and a row selected before GetField yields anything.
 */
#include "exchange/ClipboardParser.h"

#include <algorithm>

#include "platform/AsciiText.h"

namespace sonarium {
namespace {

constexpr std::string_view kFormulaOpen = "=T(\"";
constexpr std::string_view kFormulaClose = "\")";

// The quoted text of a spreadsheet text formula; the cell itself when it is none.
std::string Unwrapped(const std::string& cell) {
  // Example: =T("0:45") yields 0:45. rfind takes the last closing quote and parenthesis, so quotes
  // inside the text stay; a cell without them is kept whole.
  if (!cell.starts_with(kFormulaOpen)) return cell;
  const size_t close = cell.rfind(kFormulaClose);
  if (close == std::string::npos || close < kFormulaOpen.size()) return cell;
  return cell.substr(kFormulaOpen.size(), close - kFormulaOpen.size());
}

// The text of a heading as names are compared: letters in upper case, without blanks, controls
// and underscores.
std::string NameKey(std::string_view name) {
  std::string key;
  for (char c : name)
    if (static_cast<unsigned char>(c) >= 33 && c != '_') key.push_back(ascii::ToUpper(c));
  return key;
}

std::string TrimmedBlanks(std::string_view cell) {
  size_t first = 0, last = cell.size();
  while (first < last && cell[first] == ' ') ++first;
  while (last > first && cell[last - 1] == ' ') --last;
  return std::string(cell.substr(first, last - first));
}

}  // namespace

// A tab line is split only at tabs and quotes stay as text; with any other separator each cell is
// first checked for a leading quote after blanks.
std::vector<std::string> SplitCells(std::string_view line, char separator) {
  std::vector<std::string> cells;
  size_t start = 0;
  while (true) {
    if (separator != '\t') {
      // A quoted cell: up to the quote that is not doubled; what follows it up to the separator
      // is kept as it stands.
      size_t open = start;
      while (open < line.size() && line[open] == ' ') ++open;
      if (open < line.size() && line[open] == '"') {
        std::string cell;
        size_t i = open + 1;
        for (; i < line.size(); ++i) {
          if (line[i] != '"') {
            cell.push_back(line[i]);
          } else if (i + 1 < line.size() && line[i + 1] == '"') {
            cell.push_back('"');
            ++i;
          } else {
            ++i;
            break;
          }
        }
        const size_t end = line.find(separator, std::min(i, line.size()));
        // Text between the closing quote and the separator is appended as it stands: "ab"x gives
        // abx.
        cell += line.substr(std::min(i, line.size()),
                            end == std::string_view::npos ? end : end - std::min(i, line.size()));
        cells.push_back(TrimmedBlanks(cell));
        if (end == std::string_view::npos) break;
        start = end + 1;
        continue;
      }
    }
    const size_t end = line.find(separator, start);
    // Only blanks: the separator is never part of a cell.
    cells.push_back(
        TrimmedBlanks(line.substr(start, end == std::string_view::npos ? end : end - start)));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return cells;
}

ClipboardParser::ClipboardParser(std::string_view text) : text_(text) {
  // lines_ holds views into the copied text_, not into the caller's text, so they stay valid while
  // this parser lives.
  const std::string_view all = text_;
  size_t start = 0;
  while (start < all.size()) {
    const size_t end = all.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines_.push_back(all.substr(start));
      break;
    }
    lines_.push_back(all.substr(start, end - start));
    // CR LF counts as one break, a lone CR or LF each end a line: "a\r\n\nb" gives the lines a, an
    // empty one, and b.
    start = end + (all[end] == '\r' && end + 1 < all.size() && all[end + 1] == '\n' ? 2 : 1);
  }
  // Empty text leaves no header and no rows.
  if (lines_.empty()) return;
  std::string_view first = lines_.front();
  // A byte-order mark a text editor left is no part of the first heading.
  if (first.starts_with("\xEF\xBB\xBF")) first.remove_prefix(3);
  // Commas decide only when the first line has no tab, so a tab header whose names hold commas
  // stays tab-separated.
  if (first.find('\t') == std::string_view::npos && first.find(',') != std::string_view::npos)
    separator_ = ',';
  header_ = SplitCells(first, separator_);
}

uint32_t ClipboardParser::RowCount() const {
  // The header line is never a row.
  return lines_.size() < 2 ? 0 : static_cast<uint32_t>(lines_.size() - 1);
}

void ClipboardParser::RegisterField(std::string_view name, std::string_view otherName) {
  // Once kMaxFields fields are registered, further calls are ignored and their field numbers get
  // no column.
  if (fieldColumns_.size() >= kMaxFields) return;
  const auto find = [this](std::string_view wanted) {
    const std::string key = NameKey(wanted);
    // A name with nothing left after normalizing never matches, so an empty otherName gives -1.
    if (key.empty()) return -1;
    for (size_t i = 0; i < header_.size(); ++i)
      if (NameKey(header_[i]) == key) return static_cast<int>(i);
    return -1;
  };
  int column = find(name);
  if (column < 0) column = find(otherName);
  fieldColumns_.push_back(column);
}

std::vector<std::string> ClipboardParser::UnknownHeadings() const {
  std::vector<std::string> unknown;
  for (size_t i = 0; i < header_.size(); ++i) {
    if (header_[i].empty()) continue;
    bool named = false;
    // A column counts as named when any registered field points at it; several fields may share
    // one column.
    for (const int column : fieldColumns_) named = named || column == static_cast<int>(i);
    if (!named) unknown.push_back(header_[i]);
  }
  return unknown;
}

void ClipboardParser::SelectRow(uint32_t r) {
  row_.clear();
  // Row r is line r + 1; widening to size_t keeps r + 1 from wrapping at the largest uint32_t.
  if (size_t{r} + 1 < lines_.size()) row_ = SplitCells(lines_[r + 1], separator_);
}

std::string ClipboardParser::GetField(size_t k, bool& found) const {
  found = false;
  if (k >= fieldColumns_.size() || fieldColumns_[k] < 0) return {};
  const size_t column = static_cast<size_t>(fieldColumns_[k]);
  // A short row, such as two cells when the field's column is 4, gives empty text with found
  // false.
  if (column >= row_.size()) return {};
  found = true;
  return Unwrapped(row_[column]);
}

}  // namespace sonarium
