#pragma once
// The volume details dialog: a thin window over VolumeForm. It shows the form's boxes, forwards
// every edit to it, runs its validation on a 50 ms timer, marks the confirm button ready or not,
// and lets the form decide what a confirm does. Created once and reused for every showing.
#include <QColor>
#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "dialogs/DiscInDrive.h"
#include "dialogs/VolumeForm.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace sonarium {

class Clock;
class LibraryDB;
class LocationListModel;
class PlaylistDB;
class Prompts;
class UpDownButtons;
class VirtualComboBox;

// What the main window asks of the dialog.
struct VolumeDialogRequest {
  VolumeSource source = VolumeSource::Manual;
  bool modify = false;
  std::string presetTitle{};        // the playlist heading when converting the playlist
  uint32_t volumeNumber = 0;        // the volume to change, or for a new one the current volume
  std::optional<DiscInDrive> disc{};  // the disc in the drive, when there is one
  std::optional<AudioFolder> folder{};  // the folder of audio files a folder volume is made from
  bool winampAvailable = false;     // offers to fill a new volume from the player's playlist
  // Asked when the dialog is confirmed with the import ticked: false (the player cannot be read
  // now, and the user was told) keeps the dialog open, so that nothing is made in vain.
  std::function<bool()> importReady{};
};

class TNewVolumeDialog final : public QDialog {
  Q_OBJECT

 public:
  TNewVolumeDialog(LibraryDB& library, PlaylistDB& playlist, Prompts& prompts, Clock& clock,
                   QWidget* parent = nullptr);
  ~TNewVolumeDialog() override;

  // Shows the dialog modally for the request; true when the user confirmed it.
  bool Execute(const VolumeDialogRequest& request);
  // After a confirmed Execute: writes the volume (and its disc or playlist tracks) and returns its
  // number, 0 when nothing was written. legacy: the library was opened from a legacy file.
  uint32_t AddVolume(bool legacy);
  // The options the caller carries out after AddVolume.
  bool AutoEject() const;
  bool WinampImport() const;

  // Fills the dialog for the request without showing it (Execute's first step).
  void Prepare(const VolumeDialogRequest& request);
  // The data-entry colour of the main window, applied at each showing.
  void SetEntryColour(const QColor& colour) { entryColour_ = colour; }
  // The year that 'T' and a new volume take; 0 (the default) for this year by the calendar.
  void SetCurrentYear(int year) { fixedYear_ = year; }

  const VolumeForm& Form() const { return form_; }
  QPushButton* ConfirmButton() const { return addBtn_; }

 signals:
  void helpRequested(int topic);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void ConnectControls();
  int CurrentYear() const;

  VolumeField FieldOf(const QWidget* widget) const;
  QWidget* WidgetOf(VolumeField field) const;
  void Edited(VolumeField field, const QString& text);
  // Shows what the form holds: texts that differ, the location list, the readiness.
  void PushForm(bool force = false);
  void SetIndexText(const QString& text);
  void RefreshLocationList();
  void TimerTick();
  void Confirm();
  void ToggleNameOrderOf(VirtualComboBox* combo);
  void StepYear(int delta);
  void UpdateDiscMenu();
  bool IndexKeyPress(QKeyEvent* key);
  bool YearKeyPress(QKeyEvent* key);

  VolumeForm form_;
  int fixedYear_ = 0;
  QColor entryColour_;
  bool winampAvailable_ = false;
  std::function<bool()> importReady_;
  bool pushing_ = false;  // the dialog itself is setting texts: not an edit
  uint32_t shownLocationsRevision_ = 0;
  // Enter chose a row of the location list: the same key must not reach the confirm button.
  bool enterChoseLocation_ = false;

  VirtualComboBox* cbArtist_ = nullptr;
  VirtualComboBox* cbTitle_ = nullptr;
  VirtualComboBox* cbMediaType_ = nullptr;
  QComboBox* cbIndex_ = nullptr;
  LocationListModel* locations_ = nullptr;
  VirtualComboBox* cbCategory_ = nullptr;
  QLineEdit* edtYear_ = nullptr;
  UpDownButtons* arrowYear_ = nullptr;
  VirtualComboBox* cbNotes_ = nullptr;
  QPlainTextEdit* edtNotes_ = nullptr;
  QPushButton* cdBtn_ = nullptr;
  QMenu* cdMenu_ = nullptr;
  QAction* cdNone_ = nullptr;
  QAction* cdCurrent_ = nullptr;
  QAction* cdOriginal_ = nullptr;
  QCheckBox* chkAutoEject_ = nullptr;
  QCheckBox* chkWaImport_ = nullptr;
  QPushButton* addBtn_ = nullptr;
  QPushButton* cancelBtn_ = nullptr;
  QPushButton* helpBtn_ = nullptr;
  QTimer* delay_ = nullptr;
};

}  // namespace sonarium
