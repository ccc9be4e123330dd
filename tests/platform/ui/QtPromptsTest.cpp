#include "platform/ui/QtPrompts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <string>
#include <utility>

namespace sonarium {
namespace {

// Shows a box and tries to back out of it, with Escape or with the close button of its window
// (sent through the window as the platform delivers them). When the box is still open after that,
// its "Yes" button is clicked. Returns whether it stayed open and the answer it gave.
std::pair<bool, PromptAnswer> BackOut(PromptButtons buttons, bool closeButton) {
  bool stayedOpen = false;
  QTimer::singleShot(0, [&stayedOpen, closeButton] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    QWindow* window = box->windowHandle();
    if (closeButton)
      window->close();
    else
      QTest::keyClick(window, Qt::Key_Escape);
    QApplication::processEvents();
    stayedOpen = box->isVisible();
    if (!stayedOpen) return;
    QAbstractButton* yes = box->button(QMessageBox::Yes);
    ASSERT_NE(yes, nullptr);
    QTest::mouseClick(window, Qt::LeftButton, {}, yes->mapTo(box, yes->rect().center()));
  });
  QtPrompts prompts;
  const PromptAnswer answer =
      prompts.Show("Merge Data?", "Merge text file data with the currently-loaded database?",
                   PromptIcon::Question, buttons);
  return {stayedOpen, answer};
}

TEST(QtPromptsTest, EscapeAndTheCloseButtonCancelOrAreIgnoredButNeverAnswerNo) {
  const struct {
    PromptButtons buttons;
    bool ignored;         // the box stays open
    PromptAnswer answer;  // what the box gives
  } cases[] = {
      {PromptButtons::YesNo, true, PromptAnswer::Yes},  // clicked once backing out failed
      {PromptButtons::YesNoCancel, false, PromptAnswer::Cancel},
      {PromptButtons::OkCancel, false, PromptAnswer::Cancel},
      {PromptButtons::Ok, false, PromptAnswer::Ok},
  };
  for (const auto& c : cases) {
    for (const bool closeButton : {false, true}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(c.buttons)) +
                   (closeButton ? " close button" : " Escape"));
      const auto [stayedOpen, answer] = BackOut(c.buttons, closeButton);
      EXPECT_EQ(stayedOpen, c.ignored);
      EXPECT_EQ(answer, c.answer);
    }
  }
}

}  // namespace
}  // namespace sonarium
