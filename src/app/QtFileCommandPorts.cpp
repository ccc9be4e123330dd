#include "app/QtFileCommandPorts.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace sonarium {
namespace {

const QString kOpenFilter = QStringLiteral(
    "Sonarium libraries (*.RLF *.rlf *.LDB *.ldb *.txt *.TXT);;"
    "Native libraries (*.RLF *.rlf);;Legacy libraries (*.LDB *.ldb);;Text libraries (*.txt *.TXT);;"
    "All files (*)");
const QString kSaveFilter =
    QStringLiteral("Native library (*.RLF);;Legacy library (*.LDB);;Text library (*.txt)");

std::string Run(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front().toStdString();
}

}  // namespace

std::string QtLibraryFileDialogs::AskOpenPath(const std::string& startFolder) {
  QFileDialog dialog(parent_, QStringLiteral("Open"), QString::fromStdString(startFolder), kOpenFilter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  return Run(dialog);
}

std::string QtLibraryFileDialogs::AskSavePath(const std::string& startFolder, const std::string& proposedName) {
  const QString folder = QString::fromStdString(startFolder);
  const QString name = QString::fromStdString(proposedName);
  QFileDialog dialog(parent_, QStringLiteral("Save As"), folder.isEmpty() ? name : QDir(folder).filePath(name),
                     kSaveFilter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // A name typed without an extension is a native library file.
  dialog.setDefaultSuffix(QStringLiteral("RLF"));
  return Run(dialog);
}

std::string QtLibraryFileDialogs::DocumentsFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty() || !QDir().mkpath(documents)) return {};
  return documents.toStdString();
}

void QtBeeper::Beep(BeepKind) { QApplication::beep(); }

}  // namespace sonarium
