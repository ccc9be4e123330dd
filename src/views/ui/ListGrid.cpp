/*
 * Shows a list page's ListModel as a single-selection table, with ListHeader above it and
 * ListDelegate painting the cells. It turns presses, releases, double clicks, keys and row moves
 * into signals for the window, always 1-based, one more than the view's row. The flag selecting_
 * is set while code changes the selection, so currentChanged reports only the user's moves. Column
 * widths come from the page's layout through the header's SetLayoutWidth, and a resize only asks
 * the window to lay out again.
 */
#include "views/ui/ListGrid.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QHelpEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolTip>

#include <algorithm>

#include "platform/ui/QtText.h"
#include "widgets/ui/ControlUtilities.h"
#include "views/ui/ListDelegate.h"
#include "views/ui/ListHeader.h"
#include "views/ui/ListModel.h"
#include "views/ui/QtTextMeasurer.h"

namespace sonarium {
namespace {

constexpr int kSwipePixels = 10;

}  // namespace

ListGrid::ListGrid(ListModel& model, Clock& clock, QWidget* parent)
    : QTableView(parent),
      model_(model),
      clock_(clock),
      header_(new ListHeader(model, clock, this)) {
  setHorizontalHeader(header_);
  setModel(&model_);
  setItemDelegate(new ListDelegate(*this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  setShowGrid(false);
  setCornerButtonEnabled(false);
  setTabKeyNavigation(false);
  setAlternatingRowColors(false);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setMouseTracking(true);
  // The lists keep their own colours and fonts (the user's settings), not the entry boxes' ones.
  setProperty(kKeepOwnColoursProperty, true);

  QHeaderView* rows = verticalHeader();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
  const bool playlist = model_.Page() == ListPage::Playlist;
  rows->setVisible(playlist);
  rows->setSectionsMovable(playlist);
  if (playlist) connect(rows, &QHeaderView::sectionMoved, this, &ListGrid::RowMoved);
  ApplyRowHeight();
  header_->UpdateResizeModes();
}

void ListGrid::ApplyRowHeight() {
  // The delegate's sizeHint uses the same font height plus 4, so drawn cells and sections agree;
  // the header gets 4 pixels more.
  const int height = fontMetrics().height() + 4;
  verticalHeader()->setMinimumSectionSize(height);
  verticalHeader()->setDefaultSectionSize(height);
  header_->setFixedHeight(fontMetrics().height() + 8);
}

void ListGrid::FontChanged() {
  ApplyRowHeight();
  model_.Columns().ForceLayout();
}

void ListGrid::SetGridLines(bool on) { setShowGrid(on); }

uint32_t ListGrid::SelectedRow() const {
  const QModelIndex current = currentIndex();
  if (!current.isValid()) return 0;
  // The current index may sit on the blank row of an empty list, and that row is not a selection.
  const uint32_t row = static_cast<uint32_t>(current.row() + 1);
  return row <= model_.ListRows() ? row : 0;
}

void ListGrid::SelectRow(uint32_t row) {
  selecting_ = true;
  if (row == 0 || row > model_.ListRows()) {
    selectionModel()->clearSelection();
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  } else {
    // Keeps the column the user is in, clamped to the shown columns, so the selection does not
    // jump sideways; no current index (-1) becomes column 0.
    const int column = std::max(currentIndex().column(), 0);
    const QModelIndex index =
        model_.index(static_cast<int>(row) - 1, std::min(column, model_.columnCount() - 1));
    selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index, QAbstractItemView::EnsureVisible);
  }
  selecting_ = false;
}

int ListGrid::VisibleRows() const {
  // Counts whole rows only: a 410-pixel viewport with 20-pixel rows gives 20. Both the divisor and
  // the result are at least 1.
  return std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()));
}

void ListGrid::ReloadRows() {
  // Read before the reset drops the current index. Afterwards the same row is selected again, or
  // the new last row when the list got shorter (row 12 on a list now 5 long gives 5); an empty
  // list leaves nothing selected.
  const uint32_t row = SelectedRow();
  selecting_ = true;
  model_.Reload();
  selecting_ = false;
  header_->UpdateResizeModes();
  // The reset rebuilds the header's sections, so the page's stored widths are applied again, each
  // at least 8 pixels.
  for (int p = 0; p < model_.Columns().count; ++p)
    header_->SetLayoutWidth(p, std::max(model_.Columns().widths[static_cast<size_t>(p)], 8));
  if (row != 0) SelectRow(std::min(row, model_.ListRows()));
}

void ListGrid::ColumnsChanged() {
  model_.Columns().ForceLayout();
  ReloadRows();
}

void ListGrid::LayOutColumns(const std::string& widestPrefix, const ListIndexWidths& widths) {
  GridColumns& page = model_.Columns();
  ColumnTable& table = model_.Context().columns.table;
  const QtTextMeasurer measurer(font());
  UpdateTemplates(table, page, widestPrefix, widths);
  prefixBoxWidth_ = measurer.Width(page.widestPrefix);
  GridGeometry geometry;
  // The grid's client width includes the fixed row-number column, as the layout counts it.
  geometry.clientWidth =
      viewport()->width() + (verticalHeader()->isVisible() ? verticalHeader()->width() : 0);
  geometry.fixedColumns = verticalHeader()->isVisible() ? 1 : 0;
  geometry.fixedColumnWidth = verticalHeader()->isVisible() ? verticalHeader()->width() : 0;
  geometry.gridLineWidth = showGrid() ? 1 : 0;
  const int count = std::clamp(page.count, 0, GridColumns::kMaxIds);
  // The header's present section sizes are handed to the layout only when it has exactly these
  // columns; otherwise the width list starts empty.
  if (header_->count() == count)
    for (int p = 0; p < count; ++p) geometry.columnWidths.push_back(header_->sectionSize(p));
  if (!LayoutColumns(table, page, measurer, geometry)) return;
  for (int p = 0; p < count && p < header_->count(); ++p)
    header_->SetLayoutWidth(p, std::max(geometry.columnWidths[static_cast<size_t>(p)], 4));
  viewport()->update();
}

void ListGrid::RowMoved(int, int from, int to) {
  // The playlist keeps the order: the row goes back at once, so that a row's place and number
  // stay the same; the rows show the playlist's new order once reloaded.
  {
    // Blocked so that moving the section back does not call RowMoved again.
    const QSignalBlocker blocker(verticalHeader());
    verticalHeader()->moveSection(to, from);
  }
  // Queued, so rowDragged is emitted after the header has finished handling the drag rather than
  // from inside it.
  QMetaObject::invokeMethod(
      this,
      [this, from, to] {
        emit rowDragged(static_cast<uint32_t>(from + 1), static_cast<uint32_t>(to + 1));
      },
      Qt::QueuedConnection);
}

void ListGrid::keyPressEvent(QKeyEvent* event) {
  if (keyHandler_ && keyHandler_(event)) {
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

void ListGrid::mousePressEvent(QMouseEvent* event) {
  pressAt_ = event->position().toPoint();
  const int row = rowAt(pressAt_.y());
  // Only a left press can start a swipe; -1 marks no candidate row.
  pressRow_ = event->button() == Qt::LeftButton ? row : -1;
  // Below the last row (or on the blank row of an empty list) there is nothing to choose: the
  // view would take the highlight away while the current row stays, so the press stops here.
  // The release still runs the empty-list check.
  if (row < 0 || static_cast<uint32_t>(row + 1) > model_.ListRows()) {
    event->accept();
    return;
  }
  QTableView::mousePressEvent(event);
}

void ListGrid::mouseReleaseEvent(QMouseEvent* event) {
  QTableView::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  const int row = rowAt(at.y());
  // Pressing at x 100 and releasing at x 85 on the same row gives dx -15, past kSwipePixels, so
  // rowSwiped reports a drag to the left. At x 95 (dx -5) it is a plain release.
  const int dx = at.x() - pressAt_.x();
  const int pressed = pressRow_;
  pressRow_ = -1;
  // A release just after a column move or sizing in the header emits nothing.
  if (header_->RecentlyRearranged()) return;
  if (pressed >= 0 && row == pressed && std::abs(dx) > kSwipePixels &&
      static_cast<uint32_t>(row + 1) <= model_.ListRows()) {
    emit rowSwiped(static_cast<uint32_t>(row + 1), dx);
    return;
  }
  emit released();
}

void ListGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  if (event->button() != Qt::LeftButton || header_->RecentlyRearranged()) return;
  const int row = rowAt(event->position().toPoint().y());
  if (row >= 0) emit rowDoubleClicked(static_cast<uint32_t>(row + 1));
}

void ListGrid::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  // The delegate paints the selection differently with and without focus, so every cell is
  // repainted.
  viewport()->update();
  emit focusChanged(true);
}

void ListGrid::focusOutEvent(QFocusEvent* event) {
  QTableView::focusOutEvent(event);
  viewport()->update();
  emit focusChanged(false);
}

void ListGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // Only a move by the user to a new row is reported. SelectRow and ReloadRows set selecting_, and
  // a change of column within the same row is ignored.
  if (selecting_ || !current.isValid() || current.row() == previous.row()) return;
  const uint32_t row = static_cast<uint32_t>(current.row() + 1);
  if (row <= model_.ListRows()) emit rowChosen(row);
}

bool ListGrid::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QTableView::viewportEvent(event);
  // The hint shows a cell's whole text only when the cell is too narrow for it.
  auto* help = static_cast<QHelpEvent*>(event);
  const QModelIndex index = indexAt(help->pos());
  QString text;
  if (index.isValid() && static_cast<uint32_t>(index.row() + 1) <= model_.ListRows()) {
    const QString cell = ToQString(model_.Cell(index.row() + 1, index.column(), nullptr));
    // The hint appears only when the text is wider than the column less 3 pixels; an empty text
    // hides any hint already shown.
    if (fontMetrics().horizontalAdvance(cell) > columnWidth(index.column()) - 3) text = cell;
  }
  if (text.isEmpty())
    QToolTip::hideText();
  else
    QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
  return true;
}

void ListGrid::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  emit resized();  // the window lays the columns out again in its idle pass
}

}  // namespace sonarium
