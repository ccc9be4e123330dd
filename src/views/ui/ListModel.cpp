/*
 * Presents one list page to Qt as a flat table whose cells come from CellText each time they are
 * asked for. The row and column counts are copies taken from the page's GridColumns at
 * construction and on Reload. The view therefore learns of a new length only through a model
 * reset. Rows are at least 1, so an empty list keeps its blank row.
 */
#include "views/ui/ListModel.h"

#include <algorithm>

#include "library/LibraryDB.h"
#include "platform/ui/QtText.h"
#include "playlist/PlaylistDB.h"

namespace sonarium {

ListModel::ListModel(LibraryDB& library, ListColumns& columns, const PlaylistDB* playlist,
                     ListPage page, QObject* parent)
    : QAbstractTableModel(parent), context_{library, columns, playlist}, page_(page) {
  shownRows_ = std::max(Columns().rowCount, 1);
  shownColumns_ = Columns().count;
}

std::string ListModel::Cell(int row, int position, LCellInfo* info) {
  return CellText(context_, page_, row, position, {}, info);
}

int ListModel::CheckMarks(int row, int position, const LCellInfo& info) const {
  const GridColumns& grid = Columns();
  // Marks appear only in the page's check column and only on data rows 1 through rowCount.
  if (position != grid.checkColumn || row < 1 || row > grid.rowCount) return 0;
  // On the playlist the mark count is the entry's repeat number. Volumes show one mark when any
  // playlist holds them, and other pages give the track's playlist count.
  if (page_ == ListPage::Playlist)
    return context_.playlist != nullptr
               ? static_cast<int>(context_.playlist->RepeatNumber(static_cast<uint32_t>(row)))
               : 0;
  if (page_ == ListPage::Volumes)
    return info.volume != nullptr && info.volume->playlistCount != 0 ? 1 : 0;
  return info.track != nullptr ? info.track->playlistCount : 0;
}

void ListModel::Reload() {
  beginResetModel();
  shownRows_ = std::max(Columns().rowCount, 1);
  shownColumns_ = Columns().count;
  endResetModel();
}

void ListModel::Repaint() {
  // Covers every shown cell, so the view repaints without forgetting its rows or selection.
  if (shownRows_ > 0 && shownColumns_ > 0)
    emit dataChanged(index(0, 0), index(shownRows_ - 1, shownColumns_ - 1));
}

int ListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : shownRows_;
}

int ListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : shownColumns_;
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole) {
    // Cell is not const, so the const data call goes through a cast.
    auto* self = const_cast<ListModel*>(this);
    return ToQString(self->Cell(index.row() + 1, index.column(), nullptr));
  }
  return {};
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) {
    const int id = Columns().IdAt(section);
    return id < 0 ? QVariant() : QVariant(QString::fromLatin1(context_.columns.table[id].heading));
  }
  // The playlist's fixed column: the entry numbers.
  if (page_ == ListPage::Playlist && Columns().rowCount > 0)
    return QStringLiteral("%1.").arg(section + 1);
  return {};
}

}  // namespace sonarium
