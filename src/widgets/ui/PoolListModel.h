#pragma once
// The rows of a list-backed combo box: one row per entry of a string pool, each text read from the
// pool by position when the view asks for it, so a pool of a million entries is never copied.
#include <QAbstractListModel>

namespace sonarium {

class ComboPool;

class PoolListModel final : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit PoolListModel(QObject* parent = nullptr);

  void SetPool(const ComboPool* pool);
  const ComboPool* Pool() const { return pool_; }

  // The row count follows the pool only when told: rows are appended or removed at the end, and
  // every row reads its text again (positions shift when the pool changes).
  void SyncRows();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  const ComboPool* pool_ = nullptr;
  int rows_ = 0;
};

}  // namespace sonarium
