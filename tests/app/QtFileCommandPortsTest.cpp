#include "app/QtFileCommandPorts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <string>

#include "support/TestSupport.h"

namespace sonarium::test {
namespace {

// The Save As dialog with a file type chosen (steps down the type list, by keyboard) and a name
// typed without an extension, answered through the dialog's window.
std::string SaveAs(const std::string& folder, int typeSteps, const char* name) {
  QTimer::singleShot(0, [typeSteps, name] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    QWindow* window = dialog->windowHandle();
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(types != nullptr && fileName != nullptr);
    types->setFocus();
    for (int i = 0; i < typeSteps; ++i) QTest::keyClick(window, Qt::Key_Down);
    fileName->setFocus();
    fileName->clear();
    for (const char* c = name; *c != '\0'; ++c) QTest::keyClick(window, *c);
    QTest::keyClick(window, Qt::Key_Return);
  });
  QtLibraryFileDialogs dialogs(nullptr);
  return dialogs.AskSavePath(folder, "");
}

TEST(QtLibraryFileDialogsTest, TheChosenFileTypeGivesATypedNameItsExtension) {
  TempDir dir;
  const struct {
    int typeSteps;
    const char* typed;
    const char* saved;
  } cases[] = {
      {0, "mine", "mine.RLF"},
      {1, "mine", "mine.LDB"},
      {2, "mine", "mine.txt"},
      {1, "mine.txt", "mine.txt"},  // a typed extension decides
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.saved);
    EXPECT_EQ(SaveAs(dir.Path(), c.typeSteps, c.typed), dir.File(c.saved));
  }
}

}  // namespace
}  // namespace sonarium::test
