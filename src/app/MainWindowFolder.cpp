// TMainForm: New Volume from Folder. The folder's audio files are read with TagLib and proposed
// as one volume in the volume dialog's folder mode; the library changes only when it is confirmed.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <optional>
#include <string>

#include "app/MainWindow.h"
#include "app/WaitCursor.h"
#include "dialogs/ui/TNewVolumeDialog.h"
#include "exchange/FolderProposal.h"
#include "exchange/ui/TagLibReader.h"
#include "platform/Prompts.h"
#include "platform/TraceLogger.h"
#include "views/FilterController.h"

namespace sonarium {
namespace {

constexpr std::string_view kFolderCommandTitle = "New Volume from Folder";

}  // namespace

std::string TMainForm::ChooseAudioFolder() {
  if (chooseAudioFolder_) return chooseAudioFolder_();
  // The next choice starts beside the last folder: albums of one artist sit side by side.
  static QString last;
  const QString start = last.isEmpty() ? QDir::homePath() : QFileInfo(last).absolutePath();
  const QString folder = QFileDialog::getExistingDirectory(
      this, QString::fromUtf8(kFolderCommandTitle.data(), kFolderCommandTitle.size()), start);
  if (folder.isEmpty()) return {};
  last = folder;
  return QDir::cleanPath(folder).toStdString();
}

void TMainForm::NewVolumeFromFolderCommand() {
  if (editingRecord_ || !CanEdit()) return;
  SONARIUM_TRACE("EditNewVolumeFromFolderClick: entry");
  const std::string folder = ChooseAudioFolder();
  if (folder.empty()) return;
  VolumeDialogRequest request;
  request.source = VolumeSource::Folder;
  request.volumeNumber = pages_->CurrentVolume();
  std::optional<std::string> problem;
  {
    const TWaitCursor wait;
    TagLibReader reader;
    AudioFolder proposal;
    problem = ReadAudioFolder(folder, reader, proposal);
    if (!problem) request.folder = std::move(proposal);
  }
  if (problem) {
    prompts_->Warn(kFolderCommandTitle, *problem);
    return;
  }
  RunVolumeDialog(request, true);
  filters_->RequestRemarkAll();
  SONARIUM_TRACE("EditNewVolumeFromFolderClick: exit");
}

}  // namespace sonarium
