#pragma once
// The track details dialog: the boxes of a TrackForm in a modal window. The form decides
// everything (proposals, typing rules, validation, what confirming stores); the window shows its
// values, hands it every edit, key and focus change, and runs its validation timer.
#include <QDialog>
#include <QString>

#include <array>
#include <functional>

#include "dialogs/TrackForm.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace sonarium {

class UpDownButtons;
class VirtualComboBox;

class TNewTrackDialog final : public QDialog {
  Q_OBJECT

 public:
  // The library, the message boxes, the warning beeps and the clock of the validation and of
  // tempo tapping must outlive the dialog. It is created once and reused.
  TNewTrackDialog(LibraryDB& library, Prompts& prompts, Beeper& beeper, Clock& clock,
                  QWidget* parent = nullptr);
  ~TNewTrackDialog() override;

  // Adds tracks to the request's volume one after another (the dialog comes back for the next
  // track after each confirmed one, until the user cancels or the disc's last track is entered),
  // or changes the request's track. Returns what was stored; the main window makes the last
  // stored track current and requests a re-filter when anything was stored.
  TrackEntryResult Execute(const TrackEntryRequest& request);

  // The file dialog of the browse button: the folder to start in, the chosen path (empty: none).
  using FileChooser = std::function<QString(QWidget* parent, const QString& startFolder)>;
  void SetFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }

  const TrackForm& Form() const { return form_; }
  // The box that shows a field (the combo box for list-backed fields).
  QWidget* Box(TrackField field) const { return boxes_[static_cast<size_t>(field)]; }
  QPushButton* ConfirmButton() const { return confirm_; }
  QPushButton* CancelButton() const { return cancel_; }
  QPushButton* TapButton() const { return tap_; }
  QCheckBox* OptionBox(FollowingOption option) const {
    return options_[static_cast<size_t>(option)];
  }

 signals:
  // The Help button: the help topic of the dialog's mode.
  void helpRequested(int topic);
  // The dialog has been shown, filled for one track.
  void opened();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void BuildBoxes();
  void BuildLayout();
  void Connect();
  // Before each showing: captions, pools, the form's values, the focus on the title.
  void PrepareShowing();
  // Every box shows the form's value; the buttons its readiness.
  void ShowForm();
  void ShowField(TrackField field);
  void LineEdited(TrackField field);
  void FocusChanged(QWidget* now);
  void ConfirmClicked();
  void Browse();
  std::optional<TrackField> FieldOf(const QWidget* widget) const;
  QLineEdit* LineEditOf(TrackField field) const;

  TrackForm form_;
  FileChooser chooseFile_;
  std::array<QWidget*, kTrackFieldCount> boxes_{};
  std::array<QCheckBox*, kFollowingOptionCount> options_{};
  UpDownButtons* indexArrows_ = nullptr;
  UpDownButtons* yearArrows_ = nullptr;
  QPushButton* tap_ = nullptr;
  QPushButton* browse_ = nullptr;
  QPushButton* confirm_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* help_ = nullptr;
  QTimer* delay_ = nullptr;
  bool showingForm_ = false;  // the window writes the form's values: no edits to hand back
};

}  // namespace sonarium
