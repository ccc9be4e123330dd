#include "exchange/ClipboardParser.h"

#include "platform/AsciiText.h"

namespace sonarium {
namespace {

constexpr std::string_view kFormulaOpen = "=T(\"";
constexpr std::string_view kFormulaClose = "\")";

// The quoted text of a spreadsheet text formula; the cell itself when it is none.
std::string Unwrapped(const std::string& cell) {
  if (!cell.starts_with(kFormulaOpen)) return cell;
  const size_t close = cell.rfind(kFormulaClose);
  if (close == std::string::npos || close < kFormulaOpen.size()) return cell;
  return cell.substr(kFormulaOpen.size(), close - kFormulaOpen.size());
}

}  // namespace

std::vector<std::string> SplitCells(std::string_view line) {
  std::vector<std::string> cells;
  size_t start = 0;
  while (true) {
    const size_t tab = line.find('\t', start);
    const std::string_view cell =
        line.substr(start, tab == std::string_view::npos ? tab : tab - start);
    // Only blanks: a tab is the separator, never part of a cell.
    size_t first = 0, last = cell.size();
    while (first < last && cell[first] == ' ') ++first;
    while (last > first && cell[last - 1] == ' ') --last;
    cells.emplace_back(cell.substr(first, last - first));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return cells;
}

ClipboardParser::ClipboardParser(std::string_view text) : text_(text) {
  const std::string_view all = text_;
  size_t start = 0;
  while (start < all.size()) {
    const size_t end = all.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines_.push_back(all.substr(start));
      break;
    }
    lines_.push_back(all.substr(start, end - start));
    start = end + (all[end] == '\r' && end + 1 < all.size() && all[end + 1] == '\n' ? 2 : 1);
  }
  if (!lines_.empty()) header_ = SplitCells(lines_.front());
}

uint32_t ClipboardParser::RowCount() const {
  return lines_.size() < 2 ? 0 : static_cast<uint32_t>(lines_.size() - 1);
}

void ClipboardParser::RegisterField(std::string_view name) {
  if (fieldColumns_.size() >= kMaxFields) return;
  int column = -1;
  for (size_t i = 0; i < header_.size(); ++i) {
    if (ascii::EqualsNoCase(header_[i], name)) {
      column = static_cast<int>(i);
      break;
    }
  }
  fieldColumns_.push_back(column);
}

void ClipboardParser::SelectRow(uint32_t r) {
  row_.clear();
  if (size_t{r} + 1 < lines_.size()) row_ = SplitCells(lines_[r + 1]);
}

std::string ClipboardParser::GetField(size_t k, bool& found) const {
  found = false;
  if (k >= fieldColumns_.size() || fieldColumns_[k] < 0) return {};
  const size_t column = static_cast<size_t>(fieldColumns_[k]);
  if (column >= row_.size()) return {};
  found = true;
  return Unwrapped(row_[column]);
}

}  // namespace sonarium
