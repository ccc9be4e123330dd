// The CD player page's fields, lists, grid and data sources. The server conversation is in
// CdPageRequests.cpp, the library side in CdPageLibrary.cpp.
#include "cd/CdPageController.h"

#include <algorithm>
#include <utility>
#include <cstdio>

#include "cd/CDdevice.h"
#include "cd/CDinfo.h"
#include "cd/CdEmailRule.h"
#include "platform/AsciiText.h"
#include "platform/Prompts.h"
#include "platform/TickClock.h"
#include "platform/TraceLogger.h"

namespace sonarium {
namespace {

// Shown in the Artist field after every clear, and committed as the artist when the library has no
// volume for the disc.
constexpr const char* kVariousArtists = "Various Artists";
constexpr const char* kSourceHint = "Select source of displayed CD data";
// Milliseconds after the last keystroke before CommitTypingPause commits a field without force.
constexpr uint32_t kTypingPauseMs = 300;

// Minutes, then seconds padded to two digits, with no hours: 245 gives "4:05" and 3725 gives
// "62:05".
std::string TimeText(uint32_t seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%u:%02u", seconds / 60, seconds % 60);
  return text;
}

}  // namespace

// The guard raises open_ for as long as the wrapped Show runs, its event loop included. Its
// destructor lowers open_ again on any exit, so AnyOpen is true only while a box is up.
PromptAnswer CountedPrompts::Show(std::string_view title, std::string_view text, PromptIcon icon,
                                  PromptButtons buttons) {
  struct Open {
    int& count;
    explicit Open(int& n) : count(n) { ++count; }
    ~Open() { --count; }
  } open(open_);
  return boxes_.Show(title, text, icon, buttons);
}

// client_ takes the counted boxes_ and this controller as its view, so its boxes also count for
// LookupBusy.
CdPageController::CdPageController(const CdPageParts& parts, CddbClientOptions options)
    : device_(parts.device),
      info_(parts.info),
      library_(parts.library),
      boxes_(parts.prompts),
      prompts_(boxes_),
      clock_(parts.clock),
      view_(parts.view),
      host_(parts.host),
      client_(parts.info, parts.transport, boxes_, *this, parts.clock, std::move(options)),
      environment_(ProcessEnvironment()) {
  // The transport's events are routed to the client only after the client has been built in the
  // list above.
  parts.transport.SetEvents(&client_);
}

CdPageController::~CdPageController() = default;

void CdPageController::SetEnvironment(EnvironmentLookup environment) {
  environment_ = std::move(environment);
}

void CdPageController::Start() {
  static const std::pair<CdControl, const char*> kHints[] = {
      {CdControl::AccessServer,
       "Activate connection to selected CD data server to read CD titles via Internet"},
      {CdControl::SiteSelect, "Choose preferred CD data server site, or enter its address"},
      {CdControl::SourceSelect, kSourceHint},
      {CdControl::TitleSelect, "Select title (if any) from remote server"},
      {CdControl::Categories,
       "These are all the CD categories recognized by the remote data server."},
      {CdControl::ListArtists, "Check this to include artist names in the track titles listbox"},
      {CdControl::Swap, "Check this if track titles and artists are transposed"},
      {CdControl::Submit, "Submit new or revised CD information to the remote CD data server"},
      {CdControl::AddCd,
       "Add to your Sonarium library as a new CD volume, or update existing entry"},
      {CdControl::Play, "Play CD"},
      {CdControl::Pause, "Pause CD"},
      {CdControl::Stop, "Stop CD"},
      {CdControl::Eject, "Eject/Load CD"},
      {CdControl::Slider, "Skip to different time within this track"},
      {CdControl::PlayerTrack, "Displays currently playing track number"},
      {CdControl::PlayerTime, "Displays currently playing track number and time"},
  };
  for (const auto& [control, hint] : kHints) view_.SetHint(control, hint);
  // These four controls start disabled whatever the stored settings say.
  for (CdControl control :
       {CdControl::Swap, CdControl::Submit, CdControl::SourceSelect, CdControl::TitleSelect})
    view_.SetEnabled(control, false);
  // The stored address passes the same rule as typed text, without a box for a refused "+".
  // ApplyEmail stores the result back, so a refused setting is saved as empty or replaced by
  // $EMAIL.
  ApplyEmail(host_.ReadSetting(cd_setting::kEmail), false);
  // The current server first, so that an empty one resolves to the built-in default.
  siteText_ = host_.ReadSetting(cd_setting::kCurrentServer);
  view_.SetFieldText(CdField::Site, siteText_);
  client_.SetCurrentHost(siteText_);
  client_.SetDefaultHost(host_.ReadSetting(cd_setting::kDefaultServer));
  view_.SetSiteItems(host_.ReadServerList());
  ShowStatus(kOffLine);
  SetStatusColour();
  ClearDisplay(true);
}

void CdPageController::OnPageShown() {
  // The Add button starts not ready each time the page is shown.
  addReady_ = false;
  view_.SetReady(CdControl::AddCd, false);
  // Auto-connect goes through the same path as a click, and only when the page is not connected
  // yet.
  if (!accessOn_ && host_.AutoConnect()) {
    view_.SetChecked(CdControl::AccessServer, true);
    OnAccessServerClicked(true);
  }
  SetStatusColour();
}

void CdPageController::Close() { SaveEntry(false); }

// A disc counts only with a nonzero media id and at least one track.
bool CdPageController::HasTracks() const { return info_.MediaId() != 0 && info_.TrackCount() > 0; }

// A full clear also empties the title list and disables source, title and categories. A partial
// clear keeps the server's matches so a title can be chosen again. Both leave the fields disabled.
void CdPageController::ClearDisplay(bool full) {
  view_.SetFieldText(CdField::Artist, kVariousArtists);
  for (CdField field :
       {CdField::Title, CdField::Genre, CdField::Year, CdField::DiscNotes, CdField::TrackNotes})
    view_.SetFieldText(field, "");
  editField_.reset();
  view_.SelectCategory(-1);
  listArtists_ = true;
  view_.SetChecked(CdControl::ListArtists, true);
  view_.SetChecked(CdControl::Swap, false);
  view_.RefreshGrid(1, false, listArtists_, 1);
  if (full) {
    titleItems_.clear();
    titleIndex_ = -1;
    view_.SetTitleItems(titleItems_);
    for (CdControl control :
         {CdControl::SourceSelect, CdControl::TitleSelect, CdControl::Categories})
      view_.SetEnabled(control, false);
  }
  EnableFields(false);
}

void CdPageController::EnableFields(bool enable) {
  // Fields open only when asked, with tracks, and either offline or after the query finished.
  // Track notes also need the selected row to be a real track.
  const bool on = enable && HasTracks() && (!accessOn_ || queryDone_);
  view_.SetEnabled(CdControl::DiscFields, on);
  view_.SetEnabled(CdControl::TrackNotes,
                   on && selectedRow_ >= 1 && selectedRow_ <= info_.TrackCount());
}

void CdPageController::RefreshGrid() {
  // Without a media id the count is 0, yet the grid still gets one empty row.
  const int count = info_.MediaId() != 0 ? info_.TrackCount() : 0;
  view_.SetEnabled(CdControl::Swap, count > 0);
  if (count == 0) view_.SetChecked(CdControl::Swap, false);
  // The selected row follows the drive's current track, kept within 1..count. Track 12 on a
  // 10-track disc selects row 10, and no disc gives row 1.
  selectedRow_ = std::clamp(device_.GetCurrentTrack(), 1, std::max(count, 1));
  view_.RefreshGrid(std::max(count, 1), count > 0, listArtists_, selectedRow_);
  view_.SetFieldText(CdField::TrackNotes, info_.TrackExtra(selectedRow_));
}

std::string CdPageController::GridText(int row, int column) const {
  static const char* const kHeadings[] = {"No.", "Track Title", "Time", "Track Artist"};
  // Columns outside 0..3 give empty text. Row 0 gives the headings even without a disc.
  if (column < 0 || column > 3) return {};
  if (row == 0) return kHeadings[column];
  if (row < 1 || row > info_.TrackCount() || info_.MediaId() == 0) return {};
  switch (column) {
    case 0: return std::to_string(row) + ".";
    case 1: return info_.TrackTitle(row);
    case 2: return TimeText(info_.TrackSeconds(row));
    default: return info_.TrackArtist(row);
  }
}

// One item is always appended after the matches. With one match, index 0 selects it; otherwise the
// appended item is selected. Three matches give index 3, "Please choose a title", and none give
// index 0, "None (new CD entry)".
void CdPageController::CompleteTitleList() {
  titleItems_ = info_.MatchTitles();
  const size_t matches = titleItems_.size();
  titleItems_.emplace_back(matches > 0 ? kPleaseChoose : kNoneNew);
  titleIndex_ = matches == 1 ? 0 : static_cast<int>(matches);
  view_.SetTitleItems(titleItems_);
  view_.SelectTitle(titleIndex_);
}

// Only the appended last item changes text between dropped and closed; the selected index stays.
void CdPageController::OnTitleListDropped(bool dropped) {
  if (titleItems_.empty()) return;
  titleItems_.back() = dropped ? kNoneOfTheAbove : kNoneNew;
  view_.SetTitleItems(titleItems_);
  view_.SelectTitle(titleIndex_);
}

// Choosing a remote title switches the source to Remote before it is applied.
void CdPageController::OnTitleChosen(int index) {
  SONARIUM_TRACE("TitleSelectClick");
  titleIndex_ = index;
  SelectSource(CdSource::Remote);
  ApplySource();
}

void CdPageController::OnSourceChosen(int index) {
  // Indexes outside 0..2 are clamped, so -1 gives Library and 5 gives Remote.
  source_ = static_cast<CdSource>(std::clamp(index, 0, 2));
  ApplySource();
}

void CdPageController::ApplySource() {
  // lastTitle means the appended item is selected, not one of the server's matches.
  const bool lastTitle =
      !titleItems_.empty() && titleIndex_ == static_cast<int>(titleItems_.size()) - 1;
  if (source_ == CdSource::Library) {
    SONARIUM_TRACE("SourceSelectClick(library)");
    // Without a library volume the fields are cleared, the entry reset, and the artist committed
    // as "Various Artists".
    if (!FillFromLibrary()) {
      ClearDisplay(false);
      info_.ResetEntry();
      CommitField(CdField::Artist, kVariousArtists);
    }
    listArtists_ = info_.IsVariousArtists();
    view_.SetChecked(CdControl::ListArtists, listArtists_);
  } else if (source_ == CdSource::SettingsFile && info_.HasEntry(false)) {
    SONARIUM_TRACE("SourceSelectClick(cdplayer.ini)");
    info_.LoadEntry();
    ShowEntryFields();
    CommitField(CdField::Artist, info_.Artist());
    info_.MarkSaved();
    ShowTranspositionNote();
  } else if (source_ == CdSource::Remote) {
    SONARIUM_TRACE("SourceSelectClick(remote server)");
    int match = -1;
    // Only "Please choose a title" contains "Please": the user is told to pick a match, and match
    // stays -1, so the entry is reset below.
    if (lastTitle && titleItems_.back().find("Please") != std::string::npos) {
      prompts_.Inform("Multiple or Inexact Matches Found",
                      "More than one entry was found on the remote server for this CD's "
                      "identification code.  Please choose from the \"Remote title\" drop-down "
                      "list.");
    } else if (titleIndex_ >= 0 && !lastTitle) {
      match = titleIndex_;
    }
    ClearDisplay(false);
    // When connected, the match is selected, but the fields are filled and a read started only
    // after the query finished. When offline, connecting is started instead.
    if (match >= 0) {
      if (accessOn_) {
        info_.SelectMatch(match);
        if (queryDone_) {
          SelectCategoryText(info_.Category());
          view_.SetFieldText(CdField::Artist, info_.Artist());
          view_.SetFieldText(CdField::Title, info_.Title());
          CommitField(CdField::Artist, info_.Artist());
          StartRequest(RequestKind::Read);
        }
      } else {
        SetAccess(true);
      }
    } else {
      info_.ResetEntry();
    }
  } else {
    ClearDisplay(false);
    info_.ResetEntry();
  }
  RefreshGrid();
  char id[16];
  // The disc id as eight hex digits, so 0x1a2b3c shows "001a2b3c"; the hint is rebuilt on each
  // apply.
  std::snprintf(id, sizeof id, "%08x", info_.DiscId());
  view_.SetHint(CdControl::SourceSelect, std::string(kSourceHint) + " [Disc ID = " + id + "]");
}

void CdPageController::ShowEntryFields() {
  SelectCategoryText(info_.Category());
  view_.SetFieldText(CdField::Artist, info_.Artist());
  view_.SetFieldText(CdField::Title, info_.Title());
  view_.SetFieldText(CdField::DiscNotes, info_.ExtendedData());
  view_.SetFieldText(CdField::Genre, info_.Genre());
  view_.SetFieldText(CdField::Year, info_.Year());
}

void CdPageController::SelectCategoryText(std::string_view category) {
  // The comparison ignores case and the last equal item wins; no match gives -1, which clears the
  // selection.
  int index = -1;
  for (size_t i = 0; i < categoryItems_.size(); ++i)
    if (ascii::ToLower(categoryItems_[i]) == ascii::ToLower(category)) index = static_cast<int>(i);
  view_.SelectCategory(index);
}

void CdPageController::ShowTranspositionNote() {
  listArtists_ = info_.IsVariousArtists();
  view_.SetChecked(CdControl::ListArtists, listArtists_);
  // The grid follows the box before the note can come up over it.
  RefreshGrid();
  const std::string& separator = info_.SeparatorUsed();
  // No warning without a separator, or for " / " when the entry is not transposed. Any other
  // separator, or a transposed entry, brings the warning.
  if (separator.empty() || (separator == " / " && !info_.Transposed())) return;
  prompts_.Warn("Note!",
                "Track titles and artists for this CD might appear transposed.  If you see artist "
                "names where titles should appear (and vice versa), click on the \"Swap Artists & "
                "Titles\" checkbox.");
}

void CdPageController::OnCategoryChosen(int index) {
  // An index outside the category list, such as -1, is ignored.
  if (index < 0 || static_cast<size_t>(index) >= categoryItems_.size()) return;
  info_.SetCategory(categoryItems_[static_cast<size_t>(index)]);
  UpdateSubmitButton();
}

void CdPageController::OnFieldEdited(CdField field, std::string_view text) {
  // E-mail keystrokes are only kept and marked as typing, so ApplyPendingEmail leaves them alone
  // until the box is left or a request forces them.
  if (field == CdField::Email) {
    emailText_ = text;
    emailModified_ = emailTyping_ = true;
    return;
  }
  if (field == CdField::Site) {
    siteText_ = text;
    return;
  }
  // Typing into another field first commits the pending one. The pause clock then restarts for the
  // new field.
  if (editField_ && *editField_ != field) CommitField(*editField_, editText_);
  editField_ = field;
  editText_ = text;
  editTick_ = clock_.NowMs();
}

void CdPageController::OnFieldLeft(CdField field, std::string_view text) {
  if (field == CdField::Email) {
    emailText_ = text;
    emailModified_ = true;
    emailTyping_ = false;
    ApplyPendingEmail(false);
    return;
  }
  if (field == CdField::Site) {
    siteText_ = text;
    return;
  }
  // Leaving a field commits it at once and drops its pending edit, so the pause timer cannot
  // commit it a second time.
  if (editField_ == field) editField_.reset();
  CommitField(field, text);
}

void CdPageController::CommitTypingPause(uint32_t now, bool force) {
  // The unsigned difference survives a wrapped clock. With editTick_ 1000 and now 1200 the
  // difference is 200, under 300, so the field waits.
  if (!editField_ || (!force && now - editTick_ < kTypingPauseMs)) return;
  const CdField field = *editField_;
  editField_.reset();
  CommitField(field, editText_);
}

void CdPageController::CommitField(CdField field, std::string_view text) {
  switch (field) {
    case CdField::Artist: info_.SetArtist(text); break;
    case CdField::Title: info_.SetTitle(text); break;
    case CdField::Genre: info_.SetGenre(text); break;
    case CdField::Year: info_.SetYear(text); break;
    case CdField::DiscNotes: info_.SetExtendedData(text); break;
    // Track notes go to selectedRow_, so the row must be selected before the notes are committed.
    case CdField::TrackNotes: info_.SetTrackExtra(selectedRow_, text); break;
    // E-mail, site and any other field change nothing and skip the submit update.
    default: return;
  }
  // Only an artist change redraws the grid.
  if (field == CdField::Artist) RefreshGrid();
  UpdateSubmitButton();
}

void CdPageController::OnListArtistsClicked(bool checked) {
  listArtists_ = checked;
  info_.SetListArtists(checked);
  RefreshGrid();
}

void CdPageController::ListArtistsWhenMissing() {
  // Acts only with tracks, the artist column hidden, and a various-artists entry.
  if (!HasTracks() || listArtists_ || !info_.IsVariousArtists()) return;
  // Acts only when the entry still fails validation with missing disc texts and track titles
  // allowed. The box is then ticked just as a click would tick it.
  if (info_.ValidateEntry({.allowMissingDiscTexts = true, .allowMissingTrackTitles = true})) return;
  view_.SetChecked(CdControl::ListArtists, true);
  OnListArtistsClicked(true);
}

void CdPageController::RunLocalLookup() {
  // Order of sources: the library volume, then the settings-file entry, then a question. Yes
  // connects and returns without ApplySource; No applies the Remote source.
  localLookup_ = false;
  if (LibraryVolume() != nullptr) {
    SelectSource(CdSource::Library);
  } else if (info_.HasEntry(false)) {
    SelectSource(CdSource::SettingsFile);
  } else {
    SelectSource(CdSource::Remote);
    const PromptAnswer answer = prompts_.Show(
        "CD not in your local database",
        "If this is a publicly available CD and you have an Internet connection, you can try "
        "looking it up on the CD data server.\r\n\r\nIf this is a custom CD, there is no need to "
        "do so.\r\n\r\nWould you like to access the CD data server now?",
        PromptIcon::Question, PromptButtons::YesNo);
    if (answer == PromptAnswer::Yes) {
      SetAccess(true);
      return;
    }
  }
  ApplySource();
}

void CdPageController::OnSwapClicked(bool /*checked*/) {
  // The box's state is ignored: every click swaps the entry again.
  info_.SwapArtistsAndTitles();
  RefreshGrid();
  UpdateSubmitButton();
}

void CdPageController::OnRowSelected(int row) {
  // The upper bound is at least 1, so the single empty row shown without a disc can be selected.
  if (row < 1 || row > std::max(info_.TrackCount(), 1)) return;
  selectedRow_ = row;
  view_.SetFieldText(CdField::TrackNotes, info_.TrackExtra(row));
}

void CdPageController::OnGridEdited(int row, int column, std::string_view text) {
  if (column == 1)
    info_.SetTrackTitle(row, text);
  else if (column == 3)
    info_.SetTrackArtist(row, text);
  else
    return;  // the number and the time are not the user's to change
  UpdateSubmitButton();
}

void CdPageController::ApplyEmail(std::string_view text, bool tellRefusal) {
  const EmailChoice choice = ChooseEmail(text, environment_);
  // The refusal box appears only when asked. The chosen address, which may be empty, replaces the
  // box text, the client's address and the stored setting alike.
  if (tellRefusal && choice.refusal) prompts_.Warn("E-mail Address Not Used", *choice.refusal);
  email_ = choice.address;
  emailText_ = email_;
  emailModified_ = false;
  view_.SetFieldText(CdField::Email, email_);
  client_.SetEmail(email_);
  host_.StoreSetting(cd_setting::kEmail, email_);
}

void CdPageController::ApplyPendingEmail(bool evenWhileTyping) {
  // Half an address is no address: what is being typed waits until the box is left.
  if (emailModified_ && (evenWhileTyping || !emailTyping_)) ApplyEmail(emailText_, true);
}

void CdPageController::SaveEntry(bool force) {
  const std::optional<std::string> error = info_.SaveEntry(force);
  if (!error) {
    saveFailureShown_ = false;
    return;
  }
  // The hidden page saves at every step: a failure that lasts is said once, not every second.
  if (!force && saveFailureShown_) return;
  saveFailureShown_ = true;
  prompts_.Fail("CD Player Settings File", *error);
}

void CdPageController::UpdateSubmitButton() {
  // Reasons overwrite one another in order: the entry's own, the missing e-mail, a pending title
  // choice, then offline. The last that applies is the one shown.
  std::optional<std::string> reason = info_.WhyNotSubmittable();
  bool possible = true;
  if (!reason && email_.empty())
    reason = "The CD data server needs to know how to notify you if there is any problem with "
             "your submittal.\r\nPlease fill in the \"E-Mail\" box";
  if (!titleItems_.empty() && titleIndex_ == static_cast<int>(titleItems_.size()) - 1 &&
      titleItems_.back() == kPleaseChoose) {
    reason = "Please choose the remote title (if any) against which this submittal should be "
             "applied";
    // Only a pending title choice sets possible to false; every other reason blocks through reason
    // alone.
    possible = false;
  }
  if (!accessOn_) reason = "Not connected to server";
  submitReason_ = reason.value_or("");
  submitReady_ = possible && accessOn_ && !reason && !email_.empty();
  view_.SetReady(CdControl::Submit, submitReady_);
  // Readiness and enabling are separate: with a disc the button stays clickable, so a click can
  // explain why submitting is not possible.
  view_.SetEnabled(CdControl::Submit, info_.MediaId() != 0);
  view_.SetHint(CdControl::Submit, "Submit revision " + std::to_string(info_.Revision()) +
                                       " for this CD to the remote CD data server");
}

void CdPageController::OnSubmitClicked() {
  SONARIUM_TRACE("SubmitClick");
  // The state is judged again at the click. When it is not ready, the reason, or "Insufficient
  // data", is shown with a period added.
  UpdateSubmitButton();
  if (submitReady_) {
    StartRequest(RequestKind::Submit);
    return;
  }
  prompts_.Warn("Unable to submit!",
                (submitReason_.empty() ? std::string("Insufficient data") : submitReason_) + ".");
}

}  // namespace sonarium
