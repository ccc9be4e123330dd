#include "app/WaitCursor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "library/ui/ImportStatusWindow.h"
#include "platform/ui/QtPrompts.h"

namespace sonarium {
namespace {

// Input as the platform delivers it: to the window first, which hands it to the widget. Sent
// straight to a widget, it would skip the step where a filter can lose it.
QWindow* WindowOf(QWidget* widget) {
  QWidget* top = widget->window();
  top->winId();  // makes the platform window
  return top->windowHandle();
}

void TypeInto(QLineEdit& box, const char* text) {
  box.setFocus();
  for (const char* c = text; *c != '\0'; ++c) QTest::keyClick(WindowOf(&box), *c);
}

void ClickOn(QWidget* widget) {
  QTest::mouseClick(WindowOf(widget), Qt::LeftButton, {},
                    widget->mapTo(widget->window(), widget->rect().center()));
}

TEST(WaitCursorTest, KeepsInputFromTheWindowsButNotFromTheProgressWindow) {
  QLineEdit box;
  box.show();
  ImportStatusWindow status;
  {
    TWaitCursor outer;
    { TWaitCursor inner; }  // nested scopes: only the outermost ends the wait
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_TRUE(TWaitCursor::Active());

    TypeInto(box, "lost");
    EXPECT_EQ(box.text(), "");

    status.Begin("Text File Read Status");
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);  // the window is used with the mouse
    status.Status("Reading Volumes...");
    EXPECT_TRUE(status.Percent(40));
    QPushButton* cancel = status.findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    ClickOn(cancel);
    EXPECT_FALSE(status.Percent(50));
    EXPECT_TRUE(cancel->isHidden());
    status.End();
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  EXPECT_FALSE(TWaitCursor::Active());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  TypeInto(box, "kept");
  EXPECT_EQ(box.text(), "kept");
}

TEST(WaitCursorTest, AMessageBoxShownDuringTheWaitIsAnsweredWithTheArrow) {
  TWaitCursor wait;
  bool stuck = false;
  Qt::CursorShape shapeOverBox = Qt::WaitCursor;
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    shapeOverBox = QApplication::overrideCursor()->shape();
    QTest::keyClick(WindowOf(box), Qt::Key_Return);
    // Still open: the key was swallowed; close it so the test ends.
    QTimer::singleShot(0, [&] {
      if (auto* still = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        stuck = true;
        still->reject();
      }
    });
  });
  QtPrompts prompts;
  EXPECT_EQ(prompts.Show("Warning", "The checksum does not match.", PromptIcon::Warning, PromptButtons::YesNo),
            PromptAnswer::Yes);
  EXPECT_FALSE(stuck);
  EXPECT_EQ(shapeOverBox, Qt::ArrowCursor);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);  // back once it is answered
}

TEST(WaitCursorTest, ADialogThatWasOpenBeforeTheWaitStaysBlocked) {
  QDialog dialog;
  dialog.setModal(true);
  auto* field = new QLineEdit(&dialog);
  auto* button = new QPushButton("OK", &dialog);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(field);
  layout->addWidget(button);
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
  dialog.show();
  {
    TWaitCursor wait;  // a command the dialog started
    TypeInto(*field, "lost");
    ClickOn(button);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(clicks, 0);
  }
  TypeInto(*field, "kept");
  ClickOn(button);
  EXPECT_EQ(field->text(), "kept");
  EXPECT_EQ(clicks, 1);
}

TEST(ImportStatusWindowTest, HidingTheWindowCancelsAndTheBarFollowsTheSteps) {
  ImportStatusWindow status;
  status.Begin("Repair Status");
  EXPECT_EQ(status.windowTitle(), "Repair Status");
  EXPECT_TRUE(status.Percent(30));
  EXPECT_EQ(status.Position(), 30);
  EXPECT_TRUE(status.Percent(140));
  EXPECT_EQ(status.Position(), 100);
  status.hide();  // closed by the user
  EXPECT_FALSE(status.Percent(100));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  status.Begin("Again");  // a new operation starts uncancelled
  EXPECT_TRUE(status.Percent(10));
  status.End();
  EXPECT_FALSE(status.isVisible());
}

}  // namespace
}  // namespace sonarium
