/*
 * Builds the library file dialogs and the beep with Qt. Each path question makes a QFileDialog on
 * the stored parent widget and passes it to Run, which gives an accepted choice as a UTF-8 path
 * and anything else as an empty string. The save dialog keeps its default suffix in step with the
 * selected file type.
 */
#include "app/QtFileCommandPorts.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

#include "platform/ui/QtText.h"

namespace sonarium {
namespace {

const QString kOpenFilter = QStringLiteral(
    "Sonarium libraries (*.RLF *.rlf *.LDB *.ldb *.txt *.TXT);;"
    "Native libraries (*.RLF *.rlf);;Legacy libraries (*.LDB *.ldb);;Text libraries (*.txt *.TXT);;"
    "All files (*)");
const QString kSaveFilter =
    QStringLiteral("Native library (*.RLF);;Legacy library (*.LDB);;Text library (*.txt)");

// "Legacy library (*.LDB)" gives "LDB".
QString ExtensionOf(const QString& nameFilter) {
  const qsizetype start = nameFilter.indexOf(QStringLiteral("(*."));
  if (start < 0) return {};
  const qsizetype end = nameFilter.indexOf(QLatin1Char(')'), start);
  // With no ")" the rest of the filter is taken; a filter without "(*." such as "All files (*)"
  // gives an empty suffix.
  return nameFilter.mid(start + 3, end < 0 ? -1 : end - start - 3);
}

std::string Run(QFileDialog& dialog) {
  // A cancelled dialog and an accepted one with no selection both give an empty string.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return ToUtf8(dialog.selectedFiles().front());
}

}  // namespace

std::string QtLibraryFileDialogs::AskOpenPath(const std::string& startFolder) {
  QFileDialog dialog(parent_, QStringLiteral("Open"), ToQString(startFolder), kOpenFilter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  return Run(dialog);
}

std::string QtLibraryFileDialogs::AskSavePath(const std::string& startFolder,
                                              const std::string& proposedName) {
  const QString folder = ToQString(startFolder);
  const QString name = ToQString(proposedName);
  QFileDialog dialog(parent_, QStringLiteral("Save As"),
                     folder.isEmpty() ? name : QDir(folder).filePath(name), kSaveFilter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The extension decides the kind of file written: a name typed without one gets the
  // extension of the type chosen in the dialog.
  dialog.setDefaultSuffix(ExtensionOf(dialog.selectedNameFilter()));
  // The lambda holds the dialog by reference; the dialog is also the connection's context, so the
  // connection ends with the dialog.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog](const QString& type) { dialog.setDefaultSuffix(ExtensionOf(type)); });
  return Run(dialog);
}

std::string QtLibraryFileDialogs::DocumentsFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // mkpath creates a missing Documents folder; an empty location or a failure to create it gives
  // an empty string.
  if (documents.isEmpty() || !QDir().mkpath(documents)) return {};
  return ToUtf8(documents);
}

// Every kind of beep is the same system beep.
void QtBeeper::Beep(BeepKind) { QApplication::beep(); }

}  // namespace sonarium
