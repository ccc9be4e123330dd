#pragma once
// TMainForm, the main window: the Tracks, Volumes, Volume Contents and Playlist pages (the CD
// Player page stays hidden until the CD player exists), the menus and toolbar, the status bar,
// the filter panels, the library file commands and the idle pass that does the deferred work.
// It owns the library, the playlist, the column layouts and the decades list for the whole run.
#include <QColor>
#include <QFont>
#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/MainAction.h"
#include "app/core/IdlePass.h"
#include "app/core/LibraryFiles.h"
#include "views/PageController.h"
#include "app/config/UserConfig.h"
#include "cd/CdPageView.h"
#include "platform/SettingsStore.h"
#include "printing/CdLabel.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QPrinter;
class QTabWidget;
class QTimer;
class QToolBar;

namespace sonarium {

class AboutBox;
class Beeper;
class DesktopPlayer;
class PlayerControl;
class PlayerPlaylist;
class Clock;
class FilterController;
class FilterPanel;
class HelpWindow;
class IdleScheduler;
class ImportStatusWindow;
class LibraryDB;
class ListGrid;
class ListModel;
class PlaylistCommands;
class PlaylistDB;
class PlaylistFileDialogs;
class PlaylistPage;
class PlaylistSession;
class Prompts;
class RecordCommands;
class TNewTrackDialog;
class TResequenceDlg;
class TNewVolumeDialog;
class SettingsStore;
enum class FilterField : uint8_t;
enum class SortKey : uint8_t;
class SplashWindow;
class TCDreader;
struct DiscInDrive;
class StringList;
class TWaitCursor;
class TypeAhead;
struct ListColumns;
struct VolumeDialogRequest;
enum class ListKey;

// How the window starts.
struct StartOptions {
  std::string commandLineLibrary;  // absolute; empty for none
  std::string examplePath;         // the shipped example library
  bool splash = true;              // the banner, when the configuration also wants it
  std::string cdSettingsFile;      // the CD player settings file; empty for the user's own
};

// Outside facilities the window uses; null members get the real ones. Tests pass fakes.
struct WindowPorts {
  Prompts* prompts = nullptr;
  Beeper* beeper = nullptr;
  Clock* clock = nullptr;
  LibraryFileDialogs* fileDialogs = nullptr;
  PlaylistFileDialogs* playlistDialogs = nullptr;
  SettingsStore* settings = nullptr;
  PlayerControl* player = nullptr;           // the audio player; the desktop's player when null
  PlayerPlaylist* playerPlaylist = nullptr;  // the player a new volume imports from; Audacious
  // New Volume from Folder's folder chooser (empty: cancelled); the file dialog's when unset.
  std::function<std::string()> chooseAudioFolder{};
};

class TMainForm final : public QMainWindow,
                        private IdleSteps,
                        private LibraryFileHost,
                        private CdPageHost {
  Q_OBJECT

 public:
  explicit TMainForm(StartOptions options, WindowPorts ports = {});
  ~TMainForm() override;

  // --- What tests, the screenshot and the benchmarks look at ---
  LibraryDB& Library() const { return *library_; }
  PlaylistDB& Playlist() const { return *playlist_; }
  PlaylistSession& Session() const { return *session_; }
  FilterController& Filters() const { return *filters_; }
  ListColumns& Columns() const { return *columns_; }
  LibraryFileCommands& Files() const { return *files_; }
  PageController& Pages() const { return *pages_; }
  ListGrid& Grid(MainPage page) const;
  FilterPanel& Panel(ListPage page) const;
  PlaylistPage& PlaylistView() const { return *playlistPage_; }
  MainPage ActivePage() const { return activePage_; }
  QString StatusPanel(int panel) const;
  QString ContentsHeadingText() const;
  QMenu* SortingMenu() const { return sortingMenu_; }
  QAction* Action(MainAction action) const { return actions_[static_cast<size_t>(action)]; }
  // Runs the idle pass now (as the page show handlers do); false when one is running already.
  bool RunIdlePass();
  // Work is waiting for the idle pass.
  bool IdlePending() const;
  // Runs idle passes until the start-up chain and every request are done (screenshots, tests).
  void RunPendingWork();

  UserConfig& Config() const { return *config_; }
  // The CD Player page; null when there is no drive to play.
  TCDreader* CdReader() const { return cdReader_; }

  // --- Commands (also reached through the menus) ---
  void ShowPage(MainPage page);
  // Opens the manual at the topic (app/core/HelpTopics.h) in the help window.
  void ShowHelp(int topic);
  HelpWindow* Help() const { return helpWindow_; }  // null until help is first asked for
  AboutBox* About() const { return aboutBox_; }     // null until the box is first shown
  void RequestRefresh();
  void RequestFilter();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // IdleSteps
  void ApplyClosedFieldLists() override;
  bool FilterPageShown() override;
  void MarkAllFilterFields() override;
  void SetUpOpenedLibrary() override;
  void UpdateActivePage() override;
  void OpenInitialLibrary() override;
  void RunStartupStep() override;
  bool SplashShown() override;
  void ShowInstallNote() override;
  void FocusPending(int request) override;
  void CapturePlacement() override;
  // LibraryFileHost
  bool ModalWindowOpen() override;
  void DrainMessages() override;
  void LibraryLoading(bool replacing) override;
  void LibraryOpened() override;
  void TitleChanged() override;
  ProgressSink* Progress() override;
  void BeginWait() override;
  void EndWait() override;

  // Configuration (MainWindowConfig.cpp): read at start-up, written back at exit.
  void LoadConfiguration();
  void SaveConfiguration();
  void ApplyPlacement();
  StartPage StartPageFromOptions() const;
  // The window's settings as the configuration keeps them, and back.
  UserSettings CaptureSettings() const;
  void ApplySettings(const UserSettings& settings);
  // The library and the playlist read and write old files in this code page.
  void ApplyLegacyCodePage(const std::string& name);

  // Construction (MainWindow.cpp, MainWindowActions.cpp)
  void CreatePages();
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreateStatusBar();
  void ConnectGrid(MainPage page);
  // The actions, one row each (MainWindowActions.cpp).
  struct ActionSpec;
  static std::span<const ActionSpec> ActionTable();

  // Page changes and state (MainWindowPages.cpp)
  void PageShown(int tabIndex);
  // The next or the previous page of those shown, round the tabs.
  void StepPage(bool forward);
  void UpdateMenusForPage();
  void RebuildSortingMenu();
  void UpdateCommandStates();
  void UpdateRecentFiles();
  void UpdateTitle();
  void SetRowCount(MainPage page);
  void Refresh();
  void LayOutActiveGrid();
  void ShowStatus(const StatusTexts& texts);
  void ClearStatus();
  void CheckSortingItem();
  ListModel& Model(MainPage page) const;
  void ReloadListsAfterFilter();

  // List handlers (MainWindowLists.cpp)
  bool ListKeyPressed(MainPage page, QKeyEvent* event);
  void ListCommand(MainPage page, ListKey key, const QString& text);
  void RowChosen(MainPage page, uint32_t row);
  void RowDoubleClicked(MainPage page, uint32_t row);
  void ListReleased(MainPage page);
  void RowSwiped(MainPage page, uint32_t row, int dx);
  void HeaderSortClicked(MainPage page, int position);
  void ColumnDragged(MainPage page, int from, int to);
  void ColumnWidest(MainPage page, int position);
  void StepVolume(int delta);
  void SortAcrossCommand();
  void ChooseSortItem(SortKey key);
  void AddToPlaylist();
  void RemoveFromPlaylist(uint32_t playlistRowHint);
  void MovePlaylistEntry(int how);
  void ClearPlaylist();
  void PlaylistChanged();
  void ContentsHeadingClicked();
  void UpdateDetails();
  bool AskGettingStarted(std::string_view question);

  // Playing linked audio files (MainWindowPlayer.cpp)
  void PlaySelected();
  void PlayList();
  void UpdatePlayCommandStates();
  // The player import and Update Audio File Links (MainWindowPlayerImport.cpp)
  PlayerControl& Player();
  PlayerPlaylist& ImportPlayer();
  bool PlaylistImportAvailable();
  // The player runs, so its playlist can be read now; otherwise the user is told.
  bool PlaylistImportReady();
  void ImportPlayerPlaylistInto(uint32_t volume);
  void UpdateAudioFileLinksCommand();

  // Filters and shortcuts (MainWindowFilters.cpp)
  void FilterEdited(ListPage page, FilterField field);
  void ClearAllFilters();
  void ClearTrackFilters();
  void ShortcutAction(int action);
  void FindCommand();
  void SetFiltersShown(bool shown);

  // Record commands (MainWindowRecords.cpp)
  void CreateRecordDialogs();
  bool CanEdit();
  void NewVolumeCommand();
  void NewTrackCommand(bool automatic);
  void MakeVolumeCommand();
  void ModifyCommand();
  void DeleteCommand();
  void UndeleteCommand();
  void ReindexCommand();
  // Number the current volume's tracks sequentially, or take their numbers away.
  void RenumberCommand(bool sequentially);
  // The volume dialog for a new volume (volume: the current one) or to change the given one.
  // disc: the disc in the drive, for the dialog's CD mode.
  void EditVolume(bool fromPlaylist, bool modify, const std::string& title, uint32_t volume,
                  const DiscInDrive* disc = nullptr);
  // The volume dialog for the request, and the volume it adds or changes; volumesPage: show the
  // Volumes page first.
  void RunVolumeDialog(const VolumeDialogRequest& request, bool volumesPage);
  // A new volume from a folder of audio files and their tags (MainWindowFolder.cpp).
  void NewVolumeFromFolderCommand();
  std::string ChooseAudioFolder();
  // The track dialog for the current volume; automatic: called for a new, empty volume.
  void EditTrack(bool modify, bool automatic);
  void RecordsChanged();
  void UpdateRecordCommandStates();

  // Export, copy and paste (MainWindowExchange.cpp)
  void CreateExchangeCommands();
  void ExportCommand(MainAction command);
  void CopyCommand(bool everyColumn, bool spreadsheet);
  void PasteCommand();

  // Files (MainWindowFiles.cpp)
  void OpenRecentEntry(int index);
  void SavePlaylistCommand();
  void RecallPlaylistCommand();
  // Printing (MainWindowPrint.cpp).
  void PrintCommand();
  void PrinterSetupCommand();
  QPrinter& Printer();
  // CD label export (MainWindowLabel.cpp).
  void CopyLabelerCommand();
  void PrintLabelerCommand();
  bool ShowLabelerPage();
  // Internet settings (MainWindowInternet.cpp): the proxy dialog and the values it keeps.
  void InternetSettingsCommand();
  InternetSettings CapturedInternetSettings() const;
  void ApplyInternetToCdPlayer();

  // The CD Player page (MainWindowCd.cpp).
  void CreateCdPlayer();
  void CreateCdMenu();
  void UpdateCdMenu();
  void CdPageShown();
  // The CD page follows the window's dialog font and data-entry colour.
  void ApplyLookToCdPage();
  bool HasCdDrive() const;
  // CdPageHost
  void OpenVolumeDialog(const DiscInDrive& disc, uint32_t volumeId,
                        std::function<void()> done) override;
  void ShowCdPage() override;
  bool AutoDetectCds() const override;
  bool AutoConnect() const override;
  std::string ReadSetting(std::string_view name) const override;
  void StoreSetting(std::string_view name, std::string_view value) override;
  std::vector<std::string> ReadServerList() const override;
  void StoreServerList(const std::vector<std::string>& sites) override;

  // Appearance (MainWindowFiles.cpp)
  // The list popup, its appearance commands acting on target (a list or a heading).
  void ShowListPopup(QWidget* target, const QPoint& globalPosition);
  void ChooseFont(QWidget* target);
  void ChooseTabsFont();
  void ChooseBackground(QWidget* target);
  void ToggleGridLines();
  void ResetColumnWidths();
  void ApplyAutoHide();
  void CloseSplashWhenDue();
  void ApplyDialogFont();
  void ApplyEntryColour();
  // The data-entry box colour the View menu chose: the custom one or the system's.
  QColor EntryBoxColour() const;
  void ChooseCustomEntryColour();
  // Help and about (MainWindowHelp.cpp): the Help menu, F1, the dialogs' Help buttons.
  void CreateHelpMenu(QMenu* menu);
  void ShowAbout();

  StartOptions options_;
  // Outside facilities: owned defaults, or the ports given.
  std::unique_ptr<Prompts> ownPrompts_;
  std::unique_ptr<Beeper> ownBeeper_;
  std::unique_ptr<LibraryFileDialogs> ownFileDialogs_;
  std::unique_ptr<PlaylistFileDialogs> ownPlaylistDialogs_;
  // The private folders made for the label program's playlist files; removed when the window
  // closes.
  LabelFolders labelFolders_;
  Prompts* prompts_;
  Beeper* beeper_;
  Clock* clock_;
  LibraryFileDialogs* fileDialogs_;
  PlaylistFileDialogs* playlistDialogs_;
  std::unique_ptr<DesktopPlayer> ownPlayer_;  // made on first use
  PlayerControl* player_;
  PlayerPlaylist* playerPlaylist_;
  SettingsStore* settings_;
  std::function<std::string()> chooseAudioFolder_;
  std::unique_ptr<SettingsStore> ownSettings_;
  std::unique_ptr<UserConfig> config_;
  // Made on first use; shared_ptr, so that QPrinter stays undeclared here.
  std::shared_ptr<QPrinter> printer_;
  InternetSettings internet_;  // the CD data client's proxy settings
  UserSettings loaded_;  // as read at start-up: what the window does not change is carried back
  ScreenRect startPlacement_;
  bool startMaximized_ = false;

  // What the window owns, in order of creation.
  std::unique_ptr<StringList> decades_;
  std::unique_ptr<ListColumns> columns_;
  std::unique_ptr<LibraryDB> library_;
  std::unique_ptr<PlaylistDB> playlist_;
  std::unique_ptr<PlaylistSession> session_;
  std::unique_ptr<FilterController> filters_;
  std::unique_ptr<PageController> pages_;
  std::unique_ptr<PlaylistCommands> playlistCommands_;
  std::unique_ptr<TypeAhead> typeAhead_;
  std::unique_ptr<LibraryFileCommands> files_;
  std::unique_ptr<IdleScheduler> scheduler_;
  std::unique_ptr<RecordCommands> records_;
  TNewVolumeDialog* volumeDialog_ = nullptr;
  TNewTrackDialog* trackDialog_ = nullptr;
  TResequenceDlg* resequenceDialog_ = nullptr;
  QTimer* deleteBeep_ = nullptr;
  bool editingRecord_ = false;  // a volume or track dialog is open
  bool pasting_ = false;
  ImportStatusWindow* importStatus_ = nullptr;
  std::unique_ptr<SplashWindow> splash_;
  uint32_t splashShownAt_ = 0;

  IdlePass idle_;
  bool refreshRequested_ = false;
  bool listsEnabled_ = true;
  bool closing_ = false;
  bool firstViewShown_ = false;
  StartPage startPage_ = StartPage::Tracks;  // where the starting view leads
  MainPage activePage_ = MainPage::Tracks;
  uint32_t contentsShownFor_ = UINT32_MAX;
  uint32_t contentsChangeCount_ = 0;
  std::vector<std::unique_ptr<TWaitCursor>> waits_;
  bool splashWanted_ = true;
  QColor customEntryColour_;
  ShownPage pageAtExit_ = ShownPage::Other;  // for "Most Recent"
  uint64_t lowestFreeMemoryKb_ = UINT64_MAX;

  // Widgets
  QTabWidget* tabs_ = nullptr;
  std::array<ListModel*, 4> models_{};
  std::array<ListGrid*, 4> grids_{};
  FilterPanel* trackFilters_ = nullptr;
  FilterPanel* volumeFilters_ = nullptr;
  QLabel* contentsHeading_ = nullptr;
  PlaylistPage* playlistPage_ = nullptr;
  QWidget* cdPage_ = nullptr;
  TCDreader* cdReader_ = nullptr;
  std::array<QLabel*, 3> statusPanels_{};
  QToolBar* toolBar_ = nullptr;
  std::array<QAction*, kMainActionCount> actions_{};
  QMenu* fileMenu_ = nullptr;
  QMenu* exportTracksMenu_ = nullptr;
  QMenu* editMenu_ = nullptr;
  QMenu* viewMenu_ = nullptr;
  QMenu* sortingMenu_ = nullptr;
  QMenu* cdMenu_ = nullptr;
  // The CD menu's items whose state follows the player.
  struct CdMenuItems {
    QAction* play = nullptr;
    QAction* pause = nullptr;
    QAction* stop = nullptr;
    QAction* eject = nullptr;
    QAction* writeEntry = nullptr;
  } cdItems_;
  QMenu* listPopup_ = nullptr;
  QMenu* editRenumber_ = nullptr;
  QMenu* popupRenumber_ = nullptr;
  QActionGroup* pageGroup_ = nullptr;
  QActionGroup* startingViewGroup_ = nullptr;
  QList<QAction*> recentActions_;
  QWidget* popupTarget_ = nullptr;
  HelpWindow* helpWindow_ = nullptr;
  AboutBox* aboutBox_ = nullptr;
  // The font the dialog font option gave the window last; before that, the tabs' built-in font.
  QFont dialogFont_;
};

}  // namespace sonarium
