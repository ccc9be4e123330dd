// TMainForm: the actions, menus, toolbar and the lists' popup menu.
#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

#include <initializer_list>
#include <iterator>
#include <utility>

#include "app/MainWindow.h"
#include "app/SonariumApplication.h"
#include "app/ToolIcons.h"
#include "widgets/ui/ControlUtilities.h"
#include "playlist/ui/PlaylistPage.h"
#include "views/FilterController.h"
#include "views/ui/ListGrid.h"

namespace sonarium {
namespace {

constexpr QKeyCombination kNoKey = Qt::Key_unknown;  // no shortcut

// How an action starts out (ActionSpec::flags).
constexpr unsigned kCheckable = 1u << 0;
constexpr unsigned kChecked = 1u << 1 | kCheckable;
constexpr unsigned kHidden = 1u << 2;
// Not built yet: listed in the menus, never usable.
constexpr unsigned kDisabled = 1u << 3;
// The handler follows the checked state however it changes, not only the user's clicks.
constexpr unsigned kOnToggle = 1u << 4;
// A shortcut of the window itself, in no visible menu.
constexpr unsigned kWindowKey = 1u << 5;

// The View menu's mirrors of the toolbar switches: shown only while the switch is enabled.
constexpr std::pair<MainAction, MainAction> kSwitchMirrors[] = {
    {MainAction::ViewFilters, MainAction::BtnFilters},
    {MainAction::ViewAutoHide, MainAction::BtnAutoHide},
    {MainAction::ViewPlaylistOnly, MainAction::BtnPlaylistOnly},
    {MainAction::ViewAudioOnly, MainAction::BtnAudFilesOnly},
};

struct ToolButton {
  MainAction action;
  ToolIcon icon;
  const char* tip;
};

const char* const kPrinterFonts[] = {"Page &Title Font...",   "Column &Heading Font...",
                                     "Subheading &1 Font...", "Subheading &2 Font...",
                                     "Subheading &3 Font...", "&Notes Font...",
                                     "&List Items Font..."};

}  // namespace

// One action: its object name, caption, shortcut, starting state and what it does.
struct TMainForm::ActionSpec {
  MainAction action;
  const char* name;  // the object name
  const char* caption;
  QKeyCombination key;  // kNoKey: none
  unsigned flags;
  void (*handler)(TMainForm& window, bool checked);  // null: nothing to do
};

std::span<const TMainForm::ActionSpec> TMainForm::ActionTable() {
  using enum MainAction;
  using W = TMainForm;
  // In the order of MainAction, which is the order of creation.
  static constexpr ActionSpec kTable[] = {
      // File
      {FileNew, "FileNew", "&New Library", kNoKey, 0, [](W& w, bool) { w.files_->NewLibrary(); }},
      {FileOpen, "FileOpen", "&Open...", Qt::CTRL | Qt::Key_O, 0,
       [](W& w, bool) { w.files_->OpenCommand(); }},
      {FileSave, "FileSave", "&Save", Qt::CTRL | Qt::Key_S, 0,
       [](W& w, bool) {
         w.files_->Save();
         w.RequestRefresh();
       }},
      {FileSaveAs, "FileSaveAs", "Save &As...", kNoKey, 0,
       [](W& w, bool) {
         w.files_->SaveAs();
         w.RequestRefresh();
       }},
      {FileRecallPlaylist, "FileRecallPlaylist", "&Recall Playlist...", kNoKey, 0,
       [](W& w, bool) { w.RecallPlaylistCommand(); }},
      {FileSavePlaylist, "FileSavePlaylist", "Sa&ve Playlist As...", kNoKey, 0,
       [](W& w, bool) { w.SavePlaylistCommand(); }},
      {FileExportVolumes, "FileExportVolumes", "&Export Volume List...", kNoKey, kDisabled,
       nullptr},
      {FileExportCsv, "FileExportCsv", "&CSV format (generic)...", kNoKey, kDisabled, nullptr},
      {FileExportDeckmate, "FileExportDeckmate", "&Deckmate upload format...", kNoKey, kDisabled,
       nullptr},
      {FileExportSetcrafter, "FileExportSetcrafter", "&Setcrafter upload format...", kNoKey,
       kDisabled, nullptr},
      {FilePrint, "FilePrint", "&Print Listing...", Qt::CTRL | Qt::Key_P, 0,
       [](W& w, bool) { w.PrintCommand(); }},
      {FilePrinterSetup, "FilePrinterSetup", "Printer Set&up...", kNoKey, 0,
       [](W& w, bool) { w.PrinterSetupCommand(); }},
      {FileCdLabeler, "FileCdLabeler", "Print with CD &Labeler...", kNoKey, kHidden | kDisabled,
       [](W& w, bool) { w.PrintLabelerCommand(); }},
      {FileExit, "FileExit", "E&xit", Qt::CTRL | Qt::Key_Q, 0, [](W& w, bool) { w.close(); }},

      // Edit
      {EditNewVolume, "EditNewVolume", "&New Volume...", Qt::CTRL | Qt::Key_N, 0,
       [](W& w, bool) { w.NewVolumeCommand(); }},
      {EditNewTrack, "EditNewTrack", "New Trac&k...", Qt::CTRL | Qt::Key_T, 0,
       [](W& w, bool) { w.NewTrackCommand(false); }},
      {EditMakeVolume, "EditMakeVolume", "Convert Playlist to &Volume...", kNoKey, 0,
       [](W& w, bool) { w.MakeVolumeCommand(); }},
      {EditNewVolumeFromFolder, "EditNewVolumeFromFolder", "New Volume from F&older...", kNoKey, 0,
       [](W& w, bool) { w.NewVolumeFromFolderCommand(); }},
      {EditFind, "EditFind", "&Find...", Qt::CTRL | Qt::Key_F, 0,
       [](W& w, bool) { w.FindCommand(); }},
      {EditModify, "EditModify", "&Update Details...", Qt::CTRL | Qt::Key_U, 0,
       [](W& w, bool) { w.ModifyCommand(); }},
      {EditDelete, "EditDelete", "&Delete", Qt::CTRL | Qt::Key_D, 0,
       [](W& w, bool) { w.DeleteCommand(); }},
      {EditUndelete, "EditUndelete", "&Undelete", Qt::CTRL | Qt::Key_Z, 0,
       [](W& w, bool) { w.UndeleteCommand(); }},
      {EditReindex, "EditReindex", "&Re-index Volumes...", kNoKey, 0,
       [](W& w, bool) { w.ReindexCommand(); }},
      {EditRenumberTracks, "EditRenumberTracks", "&Number sequentially", kNoKey, 0,
       [](W& w, bool) { w.RenumberCommand(true); }},
      {EditUnnumberTracks, "EditUnnumberTracks", "&Alphabetize with no numbering", kNoKey, 0,
       [](W& w, bool) { w.RenumberCommand(false); }},
      {EditUpdateAFLinks, "EditUpdateAFLinks", "Update &Audio File Links", kNoKey, kDisabled,
       [](W& w, bool) { w.UpdateAudioFileLinksCommand(); }},
      {EditCut, "EditCut", "Cu&t", kNoKey, kHidden | kDisabled, nullptr},
      {EditCopyMainAsNormalText, "EditCopyMainAsNormalText", "&Normal Text Format", kNoKey,
       kDisabled, nullptr},
      {EditCopyMainAsSpreadsheet, "EditCopyMainAsSpreadsheet", "&Spreadsheet Compatible", kNoKey,
       kDisabled, nullptr},
      {EditCopyAsNormalText, "EditCopyAsNormalText", "&Normal Text Format", Qt::CTRL | Qt::Key_C,
       kDisabled, nullptr},
      {EditCopyAsSpreadsheet, "EditCopyAsSpreadsheet", "&Spreadsheet Compatible",
       Qt::CTRL | Qt::Key_X, kDisabled, nullptr},
      {EditPaste, "EditPaste", "&Paste from Clipboard", Qt::CTRL | Qt::Key_V, kDisabled, nullptr},
      {EditCopyCDLabeler, "EditCopyCDLabeler", "Copy as CD &Labeler Playlist", Qt::CTRL | Qt::Key_L,
       kHidden | kDisabled, [](W& w, bool) { w.CopyLabelerCommand(); }},

      // View: the pages
      {ViewTracks, "ViewTracks", "&Tracks", kNoKey, kCheckable,
       [](W& w, bool) { w.ShowPage(MainPage::Tracks); }},
      {ViewVolumes, "ViewVolumes", "&Volumes", kNoKey, kCheckable,
       [](W& w, bool) { w.ShowPage(MainPage::Volumes); }},
      {ViewContents, "ViewContents", "Volume &Contents", kNoKey, kCheckable,
       [](W& w, bool) { w.ShowPage(MainPage::VolumeContents); }},
      {ViewPlaylist, "ViewPlaylist", "&Playlist", kNoKey, kCheckable,
       [](W& w, bool) { w.ShowPage(MainPage::Playlist); }},
      {ViewCdPlayer, "ViewCdPlayer", "C&D Player", kNoKey, kCheckable | kHidden,
       [](W& w, bool) { w.ShowPage(MainPage::CdPlayer); }},

      // Toolbar switches and buttons
      {BtnFilters, "BtnFilters", "Filters", kNoKey, kChecked,
       [](W& w, bool on) { w.SetFiltersShown(on); }},
      {BtnRemoveFilters, "BtnRemoveFilters", "Remove Filters", kNoKey, 0,
       [](W& w, bool) { w.ClearAllFilters(); }},
      {BtnRemoveTrackFilters, "BtnRemoveTrackFilters", "Remove Track Filters", kNoKey, 0,
       [](W& w, bool) { w.ClearTrackFilters(); }},
      {BtnPlaylistOnly, "BtnPlaylistOnly", "Playlist Items Only", kNoKey, kCheckable,
       [](W& w, bool) {
         w.filters_->SetPlaylistOnly(ToolDown(w.Action(BtnPlaylistOnly)));
         w.RequestFilter();
       }},
      {BtnAudFilesOnly, "BtnAudFilesOnly", "Audio File Items Only", kNoKey, kCheckable,
       [](W& w, bool) {
         w.filters_->SetAudioOnly(ToolDown(w.Action(BtnAudFilesOnly)));
         w.RequestFilter();
       }},
      {BtnSortAcross, "BtnSortAcross", "Sort Across", kNoKey, 0,
       [](W& w, bool) { w.SortAcrossCommand(); }},
      {BtnAutoHide, "BtnAutoHide", "Auto-Hide Track Artist", kNoKey, kChecked,
       [](W& w, bool) { w.RequestRefresh(); }},
      {BtnPrevVolume, "BtnPrevVolume", "Previous Volume", kNoKey, 0,
       [](W& w, bool) { w.StepVolume(-1); }},
      {BtnNextVolume, "BtnNextVolume", "Next Volume", kNoKey, 0,
       [](W& w, bool) { w.StepVolume(1); }},
      {BtnPlay, "BtnPlay", "Play Audio File(s)", kNoKey, 0, [](W& w, bool) { w.PlaySelected(); }},
      {BtnPlayList, "BtnPlayList", "Play Listed Audio Files", kNoKey, 0,
       [](W& w, bool) { w.PlayList(); }},
      {BtnSavePlaylist, "BtnSavePlaylist", "Save Playlist", kNoKey, 0,
       [](W& w, bool) { w.SavePlaylistCommand(); }},

      // View: mirrors of the switches (kSwitchMirrors)
      {ViewFilters, "ViewFilters", "&Filters", kNoKey, kCheckable,
       [](W& w, bool) { w.Action(BtnFilters)->trigger(); }},
      {ViewAutoHide, "ViewAutoHide", "&Auto-Hide Track Artist", kNoKey, kCheckable,
       [](W& w, bool) { w.Action(BtnAutoHide)->trigger(); }},
      {ViewPlaylistOnly, "ViewPlaylistOnly", "Playlist Items O&nly", kNoKey, kCheckable,
       [](W& w, bool) { w.Action(BtnPlaylistOnly)->trigger(); }},
      {ViewAudioOnly, "ViewAudioOnly", "A&udio File Items Only", kNoKey, kCheckable,
       [](W& w, bool) { w.Action(BtnAudFilesOnly)->trigger(); }},

      // View: the starting view, read when the configuration is saved
      {StartTracks, "StartTracks", "&Tracks", kNoKey, kChecked, nullptr},
      {StartVolumes, "StartVolumes", "&Volumes", kNoKey, kCheckable, nullptr},
      {StartCdPlayer, "StartCdPlayer", "&CD Player", kNoKey, kCheckable | kHidden, nullptr},
      {StartMostRecent, "StartMostRecent", "&Most Recent", kNoKey, kCheckable, nullptr},

      // View: options, read where they matter
      {ViewSplash, "ViewSplash", "Splash &Banner on Startup", kNoKey, kCheckable, nullptr},
      {ViewHints, "ViewHints", "&Hint Popups", kNoKey, kCheckable, nullptr},
      {ViewLightFonts, "ViewLightFonts", "&Light Dialog Fonts", kNoKey, kCheckable | kOnToggle,
       [](W& w, bool) { w.ApplyDialogFont(); }},
      {ViewConfirmDelete, "ViewConfirmDelete", "&Confirm on Delete", kNoKey, kCheckable, nullptr},
      {ViewHidePlaylist, "ViewHidePlaylist", "Hide Playlist when E&mpty", kNoKey,
       kCheckable | kHidden, nullptr},
      {ViewPrintPreview, "ViewPrintPreview", "Enable Print &Preview", kNoKey, kCheckable, nullptr},
      {ViewAutoDetect, "ViewAutoDetect", "&Auto-detect CDs", kNoKey, kCheckable | kHidden, nullptr},
      {ViewAutoConnect, "ViewAutoConnect", "Auto-connect to &Server", kNoKey, kCheckable | kHidden,
       nullptr},
      {ViewCustomColour, "ViewCustomColour", "&Custom...", kNoKey, kCheckable,
       [](W& w, bool) { w.ChooseCustomEntryColour(); }},
      {ViewStandardColour, "ViewStandardColour", "&Standard", kNoKey, kChecked,
       [](W& w, bool) { w.ApplyEntryColour(); }},
      {ViewResetWidths, "ViewResetWidths", "&Reset Column Widths", kNoKey, 0,
       [](W& w, bool) { w.ResetColumnWidths(); }},
      {ViewInternet, "ViewInternet", "&Internet Settings...", kNoKey, 0,
       [](W& w, bool) { w.InternetSettingsCommand(); }},
      {HelpAbout, "HelpAbout", "&About Sonarium...", kNoKey, 0, [](W& w, bool) { w.ShowAbout(); }},

      // The lists' popup menu
      {PopupAdd, "PopupAdd", "&Add to Playlist (+)", kNoKey, 0,
       [](W& w, bool) { w.AddToPlaylist(); }},
      {PopupRemove, "PopupRemove", "&Remove from Playlist (-)", kNoKey, 0,
       [](W& w, bool) { w.RemoveFromPlaylist(w.Grid(MainPage::Playlist).SelectedRow()); }},
      {PopupClear, "PopupClear", "Clear Playli&st", kNoKey, 0,
       [](W& w, bool) { w.ClearPlaylist(); }},
      {PopupMoveUp, "PopupMoveUp", "Move &Up", kNoKey, 0,
       [](W& w, bool) { w.MovePlaylistEntry(1); }},
      {PopupMoveDown, "PopupMoveDown", "Move D&own", kNoKey, 0,
       [](W& w, bool) { w.MovePlaylistEntry(2); }},
      {PopupMoveTop, "PopupMoveTop", "Move to Top (/)", kNoKey, 0,
       [](W& w, bool) { w.MovePlaylistEntry(3); }},
      {PopupMoveBottom, "PopupMoveBottom", "Move to Bottom (*)", kNoKey, 0,
       [](W& w, bool) { w.MovePlaylistEntry(4); }},
      {PopupPlay, "PopupPlay", "Play Selected Track or Volume (.)", kNoKey, 0,
       [](W& w, bool) { w.PlaySelected(); }},
      {PopupPlayList, "PopupPlayList", "Play all Audio Files in List", kNoKey, 0,
       [](W& w, bool) { w.PlayList(); }},
      {PopupBackground, "PopupBackground", "&Background Color...", kNoKey, 0,
       [](W& w, bool) { w.ChooseBackground(w.popupTarget_); }},
      {PopupFont, "PopupFont", "&Font...", kNoKey, 0,
       [](W& w, bool) { w.ChooseFont(w.popupTarget_); }},
      {PopupTabsFont, "PopupTabsFont", "&Tabs Font...", kNoKey, 0,
       [](W& w, bool) { w.ChooseTabsFont(); }},
      {PopupGridLines, "PopupGridLines", "Show &Grid Lines", kNoKey, kCheckable,
       [](W& w, bool) { w.ToggleGridLines(); }},
      // The popup's record commands do what their Edit menu items do.
      {PopupNewVolume, "PopupNewVolume", "&New Volume...", kNoKey, 0,
       [](W& w, bool) { w.NewVolumeCommand(); }},
      {PopupNewTrack, "PopupNewTrack", "New Trac&k...", kNoKey, 0,
       [](W& w, bool) { w.NewTrackCommand(false); }},
      {PopupMakeVolume, "PopupMakeVolume", "Convert Playlist to &Volume...", kNoKey, 0,
       [](W& w, bool) { w.MakeVolumeCommand(); }},
      {PopupModify, "PopupModify", "&Update Details...", kNoKey, 0,
       [](W& w, bool) { w.ModifyCommand(); }},
      {PopupDelete, "PopupDelete", "&Delete", kNoKey, 0, [](W& w, bool) { w.DeleteCommand(); }},
      {PopupUndelete, "PopupUndelete", "&Undelete", kNoKey, 0,
       [](W& w, bool) { w.UndeleteCommand(); }},
      {PopupReindex, "PopupReindex", "&Re-index Volumes...", kNoKey, 0,
       [](W& w, bool) { w.ReindexCommand(); }},
      {PopupRenumberTracks, "PopupRenumberTracks", "&Number sequentially", kNoKey, 0,
       [](W& w, bool) { w.RenumberCommand(true); }},
      {PopupUnnumberTracks, "PopupUnnumberTracks", "&Alphabetize with no numbering", kNoKey, 0,
       [](W& w, bool) { w.RenumberCommand(false); }},
      {PopupCopyMainAsNormalText, "PopupCopyMainAsNormalText", "&Normal Text Format", kNoKey,
       kDisabled, nullptr},
      {PopupCopyMainAsSpreadsheet, "PopupCopyMainAsSpreadsheet", "&Spreadsheet Compatible", kNoKey,
       kDisabled, nullptr},
      {PopupCopyAsNormalText, "PopupCopyAsNormalText", "&Normal Text Format", kNoKey, kDisabled,
       nullptr},
      {PopupCopyAsSpreadsheet, "PopupCopyAsSpreadsheet", "&Spreadsheet Compatible", kNoKey,
       kDisabled, nullptr},
      {PopupPaste, "PopupPaste", "&Paste from Clipboard", kNoKey, kDisabled, nullptr},
      {PopupCopyCDLabeler, "PopupCopyCDLabeler", "Copy as CD &Labeler Playlist", kNoKey,
       kHidden | kDisabled, [](W& w, bool) { w.CopyLabelerCommand(); }},

      // The hidden shortcut menu: each action number is carried out by the idle pass.
      {ShortCutShowListbox, "ShortCutShowListbox", "ShortCutShowListbox", Qt::Key_F2, kWindowKey,
       [](W& w, bool) { w.ShortcutAction(2); }},
      {ShortCutShowAll, "ShortCutShowAll", "ShortCutShowAll", Qt::Key_F3, kWindowKey,
       [](W& w, bool) { w.ShortcutAction(3); }},
      {ShortCutMediaFormat, "ShortCutMediaFormat", "ShortCutMediaFormat", Qt::Key_F5, kWindowKey,
       [](W& w, bool) { w.ShortcutAction(5); }},
      {ShortCutCategory, "ShortCutCategory", "ShortCutCategory", Qt::Key_F6, kWindowKey,
       [](W& w, bool) { w.ShortcutAction(6); }},
      {ShortCutComposerIndex, "ShortCutComposerIndex", "ShortCutComposerIndex", Qt::Key_F7,
       kWindowKey, [](W& w, bool) { w.ShortcutAction(7); }},
      {ShortCutArtist, "ShortCutArtist", "ShortCutArtist", Qt::Key_F8, kWindowKey,
       [](W& w, bool) { w.ShortcutAction(8); }},
      {ShortCutTitle, "ShortCutTitle", "ShortCutTitle", Qt::Key_F9, kWindowKey,
       [](W& w, bool) { w.ShortcutAction(9); }},
      {ShortCutNotes, "ShortCutNotes", "ShortCutNotes", Qt::Key_F10, kWindowKey,
       [](W& w, bool) { w.ShortcutAction(10); }},
      {ShortCutYear, "ShortCutYear", "ShortCutYear", Qt::Key_F11, kWindowKey,
       [](W& w, bool) { w.ShortcutAction(11); }},
      {ShortCutBPM, "ShortCutBPM", "ShortCutBPM", Qt::SHIFT | Qt::Key_F8, kWindowKey,
       [](W& w, bool) { w.ShortcutAction(12); }},
      {ShortCutMaxTime, "ShortCutMaxTime", "ShortCutMaxTime", Qt::SHIFT | Qt::Key_F9, kWindowKey,
       [](W& w, bool) { w.ShortcutAction(13); }},
      {ShortCutTimeSpread, "ShortCutTimeSpread", "ShortCutTimeSpread", Qt::SHIFT | Qt::Key_F10,
       kWindowKey, [](W& w, bool) { w.ShortcutAction(14); }},
  };
  static_assert(std::size(kTable) == kMainActionCount, "one row per action");
  static_assert(
      [] {
        for (size_t i = 0; i < std::size(kTable); ++i)
          if (kTable[i].action != static_cast<MainAction>(i)) return false;
        return true;
      }(),
      "rows in the order of MainAction, so that a row's index is its action");
  return kTable;
}

void TMainForm::CreateActions() {
  for (const ActionSpec& spec : ActionTable()) {
    auto* action = new QAction(spec.caption, this);
    action->setObjectName(spec.name);
    if (spec.key != kNoKey) action->setShortcut(spec.key);
    action->setCheckable((spec.flags & kCheckable) != 0);
    action->setChecked((spec.flags & kChecked) == kChecked);
    if ((spec.flags & kHidden) != 0) action->setVisible(false);
    if ((spec.flags & kDisabled) != 0) action->setEnabled(false);
    if ((spec.flags & kWindowKey) != 0) addAction(action);
    // Connected after the starting state is set, so that no handler runs for it.
    if (spec.handler != nullptr) {
      const auto handler = spec.handler;
      const auto signal = (spec.flags & kOnToggle) != 0 ? &QAction::toggled : &QAction::triggered;
      connect(action, signal, this, [this, handler](bool checked) {
        RunReported([&] { handler(*this, checked); });
      });
    }
    actions_[static_cast<size_t>(spec.action)] = action;
  }

  using enum MainAction;
  pageGroup_ = new QActionGroup(this);
  for (MainAction page : {ViewTracks, ViewVolumes, ViewContents, ViewPlaylist, ViewCdPlayer})
    pageGroup_->addAction(Action(page));
  startingViewGroup_ = new QActionGroup(this);
  for (MainAction start : {StartTracks, StartVolumes, StartCdPlayer, StartMostRecent})
    startingViewGroup_->addAction(Action(start));
  auto* colours = new QActionGroup(this);
  for (MainAction colour : {ViewCustomColour, ViewStandardColour})
    colours->addAction(Action(colour));

  // The desktop's keys for the next and the previous page, wherever the focus is in the window.
  const std::pair<QKeyCombination, bool> pageKeys[] = {
      {Qt::CTRL | Qt::Key_Tab, true},
      {Qt::CTRL | Qt::Key_PageDown, true},
      {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, false},
      {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, false},
      {Qt::CTRL | Qt::Key_PageUp, false}};
  for (const auto& [key, forward] : pageKeys) {
    auto* shortcut = new QShortcut(QKeySequence(key), this);
    connect(shortcut, &QShortcut::activated, this,
            [this, forward = forward] { StepPage(forward); });
  }
}

void TMainForm::CreateMenus() {
  using enum MainAction;
  const auto addActions = [this](QMenu* menu, std::initializer_list<MainAction> actions) {
    for (MainAction action : actions) menu->addAction(Action(action));
  };

  fileMenu_ = menuBar()->addMenu("&File");
  fileMenu_->setObjectName("FileMenu");
  addActions(fileMenu_, {FileNew, FileOpen, FileSave, FileSaveAs});
  fileMenu_->addSeparator();
  addActions(fileMenu_, {FileRecallPlaylist, FileSavePlaylist});
  fileMenu_->addSeparator();
  fileMenu_->addAction(Action(FileExportVolumes));
  exportTracksMenu_ = fileMenu_->addMenu("&Export Track List");
  exportTracksMenu_->setObjectName("FileExportTracks");
  addActions(exportTracksMenu_, {FileExportCsv, FileExportDeckmate, FileExportSetcrafter});
  fileMenu_->addSeparator();
  addActions(fileMenu_, {FilePrint, FilePrinterSetup});
  QMenu* printerFonts = fileMenu_->addMenu("Printer &Fonts");
  for (const char* caption : kPrinterFonts) printerFonts->addAction(caption)->setEnabled(false);
  fileMenu_->addAction(Action(FileCdLabeler));
  fileMenu_->addSeparator();
  fileMenu_->addAction(Action(FileExit));
  connect(fileMenu_, &QMenu::aboutToShow, this, &TMainForm::UpdateRecentFiles);

  editMenu_ = menuBar()->addMenu("&Edit");
  editMenu_->setObjectName("EditMenu");
  addActions(editMenu_, {EditNewVolume, EditNewTrack, EditMakeVolume, EditNewVolumeFromFolder,
                         EditFind, EditModify, EditDelete, EditUndelete});
  editMenu_->addSeparator();
  editMenu_->addAction(Action(EditReindex));
  editRenumber_ = editMenu_->addMenu("&Renumber Tracks");
  editRenumber_->setObjectName("EditRenumber");
  addActions(editRenumber_, {EditRenumberTracks, EditUnnumberTracks});
  editMenu_->addAction(Action(EditUpdateAFLinks));
  editMenu_->addSeparator();
  editMenu_->addAction(Action(EditCut));
  QMenu* copyMain = editMenu_->addMenu("&Copy Main Columns to Clipboard");
  addActions(copyMain, {EditCopyMainAsNormalText, EditCopyMainAsSpreadsheet});
  QMenu* copyEvery = editMenu_->addMenu("Copy &Every Column to Clipboard");
  addActions(copyEvery, {EditCopyAsNormalText, EditCopyAsSpreadsheet});
  addActions(editMenu_, {EditPaste, EditCopyCDLabeler});
  connect(editMenu_, &QMenu::aboutToShow, this, &TMainForm::UpdateCommandStates);

  viewMenu_ = menuBar()->addMenu("&View");
  viewMenu_->setObjectName("ViewMenu");
  addActions(viewMenu_, {ViewTracks, ViewVolumes, ViewContents, ViewPlaylist, ViewCdPlayer});
  viewMenu_->addSeparator();
  addActions(viewMenu_, {ViewFilters, ViewAutoHide, ViewPlaylistOnly, ViewAudioOnly});
  viewMenu_->addSeparator();
  QMenu* starting = viewMenu_->addMenu("&Starting View");
  addActions(starting, {StartTracks, StartVolumes, StartCdPlayer, StartMostRecent});
  QMenu* options = viewMenu_->addMenu("&Options");
  options->setObjectName("ViewOptions");
  addActions(options, {ViewSplash, ViewHints, ViewLightFonts, ViewConfirmDelete, ViewHidePlaylist,
                       ViewPrintPreview, ViewAutoDetect, ViewAutoConnect});
  QMenu* colours = viewMenu_->addMenu("&Data Entry Box Colors");
  addActions(colours, {ViewCustomColour, ViewStandardColour});
  addActions(viewMenu_, {ViewResetWidths, ViewInternet});
  connect(viewMenu_, &QMenu::aboutToShow, this, [this] {
    for (const auto& [mirror, button] : kSwitchMirrors) {
      Action(mirror)->setVisible(Action(button)->isEnabled());
      Action(mirror)->setChecked(ToolDown(Action(button)));
    }
    Action(ViewResetWidths)->setVisible(IsListPage(activePage_));
  });

  sortingMenu_ = menuBar()->addMenu("&Sorting");
  sortingMenu_->setObjectName("SortingMenu");
  connect(sortingMenu_, &QMenu::aboutToShow, this, &TMainForm::CheckSortingItem);
  cdMenu_ = menuBar()->addMenu("&CD");
  cdMenu_->menuAction()->setVisible(false);
  QMenu* help = menuBar()->addMenu("&Help");
  CreateHelpMenu(help);

  listPopup_ = new QMenu(this);
  listPopup_->setObjectName("StylePopup");
  addActions(listPopup_, {PopupAdd, PopupRemove, PopupClear, PopupMoveUp, PopupMoveDown,
                          PopupMoveTop, PopupMoveBottom});
  listPopup_->addSeparator();
  addActions(listPopup_, {PopupPlay, PopupPlayList});
  listPopup_->addSeparator();
  addActions(listPopup_, {PopupNewVolume, PopupNewTrack, PopupMakeVolume, PopupModify,
                          PopupDelete, PopupUndelete, PopupReindex});
  popupRenumber_ = listPopup_->addMenu("&Renumber Tracks");
  addActions(popupRenumber_, {PopupRenumberTracks, PopupUnnumberTracks});
  QMenu* popupCopyMain = listPopup_->addMenu("&Copy Main Columns to Clipboard");
  addActions(popupCopyMain, {PopupCopyMainAsNormalText, PopupCopyMainAsSpreadsheet});
  QMenu* popupCopyEvery = listPopup_->addMenu("Copy &Every Column to Clipboard");
  addActions(popupCopyEvery, {PopupCopyAsNormalText, PopupCopyAsSpreadsheet});
  addActions(listPopup_, {PopupPaste, PopupCopyCDLabeler});
  listPopup_->addSeparator();
  addActions(listPopup_, {PopupBackground, PopupFont, PopupTabsFont, PopupGridLines});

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
    menu.addAction(Action(PopupTabsFont));
    menu.exec(tabs_->tabBar()->mapToGlobal(at));
  });
}

void TMainForm::CreateToolBar() {
  toolBar_ = addToolBar("Toolbar");
  toolBar_->setObjectName("ToolBar");
  toolBar_->setMovable(false);
  toolBar_->setIconSize(QSize(20, 20));
  toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  using enum MainAction;
  // Group by group, a separator between groups.
  const std::initializer_list<ToolButton> groups[] = {
      {{FileNew, ToolIcon::New, "New library"},
       {FileOpen, ToolIcon::Open, "Open a library"},
       {FileSave, ToolIcon::Save, "Save library"},
       {FilePrint, ToolIcon::Print, "Print listing"}},
      {{BtnFilters, ToolIcon::Filters, "Show or hide the filter fields"},
       {BtnRemoveFilters, ToolIcon::RemoveFilters, "Remove all filters (F3)"},
       {BtnRemoveTrackFilters, ToolIcon::RemoveTrackFilters,
        "Apply volume filtering only (remove track filters)"},
       {BtnPlaylistOnly, ToolIcon::PlaylistOnly, "List only what is in the playlist"},
       {BtnAudFilesOnly, ToolIcon::AudioOnly, "List only what is linked to audio files"},
       {BtnSortAcross, ToolIcon::SortAcross, "Sort columns from left to right"}},
      {{BtnAutoHide, ToolIcon::AutoHide, "Hide the Artist column of single-artist volumes"},
       {BtnPrevVolume, ToolIcon::Previous, "Previous volume"},
       {BtnNextVolume, ToolIcon::Next, "Next volume"}},
      {{BtnPlay, ToolIcon::Play, "Play audio file(s)"},
       {BtnPlayList, ToolIcon::PlayList, "Play listed audio files"},
       {BtnSavePlaylist, ToolIcon::SavePlaylist, "Save playlist"}},
  };
  for (const std::initializer_list<ToolButton>& group : groups) {
    if (!toolBar_->actions().isEmpty()) toolBar_->addSeparator();
    for (const ToolButton& button : group) {
      QAction* action = Action(button.action);
      action->setIcon(MakeToolIcon(button.icon));
      action->setToolTip(button.tip);
      toolBar_->addAction(action);
    }
  }
}

}  // namespace sonarium
