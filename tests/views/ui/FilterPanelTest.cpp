#include "views/ui/FilterPanel.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>

#include "views/ui/UpDownButtons.h"

namespace sonarium {
namespace {

TEST(FilterPanelTest, TheToleranceArrowsComeAndGoWithTheToleranceField) {
  FilterController filters;
  FilterPanel panel(ListPage::Tracks, filters);
  panel.show();
  QWidget* field = panel.Field(FilterField::TrackBpmTolerance);
  auto* arrows = panel.findChild<UpDownButtons*>(QStringLiteral("toleranceArrows"));
  auto* plusMinus = panel.findChild<QToolButton*>(QStringLiteral("tfbBPM"));
  ASSERT_NE(field, nullptr);
  ASSERT_NE(arrows, nullptr);
  ASSERT_NE(plusMinus, nullptr);
  EXPECT_FALSE(field->isVisible());
  EXPECT_FALSE(arrows->isVisible());

  plusMinus->click();
  EXPECT_TRUE(field->isVisible());
  EXPECT_TRUE(arrows->isVisible());

  // A double click on the field hides the tolerance again.
  QTest::mouseDClick(field, Qt::LeftButton);
  EXPECT_FALSE(field->isVisible());
  EXPECT_FALSE(arrows->isVisible());
}

}  // namespace
}  // namespace sonarium
