// TMainForm: the filter fields' requests, the clear commands, Find and the shortcut keys.
#include <QAction>

#include "app/IdleScheduler.h"
#include "app/MainWindow.h"
#include "app/core/HelpTopics.h"
#include "widgets/ui/ControlUtilities.h"
#include "platform/Prompts.h"
#include "views/FilterController.h"
#include "views/ui/FilterPanel.h"

namespace sonarium {
namespace {

constexpr std::string_view kFindTitle = "Find";
constexpr std::string_view kFindIntro = "Finding particular tracks or volumes with Sonarium is "
                                        "done by \"filtering\" to display only those "
                                        "items of interest.  ";
constexpr std::string_view kFindTracks =
    "To find tracks of interest, just fill in the appropriate filtering boxes in this view.\r\n\r\n"
    "For example, typing \"=LOVE=\" into the \"Title:\" box will list only those tracks containing "
    "the "
    "word \"LOVE\".";
constexpr std::string_view kFindVolumes =
    "Any track-specific filtering also affects the list of volumes you see in this view.\r\n\r\n"
    "For example, if a particular music category is selected in the Tracks view, the Volumes "
    "listing "
    "will contain only those volumes containing one or more tracks of the specified music "
    "category.";
constexpr std::string_view kFindMore =
    "\r\n\r\nFor more information on filtering in this view, click on Help.";

}  // namespace

// Both pages show the one media format filter, so editing it on one page redraws the other page's
// panel texts: an edit to TrackFormat on Tracks makes the Volumes panel call ShowTexts. The
// filtering itself is only requested here; UpdateActivePage runs it later, when FilterRequested is
// set.
void TMainForm::FilterEdited(ListPage page, FilterField field) {
  // The media format filter is one filter shown on both pages.
  if (field == FilterField::TrackFormat || field == FilterField::VolumeFormat)
    Panel(page == ListPage::Tracks ? ListPage::Volumes : ListPage::Tracks).ShowTexts();
  RequestFilter();
}

void TMainForm::ClearAllFilters() {
  // The filter controller only records the clear; the RequestFilter that follows makes the cleared
  // filters take effect at the next filter run.
  filters_->RequestClearAll();
  RequestFilter();
}

void TMainForm::ClearTrackFilters() {
  filters_->RequestClearTrackFilters();
  RequestFilter();
}

// The action codes: 3 clears every filter, 5 to 11 are filter field keys, and 12 to 14 are the
// track-only BPM, maximum time and slack time fields, as FocusPending maps them. The code is kept
// in idle_.pendingFocus, and a scheduler pass is requested so the focus is set after any page
// change has settled.
void TMainForm::ShortcutAction(int action) {
  if (action == 3) ClearAllFilters();
  const bool fieldKey = action >= 5 && action <= 11;
  // A page without filters has no field to focus. The Volumes page is shown when the start page is
  // Volumes, and Tracks otherwise: key 8 pressed on the Playlist page with a Volumes start page
  // shows Volumes.
  if ((action == 3 || fieldKey) && !IsFilterPage(activePage_))
    ShowPage(startPage_ == StartPage::Volumes ? MainPage::Volumes : MainPage::Tracks);
  // These three fields exist only on the Tracks panel, so Tracks is shown even when Volumes is
  // active.
  if (action >= 12 && action <= 14) ShowPage(MainPage::Tracks);
  idle_.pendingFocus = action;
  scheduler_->Request();
}

void TMainForm::FindCommand() {
  // The filter panels are shown on every page. The explanatory message appears only on a filter
  // page, with the Tracks paragraph on Tracks and the Volumes paragraph otherwise.
  SetFiltersShown(true);
  if (!IsFilterPage(activePage_)) return;
  std::string text(kFindIntro);
  text += activePage_ == MainPage::Tracks ? kFindTracks : kFindVolumes;
  text += kFindMore;
  // Choosing Help opens the help topic of the page that is still active.
  if (prompts_->Show(kFindTitle, text, PromptIcon::Information, PromptButtons::OkHelp) ==
      PromptAnswer::Help)
    ShowHelp(help::PageTopic(activePage_));
}

void TMainForm::SetFiltersShown(bool shown) {
  // Both panels are always switched together, and the Filters tool button follows the same state.
  trackFilters_->setVisible(shown);
  volumeFilters_->setVisible(shown);
  SetToolDown(Action(MainAction::BtnFilters), shown);
}

}  // namespace sonarium
