// TMainForm: the idle pass's steps, the start-up step and the window's side of the file commands.
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QTabWidget>
#include <QMenu>
#include <QTimer>
#include <QToolBar>

#include <filesystem>
#include <system_error>

#include "app/IdleScheduler.h"
#include "app/MainWindow.h"
#include "app/core/HelpTopics.h"
#include "app/SplashWindow.h"
#include "app/WaitCursor.h"
#include "cd/ui/TCDreader.h"
#include "widgets/ui/ControlUtilities.h"
#include "library/LibraryDB.h"
#include "library/ui/ImportStatusWindow.h"
#include "platform/Prompts.h"
#include "platform/TickClock.h"
#include "platform/TraceLogger.h"
#include "playlist/PlaylistDB.h"
#include "playlist/PlaylistSession.h"
#include "playlist/ui/PlaylistPage.h"
#include "views/FilterController.h"
#include "views/ui/FilterPanel.h"
#include "views/ui/ListGrid.h"

namespace sonarium {
namespace {

// The shortest time the splash stays up, in milliseconds of the tick clock, checked by
// CloseSplashWhenDue.
constexpr uint32_t kSplashMinimumMs = 1500;
constexpr std::string_view kInstallTitle = "Installation Complete!";
constexpr std::string_view kInstallText =
    "If this is your first time using Sonarium, please take a moment to read the Help topic entitled "
    "\"Library Concepts and Overview\", which is referenced near the end of our \"Introduction\" topic.";

}  // namespace

// Runs one idle pass and reports whether it did anything. When steps remain, another pass is
// requested, so leftover work runs at a later turn of the event loop rather than all at once.
bool TMainForm::RunIdlePass() {
  const bool ran = idle_.Run(*this);
  if (idle_.HasWork()) scheduler_->Request();
  return ran;
}

bool TMainForm::IdlePending() const {
  // Work counts as pending while any of four sources has some: the idle steps, the refresh flag, a
  // filter request, or a scheduler request not yet served.
  return idle_.HasWork() || refreshRequested_ || filters_->FilterRequested() || scheduler_->Pending();
}

void TMainForm::RunPendingWork() {
  // Events and idle passes alternate until nothing is pending. The 50-round cap stops work that
  // keeps requesting itself from holding this loop forever.
  for (int round = 0; round < 50 && IdlePending(); ++round) {
    QApplication::processEvents();
    RunIdlePass();
  }
}

void TMainForm::ApplyClosedFieldLists() {
  trackFilters_->ApplyClosedLists();
  volumeFilters_->ApplyClosedLists();
}

bool TMainForm::FilterPageShown() { return IsFilterPage(activePage_); }

void TMainForm::MarkAllFilterFields() { filters_->RequestRemarkAll(); }

void TMainForm::SetUpOpenedLibrary() {
  // The order matters. Filters are cleared and a run is requested before the pages reset, the
  // playlist is emptied, and both panels reload their pools for the new library.
  filters_->RequestClearAll();
  filters_->RequestFilter();
  pages_->LibraryOpened();
  session_->ClearCommand();
  PlaylistChanged();
  trackFilters_->PoolsChanged();
  volumeFilters_->PoolsChanged();
  // The same value LibraryLoading sets when a library is replaced.
  contentsShownFor_ = UINT32_MAX;
  // The start page is Volumes when configured, and CD Player only for the run's first library and
  // only with a drive; in every other case it is Tracks.
  MainPage start = MainPage::Tracks;
  if (startPage_ == StartPage::Volumes) start = MainPage::Volumes;
  // The CD Player only for the first library of the run.
  if (startPage_ == StartPage::CdPlayer && !firstViewShown_ && HasCdDrive())
    start = MainPage::CdPlayer;
  // This is set after the choice, so every later library starts in Tracks or Volumes.
  firstViewShown_ = true;
  // The refresh flag is set before the page is shown, so the next idle pass refreshes it.
  refreshRequested_ = true;
  ShowPage(start);
}

void TMainForm::UpdateActivePage() {
  // The panel texts are redrawn whether or not the filter run did anything. Only a run that did
  // something reloads the lists, clears the status, and forces a refresh.
  if (filters_->FilterRequested()) {
    const bool ran = filters_->Run(*library_);
    trackFilters_->ShowTexts();
    volumeFilters_->ShowTexts();
    if (ran) {
      ReloadListsAfterFilter();
      ClearStatus();
      refreshRequested_ = true;
    }
  }
  if (refreshRequested_) Refresh();
}

void TMainForm::OpenInitialLibrary() {
  // ChooseInitialLibrary chooses among the most recent library, the command-line library and the
  // example path, using the lambda to test whether a file exists. The error_code overload turns a
  // failed check into false instead of an exception.
  const std::string path = ChooseInitialLibrary(
      files_->Recent().Front(), options_.commandLineLibrary, options_.examplePath, [](const std::string& p) {
        std::error_code error;
        return std::filesystem::is_regular_file(p, error);
      });
  // The library path is recorded only when opening succeeds; the title is updated either way.
  if (files_->OpenInitialLibrary(path)) files_->SetLibraryPath(path, true);
  UpdateTitle();
}

void TMainForm::RunStartupStep() {
  SONARIUM_TRACE("FormStartup: entry");
  ApplyPlacement();
  toolBar_->setVisible(true);
  cdMenu_->menuAction()->setVisible(false);
  ApplyEntryColour();
  ShowPage(MainPage::Tracks);
  // The decades of both year fields' lists: 1900-1909 up to the current decade.
  decades_->Clear(false);
  const int year = QDate::currentDate().year();
  for (int decade = 1900; decade <= year; decade += 10)
    decades_->Add(std::to_string(decade) + "-" + std::to_string(decade + 9));
  // The pools are set after the decade list is filled, because both panels take decades_ along
  // with the library.
  trackFilters_->SetPools(*library_, *decades_);
  volumeFilters_->SetPools(*library_, *decades_);
  trackFilters_->ShowTexts();
  volumeFilters_->ShowTexts();
  // startPage_ is only read here, after Tracks has already been shown; it decides the page in
  // SetUpOpenedLibrary.
  startPage_ = StartPageFromOptions();
  // Whoever starts in the CD Player wants an inserted disc to be noticed.
  if (startPage_ == StartPage::CdPlayer) Action(MainAction::ViewAutoDetect)->setChecked(true);
  if (HasCdDrive() && Action(MainAction::ViewAutoDetect)->isChecked())
    SONARIUM_TRACE("FormStartup: CD autodetect ON");
  // The lists are turned off and the tabs stop repainting, as in LibraryLoading.
  listsEnabled_ = false;
  tabs_->setUpdatesEnabled(false);
  session_->ClearCommand();
  ApplyDialogFont();
  if (splash_) {
    // Every 100 ms the timer checks whether the splash may close. Once the splash is gone, the
    // timer frees itself with deleteLater, because it is still inside its own timeout handler.
    auto* timer = new QTimer(this);
    timer->setInterval(100);
    connect(timer, &QTimer::timeout, this, [this, timer] {
      CloseSplashWhenDue();
      if (!splash_) timer->deleteLater();
    });
    timer->start();
  }
  SONARIUM_TRACE("FormStartup: exit");
}

void TMainForm::CloseSplashWhenDue() {
  // Returns until the splash has been up for kSplashMinimumMs. For example, shown at 10000 and now
  // 11000 gives 1000, which is below 1500, so it waits. After closing, the active list is
  // repainted and an idle pass is requested.
  if (!splash_ || clock_->NowMs() - splashShownAt_ < kSplashMinimumMs) return;
  splash_->close();
  splash_.reset();
  if (IsListPage(activePage_)) Grid(activePage_).viewport()->update();
  scheduler_->Request();
}

bool TMainForm::SplashShown() { return splash_ != nullptr; }

void TMainForm::ShowInstallNote() {
  // Saving is allowed before the message appears. The Introduction topic named in the text is
  // opened afterwards.
  config_->AllowSaving();
  prompts_->Inform(kInstallTitle, kInstallText);
  ShowHelp(help::kIntroduction);
}

void TMainForm::FocusPending(int request) {
  // The eject request does nothing without a CD reader. Codes 2 and 3 focus the active list. Codes
  // 5 to 11 focus the volume field on the Volumes page and the track field otherwise. Codes 12 to
  // 14 always focus track fields, and any other code focuses nothing.
  if (request == IdlePass::kEjectDisc) {
    if (cdReader_ != nullptr) cdReader_->Eject();
    return;
  }
  if (request == 2 || request == 3) {
    if (IsListPage(activePage_)) Grid(activePage_).setFocus();
    return;
  }
  const bool volumes = activePage_ == MainPage::Volumes;
  FilterField field;
  switch (request) {
    case 5: field = volumes ? FilterField::VolumeFormat : FilterField::TrackFormat; break;
    case 6: field = volumes ? FilterField::VolumeCategory : FilterField::TrackCategory; break;
    case 7: field = volumes ? FilterField::VolumeIndex : FilterField::TrackComposer; break;
    case 8: field = volumes ? FilterField::VolumeArtist : FilterField::TrackArtist; break;
    case 9: field = volumes ? FilterField::VolumeTitle : FilterField::TrackTitle; break;
    case 10: field = volumes ? FilterField::VolumeNotes : FilterField::TrackNotes; break;
    case 11: field = volumes ? FilterField::VolumeYear : FilterField::TrackYear; break;
    case 12: field = FilterField::TrackBpm; break;
    case 13: field = FilterField::TrackMaxTime; break;
    case 14: field = FilterField::TrackSlackTime; break;
    default: return;
  }
  // When the panel has no widget for the field, the focus stays where it is.
  if (QWidget* widget = Panel(volumes ? ListPage::Volumes : ListPage::Tracks).Field(field)) widget->setFocus();
}

// --- The window's side of the file commands ---

bool TMainForm::ModalWindowOpen() {
  // When a modal dialog is up, it is brought to the front and true is returned, so the caller can
  // hold back its command.
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr) return false;
  modal->raise();
  modal->activateWindow();
  return true;
}

// The namespace qualifier calls the free function; the bare name would call this member again.
void TMainForm::DrainMessages() { sonarium::DrainMessages(); }

void TMainForm::LibraryLoading(bool replacing) {
  listsEnabled_ = false;
  tabs_->setUpdatesEnabled(false);
  // Only a replacement drops the selection and resets the shown contents; a first load keeps both.
  if (replacing) {
    pages_->DropSelection();
    contentsShownFor_ = UINT32_MAX;
  }
}

void TMainForm::LibraryOpened() {
  // Nothing is set up here: a flag is set for the idle pass and a pass is requested.
  idle_.libraryOpened = true;
  scheduler_->Request();
}

void TMainForm::TitleChanged() {
  // The playlist dialogs start in the library's folder.
  session_->SetLibraryPath(files_->LibraryPath());
  UpdateTitle();
}

ProgressSink* TMainForm::Progress() {
  // The import status window is created on first use and kept for later imports.
  if (importStatus_ == nullptr) importStatus_ = new ImportStatusWindow(this);
  return importStatus_;
}

// The wait cursors form a stack, so nested waits keep the cursor until the last EndWait. An
// EndWait without a matching BeginWait does nothing.
void TMainForm::BeginWait() { waits_.push_back(std::make_unique<TWaitCursor>()); }

void TMainForm::EndWait() {
  if (!waits_.empty()) waits_.pop_back();
}

}  // namespace sonarium
