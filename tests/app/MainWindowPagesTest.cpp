// The main window's pages after an open and what the user does on them with the mouse, and the
// window caption; through the window, as a user would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTest>

#include "app/MainWindow.h"
#include "app/support/WindowFixture.h"
#include "library/LibraryDB.h"
#include "views/ui/ListGrid.h"
#include "views/ui/ListModel.h"

namespace sonarium::test {
namespace {

using MainWindowPagesTest = WindowTest;

TEST_F(MainWindowPagesTest, WithVolumesAsStartingViewTheFirstTracksVolumeIsHighlighted) {
  // Sorted by title the first track is Queen's, while ABBA leads the volume list.
  const std::string path = MakeLibrary("music.RLF", {{"ABBA", "Waterloo", 170}, {"Queen", "Bicycle Race", 181}});
  auto window = Start(path);
  window->Action("StartVolumes")->setChecked(true);
  window->Grid(MainPage::Tracks).horizontalHeader()->moveSection(1, 0);  // Track Title first
  QApplication::processEvents();
  window->RunPendingWork();
  Stop(window);

  window = Start("");
  ASSERT_EQ(window->ActivePage(), MainPage::Volumes);
  LibraryDB& library = window->Library();
  const DTrec* first = library.GetTrack(1, 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(library.TrackTitles().TextOf(first->title), "Bicycle Race");
  EXPECT_EQ(window->Pages().CurrentTrack(), first);
  EXPECT_EQ(window->Pages().CurrentVolume(), first->volumeId);
  EXPECT_EQ(window->Grid(MainPage::Volumes).SelectedRow(), library.VolumePosition(first->volumeId, 1));
  EXPECT_EQ(Cell(*window, MainPage::Volumes, 2, kColVolumeArtist), "Queen");
  EXPECT_EQ(window->Grid(MainPage::Volumes).SelectedRow(), 2u);

  // And again after File Open.
  dialogs_.answers = {path};
  window->Action("FileOpen")->trigger();
  window->RunPendingWork();
  EXPECT_EQ(window->ActivePage(), MainPage::Volumes);
  EXPECT_EQ(window->Grid(MainPage::Volumes).SelectedRow(), 2u);
  Stop(window);
}

}  // namespace
}  // namespace sonarium::test
