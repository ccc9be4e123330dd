// Copy and Paste in the window: the keys of the Edit menu pressed through the window, from one
// library's Tracks list into an empty library's.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QWindow>

#include <string>

#include "app/MainWindow.h"
#include "app/support/WindowFixture.h"
#include "library/LibraryDB.h"
#include "views/ColumnTable.h"
#include "views/ui/ListGrid.h"

namespace sonarium::test {
namespace {

class MainWindowExchangeTest : public WindowTest {
 protected:
  std::unique_ptr<TMainForm> StartOn(const std::string& path) {
    auto window = Start(path);
    window->RunPendingWork();
    window->Grid(MainPage::Tracks).setFocus();
    QApplication::setActiveWindow(window.get());
    return window;
  }
  static void CtrlKey(TMainForm& window, Qt::Key key) {
    QTest::keyClick(window.windowHandle(), key, Qt::ControlModifier);
  }
};

TEST_F(MainWindowExchangeTest, CopyEveryColumnThenPasteIntoAnEmptyLibrary) {
  QGuiApplication::clipboard()->clear();
  auto source = StartOn(MakeLibrary("music.RLF", {{"ABBA", "Waterloo", 170, 1},
                                                  {"ABBA", "Hasta Mañana, \"live\"", 190, 2},
                                                  {"Queen", "Mustapha", 180, 1}}));
  EXPECT_FALSE(source->Action(MainAction::EditPaste)->isEnabled());  // nothing to paste
  CtrlKey(*source, Qt::Key_C);  // Copy Every Column, normal text
  const QString copied = QGuiApplication::clipboard()->text();
  EXPECT_TRUE(copied.startsWith("ARTIST\tTRACK_TITLE\tTIME\tYEAR\tLOCATION\tCATEGORY\t"))
      << copied.toStdString();
  EXPECT_EQ(copied.count("\r\n"), 4);
  EXPECT_TRUE(copied.contains("\tHasta Mañana, \"live\"\t3:10\t")) << copied.toStdString();
  // The clipboard's new text offers Paste.
  EXPECT_TRUE(source->Action(MainAction::EditPaste)->isEnabled());
  Stop(source);

  auto target = StartOn(dir_.File("none.RLF"));
  prompts_.Forget();
  CtrlKey(*target, Qt::Key_V);
  target->RunPendingWork();
  EXPECT_TRUE(prompts_.Shown().empty()) << prompts_.Shown().front().text;
  EXPECT_EQ(target->Library().VolumeCount(), 2u);
  EXPECT_EQ(target->Library().TrackCount(), 3u);
  EXPECT_EQ(target->StatusPanel(2), "Tracks: 3 / 3");
  // What the pasted library's list copies is what was pasted.
  QGuiApplication::clipboard()->clear();
  QApplication::setActiveWindow(target.get());
  target->Grid(MainPage::Tracks).setFocus();
  CtrlKey(*target, Qt::Key_C);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), copied);
  Stop(target);
}

// What a spreadsheet or a text editor hands over: the captions the lists show or the export
// names as headings, in any case and spacing, cells split by commas (quoted where the comma export
// quotes) or by tabs, the index texts the program writes.
TEST_F(MainWindowExchangeTest, PasteTakesTheHeadingsASpreadsheetGives) {
  const struct {
    const char* name;
    const char* text;
  } cases[] = {
      {"captions, comma-separated",
       "Index,Volume Artist,Volume Title,Media Format,Artist,Track Title,Category,No.\r\n"
       "CD0001,Can,Tago Mago,Compact Disc,Can,\"Mushroom, \"\"live\"\"\",Krautrock,1\r\n"
       "CD0001,Can,Tago Mago,Compact Disc,Can,Oh Yeah,Krautrock,2\r\n"},
      {"captions spaced and cased, tab-separated",
       "location\tVOLUME ARTIST\tvolume_title\tmediaformat\tARTIST\ttrack title\tCategory\r\n"
       "CD0001-1\tCan\tTago Mago\tCompact Disc\tCan\tMushroom, \"live\"\tKrautrock\r\n"
       "CD0001-2\tCan\tTago Mago\tCompact Disc\tCan\tOh Yeah\tKrautrock\r\n"},
      {"export names",
       "ID,AlbumArtist,Album,Media,Artist,Title,Genre,Track\r\n"
       "CD0001-1,Can,Tago Mago,Compact Disc,Can,\"Mushroom, \"\"live\"\"\",Krautrock,1\r\n"
       "CD0001-2,Can,Tago Mago,Compact Disc,Can,Oh Yeah,Krautrock,2\r\n"},
  };
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto window = StartOn(dir_.File("none" + std::to_string(++run) + ".RLF"));
    QGuiApplication::clipboard()->setText(QString::fromUtf8(c.text));
    prompts_.Forget();
    CtrlKey(*window, Qt::Key_V);
    window->RunPendingWork();
    EXPECT_TRUE(prompts_.Shown().empty()) << prompts_.Shown().front().text;
    EXPECT_EQ(window->Library().VolumeCount(), 1u);
    EXPECT_EQ(window->Library().TrackCount(), 2u);
    EXPECT_EQ(window->StatusPanel(2), "Tracks: 2 / 2");
    QStringList titles, indexes;
    for (int row = 1; row <= 2; ++row) {
      titles << Cell(*window, MainPage::Tracks, row, kColTrackTitle);
      indexes << Cell(*window, MainPage::Tracks, row, kColIndex);
    }
    titles.sort();
    EXPECT_EQ(titles, (QStringList{"Mushroom, \"live\"", "Oh Yeah"}));
    EXPECT_EQ(indexes, (QStringList{"CD0001", "CD0001"}));
    Stop(window);
  }
}

// A header that names no column is said to be one, once, with its headings, and nothing is
// pasted; a heading not understood beside known ones is named before the rows it cost.
TEST_F(MainWindowExchangeTest, PasteNamesTheHeadingsItDoesNotKnow) {
  auto window = StartOn(dir_.File("none.RLF"));
  QGuiApplication::clipboard()->setText(
      "Band,Record,Song\r\nCan,Tago Mago,Mushroom\r\nCan,Tago Mago,Oh Yeah\r\n");
  prompts_.Forget();
  CtrlKey(*window, Qt::Key_V);
  window->RunPendingWork();
  ASSERT_EQ(prompts_.Shown().size(), 1u);
  EXPECT_EQ(prompts_.Shown()[0].text,
            "Nothing was pasted: the first line must name the columns, and none of its headings "
            "was recognised.\r\n\r\nHeadings not recognised: \"Band\", \"Record\", \"Song\".");
  EXPECT_EQ(window->Library().VolumeCount(), 0u);

  QGuiApplication::clipboard()->setText(
      "Volume Artist\tAlbum Title\tMedia Format\tArtist\tTrack Title\tCategory\r\n"
      "Can\tTago Mago\tCD\tCan\tMushroom\tKrautrock\r\n");
  prompts_.Forget();
  CtrlKey(*window, Qt::Key_V);
  window->RunPendingWork();
  ASSERT_EQ(prompts_.Shown().size(), 1u);
  EXPECT_TRUE(prompts_.Shown()[0].text.starts_with(
      "Heading not recognised: \"Album Title\".\r\n\r\nRow 2 was skipped"))
      << prompts_.Shown()[0].text;
  EXPECT_EQ(window->Library().VolumeCount(), 0u);
  Stop(window);
}

// A row whose track cannot be made (no category here) leaves no volume behind: no half records,
// and nothing that Undelete would bring back.
TEST_F(MainWindowExchangeTest, PasteLeavesNoVolumeWithoutItsTrack) {
  auto window = StartOn(dir_.File("none.RLF"));
  QGuiApplication::clipboard()->setText(
      "VOLUME_ARTIST\tVOLUME_TITLE\tMEDIA_FORMAT\tTRACK_TITLE\tCATEGORY\r\n"
      "Can\tEge Bamyasi\tCD\tPinch\t\r\n"
      "Can\tTago Mago\tCD\tMushroom\tKrautrock\r\n"
      "Can\tEge Bamyasi\tCD\tVitamin C\t\r\n");
  prompts_.Forget();
  CtrlKey(*window, Qt::Key_V);
  window->RunPendingWork();
  ASSERT_EQ(prompts_.Shown().size(), 1u);
  EXPECT_EQ(prompts_.Shown()[0].text,
            "2 rows, starting at row 2, were skipped or only partially imported, due to "
            "insufficient or unrecognized data.\r\nCheck the following column(s):\r\n\r\n"
            "   CATEGORY (no data)");
  EXPECT_EQ(window->Library().VolumeCount(), 1u);
  EXPECT_EQ(window->Library().TrackCount(), 1u);
  window->ShowPage(MainPage::Volumes);
  window->RunPendingWork();
  EXPECT_EQ(Cell(*window, MainPage::Volumes, 1, kColVolumeTitle), "Tago Mago");
  EXPECT_FALSE(window->Action(MainAction::EditUndelete)->isEnabled());
  Stop(window);
}

// A clipboard with more rows than a library can hold is refused before any row is read, and the
// user is told why.
TEST_F(MainWindowExchangeTest, PasteRefusesMoreThanALibraryCanHold) {
  auto window = StartOn(dir_.File("none.RLF"));
  std::string text = "TRACK_TITLE\r\n";
  text.reserve(text.size() + 3 * (LibraryDB::kMaxTracks + 1));
  for (uint32_t r = 0; r <= LibraryDB::kMaxTracks; ++r) text += "x\r\n";
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
  prompts_.Forget();
  CtrlKey(*window, Qt::Key_V);
  window->RunPendingWork();
  ASSERT_EQ(prompts_.Shown().size(), 1u);
  EXPECT_EQ(prompts_.Shown()[0].text,
            "The clipboard holds more than a paste can take: at most 1000000 rows (the tracks a "
            "library can hold) in at most 256 MB of text.  Nothing was pasted.");
  EXPECT_EQ(window->Library().VolumeCount(), 0u);
  Stop(window);
}

// Copy on an empty list is offered and copies the header line alone, on every list page.
TEST_F(MainWindowExchangeTest, CopyOnAnEmptyListCopiesTheHeaderLine) {
  auto window = StartOn(dir_.File("none.RLF"));
  for (MainPage page : {MainPage::Tracks, MainPage::Volumes, MainPage::Playlist}) {
    SCOPED_TRACE(static_cast<int>(page));
    window->ShowPage(page);
    window->RunPendingWork();
    window->Grid(page).setFocus();
    QApplication::setActiveWindow(window.get());
    QGuiApplication::clipboard()->setText("before");
    EXPECT_TRUE(window->Action(MainAction::EditCopyAsNormalText)->isEnabled());
    CtrlKey(*window, Qt::Key_C);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.endsWith("\r\n")) << copied.toStdString();
    EXPECT_EQ(copied.count("\r\n"), 1) << copied.toStdString();
    EXPECT_TRUE(copied.contains(page == MainPage::Volumes ? "VOLUME_TITLE" : "TRACK_TITLE"))
        << copied.toStdString();
  }
  Stop(window);
}

}  // namespace
}  // namespace sonarium::test
