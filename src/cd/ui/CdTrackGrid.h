#pragma once
// The CD player page's track grid: number, title, time and (when shown) artist of each audio
// track. Titles and artists are edited in place; Tab and Shift+Tab move between those cells only,
// row by row, and hand the focus on to the notes boxes at the ends; a press on a number cell or
// Enter plays the track; the current track's number cell is highlighted.
#include <QTableWidget>

#include <functional>
#include <string>

namespace sonarium {

class CdTrackGrid final : public QTableWidget {
  Q_OBJECT

 public:
  static constexpr int kNumber = 0, kTitle = 1, kTime = 2, kArtist = 3;

  explicit CdTrackGrid(QWidget* parent = nullptr);

  // Where the cells' texts come from: track row (1..), column as above.
  std::function<std::string(int row, int column)> cellText;
  // A track is to be played (number cell pressed, or Enter).
  std::function<void(int row)> playRequested;
  // A cell of the row was clicked.
  std::function<void(int row)> rowClicked;
  // A title or artist cell was edited.
  std::function<void(int row, int column, const std::string& text)> edited;
  // A double click on a cell that is not a number cell, while not editing.
  std::function<void()> doubleClickedElsewhere;
  // Tab past the last cell / Shift+Tab before the first: true when another control took the focus.
  std::function<bool()> leaveForward;
  std::function<bool()> leaveBackward;

  // Shows 'rows' track rows (hidden when !show), the artist column or not, and selects a row.
  void Refresh(int rows, bool show, bool artistColumn, int selectedRow);
  // The current track's number cell gets the highlight.
  void SetCurrentTrack(int track);
  int TrackRows() const { return show_ ? rowCount() : 0; }
  bool ArtistShown() const { return columnCount() == 4; }
  bool Editing() const { return state() == QAbstractItemView::EditingState; }

 protected:
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The editable columns in Tab order.
  std::vector<int> EditableColumns() const;
  void LayOutColumns(bool fromScratch);
  void ItemChanged(QTableWidgetItem* item);

  bool filling_ = false;
  bool show_ = false;
  int currentTrack_ = 1;
};

}  // namespace sonarium
