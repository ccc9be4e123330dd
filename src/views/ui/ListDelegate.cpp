/*
 * Paints one cell of a ListGrid from the grid's ListModel. The background is chosen from the
 * selection, the focus and whether the column is a main one, and the cell's text and check marks
 * then go to PaintCell. View rows are 0-based and the model's cells 1-based, so each index is
 * shifted by one. Rows past the list's length, such as the one blank row of an empty list, get
 * only the background.
 */
#include "views/ui/ListDelegate.h"

#include <QApplication>
#include <QPainter>

#include "platform/ui/QtText.h"
#include "views/ui/CellPainter.h"
#include "views/ui/ListGrid.h"
#include "views/ui/ListModel.h"

namespace sonarium {

ListDelegate::ListDelegate(ListGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

void ListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
  ListModel& model = grid_.Model();
  const int row = index.row() + 1;
  const int position = index.column();
  const GridColumns& columns = model.Columns();
  const QPalette& palette = option.palette;

  // A selection counts only on a data row, so the blank row of an empty list never shows as
  // selected.
  const bool selected = option.state.testFlag(QStyle::State_Selected) && row <= columns.rowCount;
  const bool lastCell = position == columns.count - 1;
  const bool highlighted = selected && (grid_.hasFocus() || lastCell);
  const bool extra = !columns.IsMain(position);
  QColor background = extra ? palette.color(QPalette::Button) : palette.color(QPalette::Base);
  QColor text =
      extra ? palette.color(QPalette::Disabled, QPalette::Text) : palette.color(QPalette::Text);
  if (highlighted) {
    background = palette.color(QPalette::Highlight);
    text = palette.color(QPalette::HighlightedText);
  } else if (selected) {
    // Without the focus the row stays marked, in a quieter tint of the highlight.
    const QColor h = palette.color(QPalette::Highlight);
    // Three parts background to one part highlight: a white base with a highlight of (0, 120, 215)
    // gives (191, 221, 245).
    background =
        QColor((background.red() * 3 + h.red()) / 4, (background.green() * 3 + h.green()) / 4,
               (background.blue() * 3 + h.blue()) / 4);
  }
  painter->fillRect(option.rect, background);
  if (row > columns.rowCount) return;

  LCellInfo info;
  info.markPlainNumbers = 1;
  CellPaint cell;
  cell.text = ToQString(model.Cell(row, position, &info));
  cell.alignment = info.alignment;
  cell.marks = model.CheckMarks(row, position, info);
  cell.markStyle = model.Page() == ListPage::Playlist ? 1 : 0;
  cell.prefixBoxWidth = grid_.PrefixBoxWidth();
  // With no text and no marks the background already filled is the whole cell.
  if (cell.text.isEmpty() && cell.marks == 0) return;
  painter->setPen(text);
  painter->setFont(option.font);
  PaintCell(*painter, option.rect, option.fontMetrics, cell);
}

QSize ListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  // The height matches the grid's ApplyRowHeight (font height plus 4), so rows keep one uniform
  // height.
  return QSize(60, option.fontMetrics.height() + 4);
}

}  // namespace sonarium
