/*
 * Presents a ComboPool as a flat Qt list model whose row r reads pool position r + 1 through
 * ComboCompletion. Only a row count is stored; SetPool resets it and SyncRows adjusts it.
 */
#include "widgets/ui/PoolListModel.h"

#include <algorithm>
#include <limits>

#include "platform/ui/QtText.h"
#include "widgets/ComboCompletion.h"
#include "widgets/ComboPool.h"

namespace sonarium {
namespace {

int PoolRows(const ComboPool* pool) {
  if (pool == nullptr) return 0;
  // Clamped because Qt row counts are int while the pool counts in uint32_t.
  return static_cast<int>(std::min<uint32_t>(
      pool->PoolCount(), static_cast<uint32_t>(std::numeric_limits<int>::max())));
}

}  // namespace

PoolListModel::PoolListModel(QObject* parent) : QAbstractListModel(parent) {}

void PoolListModel::SetPool(const ComboPool* pool) {
  beginResetModel();
  pool_ = pool;
  rows_ = PoolRows(pool);
  endResetModel();
}

void PoolListModel::SyncRows() {
  const int target = PoolRows(pool_);
  // Example: rows_ 10 and a pool of 12 inserts rows 10..11; a pool of 7 removes rows 7..9. The
  // remaining rows are then all repainted.
  if (target > rows_) {
    beginInsertRows(QModelIndex(), rows_, target - 1);
    rows_ = target;
    endInsertRows();
  } else if (target < rows_) {
    beginRemoveRows(QModelIndex(), target, rows_ - 1);
    rows_ = target;
    endRemoveRows();
  }
  if (rows_ > 0) emit dataChanged(index(0), index(rows_ - 1), {Qt::DisplayRole});
}

int PoolListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

QVariant PoolListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  // Rows beyond a pool that shrank since the last SyncRows read as empty.
  const std::string text = ComboCompletion(pool_).ListItemText(index.row());
  return ToQString(text);
}

}  // namespace sonarium
