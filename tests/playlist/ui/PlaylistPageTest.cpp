/*
 * Drives the playlist page of the main window through Qt widgets and key clicks: adding from the
 * track and volume lists, the keys of the playlist list, the row-number column, the Clear button
 * with its save question, editing the heading and the nominal duration, hiding the empty tab, the
 * folder of the recall dialog and reordering by dragging rows. Each check looks at both the
 * PlaylistDB state and what the window shows, and RunPendingWork runs deferred updates before that
 * state is read.
 */
#include "playlist/ui/PlaylistPage.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <filesystem>

#include "app/support/WindowFixture.h"
#include "library/FieldFormats.h"
#include "playlist/PlaylistDB.h"

namespace sonarium::test {
namespace {

class PlaylistPageTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Each tuple gives artist, title, seconds and track number; the seconds add up in the status
    // panel, for example 230 + 170 = 400, shown as 6:40.
    window_ = Start(MakeLibrary("music.RLF", {{"ABBA", "Waterloo", 170, 1},
                                              {"ABBA", "Dancing Queen", 230, 2},
                                              {"Queen", "Mustapha", 180, 1},
                                              {"Queen", "Bicycle Race", 181, 2}}));
  }
  // The modified flag is cleared first so that closing the window asks nothing.
  void TearDown() override {
    window_->Playlist().ClearModified();
    Stop(window_);
  }

  // Types into the list of the page shown, as a user does with the list focused.
  void TypeIntoList(MainPage page, const char* keys) {
    window_->ShowPage(page);
    ListGrid& grid = window_->Grid(page);
    grid.setFocus();
    QTest::keyClicks(&grid, keys);
    // Key handling can leave updates for later, which are run here before anything is checked.
    window_->RunPendingWork();
  }

  // Rows are 1-based, like playlist positions.
  std::vector<QString> PlaylistTitles() {
    std::vector<QString> titles;
    for (uint32_t row = 1; row <= window_->Playlist().Count(); ++row)
      titles.push_back(Cell(*window_, MainPage::Playlist, static_cast<int>(row), kColTrackTitle));
    return titles;
  }

  std::unique_ptr<TMainForm> window_;
};

TEST_F(PlaylistPageTest, PlusInTheListsAddsAndMovesDownSoRepeatedPressesAddSuccessiveRows) {
  TypeIntoList(MainPage::Tracks, "++");
  EXPECT_EQ(PlaylistTitles(), (std::vector<QString>{"Dancing Queen", "Waterloo"}));
  // Each "+" adds the selected row and moves the selection down one, so after two presses from row
  // 1 it is on row 3.
  EXPECT_EQ(window_->Grid(MainPage::Tracks).SelectedRow(), 3u);
  EXPECT_EQ(window_->StatusPanel(1).toStdString(), "Playlist total = 6:40");

  // On the Volumes list "+" adds the whole volume in contents order.
  window_->ShowPage(MainPage::Volumes);
  window_->Grid(MainPage::Volumes).SelectRow(2);
  // The row is both selected and chosen, as a click on it would do.
  window_->Pages().RowChosen(MainPage::Volumes, 2);
  TypeIntoList(MainPage::Volumes, "+");
  EXPECT_EQ(PlaylistTitles(),
            (std::vector<QString>{"Dancing Queen", "Waterloo", "Mustapha", "Bicycle Race"}));
  EXPECT_TRUE(window_->Playlist().IsModified());
}

TEST_F(PlaylistPageTest, KeysOfThePlaylistList) {
  TypeIntoList(MainPage::Tracks, "+++");
  ListGrid& list = window_->Grid(MainPage::Playlist);
  window_->ShowPage(MainPage::Playlist);
  list.SelectRow(3);
  window_->Pages().RowChosen(MainPage::Playlist, 3);
  // "/" moves the chosen third row to the top.
  TypeIntoList(MainPage::Playlist, "/");  // to the top
  EXPECT_EQ(PlaylistTitles(), (std::vector<QString>{"Bicycle Race", "Dancing Queen", "Waterloo"}));
  TypeIntoList(MainPage::Playlist, "7");  // a digit is the gap time
  EXPECT_EQ(window_->Playlist().GapTime(), 7);
  EXPECT_EQ(window_->PlaylistView().GapTime().text(), "7");
  const size_t beeps = beeper_.beeps.size();
  // A letter is no key of the playlist list and only beeps.
  TypeIntoList(MainPage::Playlist, "q");
  EXPECT_EQ(beeper_.beeps.size(), beeps + 1);
  list.SelectRow(1);
  window_->Pages().RowChosen(MainPage::Playlist, 1);
  TypeIntoList(MainPage::Playlist, "-");
  EXPECT_EQ(PlaylistTitles(), (std::vector<QString>{"Dancing Queen", "Waterloo"}));
  // After "-" removes row 1, the selection stays on row 1, now the next entry.
  EXPECT_EQ(list.SelectedRow(), 1u);
  EXPECT_EQ(window_->StatusPanel(2), "Tracks: 2");
}

// The row header must be as wide as the widest number string of the same length as the entry
// count, plus a dot and 6 pixels: 12 entries need "99.", and clearing back to 3 narrows it to "9."
// again.
TEST_F(PlaylistPageTest, TheRowNumberColumnFitsTheLargestNumber) {
  const QFontMetrics metrics = window_->Grid(MainPage::Playlist).fontMetrics();
  const struct {
    int entries;
    const char* widest;
  } cases[] = {{9, "9."}, {12, "99."}, {3, "9."}};
  for (const auto& c : cases) {
    window_->Action(MainAction::PopupClear)->trigger();
    window_->ShowPage(MainPage::Tracks);
    for (int i = 0; i < c.entries; ++i) window_->Action(MainAction::PopupAdd)->trigger();
    window_->ShowPage(MainPage::Playlist);
    window_->RunPendingWork();
    ASSERT_EQ(window_->Playlist().Count(), static_cast<uint32_t>(c.entries));
    EXPECT_EQ(window_->Grid(MainPage::Playlist).verticalHeader()->width(),
              metrics.horizontalAdvance(QString::fromLatin1(c.widest)) + 6)
        << c.entries;
    // Cleared so that the next PopupClear removes the entries without a save question.
    window_->Playlist().ClearModified();
  }
}

TEST_F(PlaylistPageTest, ClearAsksToSaveAndKeepsThePlaylistWhenTheSaveIsCancelled) {
  TypeIntoList(MainPage::Tracks, "++");
  window_->ShowPage(MainPage::Playlist);
  prompts_.Answer(PromptAnswer::Yes);
  // The empty answer cancels the save dialog, so Clear stops and both entries stay.
  dialogs_.answers = {""};  // the save dialog is cancelled
  window_->PlaylistView().ClearButton().click();
  window_->RunPendingWork();
  ASSERT_FALSE(prompts_.Shown().empty());
  EXPECT_EQ(prompts_.Shown().back().title, "Playlist Not Saved");
  EXPECT_EQ(window_->Playlist().Count(), 2u);
  EXPECT_TRUE(window_->Playlist().IsModified());

  prompts_.Answer(PromptAnswer::No);
  window_->PlaylistView().ClearButton().click();
  EXPECT_EQ(window_->Playlist().Count(), 0u);
  EXPECT_EQ(window_->PlaylistView().Heading().text(), "Playlist Contents");
}

TEST_F(PlaylistPageTest, HeadingAndNominalDuration) {
  TypeIntoList(MainPage::Tracks, "+");
  window_->Playlist().ClearModified();
  window_->ShowPage(MainPage::Playlist);
  QLineEdit& heading = window_->PlaylistView().Heading();
  heading.setFocus();
  heading.selectAll();
  QTest::keyClicks(&heading, "Party");
  // The Return key types a blank into the heading instead of ending the edit.
  QTest::keyClick(&heading, Qt::Key_Return);  // a line break typed is a blank
  QTest::keyClicks(&heading, "Mix");
  EXPECT_EQ(window_->Session().Heading(), "Party Mix");
  EXPECT_TRUE(window_->Playlist().IsModified());

  QLineEdit& duration = window_->PlaylistView().Duration();
  duration.setFocus();
  duration.selectAll();
  QTest::keyClicks(&duration, "0:02x");  // the stray letter is dropped
  EXPECT_EQ(duration.text(), "0:02");
  EXPECT_EQ(window_->Session().NominalMinutes(), 2u);
  window_->RunPendingWork();
  // The added track lasts 230 seconds against the 2-minute nominal duration of 120 seconds, so it
  // is 110 seconds over, shown as 1:50.
  EXPECT_EQ(window_->StatusPanel(1).toStdString(), "Playlist OVERTIME = 1:50");
  window_->Grid(MainPage::Playlist).setFocus();
  QApplication::processEvents();
  // Leaving the field rewrites its text in the usual duration format.
  EXPECT_EQ(duration.text(), FormatDuration(2, 0, 0).c_str());  // rewritten on leaving
}

// The option hides the tab only while the playlist is empty and another page is shown; with the
// option off again, emptying the playlist leaves the tab visible.
TEST_F(PlaylistPageTest, HidePlaylistWhenEmptyHidesTheTabOnlyWhileEmptyAndNotShown) {
  const int tab = static_cast<int>(MainPage::Playlist);
  auto* tabs = window_->findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  window_->Action(MainAction::ViewHidePlaylist)->setChecked(true);
  window_->ShowPage(MainPage::Playlist);  // shown: stays although empty
  EXPECT_TRUE(tabs->isTabVisible(tab));
  window_->ShowPage(MainPage::Tracks);
  EXPECT_FALSE(tabs->isTabVisible(tab));
  TypeIntoList(MainPage::Tracks, "+");
  EXPECT_TRUE(tabs->isTabVisible(tab));
  window_->Action(MainAction::ViewHidePlaylist)->setChecked(false);
  prompts_.Answer(PromptAnswer::No);  // not saved
  window_->Action(MainAction::PopupClear)->trigger();
  window_->RunPendingWork();
  EXPECT_EQ(window_->Playlist().Count(), 0u);
  EXPECT_TRUE(tabs->isTabVisible(tab));
}

TEST_F(PlaylistPageTest, ThePlaylistDialogsStartInTheLibrarysFolder) {
  dialogs_.answers = {""};  // cancelled
  window_->Action(MainAction::FileRecallPlaylist)->trigger();
  // The recall dialog opens in the folder that holds the library file.
  EXPECT_EQ(dialogs_.recallFolder,
            std::filesystem::path(dir_.File("music.RLF")).parent_path().string());
}

// Each drag moves a header section; the expected order moves the same title from index from to
// index to, and both the playlist order and the rows as shown, read through logicalIndex, must
// match it.
TEST_F(PlaylistPageTest, ADraggedRowIsShownWhereThePlaylistPutsIt) {
  TypeIntoList(MainPage::Tracks, "+++");
  window_->ShowPage(MainPage::Playlist);
  window_->RunPendingWork();
  ListGrid& list = window_->Grid(MainPage::Playlist);
  QHeaderView* rows = list.verticalHeader();
  std::vector<QString> expected = PlaylistTitles();
  ASSERT_EQ(expected.size(), 3u);
  const struct { int from, to; } drags[] = {{0, 2}, {2, 1}, {1, 0}};
  for (const auto& d : drags) {
    rows->moveSection(d.from, d.to);
    QApplication::processEvents();
    window_->RunPendingWork();
    const QString moved = expected[static_cast<size_t>(d.from)];
    expected.erase(expected.begin() + d.from);
    expected.insert(expected.begin() + d.to, moved);
    EXPECT_EQ(PlaylistTitles(), expected) << d.from << "->" << d.to;
    std::vector<QString> shown;
    for (int v = 0; v < rows->count(); ++v)
      shown.push_back(
          Cell(*window_, MainPage::Playlist, rows->logicalIndex(v) + 1, kColTrackTitle));
    EXPECT_EQ(shown, expected) << d.from << "->" << d.to;
    // The selection follows the dragged row to its new 1-based position.
    EXPECT_EQ(list.SelectedRow(), static_cast<uint32_t>(d.to + 1));
  }
}

}  // namespace
}  // namespace sonarium::test
