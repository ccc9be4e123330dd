/*
 * Runs the main window's deferred work through IdleSteps in one fixed order, keyed by request
 * flags that handlers set. A pass refused because another is running records a miss, and HasWork
 * reports it. The start-up chain moves across passes: startupPending, then openInitialFile, then
 * libraryOpened.
 */
#include "app/core/IdlePass.h"

namespace sonarium {
namespace {

// Holds the running flag true for the length of a pass. The destructor clears it even if a step
// throws, so a failed pass does not block every later pass.
class RunningScope {
 public:
  explicit RunningScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~RunningScope() { flag_ = false; }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

bool IdlePass::Run(IdleSteps& steps) {
  // A step that pumps messages or opens a dialog can call Run again. That nested call does
  // nothing, and it leaves missed_ set so the outer loop schedules another pass.
  if (running_) {
    missed_ = true;
    return false;
  }
  RunningScope scope(running_);
  missed_ = false;

  steps.ApplyClosedFieldLists();
  if (deferredRefilter && steps.FilterPageShown()) {
    deferredRefilter = false;
    steps.MarkAllFilterFields();
  }
  if (libraryOpened) {
    libraryOpened = false;
    steps.SetUpOpenedLibrary();
  }
  steps.UpdateActivePage();
  if (openInitialFile) {
    openInitialFile = false;
    steps.OpenInitialLibrary();  // sets libraryOpened for the next pass
  }
  if (startupPending) {
    startupPending = false;
    // openInitialFile is set after step 5 has already been checked, so the initial library opens
    // on the next pass and not in this one. HasWork reports that pass as due.
    steps.RunStartupStep();
    openInitialFile = true;
  }
  // The configuration becomes writable once, only after every start-up flag is clear and the
  // splash is gone. Until then, each pass rechecks this.
  if (!configSaveAllowed && !startupPending && !openInitialFile && !libraryOpened &&
      !steps.SplashShown()) {
    configSaveAllowed = true;
    steps.ShowInstallNote();
  }
  if (pendingFocus != 0) {
    // The request is cleared before the step runs, so a new focus request made inside FocusPending
    // survives for the next pass.
    const int request = pendingFocus;
    pendingFocus = 0;
    steps.FocusPending(request);
  }
  steps.CapturePlacement();
  return true;
}

bool IdlePass::HasWork() const {
  return missed_ || startupPending || openInitialFile || libraryOpened;
}

}  // namespace sonarium
