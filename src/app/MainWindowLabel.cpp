// The main window's CD label commands: the label program's playlist text on the clipboard, or in
// a private temporary file handed to the program with the chosen design file.
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include "app/MainWindow.h"
#include "app/WaitCursor.h"
#include "exchange/ui/QtClipboard.h"
#include "platform/Prompts.h"
#include "playlist/PlaylistDB.h"
#include "printing/CdLabel.h"
#include "views/CellText.h"

namespace sonarium {
namespace {

constexpr std::string_view kTipTitle = "Tip";
// The steps a user takes in the label program; nothing here drives its windows for them.
constexpr std::string_view kPasteInstructions =
    "Your Sonarium data is on the clipboard.  To paste it into CD Labeler:\r\n\r\n"
    "1) Open the Audio CD label design you wish to use.\r\n"
    "2) Select \"Edit Active Playlist\" from the \"Playlists\" menu.\r\n"
    "3) In the \"Edit Active Playlist\" dialog, click on the \"paste\" button.";

}  // namespace

bool TMainForm::ShowLabelerPage() {
  if (activePage_ == MainPage::Tracks || activePage_ == MainPage::Volumes)
    ShowPage(MainPage::VolumeContents);  // brings the current volume's contents up to date
  return activePage_ == MainPage::VolumeContents || activePage_ == MainPage::Playlist;
}

void TMainForm::CopyLabelerCommand() {
  if (ConfiguredLabelerCommand().empty() || !ShowLabelerPage()) return;
  {
    const TWaitCursor wait;
    ListContext context{*library_, *columns_, playlist_.get()};
    QtClipboard::SetText(
        LabelPlaylistText(context, ToListPage(activePage_), LabelRoute::Clipboard));
  }
  prompts_->Inform(kTipTitle, kPasteInstructions);
}

void TMainForm::PrintLabelerCommand() {
  const std::vector<std::string> words = ConfiguredLabelerCommand();
  if (words.empty() || !ShowLabelerPage()) return;
  // Refused before the design is asked for: the program would be started without the files.
  if (auto problem = LabelerCommandProblem(words)) {
    prompts_->Warn("CD Labeler", *problem);
    return;
  }
  const QString last = QString::fromStdString(config_->Texts().labelDesign);
  const QString start = !last.isEmpty() && QFileInfo(last).isFile()
                            ? last
                            : QDir(QCoreApplication::applicationDirPath()).filePath("CDlabels.std");
  const QString design = QFileDialog::getOpenFileName(this, "Please select a CD Labeler design set",
                                                      start, "CD Labeler design (*.std)");
  if (design.isEmpty()) return;
  config_->Texts().labelDesign = design.toStdString();

  ListContext context{*library_, *columns_, playlist_.get()};
  std::string playlistPath;
  if (auto problem = WriteLabelPlaylistFile(
          LabelPlaylistText(context, ToListPage(activePage_), LabelRoute::File),
          QDir::tempPath().toStdString(), labelFolders_, playlistPath)) {
    prompts_->Warn("CD Labeler", *problem);
    return;
  }
  // Started directly, never through a shell: each argument reaches the program as it is.
  const std::vector<std::string> arguments =
      LabelerArguments(words, design.toStdString(), playlistPath);
  QStringList rest;
  for (size_t i = 1; i < arguments.size(); ++i) rest << QString::fromStdString(arguments[i]);
  if (!QProcess::startDetached(QString::fromStdString(arguments[0]), rest)) {
    prompts_->Warn("CD Labeler", "Cannot start the CD Labeler: " + arguments[0]);
    return;
  }
}

}  // namespace sonarium
