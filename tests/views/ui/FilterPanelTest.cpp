/*
 * Tests the filter panel as a shown widget. The first test checks that the tolerance field and its
 * arrow buttons appear and vanish together, through the plus-minus tool button and through a
 * double click on the field. The second checks that the volume page's combo boxes size themselves
 * to their widest pool entry without raising the panel's minimum width. Each test builds a
 * FilterController and a FilterPanel for one list page and shows the panel before checking
 * anything.
 */
#include "views/ui/FilterPanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include "widgets/ui/VirtualComboBox.h"
#include "views/ViewsFixture.h"
#include "widgets/ui/UpDownButtons.h"

namespace sonarium {
namespace {

using test::ViewsTest;

TEST(FilterPanelTest, TheToleranceArrowsComeAndGoWithTheToleranceField) {
  FilterController filters;
  FilterPanel panel(ListPage::Tracks, filters);
  // The panel must be shown because isVisible is false for every widget whose window is hidden, so
  // without show() the checks for visible after the click would fail.
  panel.show();
  QWidget* field = panel.Field(FilterField::TrackBpmTolerance);
  // Both lookups go by object name; if either name changes in the panel, findChild gives null and
  // the ASSERTs below stop the test.
  auto* arrows = panel.findChild<UpDownButtons*>(QStringLiteral("toleranceArrows"));
  auto* plusMinus = panel.findChild<QToolButton*>(QStringLiteral("tfbBPM"));
  ASSERT_NE(field, nullptr);
  ASSERT_NE(arrows, nullptr);
  ASSERT_NE(plusMinus, nullptr);
  EXPECT_FALSE(field->isVisible());
  EXPECT_FALSE(arrows->isVisible());

  // click() sends clicked at once, so the visibility can be checked without processing events
  // first.
  plusMinus->click();
  EXPECT_TRUE(field->isVisible());
  EXPECT_TRUE(arrows->isVisible());

  // A double click on the field hides the tolerance again.
  QTest::mouseDClick(field, Qt::LeftButton);
  EXPECT_FALSE(field->isVisible());
  EXPECT_FALSE(arrows->isVisible());
}

class VolumeFilterPanelTest : public ViewsTest {};

TEST_F(VolumeFilterPanelTest, TheMediaFormatAndCategoryBoxesFitTheirWidestEntries) {
  const QString longCategory =
      QStringLiteral("Contemporary Christian Music Anthologies and Rarities");
  AddVolume({.artist = "Choir",
             .title = "Hymns",
             .format = "CD",
             .category = longCategory.toStdString()});
  AddVolume({.artist = "ABBA", .title = "Gold", .format = "CD", .category = "Pop"});
  // This pool is handed to SetPools with the database, alongside the volume pools the fixture
  // filled.
  StringList decades(16, "Decades");
  FilterController filters;
  FilterPanel panel(ListPage::Volumes, filters);
  // A wide panel leaves room for every box to reach its full width, so the width checks below are
  // not capped by lack of space.
  panel.resize(1400, 80);
  panel.show();
  QApplication::processEvents();
  // Taken before any pool is loaded, this baseline shows later that pool texts never raise the
  // panel's minimum.
  const int minimumWithoutPools = panel.minimumSizeHint().width();

  panel.SetPools(db_, decades);
  QApplication::processEvents();
  auto* format = qobject_cast<VirtualComboBox*>(panel.Field(FilterField::VolumeFormat));
  auto* category = qobject_cast<VirtualComboBox*>(panel.Field(FilterField::VolumeCategory));
  auto* artist = qobject_cast<VirtualComboBox*>(panel.Field(FilterField::VolumeArtist));
  ASSERT_TRUE(format != nullptr && category != nullptr && artist != nullptr);
  // Each box is as wide as its widest entry: the long category shows whole, the short format
  // leaves its room to the artist and title boxes.
  const int widestCategory = category->WidestPoolText(category->fontMetrics());
  // The widest measure must exceed the bare advance of the long text by at least 32 pixels, and
  // the category box takes exactly that width.
  EXPECT_GE(widestCategory, category->fontMetrics().horizontalAdvance(longCategory) + 32);
  EXPECT_EQ(category->width(), widestCategory);
  // The max means that a pool whose widest entry is short, such as "CD", still leaves the format
  // box at its minimumWidth.
  EXPECT_EQ(format->width(),
            std::max(format->WidestPoolText(format->fontMetrics()), format->minimumWidth()));
  EXPECT_GT(artist->width(), format->width());

  // A narrow panel shrinks them again: a long entry never makes the panel, or the window, wider.
  EXPECT_EQ(panel.minimumSizeHint().width(), minimumWithoutPools);
  // Shrinking to the baseline minimum must squeeze the category box back to no more than its
  // widest width.
  panel.resize(minimumWithoutPools, 80);
  QApplication::processEvents();
  EXPECT_LE(category->width(), widestCategory);
  EXPECT_LE(panel.minimumSizeHint().width(), panel.width());
}

}  // namespace
}  // namespace sonarium
