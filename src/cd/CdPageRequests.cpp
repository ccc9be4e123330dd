// The CD player page's side of the server conversation: switching server access, choosing a
// server, the order of requests, and showing what each answer brought.
#include <cstdio>

#include "cd/CDinfo.h"
#include "cd/CdPageController.h"
#include "platform/TraceLogger.h"

namespace sonarium {

void CdPageController::ShowStatus(std::string_view text) {
  status_ = text;
  view_.SetStatus(text);
}

void CdPageController::SetStatusColour() {
  view_.SetStatusColour(accessOn_ ? cd_colour::kLime : cd_colour::kGreen);
}

void CdPageController::SetAccess(bool on) {
  view_.SetChecked(CdControl::AccessServer, on);
  OnAccessServerClicked(on, true);
}

void CdPageController::OnAccessServerClicked(bool checked, bool fromSequencer) {
  if ((pollingSuspended_ || boxes_.AnyOpen()) && !fromSequencer) {
    // The sequencer is in the middle of a step, or a box is open: the click is carried out when
    // the step after it ends.
    deferredClick_ = checked;
    return;
  }
  accessOn_ = checked;
  view_.SetChecked(CdControl::AccessServer, checked);
  SetStatusColour();
  if (!checked) {
    client_.SocketCancel(RequestKind::OffLine);
    return;
  }
  if (status_ == kOffLine || status_.empty()) {
    ShowStatus("");
    if (info_.MediaId() != 0)
      newDisc_ = true;  // the sequencer's next step starts the lookup
    else
      OnSiteChosen(siteText_);
  } else if (RequestRunning()) {
    deferredClick_ = checked;
  }
}

void CdPageController::RunDeferredAccessClick() {
  if (!deferredClick_ || LookupBusy()) return;
  const bool checked = *deferredClick_;
  deferredClick_.reset();
  OnAccessServerClicked(checked, true);
}

void CdPageController::OnSiteChosen(std::string_view text) {
  // One lookup at a time: a choice while one runs, or while its box is open, is not another.
  if (LookupBusy()) return;
  siteText_ = text;
  const std::string host(text.substr(0, text.find(' ')));
  client_.SetCurrentHost(host);
  ClearDisplay(true);
  categoryItems_.clear();
  view_.SetCategoryItems(categoryItems_);
  if (!accessOn_)
    SetAccess(true);
  else if (!(newDisc_ && info_.MediaId() != 0))  // else the sequencer's next step starts it
    NextRequest();
}

void CdPageController::NextRequest() {
  if (RequestRunning()) return;
  // The daily version check of the maker's information service has no counterpart here.
  if (categoryItems_.empty()) {
    StartRequest(RequestKind::Sites);
  } else if (!queryDone_ && info_.DiscId() != 0) {
    ClearDisplay(true);
    SONARIUM_TRACE("InitiateRequest(RQquery)");
    StartRequest(RequestKind::Query);
  } else {
    client_.SetStatus("Ready");
  }
}

void CdPageController::StartRequest(RequestKind kind) {
  const bool wasSuspended = pollingSuspended_;
  pollingSuspended_ = true;
  ApplyPendingEmail(true);
  client_.InitiateRequest(kind);
  pollingSuspended_ = wasSuspended;
}

void CdPageController::RequestEnded(RequestKind kind, bool succeeded) {
  if (!succeeded) {
    // The client has told the user and gone off line. The lookup cleared the display for the
    // server's data: what the library or the settings file has for the disc comes back.
    if (kind == RequestKind::Sites || kind == RequestKind::Categories || kind == RequestKind::Query)
      ShowLocalData();
    return;
  }
  switch (kind) {
    case RequestKind::Sites: {
      const std::vector<std::string>& sites = client_.SiteNames();
      view_.SetSiteItems(sites);
      host_.StoreServerList(sites);
      if (sites.empty()) break;
      for (size_t i = sites.size(); i-- > 0;) {
        if (sites[i].starts_with(client_.CurrentHost())) {
          client_.SelectSite(static_cast<int>(i));
          siteText_ = sites[i];
          view_.SetFieldText(CdField::Site, siteText_);
          break;
        }
      }
      StartRequest(RequestKind::Categories);
      break;
    }
    case RequestKind::Categories:
      host_.StoreSetting(cd_setting::kCurrentServer, client_.CurrentHost());
      ClearDisplay(true);
      categoryItems_ = client_.Categories();
      view_.SetCategoryItems(categoryItems_);
      view_.SetEnabled(CdControl::Categories, true);
      queryDone_ = false;
      NextRequest();
      break;
    case RequestKind::Query:
      queryDone_ = true;
      SelectSource(LibraryVolume() != nullptr ? CdSource::Library
                   : info_.HasEntry(true)     ? CdSource::SettingsFile
                                              : CdSource::Remote);
      CompleteTitleList();
      view_.SetEnabled(CdControl::SourceSelect, true);
      view_.SetEnabled(CdControl::TitleSelect, true);
      view_.SetEnabled(CdControl::Categories, true);
      EnableFields(true);
      ApplySource();
      break;
    case RequestKind::Read:
      view_.SetFieldText(CdField::Genre, info_.Genre());
      view_.SetFieldText(CdField::Year, info_.Year());
      view_.SetFieldText(CdField::DiscNotes, info_.ExtendedData());
      ShowTranspositionNote();  // refreshes the grid for the entry's "List artists"
      break;
    default: break;
  }
  UpdateSubmitButton();
}

void CdPageController::ShowLocalData() {
  if (!HasTracks()) return;
  if (LibraryVolume() != nullptr)
    SelectSource(CdSource::Library);
  else if (info_.HasEntry(false))
    SelectSource(CdSource::SettingsFile);
  else
    return;
  view_.SetEnabled(CdControl::SourceSelect, true);
  ApplySource();
}

void CdPageController::SocketErrorReported(RequestKind kind, int code) {
  char trace[96];
  std::snprintf(trace, sizeof trace, "ClientSocketError(request mode = %d, error = %d)",
                static_cast<int>(kind), code);
  SONARIUM_TRACE(trace);
  // The server's name did not resolve: stay off line rather than retry on the next step.
  if (code == socket_error::kAddressNotAvailable) SetAccess(false);
}

}  // namespace sonarium
