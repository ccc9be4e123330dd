// The main window's Print command before any listing runs: the empty list's message, and the
// layout question when the preview is switched off.
#include <QTest>
#include <QWindow>

#include "app/MainWindow.h"
#include "app/support/WindowFixture.h"
#include "support/TestSupport.h"

namespace sonarium::test {
namespace {

using MainWindowPrintTest = WindowTest;

TEST_F(MainWindowPrintTest, PrintingAnEmptyListSaysThereIsNothingToPrint) {
  auto window = Start(MakeLibrary("music.RLF", {{"Queen", "Mustapha", 180}}));
  // The playlist is empty.
  window->ShowPage(MainPage::Playlist);
  window->RunPendingWork();
  ASSERT_EQ(window->ActivePage(), MainPage::Playlist);
  prompts_.Forget();
  QTest::keyClick(window->windowHandle(), Qt::Key_P, Qt::ControlModifier);
  ASSERT_EQ(prompts_.Shown().size(), 1u);
  EXPECT_EQ(prompts_.Shown()[0].title, "Oops!");
  EXPECT_EQ(prompts_.Shown()[0].text, "Nothing to print");
  EXPECT_EQ(prompts_.Shown()[0].icon, PromptIcon::Warning);
  Stop(window);
}

TEST_F(MainWindowPrintTest, WithoutThePreviewTheLayoutIsAskedAndCancelPrintsNothing) {
  auto window = Start(MakeLibrary("music.RLF", {{"Queen", "Mustapha", 180}}));
  window->Action(MainAction::ViewPrintPreview)->setChecked(false);
  prompts_.Forget();
  prompts_.Answer(PromptAnswer::Cancel);
  QTest::keyClick(window->windowHandle(), Qt::Key_P, Qt::ControlModifier);
  ASSERT_EQ(prompts_.Shown().size(), 1u);
  EXPECT_EQ(prompts_.Shown()[0].title, "Select Page Layout");
  EXPECT_EQ(prompts_.Shown()[0].text, "Print columns as shown?\r\n(\"No\" = automatic layout.)");
  EXPECT_EQ(prompts_.Shown()[0].buttons, PromptButtons::YesNoCancel);
  Stop(window);
}

}  // namespace
}  // namespace sonarium::test
