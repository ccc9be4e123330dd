/*
 * Checks the order and conditions in which IdlePass runs its steps. The pass reads and changes its
 * own public flags and calls steps through the IdleSteps interface; RecordingSteps logs each call
 * by name and has hooks inside UpdateActivePage and OpenInitialLibrary, so a test can change the
 * pass in the middle of a run or start a pass inside one. The tests fix the order of steps within
 * one pass, the start-up sequence across several passes, a refilter held back until a filter page
 * shows, a nested pass that is refused and made up later, and a version note held back until the
 * splash has gone.
 */
#include "app/core/IdlePass.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <string>
#include <vector>

namespace sonarium {
namespace {

// Records the steps in the order the pass calls them.
class RecordingSteps final : public IdleSteps {
 public:
  std::vector<std::string> calls;
  bool filterPage = true;
  bool splash = false;
  // Runs inside UpdateActivePage; one test uses it to start a second pass while the first is still
  // running.
  std::function<void()> duringUpdate;
  // Runs inside OpenInitialLibrary; tests set libraryOpened here, as a real open would.
  std::function<void()> onOpenInitial;

  void ApplyClosedFieldLists() override { calls.push_back("lists"); }
  bool FilterPageShown() override { return filterPage; }
  void MarkAllFilterFields() override { calls.push_back("mark"); }
  void SetUpOpenedLibrary() override { calls.push_back("setup"); }
  void UpdateActivePage() override {
    calls.push_back("update");
    if (duringUpdate) duringUpdate();
  }
  void OpenInitialLibrary() override {
    calls.push_back("open");
    if (onOpenInitial) onOpenInitial();
  }
  void RunStartupStep() override { calls.push_back("startup"); }
  bool SplashShown() override { return splash; }
  void ShowInstallNote() override { calls.push_back("note"); }
  void FocusPending(int request) override { calls.push_back("focus" + std::to_string(request)); }
  void CapturePlacement() override { calls.push_back("place"); }
};

using Calls = std::vector<std::string>;

TEST(IdlePassTest, StartUpRunsTheStepThenOpensThenSetsTheLibraryUp) {
  IdlePass pass;
  pass.configSaveAllowed = true;
  pass.startupPending = true;
  RecordingSteps steps;
  steps.onOpenInitial = [&] { pass.libraryOpened = true; };

  // Three passes: the first runs the start-up step, the second opens the initial library, and the
  // third sets up the library the hook marked as opened; lists, update and place come in every
  // pass.
  const Calls expected[] = {
      {"lists", "update", "startup", "place"},
      {"lists", "update", "open", "place"},
      {"lists", "setup", "update", "place"},
  };
  for (const Calls& calls : expected) {
    ASSERT_TRUE(pass.HasWork());
    steps.calls.clear();
    ASSERT_TRUE(pass.Run(steps));
    EXPECT_EQ(steps.calls, calls);
  }
  // After the library is set up, no work is left, so the idle loop can stop calling the pass.
  EXPECT_FALSE(pass.HasWork());
}

TEST(IdlePassTest, RequestsAreDoneInTheirOrderInOnePass) {
  IdlePass pass;
  pass.configSaveAllowed = true;
  pass.deferredRefilter = true;
  pass.libraryOpened = true;
  pass.pendingFocus = 8;
  RecordingSteps steps;
  ASSERT_TRUE(pass.Run(steps));
  // Within one pass, marking comes before setup, setup before update, the focus request after
  // update, and placement last.
  EXPECT_EQ(steps.calls, (Calls{"lists", "mark", "setup", "update", "focus8", "place"}));
  // The pass consumes what it did: pendingFocus returns to 0 and deferredRefilter is cleared once
  // the fields are marked.
  EXPECT_EQ(pass.pendingFocus, 0);
  EXPECT_FALSE(pass.deferredRefilter);
}

TEST(IdlePassTest, DeferredRefilterWaitsForAFilterPage) {
  IdlePass pass;
  pass.configSaveAllowed = true;
  pass.deferredRefilter = true;
  RecordingSteps steps;
  steps.filterPage = false;
  pass.Run(steps);
  EXPECT_EQ(steps.calls, (Calls{"lists", "update", "place"}));
  // With no filter page shown, the flag stays set and marking waits for a later pass.
  EXPECT_TRUE(pass.deferredRefilter);
  steps.filterPage = true;
  steps.calls.clear();
  pass.Run(steps);
  EXPECT_EQ(steps.calls, (Calls{"lists", "mark", "update", "place"}));
}

TEST(IdlePassTest, APassStartedInsideAPassDoesNothingAndIsMadeUpAfterwards) {
  IdlePass pass;
  pass.configSaveAllowed = true;
  RecordingSteps steps;
  bool inner = true;
  bool once = true;
  steps.duringUpdate = [&] {
    if (!once) return;
    once = false;
    // The nested call must return false and record no step of its own.
    inner = pass.Run(steps);  // a dialog or message processing inside a step
  };
  ASSERT_TRUE(pass.Run(steps));
  EXPECT_FALSE(inner);
  EXPECT_EQ(steps.calls, (Calls{"lists", "update", "place"}));
  // The refused inner pass leaves work pending, so one more outer pass makes it up and then
  // nothing is left.
  EXPECT_TRUE(pass.HasWork());
  steps.calls.clear();
  ASSERT_TRUE(pass.Run(steps));
  EXPECT_FALSE(pass.HasWork());
}

TEST(IdlePassTest, NewVersionNoteWaitsForTheSplashAndComesOnce) {
  IdlePass pass;
  pass.startupPending = true;
  RecordingSteps steps;
  steps.splash = true;
  steps.onOpenInitial = [&] { pass.libraryOpened = true; };
  // Four passes with the splash shown: no note appears, and configSaveAllowed stays false.
  for (int i = 0; i < 4; ++i) pass.Run(steps);
  EXPECT_EQ(std::count(steps.calls.begin(), steps.calls.end(), "note"), 0);
  EXPECT_FALSE(pass.configSaveAllowed);  // settings are not written back yet

  steps.splash = false;
  pass.Run(steps);
  pass.Run(steps);
  // Once the splash has gone, two more passes give exactly one note, and saving the configuration
  // is allowed from then on.
  EXPECT_EQ(std::count(steps.calls.begin(), steps.calls.end(), "note"), 1);
  EXPECT_TRUE(pass.configSaveAllowed);
}

}  // namespace
}  // namespace sonarium
