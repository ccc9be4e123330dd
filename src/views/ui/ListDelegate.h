#pragma once
// Paints the cells of a list grid through the cell painter: the selected row highlighted while
// the grid has the focus (only its last cell otherwise), columns after the main ones grey on the
// button face, the playlist check marks.
#include <QStyledItemDelegate>

namespace sonarium {

class ListGrid;

class ListDelegate final : public QStyledItemDelegate {
 public:
  explicit ListDelegate(ListGrid& grid);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  ListGrid& grid_;
};

}  // namespace sonarium
