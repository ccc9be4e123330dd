#pragma once
// The rows of one list page as a Qt table model over CellText: nothing is copied per row, every
// cell asks the library's lists and pools when it is painted. An empty list still shows one empty
// row, as the grids always did.
#include <QAbstractTableModel>

#include <algorithm>

#include "views/CellText.h"

namespace sonarium {

class ListModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  ListModel(LibraryDB& library, ListColumns& columns, const PlaylistDB* playlist, ListPage page,
            QObject* parent = nullptr);

  ListPage Page() const { return page_; }
  ListContext& Context() { return context_; }
  GridColumns& Columns() { return context_.columns.Page(page_); }
  const GridColumns& Columns() const { return context_.columns.Page(page_); }
  // Rows of the list (0 for an empty list, which still shows one empty row).
  uint32_t ListRows() const { return static_cast<uint32_t>(std::max(Columns().rowCount, 0)); }

  // The text of a data cell (1-based row, column position) as the grid paints it, with its class.
  std::string Cell(int row, int position, LCellInfo* info);
  // The playlist mark of a cell: the check marks its painter draws (0 none).
  int CheckMarks(int row, int position, const LCellInfo& info) const;

  // The list's length was stored again (after a filter run, sort, playlist change or a new
  // contents list): the view forgets its rows and asks again. The selection is the caller's.
  void Reload();
  // Only the cells changed (same rows): repaint.
  void Repaint();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  ListContext context_;
  ListPage page_;
  int shownRows_ = 1;
  int shownColumns_ = 0;
};

}  // namespace sonarium
