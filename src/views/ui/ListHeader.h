#pragma once
// The header row of a list grid: the column that sorts the page is underlined, columns after the
// main ones are navy; a click (not a drag, not just after a column move or sizing) sorts by the
// column; dragging a header moves the column in the page's layout; only text columns can be
// sized by dragging, and a double click on a border sizes a column to its widest text.
#include <QHeaderView>

#include <functional>

#include "library/SortState.h"

namespace sonarium {

class Clock;
class ListModel;

class ListHeader final : public QHeaderView {
  Q_OBJECT

 public:
  static constexpr uint32_t kClickPauseMs = 400;  // after a column move or sizing

  ListHeader(ListModel& model, Clock& clock, QWidget* parent = nullptr);

  // The key the page is sorted by (None: the page is not sorted), asked when painting.
  void SetPrimaryKeyReader(std::function<SortKey()> reader) { primaryKey_ = std::move(reader); }
  // Section sizes set by the layout, not by the user.
  void SetLayoutWidth(int position, int width);
  // After the columns changed: which sections the user may size.
  void UpdateResizeModes();
  // A click at most this long after a column move or sizing is not a command.
  bool RecentlyRearranged() const;

 signals:
  void sortClicked(int position);
  void columnDragged(int from, int to);
  void columnSized(int position);
  void widestRequested(int position);

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void NoteMoved(int logical, int from, int to);
  void NoteResized(int logical, int oldSize, int newSize);

  ListModel& model_;
  Clock& clock_;
  std::function<SortKey()> primaryKey_;
  uint32_t lastRearrangeMs_ = 0;
  bool rearranged_ = false;
  bool settingLayout_ = false;
  int pressedSection_ = -1;
  bool pressedOnHandle_ = false;
};

}  // namespace sonarium
