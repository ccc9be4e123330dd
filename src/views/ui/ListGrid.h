#pragma once
// A list page's grid: a table view over the page's ListModel with uniform row heights, cells
// painted by the cell painter, the header of ListHeader, and the gestures of the lists (keys,
// double clicks, horizontal drags along a row, playlist rows dragged to a new place). What a key
// or gesture means is the window's decision: the grid reports it.
#include <QTableView>

#include <functional>
#include <string>

#include "views/ColumnLayout.h"

namespace sonarium {

class Clock;
class ListHeader;
class ListModel;

class ListGrid final : public QTableView {
  Q_OBJECT

 public:
  ListGrid(ListModel& model, Clock& clock, QWidget* parent = nullptr);

  ListModel& Model() const { return model_; }
  ListHeader& Header() const { return *header_; }

  // 1-based row of the selection; 0 when none.
  uint32_t SelectedRow() const;
  // Selects the row (scrolled into view) without reporting it as chosen; 0 clears.
  void SelectRow(uint32_t row);
  // Rows that fit in the view (a page for Page Up and Page Down).
  int VisibleRows() const;

  // The list's length changed: rows reloaded, the selection put back.
  void ReloadRows();
  // Lays out the columns when the grid's width, columns or templates changed.
  void LayOutColumns(const std::string& widestPrefix, const ListIndexWidths& widths);
  // The grid's font changed: row height and layout follow.
  void FontChanged();
  void SetGridLines(bool on);
  // Header sections follow the page's column order again (after a move).
  void ColumnsChanged();

  // Key presses the window handles first; true when used up.
  void SetKeyHandler(std::function<bool(QKeyEvent*)> handler) { keyHandler_ = std::move(handler); }

  // The width of the page's widest media prefix (set by the layout; the painter's box).
  int PrefixBoxWidth() const { return prefixBoxWidth_; }

 signals:
  // The user moved to or clicked a row (1-based).
  void rowChosen(uint32_t row);
  void rowDoubleClicked(uint32_t row);
  // The left button was released over the list (not after a header action).
  void released();
  // A drag along one row by more than 10 pixels: dx > 0 to the right.
  void rowSwiped(uint32_t row, int dx);
  // A playlist row dragged from one row to another (1-based).
  void rowDragged(uint32_t from, uint32_t to);
  void focusChanged(bool focused);
  void resized();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void resizeEvent(QResizeEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  void ApplyRowHeight();
  void RowMoved(int logical, int from, int to);

  ListModel& model_;
  Clock& clock_;
  ListHeader* header_;
  std::function<bool(QKeyEvent*)> keyHandler_;
  bool selecting_ = false;
  QPoint pressAt_;
  int pressRow_ = -1;
  int prefixBoxWidth_ = 0;
};

}  // namespace sonarium
