// The columns-as-shown listing: the page's main columns in screen order, with indented
// subheadings, duplicate-row suppression and notes printed as extra lines.
#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "library/FieldFormats.h"
#include "printing/ListingFrame.h"
#include "printing/Listings.h"
#include "printing/PlaylistSummary.h"
#include "printing/PrintOptions.h"
#include "printing/PrintSurface.h"
#include "views/ColumnTable.h"

namespace sonarium {
namespace {

// Said on a page whose notes go on from a row too tall to keep with them on any page.
constexpr std::string_view kContinued = "(continued)";

struct Column {
  int id = 0;
  std::string heading;
  std::string sample;  // width template; empty for free text
  int screenWidth = 0;
  int x = 0;
  int width = 0;
  bool flexible = false;
};

struct NotesLine {
  std::string text;
  int height = 0;
};

PrintFont SubheadingFont(int level) {
  return static_cast<PrintFont>(static_cast<int>(PrintFont::Subheading1) + std::min(level, 2));
}

// The notes of one cell as lines no wider than width: stored line breaks kept, blank lines at
// either end dropped.
std::vector<std::string> NotesLines(PrintSurface& s, const std::string& stored, int width) {
  const std::string text = UnescapeNotes(stored);
  std::vector<std::string> lines;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    at = end + 1;
  }
  auto blank = [](const std::string& line) {
    return line.find_first_not_of(" \t") == std::string::npos;
  };
  while (!lines.empty() && blank(lines.back())) lines.pop_back();
  size_t first = 0;
  while (first < lines.size() && blank(lines[first])) ++first;
  std::vector<std::string> out;
  for (size_t i = first; i < lines.size(); ++i)
    for (std::string& piece : WrapLine(s, lines[i], width)) out.push_back(std::move(piece));
  return out;
}

class ColumnsListing {
 public:
  ColumnsListing(const ListingSource& source, PrintOptions& options, PrintSurface& surface)
      : source_(source),
        options_(options),
        s_(surface),
        frame_(surface, ListingName(source.page, true)) {}

  bool Run();

 private:
  void Measure();
  // The cells of a row, or false when it repeats the previous printed row.
  void ReadRow(uint32_t row);
  bool DiffersFromPrinted() const;
  // Heights of the subheadings that print and of the whole row.
  int RowHeight(std::vector<bool>& subheadingDrawn) const;
  void QueueNotes(std::deque<NotesLine>& queue);
  int KeepSpaceForRow(const std::deque<NotesLine>& queue) const;
  int KeepSpaceForLine() const;
  void StartPage(uint32_t* row);
  void DrawRow(const std::vector<bool>& subheadingDrawn);
  void Forget() { std::fill(printed_.begin(), printed_.end(), std::string()); }

  const ListingSource& source_;
  PrintOptions& options_;
  PrintSurface& s_;
  ListingFrame frame_;
  std::vector<Column> columns_;
  int n_ = 0, r_ = 0, sub_ = 0, levels_ = 0, joined_ = 1, tests_ = 0;
  int wX_ = 0, wXX_ = 0, wXXX_ = 0;
  int indent_ = 0, notesX_ = 0, bottom_ = 0;
  std::vector<std::string> cells_;
  std::vector<uint8_t> alignments_;
  std::vector<std::string> printed_;  // cells of the last printed row
  std::deque<NotesLine> queue_;
  int pageTop_ = 0;      // y below the column headings of the current page
  bool waived_ = false;  // the row's notes could not be kept with it on any page
};

void ColumnsListing::Measure() {
  ListContext& context = source_.context;
  const GridColumns& grid = context.columns.Page(source_.page);
  n_ = std::min(options_.Columns(), grid.mainCount);
  columns_.resize(static_cast<size_t>(n_));
  int firstFree = -1;
  for (int c = 0; c < n_; ++c) {
    Column& column = columns_[static_cast<size_t>(c)];
    column.id = grid.IdAt(c);
    const ColumnSpec& spec = context.columns.table[column.id];
    column.heading = spec.heading;
    column.sample = spec.widthTemplate;
    const auto position = static_cast<size_t>(c);
    column.screenWidth =
        position < source_.columnWidths.size() ? std::max(source_.columnWidths[position], 0) : 0;
    if (column.sample.empty() && firstFree < 0) firstFree = c;
  }
  // Only columns left of the first free-text column can share the first subheading line.
  if (firstFree >= 0) options_.SetMaxJoined(firstFree + 1);
  levels_ = options_.Levels();
  joined_ = options_.Joined();
  sub_ = std::min(options_.SubheadingColumns(), n_);
  r_ = n_ - std::min(options_.NotesColumns(), n_ - sub_);
  tests_ = std::min(options_.TestColumns(), n_);

  const PageSetup& p = frame_.Setup();
  const int pageWidth = s_.PageWidth();
  s_.SetFont(PrintFont::Items);
  wX_ = s_.TextWidth("X");
  wXX_ = s_.TextWidth("XX");
  wXXX_ = s_.TextWidth("XXX");
  int subWidth = 0, fixedWidth = 0, flexTotal = 0, flexCount = 0;
  for (int c = 0; c < n_; ++c) {
    Column& column = columns_[static_cast<size_t>(c)];
    const int level = options_.LevelOf(c);
    if (!column.sample.empty()) {
      if (c < sub_) {
        s_.SetFont(SubheadingFont(level));
        column.width = s_.TextWidth(column.sample) + std::max(s_.TextWidth("XX"), 8);
        if (level == 0) subWidth += column.width;
      } else if (c < r_) {
        s_.SetFont(PrintFont::ColumnHeading);
        const int heading = s_.TextWidth(column.heading);
        s_.SetFont(PrintFont::Items);
        column.width = std::max(heading, s_.TextWidth(column.sample)) + wXX_;
        fixedWidth += column.width;
      }
    } else if (c < sub_) {
      column.width = std::max(0, pageWidth - 2 * p.margin - level * wXXX_ - subWidth);
    } else if (c < r_) {
      column.flexible = true;
      flexTotal += column.screenWidth;
      ++flexCount;
    }
  }
  s_.SetFont(PrintFont::Items);
  indent_ = levels_ * wXXX_ + subWidth;
  const int free = pageWidth + wX_ - 2 * p.margin - fixedWidth - indent_;
  for (int c = 0; c < sub_; ++c) {
    Column& column = columns_[static_cast<size_t>(c)];
    const int level = options_.LevelOf(c);
    if (c == 0 || level > 0)
      column.x = level * wXXX_ + p.margin + (level > 0 ? subWidth : 0);
    else
      column.x =
          columns_[static_cast<size_t>(c - 1)].x + columns_[static_cast<size_t>(c - 1)].width;
  }
  int x = flexCount > 0 ? p.margin + indent_ : pageWidth + wX_ - p.margin - fixedWidth;
  for (int c = sub_; c < r_; ++c) {
    Column& column = columns_[static_cast<size_t>(c)];
    if (column.flexible)
      // Columns never laid out on screen have no widths to compare: they share alike.
      column.width = flexTotal > 0 ? free * column.screenWidth / flexTotal : free / flexCount;
    column.x = x;
    x += column.width;
  }
  for (int c = r_; c < n_; ++c) {
    Column& column = columns_[static_cast<size_t>(c)];
    column.x = p.margin + indent_;
    column.width = std::max(0, pageWidth - p.margin - column.x);
  }
  notesX_ = p.margin + indent_ + wXXX_;
  bottom_ = p.bottom + p.lineHeight;
  cells_.assign(static_cast<size_t>(n_), {});
  alignments_.assign(static_cast<size_t>(n_), 0);
  printed_.assign(static_cast<size_t>(n_), {});
}

void ColumnsListing::ReadRow(uint32_t row) {
  for (int c = 0; c < n_; ++c) {
    LCellInfo info;
    CellTextOptions options;
    options.rawNotes = c >= r_;
    cells_[static_cast<size_t>(c)] =
        CellText(source_.context, source_.page, static_cast<int>(row), c, options, &info);
    alignments_[static_cast<size_t>(c)] = info.alignment;
  }
}

bool ColumnsListing::DiffersFromPrinted() const {
  for (int c = 0; c < tests_; ++c)
    if (cells_[static_cast<size_t>(c)] != printed_[static_cast<size_t>(c)]) return true;
  return false;
}

int ColumnsListing::RowHeight(std::vector<bool>& drawn) const {
  const PageSetup& p = frame_.Setup();
  drawn.assign(static_cast<size_t>(sub_), false);
  bool forgetDeeper = false;
  bool firstLine = false;
  int height = 0;
  for (int c = 0; c < sub_; ++c) {
    const std::string& text = cells_[static_cast<size_t>(c)];
    const bool changed = forgetDeeper || text != printed_[static_cast<size_t>(c)];
    if (!text.empty() && changed) {
      drawn[static_cast<size_t>(c)] = true;
      forgetDeeper = true;
      if (c < joined_)
        firstLine = true;
      else
        height += p.subheadHeight[std::min(options_.LevelOf(c), 2)];
    }
    if (c == joined_ - 1 && firstLine) height += p.subheadHeight[0];
  }
  if (r_ > sub_) height += p.lineHeight;
  return height;
}

void ColumnsListing::QueueNotes(std::deque<NotesLine>& queue) {
  const PageSetup& p = frame_.Setup();
  const int width = s_.PageWidth() - p.margin - notesX_ - wXX_;
  bool any = false;
  s_.SetFont(PrintFont::Notes);
  for (int c = r_; c < n_; ++c) {
    const std::string& text = cells_[static_cast<size_t>(c)];
    if (text.empty()) continue;
    std::vector<std::string> lines = NotesLines(s_, text, width);
    if (lines.empty()) continue;
    const int id = columns_[static_cast<size_t>(c)].id;
    if (lines.size() == 1 && id != kColTrackNotes && id != kColVolumeNotes)
      lines[0] = columns_[static_cast<size_t>(c)].heading + ": " + lines[0];
    if (!any) queue.push_back({"", p.notesHeight / 3});
    any = true;
    for (std::string& line : lines) queue.push_back({std::move(line), p.notesHeight});
    queue.push_back({"", p.notesHeight / 3});
  }
  s_.SetFont(PrintFont::Items);
}

int ColumnsListing::KeepSpaceForRow(const std::deque<NotesLine>& queue) const {
  const size_t q = queue.size();
  const size_t kept = q < 9 ? (q == 0 ? 0 : q - 1) : q >= 10 ? 4 : 0;
  int space = 0;
  for (size_t i = 0; i < kept; ++i) space += queue[i].height;
  return space;
}

int ColumnsListing::KeepSpaceForLine() const {
  const size_t following = queue_.size() - 1;
  const bool blank = queue_.front().text.empty();
  if (following >= (blank ? 5u : 3u) || following == 0) return 0;
  int space = 0;
  for (size_t i = 1; i < queue_.size() - 1; ++i) space += queue_[i].height;
  return space;
}

void ColumnsListing::StartPage(uint32_t* row) {
  frame_.StartPage(frame_.Started() ? row : nullptr);
  const PageSetup& p = frame_.Setup();
  if (sub_ < n_) {
    if (s_.PageInRange()) {
      s_.SetFont(PrintFont::ColumnHeading);
      s_.SetPen(PenStyle::Solid);
      for (int c = sub_; c < r_; ++c) {
        const Column& column = columns_[static_cast<size_t>(c)];
        const PrintRect rect{column.x, frame_.y, column.x + column.width - wX_,
                             frame_.y + p.headingHeight};
        s_.DrawCell(rect, column.heading, kAlignCentre);
        s_.MoveTo(rect.left, frame_.y + p.headingHeight + 1);
        s_.LineTo(rect.right, frame_.y + p.headingHeight + 1);
      }
      s_.SetFont(PrintFont::Items);
    }
    frame_.y += p.headingHeight + p.headingHeight / 4;
  }
  pageTop_ = frame_.y;
}

void ColumnsListing::DrawRow(const std::vector<bool>& drawn) {
  const PageSetup& p = frame_.Setup();
  int y = frame_.y;
  const bool inRange = s_.PageInRange();
  // Subheadings: the joined columns share the first line.
  int lineHeight = 0;
  for (int c = 0; c < sub_; ++c) {
    const int level = options_.LevelOf(c);
    if (drawn[static_cast<size_t>(c)]) {
      const Column& column = columns_[static_cast<size_t>(c)];
      const int height = p.subheadHeight[std::min(level, 2)];
      if (inRange) {
        s_.SetFont(SubheadingFont(level));
        s_.DrawCell({column.x, y, column.x + column.width - wX_, y + height},
                    cells_[static_cast<size_t>(c)], alignments_[static_cast<size_t>(c)]);
      }
      lineHeight = height;
    }
    if (c >= joined_ - 1 && lineHeight > 0) {
      y += lineHeight;
      lineHeight = 0;
    }
  }
  s_.SetFont(PrintFont::Items);
  if (r_ > sub_ && inRange)
    for (int c = sub_; c < r_; ++c) {
      const Column& column = columns_[static_cast<size_t>(c)];
      s_.DrawCell({column.x, y, column.x + column.width - wX_, y + p.lineHeight},
                  cells_[static_cast<size_t>(c)], alignments_[static_cast<size_t>(c)]);
    }
}

bool ColumnsListing::Run() {
  ListContext& context = source_.context;
  std::string title, subtitle;
  HeadingLines(source_, s_, title, subtitle);
  frame_.Layout(title, subtitle);
  Measure();
  // The cells read the list's length from the page, which follows the list only after a refresh.
  SyncRowCount(context, source_.page);
  const uint32_t count = ListLength(context, source_.page);
  const PageSetup& p = frame_.Setup();
  uint32_t row = 1;
  bool cancelled = false;
  std::vector<bool> drawn;
  while (true) {
    if (s_.IsCancelled()) {
      cancelled = true;
      break;
    }
    if (!queue_.empty()) {
      NotesLine& line = queue_.front();
      const bool fresh = frame_.y == pageTop_;
      if (frame_.y + line.height + KeepSpaceForLine() >= bottom_ && !fresh) {
        StartPage(nullptr);
        if (waived_) {
          // A page that goes on with the notes of a row from an earlier page says so.
          if (s_.PageInRange()) {
            s_.SetFont(PrintFont::Notes);
            s_.TextOut(notesX_, frame_.y, kContinued);
            s_.SetFont(PrintFont::Items);
          }
          frame_.y += p.notesHeight;
        }
      }
      const int height = line.text.empty() && frame_.y == pageTop_ ? 0 : line.height;
      if (!line.text.empty() && s_.PageInRange()) {
        s_.SetFont(PrintFont::Notes);
        s_.TextOut(notesX_, frame_.y, line.text);
        s_.SetFont(PrintFont::Items);
      }
      frame_.y += height;
      queue_.pop_front();
      continue;
    }
    if (row > count) break;
    ReadRow(row);
    if (!DiffersFromPrinted()) {
      ++row;
      continue;
    }
    int height = RowHeight(drawn);
    std::deque<NotesLine> notes;
    QueueNotes(notes);
    const int space = KeepSpaceForRow(notes);
    waived_ = false;
    // On an empty page the row is printed even when it cannot stay with its notes: they run on
    // to the next pages (a new page would not give it more room, and the listing would never end).
    if (!frame_.Started() || (frame_.y + height + space >= bottom_ && frame_.y != pageTop_)) {
      StartPage(&row);
      // The row (or the one the surface moved to) is processed again on the new page, with the
      // subheadings in force printed again at its top; that also keeps the page breaks of every
      // pass where the counting pass found them.
      Forget();
      continue;
    }
    if (frame_.y + height + space >= bottom_ && space > 0) waived_ = true;
    DrawRow(drawn);
    printed_ = cells_;
    frame_.y += height;
    queue_ = std::move(notes);
    ++row;
  }
  if (!cancelled && source_.page == ListPage::Playlist && count > 0 &&
      context.playlist != nullptr) {
    const std::string& sample = context.columns.table[kColLocation].widthTemplate;
    PlaylistSummary(context.library, *context.playlist, sample.empty() ? "AA0000.0-00" : sample,
                    frame_, bottom_);
    cancelled = s_.IsCancelled();
  }
  frame_.Finish(cancelled);
  return count > 0;
}

}  // namespace

bool PrintColumnsListing(const ListingSource& source, PrintOptions& options,
                         PrintSurface& surface) {
  return ColumnsListing(source, options, surface).Run();
}

}  // namespace sonarium
