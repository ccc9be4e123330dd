// TMainForm: the actions, menus, toolbar and the lists' popup menu.
#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

#include "app/MainWindow.h"
#include "app/ToolIcons.h"
#include "widgets/ui/ControlUtilities.h"
#include "playlist/ui/PlaylistPage.h"
#include "views/FilterController.h"
#include "views/ui/ListGrid.h"

namespace sonarium {
namespace {

// Commands of later issues: present in the menus, not yet usable.
const char* const kLaterCommands[] = {
    "FileExportVolumes", "FileExportCsv",     "FileExportDeckmate",        "FileExportSetcrafter",
    "FilePrint",         "FilePrinterSetup",  "FileCdLabeler",             "EditNewVolume",
    "EditNewTrack",      "EditMakeVolume",    "EditModify",                "EditDelete",
    "EditUndelete",      "EditReindex",       "EditRenumberTracks",        "EditUnnumberTracks",
    "EditUpdateAFLinks", "EditCut",           "EditCopyMainAsNormalText",  "EditCopyMainAsSpreadsheet",
    "EditCopyAsNormalText", "EditCopyAsSpreadsheet", "EditPaste",          "EditCopyCDLabeler",
    "ViewInternet",      "BtnPlay",           "BtnPlayList",               "PopupPlay",
    "PopupPlayList",
};

const char* const kPrinterFonts[] = {"Page &Title Font...",     "Column &Heading Font...",
                                     "Subheading &1 Font...",   "Subheading &2 Font...",
                                     "Subheading &3 Font...",   "&Notes Font...",
                                     "&List Items Font..."};

}  // namespace

QAction* TMainForm::NewAction(const QString& name, const QString& caption, const QKeySequence& shortcut) {
  auto* action = new QAction(caption, this);
  action->setObjectName(name);
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  return action;
}

QAction* TMainForm::Action(const QString& objectName) const { return findChild<QAction*>(objectName); }

void TMainForm::CreateActions() {
  // File
  connect(NewAction("FileNew", "&New Library"), &QAction::triggered, this, [this] { files_->NewLibrary(); });
  connect(NewAction("FileOpen", "&Open...", QKeySequence(Qt::CTRL | Qt::Key_O)), &QAction::triggered, this,
          [this] { files_->OpenCommand(); });
  connect(NewAction("FileSave", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S)), &QAction::triggered, this,
          [this] { files_->Save(); RequestRefresh(); });
  connect(NewAction("FileSaveAs", "Save &As..."), &QAction::triggered, this,
          [this] { files_->SaveAs(); RequestRefresh(); });
  connect(NewAction("FileRecallPlaylist", "&Recall Playlist..."), &QAction::triggered, this,
          &TMainForm::RecallPlaylistCommand);
  connect(NewAction("FileSavePlaylist", "Sa&ve Playlist As..."), &QAction::triggered, this,
          &TMainForm::SavePlaylistCommand);
  NewAction("FileExportVolumes", "&Export Volume List...");
  NewAction("FileExportCsv", "&CSV format (generic)...");
  NewAction("FileExportDeckmate", "&Deckmate upload format...");
  NewAction("FileExportSetcrafter", "&Setcrafter upload format...");
  NewAction("FilePrint", "&Print Listing...", QKeySequence(Qt::CTRL | Qt::Key_P));
  NewAction("FilePrinterSetup", "Printer Set&up...");
  NewAction("FileCdLabeler", "Print with CD &Labeler...");
  connect(NewAction("FileExit", "E&xit"), &QAction::triggered, this, &QWidget::close);

  // Edit
  NewAction("EditNewVolume", "&New Volume...", QKeySequence(Qt::CTRL | Qt::Key_N));
  NewAction("EditNewTrack", "New Trac&k...", QKeySequence(Qt::CTRL | Qt::Key_T));
  NewAction("EditMakeVolume", "Convert Playlist to &Volume...");
  connect(NewAction("EditFind", "&Find...", QKeySequence(Qt::CTRL | Qt::Key_F)), &QAction::triggered, this,
          &TMainForm::FindCommand);
  NewAction("EditModify", "&Update Details...", QKeySequence(Qt::CTRL | Qt::Key_U));
  NewAction("EditDelete", "&Delete", QKeySequence(Qt::CTRL | Qt::Key_D));
  NewAction("EditUndelete", "&Undelete", QKeySequence(Qt::CTRL | Qt::Key_Z));
  NewAction("EditReindex", "&Re-index Volumes...");
  NewAction("EditRenumberTracks", "&Number sequentially");
  NewAction("EditUnnumberTracks", "&Alphabetize with no numbering");
  NewAction("EditUpdateAFLinks", "Update &Audio File Links");
  NewAction("EditCut", "Cu&t")->setVisible(false);
  NewAction("EditCopyMainAsNormalText", "&Normal Text Format");
  NewAction("EditCopyMainAsSpreadsheet", "&Spreadsheet Compatible");
  NewAction("EditCopyAsNormalText", "&Normal Text Format", QKeySequence(Qt::CTRL | Qt::Key_C));
  NewAction("EditCopyAsSpreadsheet", "&Spreadsheet Compatible", QKeySequence(Qt::CTRL | Qt::Key_X));
  NewAction("EditPaste", "&Paste from Clipboard", QKeySequence(Qt::CTRL | Qt::Key_V));
  NewAction("EditCopyCDLabeler", "Copy as CD &Labeler Playlist", QKeySequence(Qt::CTRL | Qt::Key_L))
      ->setVisible(false);

  // View: the pages
  pageGroup_ = new QActionGroup(this);
  const struct {
    const char* name;
    const char* caption;
    MainPage page;
  } pages[] = {{"ViewTracks", "&Tracks", MainPage::Tracks},
               {"ViewVolumes", "&Volumes", MainPage::Volumes},
               {"ViewContents", "Volume &Contents", MainPage::VolumeContents},
               {"ViewPlaylist", "&Playlist", MainPage::Playlist},
               {"ViewCdPlayer", "C&D Player", MainPage::CdPlayer}};
  for (const auto& p : pages) {
    QAction* action = NewAction(p.name, p.caption);
    action->setCheckable(true);
    pageGroup_->addAction(action);
    const MainPage page = p.page;
    connect(action, &QAction::triggered, this, [this, page] { ShowPage(page); });
  }
  Action("ViewCdPlayer")->setVisible(false);

  // Toolbar switches and buttons
  QAction* filtersButton = NewAction("BtnFilters", "Filters");
  filtersButton->setCheckable(true);
  filtersButton->setChecked(true);
  filtersButton->setToolTip("Show or hide the filter fields");
  connect(filtersButton, &QAction::triggered, this, [this](bool on) { SetFiltersShown(on); });
  QAction* removeFilters = NewAction("BtnRemoveFilters", "Remove Filters");
  removeFilters->setToolTip("Remove all filters (F3)");
  connect(removeFilters, &QAction::triggered, this, &TMainForm::ClearAllFilters);
  QAction* removeTrackFilters = NewAction("BtnRemoveTrackFilters", "Remove Track Filters");
  removeTrackFilters->setToolTip("Apply volume filtering only (remove track filters)");
  connect(removeTrackFilters, &QAction::triggered, this, &TMainForm::ClearTrackFilters);
  QAction* playlistOnly = NewAction("BtnPlaylistOnly", "Playlist Items Only");
  playlistOnly->setCheckable(true);
  playlistOnly->setToolTip("List only what is in the playlist");
  connect(playlistOnly, &QAction::triggered, this, [this, playlistOnly] {
    filters_->SetPlaylistOnly(ToolDown(playlistOnly));
    RequestFilter();
  });
  QAction* audioOnly = NewAction("BtnAudFilesOnly", "Audio File Items Only");
  audioOnly->setCheckable(true);
  audioOnly->setToolTip("List only what is linked to audio files");
  connect(audioOnly, &QAction::triggered, this, [this, audioOnly] {
    filters_->SetAudioOnly(ToolDown(audioOnly));
    RequestFilter();
  });
  QAction* sortAcross = NewAction("BtnSortAcross", "Sort Across");
  sortAcross->setToolTip("Sort columns from left to right");
  connect(sortAcross, &QAction::triggered, this, &TMainForm::SortAcrossCommand);
  QAction* autoHide = NewAction("BtnAutoHide", "Auto-Hide Track Artist");
  autoHide->setCheckable(true);
  autoHide->setChecked(true);
  autoHide->setToolTip("Hide the Artist column of single-artist volumes");
  connect(autoHide, &QAction::triggered, this, [this] { RequestRefresh(); });
  QAction* previous = NewAction("BtnPrevVolume", "Previous Volume");
  previous->setToolTip("Previous volume");
  connect(previous, &QAction::triggered, this, [this] { StepVolume(-1); });
  QAction* next = NewAction("BtnNextVolume", "Next Volume");
  next->setToolTip("Next volume");
  connect(next, &QAction::triggered, this, [this] { StepVolume(1); });
  NewAction("BtnPlay", "Play Audio File(s)");
  NewAction("BtnPlayList", "Play Listed Audio Files");
  QAction* savePlaylist = NewAction("BtnSavePlaylist", "Save Playlist");
  savePlaylist->setToolTip("Save playlist");
  connect(savePlaylist, &QAction::triggered, this, &TMainForm::SavePlaylistCommand);

  // View menu mirrors of the switches: shown only while the button is enabled.
  const struct {
    const char* name;
    const char* caption;
    const char* button;
  } mirrors[] = {{"ViewFilters", "&Filters", "BtnFilters"},
                 {"ViewAutoHide", "&Auto-Hide Track Artist", "BtnAutoHide"},
                 {"ViewPlaylistOnly", "Playlist Items O&nly", "BtnPlaylistOnly"},
                 {"ViewAudioOnly", "A&udio File Items Only", "BtnAudFilesOnly"}};
  for (const auto& m : mirrors) {
    QAction* mirror = NewAction(m.name, m.caption);
    mirror->setCheckable(true);
    QAction* button = Action(m.button);
    connect(mirror, &QAction::triggered, this, [button](bool) { button->trigger(); });
  }

  // View options
  startingViewGroup_ = new QActionGroup(this);
  const char* const starts[][2] = {{"StartTracks", "&Tracks"},
                                   {"StartVolumes", "&Volumes"},
                                   {"StartCdPlayer", "&CD Player"},
                                   {"StartMostRecent", "&Most Recent"}};
  for (const auto& s : starts) {
    QAction* action = NewAction(s[0], s[1]);
    action->setCheckable(true);
    startingViewGroup_->addAction(action);
  }
  Action("StartTracks")->setChecked(true);
  Action("StartCdPlayer")->setVisible(false);
  const char* const options[][2] = {{"ViewSplash", "Splash &Banner on Startup"},
                                    {"ViewHints", "&Hint Popups"},
                                    {"ViewLightFonts", "&Light Dialog Fonts"},
                                    {"ViewConfirmDelete", "&Confirm on Delete"},
                                    {"ViewHidePlaylist", "Hide Playlist when E&mpty"},
                                    {"ViewPrintPreview", "Enable Print &Preview"},
                                    {"ViewAutoDetect", "&Auto-detect CDs"},
                                    {"ViewAutoConnect", "Auto-connect to &Server"}};
  for (const auto& o : options) NewAction(o[0], o[1])->setCheckable(true);
  Action("ViewHidePlaylist")->setVisible(false);
  Action("ViewAutoDetect")->setVisible(false);
  Action("ViewAutoConnect")->setVisible(false);
  connect(Action("ViewLightFonts"), &QAction::toggled, this, [this](bool) { ApplyDialogFont(); });
  QActionGroup* colours = new QActionGroup(this);
  QAction* custom = NewAction("ViewCustomColour", "&Custom...");
  QAction* standard = NewAction("ViewStandardColour", "&Standard");
  for (QAction* a : {custom, standard}) {
    a->setCheckable(true);
    colours->addAction(a);
  }
  standard->setChecked(true);
  connect(custom, &QAction::triggered, this, &TMainForm::ChooseCustomEntryColour);
  connect(standard, &QAction::triggered, this, [this] { ApplyEntryColour(); });
  connect(NewAction("ViewResetWidths", "&Reset Column Widths"), &QAction::triggered, this,
          &TMainForm::ResetColumnWidths);
  NewAction("ViewInternet", "&Internet Settings...");
  connect(NewAction("HelpAbout", "&About Sonarium..."), &QAction::triggered, this, &TMainForm::ShowAbout);

  // Popup menu commands
  connect(NewAction("PopupAdd", "&Add to Playlist (+)"), &QAction::triggered, this, &TMainForm::AddToPlaylist);
  connect(NewAction("PopupRemove", "&Remove from Playlist (-)"), &QAction::triggered, this,
          [this] { RemoveFromPlaylist(Grid(MainPage::Playlist).SelectedRow()); });
  connect(NewAction("PopupClear", "Clear Playli&st"), &QAction::triggered, this, &TMainForm::ClearPlaylist);
  connect(NewAction("PopupMoveUp", "Move &Up"), &QAction::triggered, this, [this] { MovePlaylistEntry(1); });
  connect(NewAction("PopupMoveDown", "Move D&own"), &QAction::triggered, this, [this] { MovePlaylistEntry(2); });
  connect(NewAction("PopupMoveTop", "Move to Top (/)"), &QAction::triggered, this, [this] { MovePlaylistEntry(3); });
  connect(NewAction("PopupMoveBottom", "Move to Bottom (*)"), &QAction::triggered, this,
          [this] { MovePlaylistEntry(4); });
  NewAction("PopupPlay", "Play Selected Track or Volume (.)");
  NewAction("PopupPlayList", "Play all Audio Files in List");
  connect(NewAction("PopupBackground", "&Background Color..."), &QAction::triggered, this,
          [this] { ChooseBackground(popupTarget_); });
  connect(NewAction("PopupFont", "&Font..."), &QAction::triggered, this,
          [this] { ChooseFont(popupTarget_); });
  connect(NewAction("PopupTabsFont", "&Tabs Font..."), &QAction::triggered, this, &TMainForm::ChooseTabsFont);
  QAction* gridLines = NewAction("PopupGridLines", "Show &Grid Lines");
  gridLines->setCheckable(true);
  connect(gridLines, &QAction::triggered, this, &TMainForm::ToggleGridLines);

  for (const char* name : kLaterCommands) Action(name)->setEnabled(false);

  // The hidden shortcut menu: each action number is carried out by the idle pass.
  const struct {
    const char* name;
    QKeySequence key;
    int action;
  } shortcuts[] = {
      {"ShortCutShowListbox", QKeySequence(Qt::Key_F2), 2},
      {"ShortCutShowAll", QKeySequence(Qt::Key_F3), 3},
      {"ShortCutMediaFormat", QKeySequence(Qt::Key_F5), 5},
      {"ShortCutCategory", QKeySequence(Qt::Key_F6), 6},
      {"ShortCutComposerIndex", QKeySequence(Qt::Key_F7), 7},
      {"ShortCutArtist", QKeySequence(Qt::Key_F8), 8},
      {"ShortCutTitle", QKeySequence(Qt::Key_F9), 9},
      {"ShortCutNotes", QKeySequence(Qt::Key_F10), 10},
      {"ShortCutYear", QKeySequence(Qt::Key_F11), 11},
      {"ShortCutBPM", QKeySequence(Qt::SHIFT | Qt::Key_F8), 12},
      {"ShortCutMaxTime", QKeySequence(Qt::SHIFT | Qt::Key_F9), 13},
      {"ShortCutTimeSpread", QKeySequence(Qt::SHIFT | Qt::Key_F10), 14},
  };
  for (const auto& s : shortcuts) {
    QAction* action = NewAction(s.name, s.name, s.key);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    const int number = s.action;
    connect(action, &QAction::triggered, this, [this, number] { ShortcutAction(number); });
  }
}

void TMainForm::CreateMenus() {
  fileMenu_ = menuBar()->addMenu("&File");
  fileMenu_->setObjectName("FileMenu");
  for (const char* name : {"FileNew", "FileOpen", "FileSave", "FileSaveAs"}) fileMenu_->addAction(Action(name));
  fileMenu_->addSeparator();
  fileMenu_->addAction(Action("FileRecallPlaylist"));
  fileMenu_->addAction(Action("FileSavePlaylist"));
  fileMenu_->addSeparator();
  fileMenu_->addAction(Action("FileExportVolumes"));
  QMenu* exportTracks = fileMenu_->addMenu("&Export Track List");
  exportTracks->setObjectName("FileExportTracks");
  for (const char* name : {"FileExportCsv", "FileExportDeckmate", "FileExportSetcrafter"})
    exportTracks->addAction(Action(name));
  fileMenu_->addSeparator();
  fileMenu_->addAction(Action("FilePrint"));
  fileMenu_->addAction(Action("FilePrinterSetup"));
  QMenu* printerFonts = fileMenu_->addMenu("Printer &Fonts");
  for (const char* caption : kPrinterFonts) printerFonts->addAction(caption)->setEnabled(false);
  fileMenu_->addAction(Action("FileCdLabeler"));
  fileMenu_->addSeparator();
  fileMenu_->addAction(Action("FileExit"));
  connect(fileMenu_, &QMenu::aboutToShow, this, &TMainForm::UpdateRecentFiles);

  editMenu_ = menuBar()->addMenu("&Edit");
  editMenu_->setObjectName("EditMenu");
  for (const char* name : {"EditNewVolume", "EditNewTrack", "EditMakeVolume", "EditFind", "EditModify",
                           "EditDelete", "EditUndelete"})
    editMenu_->addAction(Action(name));
  editMenu_->addSeparator();
  editMenu_->addAction(Action("EditReindex"));
  QMenu* renumber = editMenu_->addMenu("&Renumber Tracks");
  renumber->setObjectName("EditRenumber");
  renumber->addAction(Action("EditRenumberTracks"));
  renumber->addAction(Action("EditUnnumberTracks"));
  editMenu_->addAction(Action("EditUpdateAFLinks"));
  editMenu_->addSeparator();
  editMenu_->addAction(Action("EditCut"));
  QMenu* copyMain = editMenu_->addMenu("&Copy Main Columns to Clipboard");
  copyMain->addAction(Action("EditCopyMainAsNormalText"));
  copyMain->addAction(Action("EditCopyMainAsSpreadsheet"));
  QMenu* copyEvery = editMenu_->addMenu("Copy &Every Column to Clipboard");
  copyEvery->addAction(Action("EditCopyAsNormalText"));
  copyEvery->addAction(Action("EditCopyAsSpreadsheet"));
  editMenu_->addAction(Action("EditPaste"));
  editMenu_->addAction(Action("EditCopyCDLabeler"));
  connect(editMenu_, &QMenu::aboutToShow, this, &TMainForm::UpdateCommandStates);

  viewMenu_ = menuBar()->addMenu("&View");
  viewMenu_->setObjectName("ViewMenu");
  for (const char* name : {"ViewTracks", "ViewVolumes", "ViewContents", "ViewPlaylist", "ViewCdPlayer"})
    viewMenu_->addAction(Action(name));
  viewMenu_->addSeparator();
  for (const char* name : {"ViewFilters", "ViewAutoHide", "ViewPlaylistOnly", "ViewAudioOnly"})
    viewMenu_->addAction(Action(name));
  viewMenu_->addSeparator();
  QMenu* starting = viewMenu_->addMenu("&Starting View");
  for (const char* name : {"StartTracks", "StartVolumes", "StartCdPlayer", "StartMostRecent"})
    starting->addAction(Action(name));
  QMenu* options = viewMenu_->addMenu("&Options");
  options->setObjectName("ViewOptions");
  for (const char* name : {"ViewSplash", "ViewHints", "ViewLightFonts", "ViewConfirmDelete", "ViewHidePlaylist",
                           "ViewPrintPreview", "ViewAutoDetect", "ViewAutoConnect"})
    options->addAction(Action(name));
  QMenu* colours = viewMenu_->addMenu("&Data Entry Box Colors");
  colours->addAction(Action("ViewCustomColour"));
  colours->addAction(Action("ViewStandardColour"));
  viewMenu_->addAction(Action("ViewResetWidths"));
  viewMenu_->addAction(Action("ViewInternet"));
  connect(viewMenu_, &QMenu::aboutToShow, this, [this] {
    for (const auto& [mirror, button] : {std::pair{"ViewFilters", "BtnFilters"}, {"ViewAutoHide", "BtnAutoHide"},
                                         {"ViewPlaylistOnly", "BtnPlaylistOnly"}, {"ViewAudioOnly", "BtnAudFilesOnly"}}) {
      QAction* b = Action(button);
      Action(mirror)->setVisible(b->isEnabled());
      Action(mirror)->setChecked(ToolDown(b));
    }
    Action("ViewResetWidths")->setVisible(IsListPage(activePage_));
  });

  sortingMenu_ = menuBar()->addMenu("&Sorting");
  sortingMenu_->setObjectName("SortingMenu");
  connect(sortingMenu_, &QMenu::aboutToShow, this, &TMainForm::CheckSortingItem);
  cdMenu_ = menuBar()->addMenu("&CD");
  cdMenu_->menuAction()->setVisible(false);
  QMenu* help = menuBar()->addMenu("&Help");
  help->addAction(Action("HelpAbout"));

  listPopup_ = new QMenu(this);
  listPopup_->setObjectName("StylePopup");
  for (const char* name : {"PopupAdd", "PopupRemove", "PopupClear", "PopupMoveUp", "PopupMoveDown", "PopupMoveTop",
                           "PopupMoveBottom"})
    listPopup_->addAction(Action(name));
  listPopup_->addSeparator();
  listPopup_->addAction(Action("PopupPlay"));
  listPopup_->addAction(Action("PopupPlayList"));
  listPopup_->addSeparator();
  for (const char* name : {"EditNewVolume", "EditNewTrack", "EditModify", "EditDelete", "EditUndelete",
                           "EditReindex"})
    listPopup_->addAction(Action(name));
  listPopup_->addMenu(renumber);
  listPopup_->addMenu(copyMain);
  listPopup_->addMenu(copyEvery);
  listPopup_->addAction(Action("EditPaste"));
  listPopup_->addSeparator();
  for (const char* name : {"PopupBackground", "PopupFont", "PopupTabsFont", "PopupGridLines"})
    listPopup_->addAction(Action(name));

  // The two headings share the lists' popup: its font and colour commands act on them.
  for (QWidget* heading : {static_cast<QWidget*>(contentsHeading_),
                           static_cast<QWidget*>(&playlistPage_->Heading())}) {
    heading->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(heading, &QWidget::customContextMenuRequested, this, [this, heading](const QPoint& at) {
      ShowListPopup(heading, heading->mapToGlobal(at));
    });
  }

  tabs_->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(tabs_->tabBar(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    menu.addAction(Action("PopupTabsFont"));
    menu.exec(tabs_->tabBar()->mapToGlobal(at));
  });
}

void TMainForm::CreateToolBar() {
  toolBar_ = addToolBar("Toolbar");
  toolBar_->setObjectName("ToolBar");
  toolBar_->setMovable(false);
  toolBar_->setIconSize(QSize(20, 20));
  toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  const struct {
    const char* action;
    ToolIcon icon;
    const char* tip;
  } buttons[] = {
      {"FileNew", ToolIcon::New, "New library"},
      {"FileOpen", ToolIcon::Open, "Open a library"},
      {"FileSave", ToolIcon::Save, "Save library"},
      {"FilePrint", ToolIcon::Print, "Print listing"},
      {nullptr, ToolIcon::New, nullptr},
      {"BtnFilters", ToolIcon::Filters, nullptr},
      {"BtnRemoveFilters", ToolIcon::RemoveFilters, nullptr},
      {"BtnRemoveTrackFilters", ToolIcon::RemoveTrackFilters, nullptr},
      {"BtnPlaylistOnly", ToolIcon::PlaylistOnly, nullptr},
      {"BtnAudFilesOnly", ToolIcon::AudioOnly, nullptr},
      {"BtnSortAcross", ToolIcon::SortAcross, nullptr},
      {nullptr, ToolIcon::New, nullptr},
      {"BtnAutoHide", ToolIcon::AutoHide, nullptr},
      {"BtnPrevVolume", ToolIcon::Previous, nullptr},
      {"BtnNextVolume", ToolIcon::Next, nullptr},
      {nullptr, ToolIcon::New, nullptr},
      {"BtnPlay", ToolIcon::Play, "Play audio file(s)"},
      {"BtnPlayList", ToolIcon::PlayList, "Play listed audio files"},
      {"BtnSavePlaylist", ToolIcon::SavePlaylist, nullptr},
  };
  for (const auto& b : buttons) {
    if (b.action == nullptr) {
      toolBar_->addSeparator();
      continue;
    }
    QAction* action = Action(b.action);
    action->setIcon(MakeToolIcon(b.icon));
    if (b.tip != nullptr) action->setToolTip(b.tip);
    toolBar_->addAction(action);
  }
}

}  // namespace sonarium
