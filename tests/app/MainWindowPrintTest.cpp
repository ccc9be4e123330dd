// The main window's Print command before any listing runs: the empty list's message, and the
// layout question when the preview is switched off, and Cancel there printing nothing.
#include <QApplication>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QTest>
#include <QTimer>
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
  // Yes goes on to the printer's question, which prints to a PDF file here: what Cancel must
  // never come to.
  for (const PromptAnswer answer : {PromptAnswer::Cancel, PromptAnswer::Yes}) {
    const bool prints = answer == PromptAnswer::Yes;
    SCOPED_TRACE(prints ? "Yes" : "Cancel");
    const QString pdf = QString::fromStdString(dir_.File(prints ? "yes.pdf" : "cancel.pdf"));
    int printerAsked = 0;
    QTimer printerQuestion;
    QObject::connect(&printerQuestion, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      ++printerAsked;
      dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
      dialog->printer()->setOutputFileName(pdf);
      dialog->done(QDialog::Accepted);
    });
    printerQuestion.start(10);
    prompts_.Forget();
    prompts_.Answer(answer);
    QTest::keyClick(window->windowHandle(), Qt::Key_P, Qt::ControlModifier);
    printerQuestion.stop();
    ASSERT_EQ(prompts_.Shown().size(), 1u);
    EXPECT_EQ(prompts_.Shown()[0].title, "Select Page Layout");
    EXPECT_EQ(prompts_.Shown()[0].text, "Print columns as shown?\r\n(\"No\" = automatic layout.)");
    EXPECT_EQ(prompts_.Shown()[0].buttons, PromptButtons::YesNoCancel);
    EXPECT_EQ(printerAsked, prints ? 1 : 0);
    if (prints)
      EXPECT_GT(QFileInfo(pdf).size(), 1000);
    else
      EXPECT_FALSE(QFileInfo::exists(pdf));
  }
  Stop(window);
}

}  // namespace
}  // namespace sonarium::test
