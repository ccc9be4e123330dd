// The look of the main window: the list popup's font and colour commands on the two headings,
// "Light Dialog Fonts", and both kept across a restart. Input goes through the windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <vector>

#include "app/MainWindow.h"
#include "app/support/WindowFixture.h"
#include "playlist/ui/PlaylistPage.h"
#include "views/ui/FilterPanel.h"
#include "views/ui/ListGrid.h"

namespace sonarium::test {
namespace {

// Drives the main window through real mouse and key events on its window handles, not by calling
// slots. This way the popup, the dialogs and the kept settings are reached as a user reaches them.
class MainWindowAppearanceTest : public WindowTest {
 protected:
  // Found by object name; null when the window has no such label.
  static QLabel* ContentsHeading(TMainForm& w) {
    return w.findChild<QLabel*>(QStringLiteral("ContentsHeading"));
  }
  static QTabBar* Tabs(TMainForm& w) {
    return w.findChild<QTabWidget*>(QStringLiteral("PageControl"))->tabBar();
  }

  // A label of the window with this text.
  static QLabel* Caption(QWidget& parent, const QString& text) {
    // The first label whose text matches exactly, mnemonic ampersand included (see "&Gap time:").
    for (QLabel* label : parent.findChildren<QLabel*>())
      if (label->text() == text) return label;
    return nullptr;
  }

  // A right click on target, then a click on the popup's item, as the user does.
  static void ChooseFromPopup(TMainForm& w, QWidget* target, MainAction item) {
    // The click is sent to the top-level window, so the heading's centre is mapped into the
    // window's coordinates.
    const QPoint at = target->mapTo(&w, target->rect().center());
    QTest::mouseClick(w.windowHandle(), Qt::RightButton, {}, at);
    QApplication::processEvents();
    // The popup menu is looked up by object name after the events have run; the asserts stop the
    // helper when the right click opened nothing.
    auto* popup = w.findChild<QMenu*>(QStringLiteral("StylePopup"));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isVisible()) << "no popup on " << target->objectName().toStdString();
    QAction* action = w.Action(item);
    // Clicks the centre of the action's rectangle inside the popup's own window.
    QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, {},
                      popup->actionGeometry(action).center());
    QApplication::processEvents();
  }

  // Chooses an italic font in the font dialog as a user does: the family by typing its name into
  // the family list, the italic style with a click, the size typed into its box.
  static void ChooseItalicFont(QFontDialog* dialog, const QFont& font) {
    // Only visible, direct children of the dialog are kept. Sorting them by x puts them left to
    // right: family, style, size.
    QWindow* window = dialog->windowHandle();
    std::vector<QListView*> lists;
    for (QListView* list : dialog->findChildren<QListView*>())
      if (list->isVisible() && list->parentWidget() == dialog) lists.push_back(list);
    std::vector<QLineEdit*> boxes;
    for (QLineEdit* box : dialog->findChildren<QLineEdit*>())
      if (box->isVisible() && box->parentWidget() == dialog) boxes.push_back(box);
    const auto left = [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); };
    std::sort(lists.begin(), lists.end(), left);
    std::sort(boxes.begin(), boxes.end(), left);
    ASSERT_EQ(lists.size(), 3u);  // family, style, size
    ASSERT_EQ(boxes.size(), 3u);
    const auto clickRow = [&](QListView* list, int row) {
      const QRect rect = list->visualRect(list->model()->index(row, 0));
      QTest::mouseClick(window, Qt::LeftButton, {}, list->viewport()->mapTo(dialog, rect.center()));
    };
    // The click on the first family row gives the list focus, so the typed keys search the family
    // list.
    clickRow(lists[0], 0);
    for (QChar c : font.family()) QTest::keyClick(window, c.toLatin1());
    QListView* styles = lists[1];
    for (int row = 0; row < styles->model()->rowCount(); ++row) {
      const QString style = styles->model()->index(row, 0).data().toString();
      // Every italic or oblique row is clicked in turn, so the last such row is the one left
      // selected.
      if (style == "Italic" || style == "Oblique") clickRow(styles, row);
    }
    // The third box, counting from the left, is the size box.
    RetypeInDialog(dialog, boxes[2], QString::number(font.pointSize()));
  }

  // Every font made here is italic; callers clear that when they need an upright one.
  static QFont Font(const char* family, int points) {
    QFont font{QString::fromLatin1(family)};
    font.setPointSize(points);
    font.setItalic(true);
    return font;
  }
};

TEST_F(MainWindowAppearanceTest,
       TheHeadingsTakeFontAndColourFromTheListPopupAndKeepThemAfterARestart) {
  const std::string path = MakeLibrary("music.RLF", {{"ABBA", "Waterloo", 170}});
  auto window = Start(path);
  const struct {
    MainPage page;
    QColor colour;
    QFont font;
  } cases[] = {
      {MainPage::VolumeContents, QColor(10, 120, 30), Font("DejaVu Serif", 17)},
      {MainPage::Playlist, QColor(200, 40, 90), Font("DejaVu Sans Mono", 15)},
  };
  // The playlist heading is reached through the playlist page; the contents heading is found by
  // name.
  auto heading = [](TMainForm& w, MainPage page) -> QWidget* {
    return page == MainPage::Playlist ? static_cast<QWidget*>(&w.PlaylistView().Heading())
                                      : ContentsHeading(w);
  };
  auto background = [&heading](TMainForm& w, MainPage page) {
    QWidget* h = heading(w, page);
    // The background is read through the widget's own background role and compared as a colour
    // name.
    return h->palette().color(h->backgroundRole()).name().toStdString();
  };
  for (const auto& c : cases) {
    window->ShowPage(c.page);
    // Pending work is run before the heading's colour is read, so the value recorded as before is
    // the one that is shown.
    window->RunPendingWork();
    const std::string before = background(*window, c.page);
    std::string primed;
    // The answer is set up before the popup opens the dialog. It records the colour the dialog
    // starts with, then types the new one.
    AnswerNextDialog<QColorDialog>([&c, &primed](QColorDialog* d) {
      primed = d->currentColor().name().toStdString();
      TypeColour(d, c.colour);
    });
    ChooseFromPopup(*window, heading(*window, c.page), MainAction::PopupBackground);
    EXPECT_EQ(primed, before);  // the dialog starts at the heading's own colour
    EXPECT_EQ(background(*window, c.page), c.colour.name().toStdString());
    AnswerNextDialog<QFontDialog>([&c](QFontDialog* d) { ChooseItalicFont(d, c.font); });
    ChooseFromPopup(*window, heading(*window, c.page), MainAction::PopupFont);
    EXPECT_EQ(heading(*window, c.page)->font().family().toStdString(),
              c.font.family().toStdString());
    EXPECT_EQ(heading(*window, c.page)->font().pointSize(), c.font.pointSize());
  }
  // The list under the popup is not what changed.
  EXPECT_NE(window->Grid(MainPage::Playlist).font().family().toStdString(), "DejaVu Sans Mono");
  // The window is stopped so its settings are written, then restarted with no library path; the
  // headings must come back from the kept settings alone.
  Stop(window);

  window = Start("");
  for (const auto& c : cases) {
    EXPECT_EQ(background(*window, c.page), c.colour.name().toStdString());
    const QFont font = heading(*window, c.page)->font();
    EXPECT_EQ(font.family().toStdString(), c.font.family().toStdString());
    EXPECT_EQ(font.pointSize(), c.font.pointSize());
    // Italic survives the restart too, not only family and size.
    EXPECT_TRUE(font.italic());
  }
  Stop(window);
}

TEST_F(MainWindowAppearanceTest, LightDialogFontsLightenTheWindowsOwnTextsButNotTheLists) {
  auto window = Start(MakeLibrary("music.RLF", {{"ABBA", "Waterloo", 170}}));
  QLabel* artist = Caption(window->Panel(ListPage::Tracks), QStringLiteral("Artist:"));
  QLabel* index = Caption(window->Panel(ListPage::Volumes), QStringLiteral("Index:"));
  QLabel* gap = Caption(window->PlaylistView(), QStringLiteral("&Gap time:"));
  ASSERT_TRUE(artist != nullptr && index != nullptr && gap != nullptr);
  QWidget* artistField = window->Panel(ListPage::Tracks).Field(FilterField::TrackArtist);
  const QFont list = window->Grid(MainPage::Tracks).font();
  const QFont contents = ContentsHeading(*window)->font();
  // The bold state of six texts, in a fixed order: three captions, a filter field, the tab bar and
  // the status bar.
  auto shown = [&] {
    return std::vector<bool>{artist->font().bold(),        index->font().bold(),
                             gap->font().bold(),           artistField->font().bold(),
                             Tabs(*window)->font().bold(), window->statusBar()->font().bold()};
  };
  const std::vector<bool> bold(6, true), light(6, false);
  EXPECT_EQ(shown(), bold);  // the built-in setting: bold

  window->Action(MainAction::ViewLightFonts)->trigger();
  EXPECT_EQ(shown(), light);
  // Light fonts leave the track list's font and the contents heading's font unchanged.
  EXPECT_EQ(window->Grid(MainPage::Tracks).font(), list);
  EXPECT_EQ(ContentsHeading(*window)->font(), contents);
  Stop(window);

  // The restarted window is a new window, so each label and field is looked up again below.
  window = Start("");
  EXPECT_TRUE(window->Action(MainAction::ViewLightFonts)->isChecked());
  artist = Caption(window->Panel(ListPage::Tracks), QStringLiteral("Artist:"));
  index = Caption(window->Panel(ListPage::Volumes), QStringLiteral("Index:"));
  gap = Caption(window->PlaylistView(), QStringLiteral("&Gap time:"));
  artistField = window->Panel(ListPage::Tracks).Field(FilterField::TrackArtist);
  EXPECT_EQ(shown(), light);

  // Tabs with a font of the user's own keep it.
  QFont own = Font("DejaVu Serif", 12);
  // Font() returns an italic font, so italic is cleared to get an upright one.
  own.setItalic(false);
  Tabs(*window)->setFont(own);
  // Triggering the checked action again turns bold back on, yet the tab bar keeps the font set on
  // it directly.
  window->Action(MainAction::ViewLightFonts)->trigger();
  EXPECT_TRUE(artist->font().bold());
  EXPECT_EQ(Tabs(*window)->font(), own);
  Stop(window);
}

}  // namespace
}  // namespace sonarium::test
