// TMainForm: the user configuration read at start-up and written back at exit.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

#include "app/MainWindow.h"
#include "app/config/ui/QtConfigValues.h"
#include "platform/ui/QtText.h"
#include "widgets/ui/ControlUtilities.h"
#include "library/LibraryDB.h"
#include "platform/Prompts.h"
#include "platform/TextCodec.h"
#include "platform/TraceLogger.h"
#include "platform/ui/QtSettingsStore.h"
#include "playlist/PlaylistDB.h"
#include "playlist/PlaylistSession.h"
#include "playlist/ui/PlaylistPage.h"
#include "views/ui/ListGrid.h"

namespace sonarium {
namespace {

// Returns the primary screen's free area, without the taskbar, for LoadAtStartup. With no screen
// at all it falls back to a 1024 x 768 area at the origin.
ScreenRect WorkArea() {
  const QScreen* screen = QApplication::primaryScreen();
  const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  return {area.left(), area.top(), area.width(), area.height()};
}

// Entry i of this array and of kListFonts belongs to grids_[i]. ApplySettings and CaptureSettings
// both index by grid position, so the three orders must stay in step.
const std::array<ColourSlot, 4> kListColours{ColourSlot::TracksList, ColourSlot::VolumesList,
                                             ColourSlot::ContentsList, ColourSlot::PlaylistList};
const std::array<FontSlot, 4> kListFonts{FontSlot::TracksList, FontSlot::VolumesList,
                                         FontSlot::ContentsList, FontSlot::PlaylistList};

// The stored colour value, kept as it was (a system colour follows the desktop) while the
// control still shows it.
uint32_t KeepOrCapture(uint32_t stored, const QColor& shown, const QPalette& palette) {
  // Resolves the stored value against the current palette. If it still gives the colour the
  // control shows, the stored value is returned unchanged, so a system colour stays tied to the
  // desktop. Only a colour the user actually changed is converted anew. For example, a stored
  // system colour that resolves to white, on a grid still showing white, is written back as the
  // system colour, not as white.
  return ColourFromConfig(stored, palette) == shown ? stored : ConfigFromColour(shown);
}

// Applies the rule of KeepOrCapture to a font. The stored record survives only when it still
// resolves to the shown font and its colour is unchanged. Otherwise a new record is built from the
// shown font and the given colour, keeping the stored charset.
FontRecord CaptureFont(const FontRecord& stored, const QFont& shown, uint32_t colour) {
  if (FontFromConfig(stored, shown) == shown && stored.colour == colour) return stored;
  return ConfigFromFont(shown, colour, stored.charset);
}

// Sets one palette role on one widget. Besides backgrounds, it is also used for the Text and
// WindowText roles of the headings.
void SetBackground(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(role, colour);
  widget->setPalette(palette);
}

}  // namespace

// Uses the settings store set before this call if there is one; otherwise it creates and owns a
// QtSettingsStore. SaveConfiguration syncs only a store owned here. config_ must exist before the
// steps below, which all read its texts.
void TMainForm::LoadConfiguration() {
  if (settings_ == nullptr) {
    ownSettings_ = std::make_unique<QtSettingsStore>();
    settings_ = ownSettings_.get();
  }
  config_ = std::make_unique<UserConfig>(*settings_);
  const UserConfig::Loaded loaded = config_->LoadAtStartup(BuiltInSettings(), WorkArea());
  SONARIUM_TRACE("InitializeForm: SaveUserConfig complete");
  files_->Recent().Assign(config_->Texts().libraryMru);
  session_->SetRecentPlaylists(config_->Texts().playlistMru);
  ApplyLegacyCodePage(config_->Texts().legacyCodePage);
  // The loaded settings are kept as the base for CaptureSettings, so fields this window neither
  // shows nor edits are written back as they were read.
  loaded_ = loaded.settings;
  ApplySettings(loaded_);
  startPlacement_ = loaded.placement;
  // Maximises only when the loaded placement was applied. ApplyPlacement reads this flag once.
  startMaximized_ = loaded.applied && loaded_.windowState == WindowState::Maximised;
  idle_.configSaveAllowed = config_->SaveAllowed();
  splashWanted_ = loaded_.options.splashBanner;
}

// An empty or unknown name leaves the default-constructed code page, and an unknown name is
// traced.
void TMainForm::ApplyLegacyCodePage(const std::string& name) {
  text::CodePage page;
  if (!name.empty()) {
    if (std::optional<text::CodePage> found = text::FindCodePage(name))
      page = *found;
    else
      SONARIUM_TRACE("LegacyCodePage: unknown or not an 8-bit code page, Windows-1252 used: " +
                     name);
  }
  // The library and the playlist session get the same page, so both decode legacy text alike.
  library_->SetLegacyCodePage(page);
  session_->SetCodePage(page);
}

// Pushes loaded settings into the menu check marks and the widgets. It also keeps internet_ and
// pageAtExit_ for later readers. CaptureSettings reads the same controls back.
void TMainForm::ApplySettings(const UserSettings& s) {
  using enum MainAction;
  const ViewOptions& o = s.options;
  Action(ViewHints)->setChecked(o.hintPopups);
  Action(ViewAutoDetect)->setChecked(o.autoDetectCds);
  Action(ViewLightFonts)->setChecked(o.lightDialogFonts);
  Action(ViewAutoConnect)->setChecked(o.autoConnect);
  Action(ViewHidePlaylist)->setChecked(o.hidePlaylistWhenEmpty);
  Action(ViewConfirmDelete)->setChecked(o.confirmOnDelete);
  Action(ViewPrintPreview)->setChecked(o.printPreview);
  Action(ViewSplash)->setChecked(o.splashBanner);
  // Only one of the two entry-colour actions is checked, chosen by the stored flag.
  Action(o.customEntryColour ? ViewCustomColour : ViewStandardColour)->setChecked(true);
  SetToolDown(Action(BtnAutoHide), o.autoHide);
  const QPalette palette = QApplication::palette();
  customEntryColour_ = ColourFromConfig(s.Colour(ColourSlot::CustomEntryBox), palette);

  // For each grid, i selects its grid-line flag, background colour slot and font slot.
  for (size_t i = 0; i < grids_.size(); ++i) {
    ListGrid* grid = grids_[i];
    grid->SetGridLines(o.gridLines[i]);
    SetBackground(grid, QPalette::Base, ColourFromConfig(s.Colour(kListColours[i]), palette));
    const FontRecord& font = s.Font(kListFonts[i]);
    grid->setFont(FontFromConfig(font, grid->font()));
    // The text colour is set only when a font record is stored; otherwise the grid keeps its
    // palette's text colour.
    if (font.IsSet()) {
      QPalette p = grid->palette();
      p.setColor(QPalette::Text, ColourFromConfig(font.colour, palette));
      grid->setPalette(p);
    }
    grid->FontChanged();
  }
  tabs_->tabBar()->setFont(FontFromConfig(s.Font(FontSlot::PageTabs), tabs_->tabBar()->font()));
  SetBackground(contentsHeading_, QPalette::Window,
                ColourFromConfig(s.Colour(ColourSlot::ContentsHeading), palette));
  const FontRecord& contents = s.Font(FontSlot::ContentsHeading);
  contentsHeading_->setFont(FontFromConfig(contents, contentsHeading_->font()));
  // The heading's text colour changes only with a stored font record, as for the grids.
  if (contents.IsSet())
    SetBackground(contentsHeading_, QPalette::WindowText,
                  ColourFromConfig(contents.colour, palette));
  QLineEdit& heading = playlistPage_->Heading();
  SetBackground(&heading, QPalette::Base,
                ColourFromConfig(s.Colour(ColourSlot::PlaylistHeading), palette));
  const FontRecord& playlistHeading = s.Font(FontSlot::PlaylistHeading);
  heading.setFont(FontFromConfig(playlistHeading, heading.font()));
  if (playlistHeading.IsSet())
    SetBackground(&heading, QPalette::Text, ColourFromConfig(playlistHeading.colour, palette));

  playlist_->SetGapTime(s.gapTime);
  playlistPage_->ShowState();
  // Column layouts and widths are both restored before ColumnsChanged, so each grid rebuilds once
  // from the complete state.
  for (size_t page = 0; page < kListPageCount; ++page) columns_->pages[page].Load(s.layouts[page]);
  columns_->table.RestoreWidths(s.widths);
  for (ListGrid* grid : grids_) grid->ColumnsChanged();

  // Tracks is the starting view unless the switch picks another one.
  MainAction start = StartTracks;
  switch (s.startingView) {
    case StartingView::Volumes: start = StartVolumes; break;
    case StartingView::CdPlayer: start = StartCdPlayer; break;
    case StartingView::MostRecent: start = StartMostRecent; break;
    case StartingView::Tracks: break;
  }
  Action(start)->setChecked(true);
  // Read later by StartPageFromOptions when the "most recent" start is chosen.
  pageAtExit_ = s.shownPage;
  internet_ = s.internet;
}

UserSettings TMainForm::CaptureSettings() const {
  using enum MainAction;
  // Starts from a copy of the loaded settings; only the fields assigned below are replaced.
  UserSettings s = loaded_;
  s.internet = CapturedInternetSettings();
  // A window that is both maximised and minimised is recorded as maximised, since that test comes
  // first.
  s.windowState = isMaximized()   ? WindowState::Maximised
                  : isMinimized() ? WindowState::Minimised
                                  : WindowState::Normal;
  ViewOptions& o = s.options;
  o.hintPopups = Action(ViewHints)->isChecked();
  o.autoHide = ToolDown(Action(BtnAutoHide));
  o.autoDetectCds = Action(ViewAutoDetect)->isChecked();
  o.lightDialogFonts = Action(ViewLightFonts)->isChecked();
  o.autoConnect = Action(ViewAutoConnect)->isChecked();
  o.hidePlaylistWhenEmpty = Action(ViewHidePlaylist)->isChecked();
  o.customEntryColour = Action(ViewCustomColour)->isChecked();
  o.confirmOnDelete = Action(ViewConfirmDelete)->isChecked();
  o.printPreview = Action(ViewPrintPreview)->isChecked();
  o.splashBanner = Action(ViewSplash)->isChecked();
  const QPalette palette = QApplication::palette();
  for (size_t i = 0; i < grids_.size(); ++i) {
    const ListGrid* grid = grids_[i];
    o.gridLines[i] = grid->showGrid();
    s.Colour(kListColours[i]) = KeepOrCapture(loaded_.Colour(kListColours[i]),
                                              grid->palette().color(QPalette::Base), palette);
    const FontRecord& stored = loaded_.Font(kListFonts[i]);
    // The grids' text colour is not read back: the loaded font colour is passed, so only a font
    // change makes a new record.
    s.Font(kListFonts[i]) = CaptureFont(stored, grid->font(), stored.colour);
  }
  s.Font(FontSlot::PageTabs) =
      CaptureFont(loaded_.Font(FontSlot::PageTabs), tabs_->tabBar()->font(),
                  loaded_.Font(FontSlot::PageTabs).colour);
  s.Colour(ColourSlot::ContentsHeading) =
      KeepOrCapture(loaded_.Colour(ColourSlot::ContentsHeading),
                    contentsHeading_->palette().color(QPalette::Window), palette);
  // The heading's font colour is taken from its WindowText role, the role ApplySettings writes.
  s.Font(FontSlot::ContentsHeading) =
      CaptureFont(loaded_.Font(FontSlot::ContentsHeading), contentsHeading_->font(),
                  KeepOrCapture(loaded_.Font(FontSlot::ContentsHeading).colour,
                                contentsHeading_->palette().color(QPalette::WindowText), palette));
  const QLineEdit& heading = playlistPage_->Heading();
  s.Colour(ColourSlot::PlaylistHeading) =
      KeepOrCapture(loaded_.Colour(ColourSlot::PlaylistHeading),
                    heading.palette().color(QPalette::Base), palette);
  s.Font(FontSlot::PlaylistHeading) =
      CaptureFont(loaded_.Font(FontSlot::PlaylistHeading), heading.font(),
                  KeepOrCapture(loaded_.Font(FontSlot::PlaylistHeading).colour,
                                heading.palette().color(QPalette::Text), palette));
  s.Colour(ColourSlot::CustomEntryBox) =
      KeepOrCapture(loaded_.Colour(ColourSlot::CustomEntryBox), customEntryColour_, palette);
  // The gap time is stored as a 16-bit value.
  s.gapTime = static_cast<int16_t>(playlist_->GapTime());
  for (size_t page = 0; page < kListPageCount; ++page)
    s.layouts[page] = columns_->pages[page].Store();
  s.widths = columns_->table.CaptureWidths();
  // When several start actions are checked, Volumes wins, then CdPlayer, then MostRecent;
  // otherwise Tracks.
  s.startingView = Action(StartVolumes)->isChecked()      ? StartingView::Volumes
                   : Action(StartCdPlayer)->isChecked()   ? StartingView::CdPlayer
                   : Action(StartMostRecent)->isChecked() ? StartingView::MostRecent
                                                          : StartingView::Tracks;
  // Only the Volumes and CD Player pages are told apart; every other page is recorded as Other.
  s.shownPage = activePage_ == MainPage::Volumes    ? ShownPage::Volumes
                : activePage_ == MainPage::CdPlayer ? ShownPage::CdPlayer
                                                    : ShownPage::Other;
  return s;
}

// The recent-file lists go into the config texts first, so they are written with the settings. A
// failed flush ends the save silently, and only a store created in LoadConfiguration is synced,
// with a warning if it cannot be written.
void TMainForm::SaveConfiguration() {
  config_->Texts().libraryMru = files_->Recent().Items();
  config_->Texts().playlistMru = session_->RecentPlaylists();
  if (!config_->FlushUserConfig(CaptureSettings())) return;
  if (ownSettings_ == nullptr) return;
  // ownSettings_ is only ever set to a QtSettingsStore in LoadConfiguration, so the cast matches
  // the object.
  auto& store = static_cast<QtSettingsStore&>(*ownSettings_);
  if (!store.Sync())
    prompts_->Warn("File Write Problem",
                   "The settings (window, lists, recent files) could not be saved to " +
                       ToUtf8(store.Path()) + ".");
}

// Sets the normal geometry before maximising, so un-maximising returns to the saved rectangle.
// Clearing the flag makes the maximise happen only on the first call.
void TMainForm::ApplyPlacement() {
  setGeometry(startPlacement_.left, startPlacement_.top, startPlacement_.width,
              startPlacement_.height);
  if (startMaximized_) {
    startMaximized_ = false;
    setWindowState(windowState() | Qt::WindowMaximized);
  }
}

// Records only a visible window in its normal state, so a maximised, minimised or full-screen
// rectangle never replaces the saved normal placement.
void TMainForm::CapturePlacement() {
  if (!isVisible() || isMaximized() || isMinimized() || isFullScreen()) return;
  const QRect g = geometry();
  config_->NotePlacement({g.left(), g.top(), g.width(), g.height()});
}

// Each later check overrides the one before, so MostRecent wins over CdPlayer and Volumes.
// HasCdDrive is true only after CreateCdPlayer has installed the page.
StartPage TMainForm::StartPageFromOptions() const {
  StartingView view = StartingView::Tracks;
  if (Action(MainAction::StartVolumes)->isChecked()) view = StartingView::Volumes;
  if (Action(MainAction::StartCdPlayer)->isChecked()) view = StartingView::CdPlayer;
  if (Action(MainAction::StartMostRecent)->isChecked()) view = StartingView::MostRecent;
  return InitialPage(view, pageAtExit_, HasCdDrive());
}

}  // namespace sonarium
