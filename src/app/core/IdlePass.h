#pragma once
// The main window's deferred work. Handlers never filter, sort or lay out lists themselves: they
// set request flags, and the idle pass performs what is requested in a fixed order when the
// window is idle (and directly when a page is shown, so the page is current before it is
// painted). The steps themselves are the window's; this class keeps the flags and the order, and
// refuses to run inside itself (a dialog or message processing started by one of its steps).
#include <cstdint>

namespace sonarium {

// The window's side of each step, in the order the pass calls them.
class IdleSteps {
 public:
  virtual ~IdleSteps() = default;
  // 1. A filter field whose list was dropped down is applied once its list has closed.
  virtual void ApplyClosedFieldLists() = 0;
  // 2. A deferred re-filter marks every filter field (Tracks and Volumes pages only).
  virtual bool FilterPageShown() = 0;
  virtual void MarkAllFilterFields() = 0;
  // 3. After a library was opened or started anew: filters cleared, first track current,
  //    playlist cleared, the starting view shown.
  virtual void SetUpOpenedLibrary() = 0;
  // 4. The active page: clear requests, the filter run, the refresh and the column layout.
  virtual void UpdateActivePage() = 0;
  // 5. The library opened at start-up.
  virtual void OpenInitialLibrary() = 0;
  // 6. The start-up step (placement, menus, filter field lists, starting view).
  virtual void RunStartupStep() = 0;
  // 7. The first start of a new version, once the splash is gone: the welcome note; from then
  //    on the configuration may be written back.
  virtual bool SplashShown() = 0;
  virtual void ShowInstallNote() = 0;
  // 8. The field or list a shortcut asked for gets the focus.
  virtual void FocusPending(int request) = 0;
  // 9. The window's placement while it is in the normal state.
  virtual void CapturePlacement() = 0;
};

class IdlePass {
 public:
  // Set by the window's handlers.
  bool startupPending = false;
  bool openInitialFile = false;
  bool libraryOpened = false;
  bool deferredRefilter = false;
  bool configSaveAllowed = false;
  // 2 and 3 the active list, 5 to 14 a filter field (the shortcut actions), kEjectDisc.
  int pendingFocus = 0;
  static constexpr int kEjectDisc = 15;

  // Runs the steps that are due. False when called while a pass is running (nothing is done
  // then; a further pass is due).
  bool Run(IdleSteps& steps);
  // A further pass has work that this one left for it (start-up chain, or a refused re-entry).
  bool HasWork() const;
  bool Running() const { return running_; }

 private:
  bool running_ = false;
  bool missed_ = false;
};

}  // namespace sonarium
