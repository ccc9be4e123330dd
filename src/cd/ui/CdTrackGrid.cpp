/*
 * Connects a QTableWidget to the CD player page through std::function callbacks. Refresh pulls
 * each cell's text from cellText, with row 0 for the headings, and ItemChanged reports edits
 * through 'edited'. The filling_ flag stops cell updates made by Refresh and SetCurrentTrack from
 * being reported as user edits. moveCursor decides the Tab order and the hand-off at the ends;
 * keyPressEvent and the mouse handlers turn Enter, clicks and double-clicks into the other
 * callbacks. Column widths are worked out again on every Refresh and every resize.
 */
#include "cd/ui/CdTrackGrid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace sonarium {
namespace {

// Room the style needs around a cell's text.
constexpr int kCellPadding = 8;

}  // namespace

CdTrackGrid::CdTrackGrid(QWidget* parent) : QTableWidget(parent) {
  setObjectName(QStringLiteral("TracksGrid"));
  verticalHeader()->hide();
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  // Typing in a cell, or clicking a cell that is already selected, starts editing; a double click
  // alone does not.
  setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                  QAbstractItemView::SelectedClicked);
  setTabKeyNavigation(true);
  setWordWrap(false);
  // Text too wide for its cell is cut, not shortened with an ellipsis.
  setTextElideMode(Qt::ElideNone);
  horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  horizontalHeader()->setHighlightSections(false);
  connect(this, &QTableWidget::itemChanged, this, &CdTrackGrid::ItemChanged);
}

std::vector<int> CdTrackGrid::EditableColumns() const {
  if (ArtistShown()) return {kTitle, kArtist};
  return {kTitle};
}

void CdTrackGrid::Refresh(int rows, bool show, bool artistColumn, int selectedRow) {
  // Setting cell texts fires itemChanged; while filling_ is set, ItemChanged ignores those
  // signals.
  filling_ = true;
  const int columns = artistColumn ? 4 : 3;
  setColumnCount(columns);
  QStringList headings;
  for (int c = 0; c < columns; ++c)
    headings << QString::fromStdString(cellText ? cellText(0, c) : std::string());
  setHorizontalHeaderLabels(headings);
  // At least one row is always kept, even with no tracks, and it is hidden together with the
  // others when show is false.
  setRowCount(std::max(rows, 1));
  show_ = show;
  const int rowHeight = fontMetrics().height() + 2 + kCellPadding / 2;
  for (int r = 0; r < rowCount(); ++r) {
    for (int c = 0; c < columns; ++c) {
      QTableWidgetItem* cell = item(r, c);
      if (cell == nullptr) {
        cell = new QTableWidgetItem;
        setItem(r, c, cell);
      }
      cell->setText(QString::fromStdString(cellText ? cellText(r + 1, c) : std::string()));
      const bool editable = show && (c == kTitle || c == kArtist);
      cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                     (editable ? Qt::ItemIsEditable : Qt::NoItemFlags));
      const bool right = c == kNumber || c == kTime;
      cell->setTextAlignment(Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft));
    }
    setRowHidden(r, !show);
    setRowHeight(r, rowHeight);
  }
  // selectedRow is 1-based and clamped: 0 selects the first row, and 12 on a 10-row grid selects
  // the last.
  if (show) setCurrentCell(std::clamp(selectedRow, 1, rowCount()) - 1, kTitle);
  // The highlight is applied again because the cells may have been newly created above.
  SetCurrentTrack(currentTrack_);
  filling_ = false;
  LayOutColumns(true);
}

void CdTrackGrid::SetCurrentTrack(int track) {
  currentTrack_ = track;
  // setBackground also fires itemChanged. The earlier flag is restored rather than cleared, so a
  // call from inside Refresh leaves Refresh's filling_ in place.
  const bool wasFilling = filling_;
  filling_ = true;
  for (int r = 0; r < rowCount(); ++r) {
    if (QTableWidgetItem* cell = item(r, kNumber))
      cell->setBackground(r + 1 == track ? palette().brush(QPalette::ToolTipBase) : QBrush());
  }
  filling_ = wasFilling;
}

void CdTrackGrid::LayOutColumns(bool fromScratch) {
  const QFontMetrics metrics(font());
  // The number column fits two digits or the "No." heading, whichever is wider; "77:77" sizes the
  // time column.
  const int number = std::max(metrics.horizontalAdvance(QStringLiteral("77")),
                              metrics.horizontalAdvance(QStringLiteral("No. "))) +
                     3 + kCellPadding;
  const int time = metrics.horizontalAdvance(QStringLiteral("77:77")) + 6 + kCellPadding;
  QHeaderView* header = horizontalHeader();
  if (columnCount() < 3) return;
  header->setSectionResizeMode(kNumber, QHeaderView::Fixed);
  header->setSectionResizeMode(kTime, QHeaderView::Fixed);
  setColumnWidth(kNumber, number);
  setColumnWidth(kTime, time);
  // The space left for the text columns is never less than 40 pixels. With an artist column, the
  // title gets 3/5 of it: for 507 pixels, 304.
  const int space = std::max(viewport()->width() - number - time - 3, 40);
  if (ArtistShown()) {
    header->setSectionResizeMode(kTitle, QHeaderView::Interactive);
    header->setSectionResizeMode(kArtist, QHeaderView::Stretch);
    if (fromScratch) setColumnWidth(kTitle, space * 3 / 5);
  } else {
    header->setSectionResizeMode(kTitle, QHeaderView::Stretch);
  }
}

void CdTrackGrid::resizeEvent(QResizeEvent* event) {
  QTableWidget::resizeEvent(event);
  // A title width the user dragged is replaced by the 3/5 share on every resize.
  LayOutColumns(true);
}

void CdTrackGrid::ItemChanged(QTableWidgetItem* changed) {
  // Only edits made by the user to the title or artist cells reach the callback, with the row made
  // 1-based.
  if (filling_ || !edited) return;
  if (changed->column() != kTitle && changed->column() != kArtist) return;
  edited(changed->row() + 1, changed->column(), changed->text().toStdString());
}

QModelIndex CdTrackGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
  // Only Tab order is changed here; arrow keys and the other moves, a hidden grid and an empty
  // grid keep the table's own behavior.
  if ((cursorAction != MoveNext && cursorAction != MovePrevious) || !show_ || rowCount() == 0)
    return QTableWidget::moveCursor(cursorAction, modifiers);
  const std::vector<int> columns = EditableColumns();
  const int rows = rowCount();
  const QModelIndex current = currentIndex();
  // With no current cell, the move starts as if from the first row's number cell, so Tab goes to
  // the first title.
  const int row = current.isValid() ? current.row() : 0;
  const int column = current.isValid() ? current.column() : kNumber;
  if (cursorAction == MoveNext) {
    int nextRow = row;
    int nextColumn = -1;
    for (int c : columns)
      if (c > column) {
        nextColumn = c;
        break;
      }
    // Past the last editable column of a row, Tab goes to the first editable column of the next
    // row, and from the last row back to row 0.
    if (nextColumn < 0) {
      nextRow = row + 1 < rows ? row + 1 : 0;
      nextColumn = columns.front();
    }
    // Arriving at the first track's title from the end (or from its number): on to the notes.
    const bool wrapped =
        nextRow == 0 && nextColumn == columns.front() && (row != 0 || column == kNumber);
    // An invalid index tells keyPressEvent not to move, because another control has already taken
    // the focus.
    if (wrapped && leaveForward && leaveForward()) return {};
    return model()->index(nextRow, nextColumn);
  }
  int previousRow = row;
  int previousColumn = -1;
  for (auto c = columns.rbegin(); c != columns.rend(); ++c)
    if (*c < column) {
      previousColumn = *c;
      break;
    }
  if (previousColumn < 0) {
    // Shift+Tab before the first editable cell of row 0 hands the focus back. If no control takes
    // it, the cursor wraps to the last row's last editable column.
    if (row == 0 && leaveBackward && leaveBackward()) return {};
    previousRow = row > 0 ? row - 1 : rows - 1;
    previousColumn = columns.back();
  }
  return model()->index(previousRow, previousColumn);
}

void CdTrackGrid::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
    // Tab stays in the grid's editable cells; the ends hand the focus on (moveCursor).
    const bool back = key == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
    const QModelIndex next = moveCursor(back ? MovePrevious : MoveNext, event->modifiers());
    if (next.isValid()) setCurrentIndex(next);
    event->accept();
    return;
  }
  // While a cell is being edited, Enter goes to the table, which commits the edit instead of
  // playing.
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !Editing() && show_) {
    if (playRequested && currentIndex().isValid()) playRequested(currentIndex().row() + 1);
    event->accept();
    return;
  }
  QTableWidget::keyPressEvent(event);
}

void CdTrackGrid::mousePressEvent(QMouseEvent* event) {
  // Rows from indexAt are 0-based; every callback gets the 1-based track row.
  const QModelIndex index = indexAt(event->position().toPoint());
  QTableWidget::mousePressEvent(event);
  if (!index.isValid() || !show_) return;
  if (rowClicked) rowClicked(index.row() + 1);
  // The click is reported as a row click first, and only a left press on a number cell also plays
  // the track.
  if (index.column() == kNumber && event->button() == Qt::LeftButton && playRequested)
    playRequested(index.row() + 1);
}

void CdTrackGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  // When the callback handles the double click, the table's own double-click handling is skipped.
  if (!Editing() && index.isValid() && index.column() != kNumber && show_ &&
      doubleClickedElsewhere) {
    doubleClickedElsewhere();
    return;
  }
  QTableWidget::mouseDoubleClickEvent(event);
}

}  // namespace sonarium
