#include "dialogs/ui/TResequenceDlg.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <optional>

namespace sonarium {
namespace {

// The dialog run modally as the main window runs it; the script plays the user through the
// dialog's window once it is shown.
class TResequenceDlgTest : public ::testing::Test {
 protected:
  std::optional<uint32_t> Run(std::function<void()> script) {
    bool played = false;
    QTimer::singleShot(0, &dialog_, [&] {
      EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog_));
      script();
      played = true;
      // A script that left the dialog open ends it, so a failing test cannot hang.
      if (dialog_.isVisible()) {
        open_ = true;
        dialog_.reject();
      }
    });
    const std::optional<uint32_t> result = dialog_.Execute();
    EXPECT_TRUE(played);
    return result;
  }

  QWindow* Window() { return dialog_.windowHandle(); }
  void Type(const char* text) {
    for (const char* c = text; *c != '\0'; ++c) QTest::keyClick(Window(), *c);
  }
  // Selects the whole box and types over it.
  void Retype(const char* text) {
    QTest::keyClick(Window(), Qt::Key_A, Qt::ControlModifier);
    Type(text);
  }
  void Click(const QWidget* widget) {
    QTest::mouseClick(Window(), Qt::LeftButton, {},
                      widget->mapTo(&dialog_, widget->rect().center()));
  }
  QString Box() const { return dialog_.StartEdit()->text(); }
  bool OkEnabled() const { return dialog_.OkButton()->isEnabled(); }

  TResequenceDlg dialog_;
  bool open_ = false;  // the script did not close the dialog
};

TEST_F(TResequenceDlgTest, OffersTheMinimumAndTakesTheTypedStart) {
  const std::optional<uint32_t> start = Run([&] {
    EXPECT_EQ(dialog_.windowTitle(), "Re-index Volumes");
    EXPECT_EQ(dialog_.PromptLabel()->text(), "Enter a new start index between 1 and 9999:");
    EXPECT_EQ(Box(), "1");
    EXPECT_TRUE(OkEnabled());
    Type("12x");  // over the selected minimum
    EXPECT_EQ(Box(), "12");
    EXPECT_EQ(dialog_.StartEdit()->cursorPosition(), 2);
    Type("5");
    Click(dialog_.OkButton());
  });
  EXPECT_FALSE(open_);
  EXPECT_EQ(start, 125u);
  EXPECT_EQ(dialog_.StartIndex(), 125u);
}

TEST_F(TResequenceDlgTest, OkIsOfferedOnlyWithinTheRange) {
  const std::optional<uint32_t> start = Run([&] {
    const struct {
      const char* typed;
      const char* kept;
      bool ok;
    } cases[] = {
        {"0", "0", false},
        {"10000", "1000", true},  // the box holds four digits: the fifth is refused
        {"9999", "9999", true},
        {"x", "", false},
        {"0007", "0007", true},
    };
    for (const auto& c : cases) {
      Retype(c.typed);
      EXPECT_EQ(Box(), c.kept) << c.typed;
      EXPECT_EQ(OkEnabled(), c.ok) << c.typed;
    }
    // Enter confirms like OK, but not while OK is disabled.
    Retype("0");
    QTest::keyClick(Window(), Qt::Key_Return);
    EXPECT_TRUE(dialog_.isVisible());
    Retype("42");
    QTest::keyClick(Window(), Qt::Key_Return);
  });
  EXPECT_FALSE(open_);
  EXPECT_EQ(start, 42u);
}

TEST_F(TResequenceDlgTest, CancelKeepsTheStartAndTheNextShowingOffersTheMinimumAgain) {
  EXPECT_EQ(Run([&] {
              Type("77");
              Click(dialog_.CancelButton());
            }),
            std::nullopt);
  EXPECT_FALSE(open_);
  EXPECT_EQ(dialog_.StartIndex(), 1u);
  EXPECT_EQ(Run([&] {
              EXPECT_EQ(Box(), "1");
              QTest::keyClick(Window(), Qt::Key_Return);
            }),
            1u);
  EXPECT_FALSE(open_);
}

}  // namespace
}  // namespace sonarium
