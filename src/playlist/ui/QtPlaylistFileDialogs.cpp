/*
 * Implements the save and recall prompts of PlaylistFileDialogs as modal QFileDialogs filtered to
 * .snp files. Both dialogs start at the proposed file name inside the start folder. Each returns
 * the first selected path as UTF-8, or an empty string when the user cancels or chooses nothing.
 */
#include "playlist/ui/QtPlaylistFileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "platform/ui/QtText.h"

namespace sonarium {
namespace {

const QString kFilter = QStringLiteral("Sonarium playlist (*.snp)");

// The dialog's starting point: the proposed file in the start folder.
QString StartPath(const std::string& proposedName, const std::string& startFolder) {
  // Only the file name of the proposal is kept, so "/a/b/list.snp" with folder "/x" starts at
  // "/x/list.snp"; with no folder it is the bare name.
  const QString name = QFileInfo(ToQString(proposedName)).fileName();
  const QString folder = ToQString(startFolder);
  if (folder.isEmpty()) return name;
  return name.isEmpty() ? folder : QDir(folder).filePath(name);
}

std::string Run(QFileDialog& dialog) {
  // An empty string is the caller's sign of a cancelled dialog.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return ToUtf8(dialog.selectedFiles().front());
}

}  // namespace

std::string QtPlaylistFileDialogs::AskSavePath(const std::string& proposedName,
                                               const std::string& startFolder) {
  QFileDialog dialog(parent_, QStringLiteral("Save playlist"), StartPath(proposedName, startFolder),
                     kFilter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The suffix is added when the typed name has none.
  dialog.setDefaultSuffix(QStringLiteral("snp"));
  return Run(dialog);
}

std::string QtPlaylistFileDialogs::AskRecallPath(const std::string& proposedName,
                                                 const std::string& startFolder) {
  QFileDialog dialog(parent_, QStringLiteral("Recall existing playlist"),
                     StartPath(proposedName, startFolder), kFilter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // ExistingFile lets only an existing file be chosen, so a typed name of a missing file is not
  // accepted.
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(QStringLiteral("snp"));
  return Run(dialog);
}

}  // namespace sonarium
