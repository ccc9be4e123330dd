#pragma once
// The main window's commands: one enumerator per action of its menus, toolbar, list popup and
// hidden shortcut menu, so that code and tests name an action by a value the compiler checks.
// Each enumerator is spelled like the action's object name.
#include <cstddef>
#include <cstdint>

namespace sonarium {

enum class MainAction : uint8_t {
  // File menu
  FileNew,
  FileOpen,
  FileSave,
  FileSaveAs,
  FileRecallPlaylist,
  FileSavePlaylist,
  FileExportVolumes,
  FileExportCsv,
  FileExportDeckmate,
  FileExportSetcrafter,
  FilePrint,
  FilePrinterSetup,
  FileCdLabeler,
  FileExit,
  // Edit menu
  EditNewVolume,
  EditNewTrack,
  EditMakeVolume,
  EditNewVolumeFromFolder,
  EditFind,
  EditModify,
  EditDelete,
  EditUndelete,
  EditReindex,
  EditRenumberTracks,
  EditUnnumberTracks,
  EditUpdateAFLinks,
  EditCut,
  EditCopyMainAsNormalText,
  EditCopyMainAsSpreadsheet,
  EditCopyAsNormalText,
  EditCopyAsSpreadsheet,
  EditPaste,
  EditCopyCDLabeler,
  // View menu: the pages
  ViewTracks,
  ViewVolumes,
  ViewContents,
  ViewPlaylist,
  ViewCdPlayer,
  // Toolbar switches and buttons
  BtnFilters,
  BtnRemoveFilters,
  BtnRemoveTrackFilters,
  BtnPlaylistOnly,
  BtnAudFilesOnly,
  BtnSortAcross,
  BtnAutoHide,
  BtnPrevVolume,
  BtnNextVolume,
  BtnPlay,
  BtnPlayList,
  BtnSavePlaylist,
  // View menu: mirrors of the toolbar switches
  ViewFilters,
  ViewAutoHide,
  ViewPlaylistOnly,
  ViewAudioOnly,
  // View menu: the starting view
  StartTracks,
  StartVolumes,
  StartCdPlayer,
  StartMostRecent,
  // View menu: options, colours and the rest
  ViewSplash,
  ViewHints,
  ViewLightFonts,
  ViewConfirmDelete,
  ViewHidePlaylist,
  ViewPrintPreview,
  ViewAutoDetect,
  ViewAutoConnect,
  ViewCustomColour,
  ViewStandardColour,
  ViewResetWidths,
  ViewInternet,
  // Help menu
  HelpAbout,
  // The lists' popup menu
  PopupAdd,
  PopupRemove,
  PopupClear,
  PopupMoveUp,
  PopupMoveDown,
  PopupMoveTop,
  PopupMoveBottom,
  PopupPlay,
  PopupPlayList,
  PopupBackground,
  PopupFont,
  PopupTabsFont,
  PopupGridLines,
  // The lists' popup menu: the record commands of the Edit menu
  PopupNewVolume,
  PopupNewTrack,
  PopupMakeVolume,
  PopupModify,
  PopupDelete,
  PopupUndelete,
  PopupReindex,
  PopupRenumberTracks,
  PopupUnnumberTracks,
  PopupCopyMainAsNormalText,
  PopupCopyMainAsSpreadsheet,
  PopupCopyAsNormalText,
  PopupCopyAsSpreadsheet,
  PopupPaste,
  PopupCopyCDLabeler,
  // The hidden shortcut menu (function keys)
  ShortCutShowListbox,
  ShortCutShowAll,
  ShortCutMediaFormat,
  ShortCutCategory,
  ShortCutComposerIndex,
  ShortCutArtist,
  ShortCutTitle,
  ShortCutNotes,
  ShortCutYear,
  ShortCutBPM,
  ShortCutMaxTime,
  ShortCutTimeSpread,  // keep last: it sets kMainActionCount
};

inline constexpr size_t kMainActionCount = static_cast<size_t>(MainAction::ShortCutTimeSpread) + 1;

}  // namespace sonarium
