// TMainForm: the export commands of the File menu, and Copy and Paste of the Edit menu and the
// lists' popup. What they write and read is the exchange core's; this is the window's part.
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

#include <string>

#include "app/MainWindow.h"
#include "app/SonariumApplication.h"
#include "app/WaitCursor.h"
#include "exchange/DelimitedExport.h"
#include "exchange/Paste.h"
#include "exchange/ui/QtClipboard.h"
#include "library/LibraryDB.h"
#include "platform/Prompts.h"
#include "platform/TraceLogger.h"
#include "playlist/PlaylistDB.h"
#include "views/CellText.h"
#include "views/FilterController.h"
#include "views/GridColumns.h"
#include "views/ui/ListGrid.h"

namespace sonarium {
namespace {

// The save dialog's choices: the form the proposed name decides, written in UTF-8, with a
// byte-order mark, or in the legacy code page.
constexpr const char* kCommaFilters[] = {
    "Comma-separated text (*.csv)",
    "Comma-separated text with a byte-order mark, for spreadsheets on Windows (*.csv)",
    "Comma-separated text in the legacy code page (*.csv)",
};
// ExportCommand maps the chosen filter by its index: 0 is plain UTF-8, 1 adds a byte-order mark, 2
// is the legacy page. This list and kCommaFilters must keep that order.
constexpr const char* kTabFilters[] = {
    "Tab-delimited text (*.txt)",
    "Tab-delimited text with a byte-order mark, for spreadsheets on Windows (*.txt)",
    "Tab-delimited text in the legacy code page (*.txt)",
};

// The two named export commands have fixed layouts; every other command exports the generic layout
// of the list page shown.
ExportLayout LayoutOf(MainAction command, MainPage page) {
  switch (command) {
    case MainAction::FileExportDeckmate: return ExportLayout::Deckmate;
    case MainAction::FileExportSetcrafter: return ExportLayout::Setcrafter;
    default: return GenericLayoutOf(ToListPage(page));
  }
}

}  // namespace

// Every command runs inside RunReported, so a failure in an export, copy or paste is reported
// rather than escaping the slot.
void TMainForm::CreateExchangeCommands() {
  using enum MainAction;
  for (MainAction command :
       {FileExportVolumes, FileExportCsv, FileExportDeckmate, FileExportSetcrafter})
    connect(Action(command), &QAction::triggered, this,
            [this, command] { RunReported([&] { ExportCommand(command); }); });
  // Each row ties an Edit-menu action and its popup twin to one CopyCommand. The "Main" rows copy
  // the shown columns; the others copy every column.
  const struct {
    MainAction edit, popup;
    bool everyColumn, spreadsheet;
  } copies[] = {
      {EditCopyMainAsNormalText, PopupCopyMainAsNormalText, false, false},
      {EditCopyMainAsSpreadsheet, PopupCopyMainAsSpreadsheet, false, true},
      {EditCopyAsNormalText, PopupCopyAsNormalText, true, false},
      {EditCopyAsSpreadsheet, PopupCopyAsSpreadsheet, true, true},
  };
  for (const auto& copy : copies) {
    const bool every = copy.everyColumn, sheet = copy.spreadsheet;
    for (MainAction command : {copy.edit, copy.popup})
      connect(Action(command), &QAction::triggered, this,
              [this, every, sheet] { RunReported([&] { CopyCommand(every, sheet); }); });
  }
  // The Edit menu and the popup paste through the same command.
  for (MainAction command : {EditPaste, PopupPaste})
    connect(Action(command), &QAction::triggered, this,
            [this] { RunReported([&] { PasteCommand(); }); });
  // Paste is offered while the clipboard holds text.
  QtClipboard::OnChange(this, [this] { UpdateRecordCommandStates(); });
}

// Runs only on a list page. The proposed file name decides comma or tab form, and so the filters
// and default suffix. The dialog opens in the library file's folder, or with the bare name when no
// library path is known.
void TMainForm::ExportCommand(MainAction command) {
  if (!IsListPage(activePage_)) return;
  SONARIUM_TRACE("ExportList: entry");
  const ListPage page = ToListPage(activePage_);
  const ExportLayout layout = LayoutOf(command, activePage_);
  const std::string proposed(DefaultExportName(layout));
  const ExportForm form = FormOfName(proposed);
  const auto& filters = form == ExportForm::Comma ? kCommaFilters : kTabFilters;

  QFileDialog dialog(this, "Export list to file");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(form == ExportForm::Comma ? "csv" : "txt");
  QStringList names;
  for (const char* filter : filters) names << filter;
  dialog.setNameFilters(names);
  const std::string& library = files_->LibraryPath();
  const QString folder =
      library.empty() ? QString() : QFileInfo(QString::fromStdString(library)).absolutePath();
  dialog.selectFile(folder.isEmpty() ? QString::fromStdString(proposed)
                                     : folder + "/" + QString::fromStdString(proposed));
  // A cancelled dialog writes nothing.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const std::string path = dialog.selectedFiles().front().toStdString();

  ExportEncoding encoding;
  // A filter index of 0, or -1 if the name is not in the list, keeps the default encoding. Index 2
  // uses the configured legacy page if FindCodePage knows it, else the encoding's default page.
  const int chosen = static_cast<int>(names.indexOf(dialog.selectedNameFilter()));
  if (chosen == 1) encoding.kind = ExportEncoding::Kind::Utf8WithMark;
  if (chosen == 2) {
    encoding.kind = ExportEncoding::Kind::Legacy;
    if (const auto codePage = text::FindCodePage(config_->Texts().legacyCodePage))
      encoding.codePage = *codePage;
  }
  ListContext context{*library_, *columns_, playlist_.get()};
  std::optional<std::string> error;
  {
    // The wait cursor is scoped to the write, so it is gone before any failure message is shown.
    const TWaitCursor wait;
    error = ExportToFile(context, page, ExportColumnsOf(layout, columns_->Page(page)), form,
                         encoding, path);
  }
  if (error) prompts_->Fail(kExportProblemTitle, *error);
  SONARIUM_TRACE("ExportList: exit");
}

// Copies from the shown list page only; the text is built under a wait cursor and placed on the
// clipboard afterwards.
void TMainForm::CopyCommand(bool everyColumn, bool spreadsheet) {
  if (!IsListPage(activePage_)) return;
  std::string text;
  {
    const TWaitCursor wait;
    ListContext context{*library_, *columns_, playlist_.get()};
    text = ClipboardCopy(context, ToListPage(activePage_), everyColumn,
                         spreadsheet ? CopyForm::Spreadsheet : CopyForm::Normal);
  }
  QtClipboard::SetText(text);
}

// pasting_ keeps a second paste from starting while one is running, for example from a prompt
// shown during Paste.
void TMainForm::PasteCommand() {
  if (pasting_ || !CanEdit()) return;
  // Paste belongs to the lists: a text box with the focus pastes into itself.
  QWidget* focus = QApplication::focusWidget();
  // Returning here leaves the text box to handle its own paste.
  if (qobject_cast<QLineEdit*>(focus) != nullptr || qobject_cast<QComboBox*>(focus) != nullptr)
    return;
  // The page decides what the pasted rows become; pages other than these three ignore paste.
  PasteMode mode;
  switch (activePage_) {
    case MainPage::Tracks: mode = PasteMode::VolumesAndTracks; break;
    case MainPage::Volumes: mode = PasteMode::VolumesOnly; break;
    case MainPage::VolumeContents: mode = PasteMode::TracksOfVolume; break;
    default: return;
  }
  pasting_ = true;
  // Clears pasting_ on every return path below.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{pasting_};
  SONARIUM_TRACE("EditPasteClick: entry");
  // The contents volume is read before the paste, so that volume can be selected again afterwards.
  const uint32_t current = library_->ContentsVolume();
  bool tooLong = false;
  // Reads at most kMaxPasteBytes; a longer clipboard sets tooLong, and nothing is pasted.
  const std::string text = QtClipboard::Text(kMaxPasteBytes, tooLong);
  if (tooLong) {
    prompts_->Warn(kPasteSkippedTitle, PasteTooLargeText());
    SONARIUM_TRACE("EditPasteClick: exit");
    return;
  }
  PasteOutcome outcome;
  {
    const TWaitCursor wait;
    outcome = Paste(*library_, mode, current, text, *prompts_, *Progress());
  }
  // Records and counts are refreshed only when the paste added a volume or a track.
  if (outcome.volumesAdded != 0 || outcome.tracksAdded != 0) {
    if (mode == PasteMode::TracksOfVolume) {
      library_->SelectVolume(current);
      SetRowCount(MainPage::VolumeContents);
      // The contents filter is applied later, from the idle handler.
      idle_.deferredRefilter = true;
    }
    RecordsChanged();
  }
  // The current page is shown again in every case, even when nothing was added.
  ShowPage(activePage_);
  SONARIUM_TRACE("EditPasteClick: exit");
}

}  // namespace sonarium
