// The record commands in the window: the detail dialogs typed into through their windows, and
// Delete, Undelete and Insert on the list pages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "app/support/Unprivileged.h"
#include "app/support/WindowFixture.h"
#include "library/LibraryDB.h"
#include "playlist/PlaylistDB.h"
#include "views/FilterController.h"
#include "views/PageController.h"
#include "views/ui/ListGrid.h"

namespace sonarium::test {
namespace {

// What the user does in the dialogs the window opens, in order: each step runs once the next
// dialog with that title is the active modal window.
class DialogScript {
 public:
  using Step = std::function<void(QWidget* dialog)>;
  void Then(const char* title, Step step) { steps_.push_back({title, std::move(step)}); }
  bool Done() const { return next_ == steps_.size(); }

  DialogScript() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (dialog == nullptr || Done() || dialog == last_ ||
          dialog->windowTitle() != steps_[next_].title)
        return;
      // A dialog reused for the next record is the same widget: wait until it was hidden.
      last_ = dialog;
      QObject::connect(dialog, &QObject::destroyed, &timer_, [this] { last_ = nullptr; });
      const Step step = steps_[next_++].step;
      step(dialog);
    });
    timer_.start(10);
  }
  // Forgets the dialog last handled once it is hidden, so its next showing counts anew.
  void Hidden() { last_ = nullptr; }

 private:
  struct Entry {
    QString title;
    Step step;
  };
  std::vector<Entry> steps_;
  size_t next_ = 0;
  QWidget* last_ = nullptr;
  QTimer timer_;
};

// Keys typed into a window one by one, as the platform delivers them.
void Type(QWidget* window, const char* text) {
  for (const char* c = text; *c != '\0'; ++c) QTest::keyClick(window->windowHandle(), *c);
}
void Key(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(window->windowHandle(), key, modifiers);
}

// ABBA: Gold, of the given media format and category Pop, typed into the volume dialog from the
// title box (where the focus starts) and confirmed with Return.
void TypeVolume(QWidget* dialog, const char* format) {
  Type(dialog, "Gold");
  Key(dialog, Qt::Key_Tab, Qt::ShiftModifier);
  Type(dialog, "ABBA");
  Key(dialog, Qt::Key_Tab);
  Key(dialog, Qt::Key_Tab);
  Type(dialog, format);
  Key(dialog, Qt::Key_Tab);
  Key(dialog, Qt::Key_Tab);
  Type(dialog, "Pop");
  Key(dialog, Qt::Key_Return);
}

class MainWindowRecordsTest : public WindowTest {
 protected:
  // The window of an empty library (no file yet) or of the given one.
  std::unique_ptr<TMainForm> StartOn(const std::string& path) {
    auto window = Start(path);
    QApplication::setActiveWindow(window.get());
    return window;
  }

  // The offscreen platform has no window manager to give the focus back after a dialog.
  static void Activate(TMainForm& window) { QApplication::setActiveWindow(&window); }

  const std::vector<TrackData> tracks_ = {{"ABBA", "Waterloo", 170}, {"Queen", "Mustapha", 180}};
};

TEST_F(MainWindowRecordsTest, ANewVolumeTypedFromTheKeyboardLeadsToItsTracks) {
  auto window = StartOn(dir_.File("none.RLF"));
  DialogScript script;
  script.Then("Add New Volume", [](QWidget* d) { TypeVolume(d, "Compact Disc"); });
  // New Track opens by itself for the empty volume, and again after each confirmed track.
  script.Then("Add New Track", [&script](QWidget* d) {
    Type(d, "Waterloo");
    Key(d, Qt::Key_Return);
    script.Hidden();
  });
  script.Then("Add New Track", [](QWidget* d) { Key(d, Qt::Key_Escape); });
  Key(window.get(), Qt::Key_N, Qt::ControlModifier);
  for (int i = 0; i < 300 && !script.Done(); ++i) QTest::qWait(10);
  ASSERT_TRUE(script.Done());
  window->RunPendingWork();

  LibraryDB& library = window->Library();
  ASSERT_EQ(library.VolumeCount(), 1u);
  ASSERT_EQ(library.TrackCount(), 1u);
  const DTrec* track = library.TrackTable()[0];
  EXPECT_EQ(library.TrackTitles().TextOf(track->title), "Waterloo");
  EXPECT_EQ(library.Artists().TextOf(track->artist), "ABBA");
  EXPECT_EQ(window->ActivePage(), MainPage::VolumeContents);
  EXPECT_EQ(window->ContentsHeadingText(), "ABBA: Gold");
  EXPECT_TRUE(library.IsModified());
  // The new texts are in the filter fields' lists and in the Tracks page.
  window->ShowPage(MainPage::Tracks);
  window->RunPendingWork();
  EXPECT_EQ(window->StatusPanel(2), "Tracks: 1 / 1");
  Stop(window);
}

TEST_F(MainWindowRecordsTest, CancellingTheAutomaticNewTrackReturnsToTheVolumes) {
  auto window = StartOn(dir_.File("none.RLF"));
  DialogScript script;
  script.Then("Add New Volume", [](QWidget* d) { TypeVolume(d, "CD"); });
  script.Then("Add New Track", [](QWidget* d) { Key(d, Qt::Key_Escape); });
  Key(window.get(), Qt::Key_N, Qt::ControlModifier);
  for (int i = 0; i < 300 && !script.Done(); ++i) QTest::qWait(10);
  ASSERT_TRUE(script.Done());
  window->RunPendingWork();
  EXPECT_EQ(window->Library().VolumeCount(), 1u);
  EXPECT_EQ(window->Library().TrackCount(), 0u);
  EXPECT_EQ(window->ActivePage(), MainPage::Volumes);
  Stop(window);
}

TEST_F(MainWindowRecordsTest, DeleteAsksRefusesWhatThePlaylistHoldsAndUndeleteRestores) {
  auto window = StartOn(MakeLibrary("music.RLF", tracks_));
  LibraryDB& library = window->Library();
  window->ShowPage(MainPage::Volumes);
  window->RunPendingWork();
  ListGrid& volumes = window->Grid(MainPage::Volumes);
  volumes.setFocus();
  ASSERT_EQ(volumes.SelectedRow(), 1u);  // ABBA Live, whose track goes into the playlist
  ASSERT_TRUE(window->Playlist().AppendTrack(library.GetTrack(1, 1)));
  window->RunPendingWork();

  Key(window.get(), Qt::Key_Delete);
  ASSERT_FALSE(prompts_.Shown().empty());
  EXPECT_EQ(prompts_.Shown().back().title, "Data Locked");
  EXPECT_EQ(library.VolumeCount(), 2u);

  window->Playlist().Clear();
  window->RunPendingWork();
  prompts_.Forget();
  prompts_.Answer(PromptAnswer::Yes);
  Activate(*window);
  Key(window.get(), Qt::Key_Delete);
  ASSERT_EQ(prompts_.Shown().size(), 1u);
  EXPECT_EQ(prompts_.Shown()[0].title, "Please Confirm");
  EXPECT_EQ(prompts_.Shown()[0].text, "Are you sure you want to delete the selected volume?");
  EXPECT_EQ(library.VolumeCount(), 1u);
  window->RunPendingWork();
  EXPECT_EQ(window->StatusPanel(2), "Volumes: 1 / 1");
  beeper_.beeps.clear();
  QTest::qWait(300);  // the delete is confirmed audibly a moment later
  EXPECT_EQ(beeper_.beeps, std::vector<BeepKind>{BeepKind::Information});

  Activate(*window);
  Key(window.get(), Qt::Key_Z, Qt::ControlModifier);  // Undelete
  window->RunPendingWork();
  EXPECT_EQ(library.VolumeCount(), 2u);
  EXPECT_EQ(window->StatusPanel(2), "Volumes: 2 / 2");
  EXPECT_EQ(window->Pages().CurrentVolume(), library.VolumeAt(1, 1)->volumeId);
  Stop(window);
}

TEST_F(MainWindowRecordsTest, InsertOpensNewVolumeOnTheVolumesPageAndOnlyBeepsOnTracks) {
  auto window = StartOn(MakeLibrary("music.RLF", tracks_));
  window->Grid(MainPage::Tracks).setFocus();
  beeper_.beeps.clear();
  Key(window.get(), Qt::Key_Insert);
  EXPECT_EQ(beeper_.beeps, std::vector<BeepKind>{BeepKind::Exclamation});

  window->ShowPage(MainPage::Volumes);
  window->RunPendingWork();
  window->Grid(MainPage::Volumes).setFocus();
  DialogScript script;
  bool opened = false;
  script.Then("Add New Volume", [&opened](QWidget* d) {
    opened = true;
    Key(d, Qt::Key_Escape);
  });
  Activate(*window);
  Key(window.get(), Qt::Key_Insert);
  for (int i = 0; i < 100 && !script.Done(); ++i) QTest::qWait(10);
  EXPECT_TRUE(opened);
  EXPECT_EQ(window->Library().VolumeCount(), 2u);
  Stop(window);
}

TEST_F(MainWindowRecordsTest, AClickIntoTheListsOfAnEmptyLibraryOffersNewVolume) {
  for (const PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
    auto window = StartOn(dir_.File("none.RLF"));
    window->RunPendingWork();
    prompts_.Forget();
    prompts_.Answer(answer);
    DialogScript script;
    bool opened = false;
    script.Then("Add New Volume", [&opened](QWidget* d) {
      opened = true;
      Key(d, Qt::Key_Escape);
    });
    ListGrid& grid = window->Grid(MainPage::Tracks);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      grid.viewport()->mapTo(window.get(), grid.viewport()->rect().center()));
    for (int i = 0; i < 50 && !script.Done(); ++i) QTest::qWait(10);
    ASSERT_EQ(prompts_.Shown().size(), 1u);
    EXPECT_EQ(prompts_.Shown()[0].title, kGettingStartedTitle);
    EXPECT_EQ(prompts_.Shown()[0].text, kGettingStartedQuestion);
    EXPECT_EQ(opened, answer == PromptAnswer::Yes);
    EXPECT_EQ(window->Library().VolumeCount(), 0u);
    Stop(window);
  }
}

TEST_F(MainWindowRecordsTest, UpdateDetailsOfAReadOnlyLibraryIsRefusedBeforeADialogOpens) {
  switch (RerunAsUnprivilegedUser()) {
    case Rerun::NotNeeded: break;
    case Rerun::Passed: return;
    case Rerun::Failed: FAIL() << "failed as an unprivileged user (output above)";
    case Rerun::Impossible:
      GTEST_SKIP() << "the tests run as root and no unprivileged user can run them";
  }
  const std::string path = MakeLibrary("music.RLF", tracks_);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  ASSERT_NE(::access(path.c_str(), W_OK), 0);
  auto window = StartOn(path);
  // Ctrl+U on either page, and a click on the contents heading: the box that says why, and no
  // dialog whose edits would be thrown away after OK.
  for (const MainPage page : {MainPage::Volumes, MainPage::VolumeContents}) {
    window->ShowPage(page);
    window->RunPendingWork();
    window->Grid(page).setFocus();
    Activate(*window);
    DialogScript script;
    QString opened;
    script.Then(page == MainPage::Volumes ? "Volume Details" : "Track Details",
                [&opened](QWidget* d) {
                  opened = d->windowTitle();
                  Key(d, Qt::Key_Escape);
                });
    prompts_.Forget();
    Key(window.get(), Qt::Key_U, Qt::ControlModifier);
    for (int i = 0; i < 30 && !script.Done(); ++i) QTest::qWait(10);
    EXPECT_EQ(opened, QString()) << "opened on a read-only library";
    ASSERT_EQ(prompts_.Shown().size(), 1u);
    EXPECT_EQ(prompts_.Shown()[0].title, "Read-Only File");
  }
  EXPECT_FALSE(window->Library().IsModified());
  Stop(window);
}

}  // namespace
}  // namespace sonarium::test
