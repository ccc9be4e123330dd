#pragma once
// TCDreader, the CD player page: the disc in the drive with its data, where that data comes from,
// the server connection, the track grid, the player buttons and the position slider. The page is
// a thin layer of widgets: CdPageController decides what they show, CdSequencer watches the drive
// on the page's 100 ms timer, and the page forwards every user input to one of the two.
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "cd/CdPageView.h"
#include "cd/NetworkEnvironment.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTimer;
class QToolButton;

namespace sonarium {

class CDdevice;
class CDinfo;
class CdBackend;
class CdPageController;
class CdSequencer;
class CdTrackGrid;
class Clock;
class LibraryDB;
class Prompts;
class QtCddbTransport;

struct CdReaderParts {
  std::unique_ptr<CdBackend> drive;  // the drive the page plays (CreatePlayerCdBackend)
  LibraryDB& library;
  Prompts& prompts;
  Clock& clock;
  CdPageHost& host;
  std::string settingsFile;  // the CD player settings file; empty for the user's own
  std::string version;       // the program's version, named to the CD data server
};

class TCDreader final : public QWidget, public CdPageView {
  Q_OBJECT

 public:
  explicit TCDreader(CdReaderParts parts, QWidget* parent = nullptr);
  ~TCDreader() override;

  // The page is offered only when there is a drive to play (a real or the simulated one).
  bool HasCdDrive() const;
  // The main window's Internet options, for the CD data client.
  void SetInternetOptions(const InetOptStruct& options);

  // The CD menu's commands, which do what the buttons do.
  void Play();
  void Pause();
  void Stop();
  void Eject();
  bool CanPlay() const;
  bool CanPause() const;
  bool CanStop() const;
  bool CanEject() const;
  // "Write to CDPLAYER.INI": offered when the entry is complete.
  bool EntryComplete() const;
  void WriteEntry();
  // "Refresh (read CD again)".
  void Reread();

  CdBackend& Backend() const { return *backend_; }
  CdPageController& Controller() const { return *controller_; }
  CdSequencer& Sequencer() const { return *sequencer_; }
  CDinfo& Info() const { return *info_; }
  CdTrackGrid& Grid() const { return *grid_; }
  QLineEdit* Field(CdField field) const;
  QPushButton* Button(CdControl control) const;
  QComboBox* DriveSelect() const { return driveSelect_; }
  QLabel* Status() const { return status_; }
  // The text the page last gave the main window's status bar.
  const QString& MainStatus() const { return mainStatus_; }

  // CdPageView
  void SetFieldText(CdField field, std::string_view text) override;
  void SetEnabled(CdControl control, bool enabled) override;
  void SetChecked(CdControl control, bool checked) override;
  void SetReady(CdControl control, bool ready) override;
  void SetCaption(CdControl control, std::string_view caption) override;
  void SetHint(CdControl control, std::string_view hint) override;
  void SetSiteItems(const std::vector<std::string>& items) override;
  void SetTitleItems(const std::vector<std::string>& items) override;
  void SelectTitle(int index) override;
  void SetSource(int index) override;
  void SetCategoryItems(const std::vector<std::string>& items) override;
  void SelectCategory(int index) override;
  void RefreshGrid(int rowCount, bool showRows, bool artistColumn, int selectedRow) override;
  void RepaintTrackNumbers() override;
  void SetStatus(std::string_view text) override;
  void SetStatusColour(Rgb colour) override;
  void SetMainStatus(std::string_view text) override;
  void SetPlayerTexts(std::string_view track, std::string_view time) override;
  void SetPlayerColours(Rgb track, Rgb time) override;
  void SetSlider(int maximum, int position) override;
  bool IsPageVisible() const override;
  bool IsSliderHeld() const override;

 signals:
  // The text for the first panel of the main window's status bar.
  void mainStatusChanged(const QString& text);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void LayOutControls();
  void Connect();
  QWidget* Control(CdControl control) const;
  QWidget* NotesWidget(CdField field) const;
  void PlayerButtonClicked(void (TCDreader::*action)());
  void DriveChosen(int index);

  std::unique_ptr<CdBackend> backend_;
  Prompts& prompts_;
  std::unique_ptr<CDdevice> device_;
  std::unique_ptr<CDinfo> info_;
  QtCddbTransport* transport_ = nullptr;
  std::unique_ptr<CdPageController> controller_;
  std::unique_ptr<CdSequencer> sequencer_;
  QTimer* timer_ = nullptr;
  bool updating_ = false;  // the page sets its widgets: their change signals are not the user's
  bool hintShown_ = false;
  std::vector<std::string> drives_;
  QString mainStatus_;

  QCheckBox* accessServer_ = nullptr;
  QComboBox* siteSelect_ = nullptr;
  QLineEdit* email_ = nullptr;
  QComboBox* sourceSelect_ = nullptr;
  QComboBox* titleSelect_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* submit_ = nullptr;
  QLineEdit* title_ = nullptr;
  QLineEdit* artist_ = nullptr;
  QComboBox* categories_ = nullptr;
  QLineEdit* genre_ = nullptr;
  QLineEdit* year_ = nullptr;
  QPlainTextEdit* discNotes_ = nullptr;
  CdTrackGrid* grid_ = nullptr;
  QPlainTextEdit* trackNotes_ = nullptr;
  QCheckBox* listArtists_ = nullptr;
  QCheckBox* swap_ = nullptr;
  QPushButton* addCd_ = nullptr;
  QWidget* drivePanel_ = nullptr;
  QComboBox* driveSelect_ = nullptr;
  QPushButton* play_ = nullptr;
  QPushButton* pause_ = nullptr;
  QPushButton* stop_ = nullptr;
  QPushButton* eject_ = nullptr;
  QSlider* slider_ = nullptr;
  QLabel* playerTrack_ = nullptr;
  QLabel* playerTime_ = nullptr;
  // The labels that carry their control's hint.
  QLabel* emailLabel_ = nullptr;
  QLabel* sourceLabel_ = nullptr;
  QLabel* titleSelectLabel_ = nullptr;
  QLabel* titleLabel_ = nullptr;
  QLabel* artistLabel_ = nullptr;
  QLabel* categoryLabel_ = nullptr;
  QLabel* genreLabel_ = nullptr;
  QLabel* yearLabel_ = nullptr;
};

}  // namespace sonarium
