// TMainForm: construction, the pages, the status bar, closing.
#include "app/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/IdleScheduler.h"
#include "views/ListKeys.h"
#include "views/PlaylistCommands.h"
#include "views/RecordCommands.h"
#include "app/QtFileCommandPorts.h"
#include "app/SplashWindow.h"
#include "app/ToolIcons.h"
#include "app/WaitCursor.h"
#include "app/config/ui/QtConfigValues.h"
#include "exchange/ui/DesktopPlayer.h"
#include "library/LibraryDB.h"
#include "library/ui/ImportStatusWindow.h"
#include "platform/Paths.h"
#include "platform/TickClock.h"
#include "platform/TraceLogger.h"
#include "platform/ui/QtPrompts.h"
#include "playlist/PlaylistDB.h"
#include "playlist/PlaylistSession.h"
#include "playlist/ui/PlaylistPage.h"
#include "playlist/ui/QtPlaylistFileDialogs.h"
#include "printing/CdLabel.h"
#include "views/FilterController.h"
#include "views/SortCommands.h"
#include "views/ui/FilterPanel.h"
#include "views/ui/ListGrid.h"
#include "views/ui/ListHeader.h"
#include "views/ui/ListModel.h"

namespace sonarium {
namespace {

// The four pages with a model and a grid each; the CD Player page is a fifth tab outside these
// arrays.
constexpr int kPageCount = 4;

// Tab index equals the enumerator's value, so the tabs must be added in MainPage order with
// CdPlayer after the four list pages.
int TabOf(MainPage page) { return static_cast<int>(page); }

// A list page: a fixed part above (filter panel or heading) and the list taking the rest.
QWidget* NewListPage(QWidget* above, QWidget* list) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  // No margins or spacing, so the part above sits flush on the list.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(above);
  // Stretch 1 gives the list all spare height; the part above keeps its own size.
  layout->addWidget(list, 1);
  return page;
}

}  // namespace

// Order matters: the ports are resolved first because the library, session and commands below take
// them by reference.
TMainForm::TMainForm(StartOptions options, WindowPorts ports) : options_(std::move(options)) {
  SONARIUM_TRACE("TMainForm constructor");
  SONARIUM_TRACE("FormCreate");
  setObjectName(QStringLiteral("MainForm"));
  // The installed icon, as the desktop shows it; a drawn one when the program is not installed.
  setWindowIcon(
      QIcon::fromTheme(QStringLiteral("org.sonarium.Sonarium"), MakeToolIcon(ToolIcon::AudioOnly)));
  closing_ = false;
  SONARIUM_TRACE("InitializeForm: entry");

  // An owned default is made only for a missing port; the pointer below then refers to it, and it
  // lives as long as the window.
  if (ports.prompts == nullptr) ownPrompts_ = std::make_unique<QtPrompts>(this);
  if (ports.beeper == nullptr) ownBeeper_ = std::make_unique<QtBeeper>();
  if (ports.fileDialogs == nullptr) ownFileDialogs_ = std::make_unique<QtLibraryFileDialogs>(this);
  if (ports.playlistDialogs == nullptr) {
    auto dialogs = std::make_unique<QtPlaylistFileDialogs>(this);
    // The dialogs reach back into the window for the wait cursor and to show a changed playlist.
    dialogs->beginWait = [this] { BeginWait(); };
    dialogs->endWait = [this] { EndWait(); };
    dialogs->showPlaylist = [this] { PlaylistChanged(); };
    ownPlaylistDialogs_ = std::move(dialogs);
  }
  prompts_ = ports.prompts != nullptr ? ports.prompts : ownPrompts_.get();
  beeper_ = ports.beeper != nullptr ? ports.beeper : ownBeeper_.get();
  // The clock has no owned default: a missing port falls back to SystemClock().
  clock_ = ports.clock != nullptr ? ports.clock : &SystemClock();
  fileDialogs_ = ports.fileDialogs != nullptr ? ports.fileDialogs : ownFileDialogs_.get();
  playlistDialogs_ = ports.playlistDialogs != nullptr ? ports.playlistDialogs : ownPlaylistDialogs_.get();
  settings_ = ports.settings;
  // The desktop's player is looked for on the session bus only when it is first needed.
  player_ = ports.player;
  playerPlaylist_ = ports.playerPlaylist;
  chooseAudioFolder_ = ports.chooseAudioFolder;

  decades_ = std::make_unique<StringList>(16, "Decades");
  columns_ = std::make_unique<ListColumns>();
  SONARIUM_TRACE("InitializeForm: new GridColumns");
  library_ = std::make_unique<LibraryDB>(*prompts_, *clock_, paths::ExecutableDir());
  SONARIUM_TRACE("InitializeForm: new LibraryDB");
  playlist_ = std::make_unique<PlaylistDB>(*library_);
  SONARIUM_TRACE("InitializeForm: new PlaylistDB");
  session_ = std::make_unique<PlaylistSession>(*playlist_, *prompts_, *playlistDialogs_);
  filters_ = std::make_unique<FilterController>();
  pages_ = std::make_unique<PageController>(*library_, *playlist_, *beeper_);
  playlistCommands_ = std::make_unique<PlaylistCommands>(*playlist_, *library_, *pages_, *beeper_);
  typeAhead_ = std::make_unique<TypeAhead>(*clock_);
  files_ = std::make_unique<LibraryFileCommands>(*library_, *session_, *prompts_, *beeper_, *fileDialogs_,
                                                 static_cast<LibraryFileHost&>(*this));
  files_->SetExamplePath(options_.examplePath);
  files_->SetProgramFolder(paths::ExecutableDir());
  scheduler_ = std::make_unique<IdleScheduler>([this] { RunIdlePass(); }, this);
  // While any TWaitCursor is active the pass is held, and the scheduler retries later.
  scheduler_->SetBusyCheck([] { return TWaitCursor::Active(); });

  CreatePages();
  CreateRecordDialogs();
  // Until the dialog font is first applied, the window's font is the one the tabs start with.
  dialogFont_ = FontFromConfig(BuiltInSettings().Font(FontSlot::PageTabs), tabs_->tabBar()->font());
  CreateActions();
  CreateMenus();
  CreateExchangeCommands();
  CreateToolBar();
  CreateStatusBar();
  SONARIUM_TRACE("InitializeForm: fonts initialized");

  LoadConfiguration();
  CreateCdPlayer();
  // An application-wide filter: eventFilter sees every object's events, so the destructor removes
  // it before anything else.
  qApp->installEventFilter(this);
  SONARIUM_TRACE("InitializeForm: UserConfig initialized");

  // The banner needs both the start option and splashWanted_.
  if (options_.splash && splashWanted_) {
    splash_ = std::make_unique<SplashWindow>();
    splash_->show();
    // Kept in the clock's milliseconds, the same clock the window uses elsewhere.
    splashShownAt_ = clock_->NowMs();
    SONARIUM_TRACE("InitializeForm: splash started");
  }

  // The initial order follows the stored column order.
  SortAcross(*library_, *columns_, ListPage::Tracks);
  SortAcross(*library_, *columns_, ListPage::Volumes);
  tabs_->setCurrentIndex(TabOf(MainPage::Tracks));
  SONARIUM_TRACE("InitializeForm: exit");

  // The constructor only queues the start-up chain; the timer fires once the event loop runs, so
  // start-up continues after construction returns.
  idle_.startupPending = true;
  idle_.openInitialFile = false;
  idle_.libraryOpened = false;
  scheduler_->Request();
}

TMainForm::~TMainForm() {
  SONARIUM_TRACE("FormDestroy: entry");
  qApp->removeEventFilter(this);
  // Widgets that read the library go before it does; then the owned objects in reverse order.
  delete takeCentralWidget();
  // The scheduler goes first so that no pass can fire into objects already freed.
  scheduler_.reset();
  files_.reset();
  typeAhead_.reset();
  playlistCommands_.reset();
  pages_.reset();
  filters_.reset();
  session_.reset();
  playlist_.reset();
  library_.reset();
  columns_.reset();
  decades_.reset();
  SONARIUM_TRACE("FormDestroy: exit");
}

void TMainForm::CreatePages() {
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("PageControl"));
  tabs_->setDocumentMode(false);
  // The array's order makes each model and grid index equal to its MainPage value.
  const std::array<ListPage, kPageCount> lists{ListPage::Tracks, ListPage::Volumes, ListPage::VolumeContents,
                                               ListPage::Playlist};
  for (size_t i = 0; i < lists.size(); ++i) {
    models_[i] = new ListModel(*library_, *columns_, playlist_.get(), lists[i], this);
    // Made without a parent; the page layouts below reparent each grid under the tabs.
    grids_[i] = new ListGrid(*models_[i], *clock_, nullptr);
  }
  grids_[0]->setObjectName(QStringLiteral("TracksGrid"));
  grids_[1]->setObjectName(QStringLiteral("VolumesGrid"));
  grids_[2]->setObjectName(QStringLiteral("ContentsGrid"));
  grids_[3]->setObjectName(QStringLiteral("PlaylistGrid"));

  // Only Tracks and Volumes have filter panels; Panel returns the tracks panel for any other page.
  trackFilters_ = new FilterPanel(ListPage::Tracks, *filters_);
  volumeFilters_ = new FilterPanel(ListPage::Volumes, *filters_);
  QWidget* tracksPage = NewListPage(trackFilters_, grids_[0]);
  QWidget* volumesPage = NewListPage(volumeFilters_, grids_[1]);

  contentsHeading_ = new QLabel(QString::fromLatin1(kBannerText));
  contentsHeading_->setObjectName(QStringLiteral("ContentsHeading"));
  contentsHeading_->setAlignment(Qt::AlignCenter);
  contentsHeading_->setAutoFillBackground(true);
  contentsHeading_->setMargin(4);
  contentsHeading_->setCursor(Qt::PointingHandCursor);
  contentsHeading_->setToolTip(QStringLiteral("Click to see the volume's details"));
  QPalette headingPalette = contentsHeading_->palette();
  headingPalette.setColor(QPalette::Window, QColor(0, 0, 128));
  headingPalette.setColor(QPalette::WindowText, Qt::white);
  contentsHeading_->setPalette(headingPalette);
  QFont headingFont(QStringLiteral("Times New Roman"));
  headingFont.setPixelSize(19);
  contentsHeading_->setFont(headingFont);
  // The window's eventFilter gets the heading's events; the pointing cursor and tooltip show that
  // it can be clicked.
  contentsHeading_->installEventFilter(this);
  QWidget* contentsPage = NewListPage(contentsHeading_, grids_[2]);

  playlistPage_ = new PlaylistPage(*session_, grids_[3]);
  cdPage_ = new QLabel(QStringLiteral("No CD drive"));

  tabs_->addTab(tracksPage, QStringLiteral("Tracks"));
  tabs_->addTab(volumesPage, QStringLiteral("Volumes"));
  tabs_->addTab(contentsPage, QStringLiteral("Volume Contents"));
  tabs_->addTab(playlistPage_, QStringLiteral("Playlist"));
  tabs_->addTab(cdPage_, QStringLiteral("CD Player"));
  // The CD Player page waits for the CD player.
  tabs_->setTabVisible(TabOf(MainPage::CdPlayer), false);
  setCentralWidget(tabs_);

  // Only the four list pages have grids to connect.
  for (int i = 0; i < kPageCount; ++i) ConnectGrid(static_cast<MainPage>(i));
  connect(tabs_, &QTabWidget::currentChanged, this, &TMainForm::PageShown);
  connect(trackFilters_, &FilterPanel::edited, this, [this](FilterField f) { FilterEdited(ListPage::Tracks, f); });
  connect(volumeFilters_, &FilterPanel::edited, this, [this](FilterField f) { FilterEdited(ListPage::Volumes, f); });
  for (FilterPanel* panel : {trackFilters_, volumeFilters_}) {
    connect(panel, &FilterPanel::clearAllClicked, this, &TMainForm::ClearAllFilters);
    connect(panel, &FilterPanel::listFocusRequested, this, [this] {
      // Focus moves only when a list page is active; on other pages the request is dropped.
      if (IsListPage(activePage_)) Grid(activePage_).setFocus();
    });
    // Entering a filter field of an empty library: the fields find data, they do not enter it.
    panel->SetEnterCheck([this] {
      // volumesShown is false when the filtered view holds no volumes.
      const bool volumesShown = library_->ViewVolumeCount(kFiltered) != 0;
      // The && short-circuits: the user is asked only when FilterController agrees the library
      // calls for getting-started help.
      return FilterController::AsksGettingStarted(*library_, volumesShown) &&
             AskGettingStarted(kFieldIsForFindingText);
    });
  }
  connect(playlistPage_, &PlaylistPage::playlistChanged, this, &TMainForm::PlaylistChanged);
  connect(playlistPage_, &PlaylistPage::removeClicked, this,
          [this] { RemoveFromPlaylist(Grid(MainPage::Playlist).SelectedRow()); });
  connect(playlistPage_, &PlaylistPage::clearClicked, this, &TMainForm::ClearPlaylist);
  // Any positive delta becomes 1 and zero or negative becomes 2, the two codes MovePlaylistEntry
  // takes.
  connect(playlistPage_, &PlaylistPage::moveClicked, this, [this](int delta) { MovePlaylistEntry(delta > 0 ? 1 : 2); });
  connect(playlistPage_, &PlaylistPage::focusListRequested, this, [this] { Grid(MainPage::Playlist).setFocus(); });
}

void TMainForm::ConnectGrid(MainPage page) {
  ListGrid* grid = grids_[static_cast<size_t>(page)];
  // Each lambda captures page, so one set of handlers serves all four grids.
  grid->SetKeyHandler([this, page](QKeyEvent* event) { return ListKeyPressed(page, event); });
  grid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& at) {
    // The signal's point is in viewport coordinates; mapping from the viewport places the popup
    // under the mouse.
    ShowListPopup(grid, grid->viewport()->mapToGlobal(at));
  });
  connect(grid, &ListGrid::rowChosen, this, [this, page](uint32_t row) { RowChosen(page, row); });
  connect(grid, &ListGrid::rowDoubleClicked, this, [this, page](uint32_t row) { RowDoubleClicked(page, row); });
  connect(grid, &ListGrid::released, this, [this, page] { ListReleased(page); });
  connect(grid, &ListGrid::rowSwiped, this, [this, page](uint32_t row, int dx) { RowSwiped(page, row, dx); });
  // Connected on every grid but always acts on the playlist: Drag returns the row the moved entry
  // ends in, which is selected again after the playlist is redrawn.
  connect(grid, &ListGrid::rowDragged, this, [this](uint32_t from, uint32_t to) {
    const uint32_t row = playlistCommands_->Drag(from, to);
    PlaylistChanged();
    Grid(MainPage::Playlist).SelectRow(row);
  });
  // Focus, resize and column size changes only request a refresh, which the idle pass coalesces.
  connect(grid, &ListGrid::focusChanged, this, [this](bool) { RequestRefresh(); });
  connect(grid, &ListGrid::resized, this, &TMainForm::RequestRefresh);
  connect(&grid->Header(), &ListHeader::sortClicked, this,
          [this, page](int position) { HeaderSortClicked(page, position); });
  connect(&grid->Header(), &ListHeader::columnDragged, this,
          [this, page](int from, int to) { ColumnDragged(page, from, to); });
  connect(&grid->Header(), &ListHeader::columnSized, this, &TMainForm::RequestRefresh);
  connect(&grid->Header(), &ListHeader::widestRequested, this,
          [this, page](int position) { ColumnWidest(page, position); });
  grid->Header().SetPrimaryKeyReader(
      [this, page] { return PrimarySortKey(*library_, ToListPage(page)); });
}

void TMainForm::CreateStatusBar() {
  for (size_t i = 0; i < statusPanels_.size(); ++i) {
    statusPanels_[i] = new QLabel(this);
    statusPanels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    statusPanels_[i]->setContentsMargins(4, 0, 4, 0);
  }
  // Panel 1 holds the playlist time ("Playlist remaining = 9999:59:59" at the most).
  statusPanels_[1]->setMinimumWidth(
      statusPanels_[1]->fontMetrics().horizontalAdvance(QStringLiteral("Playlist remaining = 9999:59:59")) + 12);
  // Panel 0 stretches over the spare width; panel 2 is permanent, at the right, and not covered by
  // temporary messages.
  statusBar()->addWidget(statusPanels_[0], 1);
  statusBar()->addWidget(statusPanels_[1]);
  statusBar()->addPermanentWidget(statusPanels_[2]);
}

ListGrid& TMainForm::Grid(MainPage page) const {
  // CdPlayer has no grid of its own and maps to the Tracks grid, so every page yields a valid
  // reference.
  return *grids_[static_cast<size_t>(page == MainPage::CdPlayer ? MainPage::Tracks : page)];
}

ListModel& TMainForm::Model(MainPage page) const {
  return *models_[static_cast<size_t>(page == MainPage::CdPlayer ? MainPage::Tracks : page)];
}

FilterPanel& TMainForm::Panel(ListPage page) const {
  // Any page but Volumes gets the tracks panel.
  return page == ListPage::Volumes ? *volumeFilters_ : *trackFilters_;
}

QString TMainForm::StatusPanel(int panel) const {
  // A panel outside 0 to 2 gives an empty string instead of indexing past the array.
  return panel >= 0 && panel < 3 ? statusPanels_[static_cast<size_t>(panel)]->text() : QString();
}

QString TMainForm::ContentsHeadingText() const { return contentsHeading_->text(); }

void TMainForm::closeEvent(QCloseEvent* event) {
  // The first close asks the file commands first, and a refusal keeps the window open; once
  // closing_ is set that question is skipped.
  if (!closing_ && !files_->CloseQuery()) {
    event->ignore();
    return;
  }
  SONARIUM_TRACE("FormClose: entry");
  // A close arriving while one is already under way only beeps; the settings are still saved again
  // below.
  if (closing_) beeper_->Beep(BeepKind::Stop);
  closing_ = true;
  SaveConfiguration();
  labelFolders_.RemoveAll();  // the label program has read its playlist files by now
  if (splash_) splash_->close();
  SONARIUM_TRACE("FormClose: exit");
  event->accept();
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The refresh is only requested; the idle pass does the work.
  RequestRefresh();
}

// The idle pass notes the placement of the window in the normal state.
void TMainForm::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  // The guard covers events that arrive while scheduler_ is null, as they can after the destructor
  // resets it.
  if (scheduler_) scheduler_->Request();
}

void TMainForm::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (scheduler_) scheduler_->Request();
}

void TMainForm::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Only window state changes such as maximising matter to the placement the pass records.
  if (event->type() == QEvent::WindowStateChange && scheduler_) scheduler_->Request();
}

}  // namespace sonarium
