#pragma once
// The Playlist page: the heading the user may retype, the playlist's grid, and the bar below it
// with the gap time, the nominal duration, Remove, Clear List and the Move arrows. The fields'
// editing rules act on the playlist directly; the commands that involve the current track are
// the window's (the page reports them).
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace sonarium {

class PlaylistSession;
class UpDownButtons;

class PlaylistPage final : public QWidget {
  Q_OBJECT

 public:
  PlaylistPage(PlaylistSession& session, QWidget* list, QWidget* parent = nullptr);

  QLineEdit& Heading() const { return *heading_; }
  QLineEdit& GapTime() const { return *gapTime_; }
  QLineEdit& Duration() const { return *duration_; }
  QPushButton& RemoveButton() const { return *remove_; }
  QPushButton& ClearButton() const { return *clear_; }
  // The bar below the list with the data-entry boxes.
  QWidget& BottomBar() const { return *bar_; }

  // Shows the playlist's state in the fields (heading, gap, nominal duration when emptied).
  void ShowState();
  // The gap field's text becomes the digit typed into the list.
  void SetGapDigit(char digit);
  // Enabled states of the buttons.
  void UpdateButtons(bool canRemove, bool canClear, bool canMoveUp, bool canMoveDown);

 signals:
  // The playlist's timing or heading changed (status bar, start times).
  void playlistChanged();
  void removeClicked();
  void clearClicked();
  void moveClicked(int delta);  // +1 up, -1 down
  void focusListRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void GapEdited(const QString& text);
  void GapStepped(int delta);
  void DurationEdited(const QString& text);
  void DurationLeft();
  void HeadingEdited(const QString& text);
  void HeadingLeft();

  PlaylistSession& session_;
  QWidget* list_;
  QWidget* bar_;
  QLineEdit* heading_;
  QLineEdit* gapTime_;
  UpDownButtons* gapArrows_;
  QLineEdit* duration_;
  QPushButton* remove_;
  QPushButton* clear_;
  UpDownButtons* move_;
};

}  // namespace sonarium
