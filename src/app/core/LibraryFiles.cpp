/*
 * Carries out the File menu's library commands on a LibraryDB and its PlaylistSession. It asks its
 * questions through Prompts and the window's two ports. Commands that drop the current library
 * first pass the close query, which asks about the playlist and then about unsaved changes. They
 * read or write inside a WaitScope and notify the host of the title and the opened library. After
 * a successful read or write, ClaimFile records a FileStamp and takes this copy's lock, and
 * ReleaseFile drops both. A merged text file is read into the current library, and the library
 * keeps its previous path.
 */
#include "app/core/LibraryFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "library/LibraryDB.h"
#include "platform/AsciiText.h"
#include "platform/AtomicFile.h"
#include "platform/Beeper.h"
#include "platform/Collation.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/TraceLogger.h"
#include "playlist/PlaylistDB.h"
#include "playlist/PlaylistSession.h"

namespace sonarium {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMergeTitle = "Merge Data?";
constexpr std::string_view kMergeText = "Merge text file data with the currently-loaded database?";
constexpr std::string_view kReadProblem = "File Read Problem";
constexpr std::string_view kWriteProblem = "File Write Problem";
constexpr std::string_view kSaveChangesTitle = "Confirm";
constexpr std::string_view kSaveChangesText = "Save changes to current library?";
constexpr std::string_view kReservedTitle = "Reserved File Name";
constexpr std::string_view kReservedText =
    "Please specify a different file name to avoid overwriting the example data.";
constexpr std::string_view kReservedProposal = "MyMusic";
constexpr std::string_view kInUseTitle = "Library In Use";
constexpr std::string_view kChangedTitle = "File Changed";
constexpr std::string_view kAsciiNote =
    "This file was created using multinational ANSI text sorting.  If you intend to use this "
    "library with Orvanta 4.0x, which uses generic ASCII sorting, we recommend that you read this "
    "file back in once to force ASCII sorting, then save it again.";

// The extension test ignores case, so "Rock.TXT" counts. A name without an extension gives an
// empty extension and false.
bool HasTextExtension(const std::string& path) {
  return ascii::EqualsNoCase(fs::path(path).extension().string(), ".txt");
}

// The error_code overload makes a missing or unreachable path report false instead of throwing. A
// directory is false too.
bool FileExists(const std::string& path) {
  std::error_code error;
  return !path.empty() && fs::is_regular_file(path, error);
}

// "/music/Rock.RLF" gives "/music". A bare file name gives an empty folder, which the dialogs take
// as their own choice.
std::string FolderOf(const std::string& path) {
  return path.empty() ? std::string() : fs::path(path).parent_path().string();
}

// Two spellings of one file compare equal: weakly_canonical resolves "." and ".." and the existing
// part of the path. If that fails, the long path name is compared as plain text.
std::string SameFileKey(const std::string& path) {
  std::error_code error;
  const fs::path canonical = fs::weakly_canonical(fs::path(LongPathName(path)), error);
  return error ? LongPathName(path) : canonical.string();
}

}  // namespace

// Only the file name is compared with kExampleLibraryName, ignoring case, so an example named in
// any folder gives way. exists is called only in that case. Without a command line, the most
// recent path is returned without checking that it exists.
std::string ChooseInitialLibrary(const std::string& mostRecent, const std::string& commandLine,
                                 const std::string& examplePath,
                                 const std::function<bool(const std::string&)>& exists) {
  if (!commandLine.empty()) {
    const bool namesExample =
        ascii::EqualsNoCase(fs::path(commandLine).filename().string(), kExampleLibraryName);
    if (namesExample && !mostRecent.empty() && exists(mostRecent)) return mostRecent;
    return commandLine;
  }
  if (!mostRecent.empty()) return mostRecent;
  return examplePath;
}

LibraryFileCommands::LibraryFileCommands(LibraryDB& library, PlaylistSession& playlist,
                                         Prompts& prompts, Beeper& beeper,
                                         LibraryFileDialogs& dialogs, LibraryFileHost& host,
                                         ProcessProbe& probe)
    : library_(library), playlist_(playlist), prompts_(prompts), beeper_(beeper),
      dialogs_(dialogs), host_(host), lock_(probe) {}

bool LibraryFileCommands::IsExampleFile(const std::string& path) const {
  if (path.empty() || examplePath_.empty()) return false;
  return SameFileKey(path) == SameFileKey(examplePath_);
}

// The read-only mark shows only when there is a path, so a new library is titled "Sonarium" alone.
std::string LibraryFileCommands::WindowTitle() const {
  std::string title = "Sonarium";
  if (!libraryPath_.empty()) {
    title += " - " + libraryPath_;
    if (readOnlyFile_) title += " (READ-ONLY)";
  }
  return title;
}

// keep is used after a save, or to restore a previous path. With keep false and "/gone/Old.RLF"
// missing, the path leaves the recent list and the library has no path.
void LibraryFileCommands::SetLibraryPath(const std::string& path, bool keep) {
  std::string full = LongPathName(path);
  if (!keep && !FileExists(full)) {
    recent_.Remove(full);
    full.clear();
  }
  libraryPath_ = full;
  if (!full.empty()) recent_.Push(full);
  SONARIUM_TRACE("SaveLibPath: file = " + full);
}

// This public form restores the playlist's modified mark when the close is refused.
bool LibraryFileCommands::CloseQuery() {
  bool playlistDeclined = false;
  if (QueryClose(playlistDeclined)) return true;
  KeepPlaylistUnsaved(playlistDeclined);
  return false;
}

// A modal window refuses the command before any question is asked. The playlist question comes
// before the library question. An unmodified library closes without asking. Any answer other than
// Yes or No, such as Cancel, refuses the close.
bool LibraryFileCommands::QueryClose(bool& playlistDeclined) {
  if (host_.ModalWindowOpen()) return false;
  if (!playlist_.AskToSave(&playlistDeclined)) return false;
  if (!library_.IsModified()) return true;
  beeper_.Beep(BeepKind::Question);
  switch (prompts_.Show(kSaveChangesTitle, kSaveChangesText, PromptIcon::Question,
                        PromptButtons::YesNoCancel)) {
    case PromptAnswer::Yes:
      // The user wants the changes kept: when they were not saved, nothing may discard them.
      return Save();
    case PromptAnswer::No:
      return true;
    default:
      return false;
  }
}

// "No" to the playlist's save question let the command go on; when the command then stops, the
// playlist is still there and still not saved, so the next close must ask again.
void LibraryFileCommands::KeepPlaylistUnsaved(bool playlistDeclined) {
  if (playlistDeclined) playlist_.Playlist().MarkModifiedIfNotEmpty();
}

// After the playlist, the host is told the library is being replaced before the library is
// emptied. The lock and stamp of the old file are then dropped, so the new contents start with no
// claim on any file.
bool LibraryFileCommands::ClearForNewContents() {
  // The playlist refers to library records, so it goes first; when its save question stops the
  // command, nothing else has changed.
  if (!playlist_.ClearCommand()) return false;
  host_.LibraryLoading(true);
  library_.Reset();
  ReleaseFile();
  legacyFile_ = false;
  readOnlyFile_ = false;
  return true;
}

// An empty host name in the lock holder is shown as "another host". Only Cancel, or any other
// answer, returns false.
bool LibraryFileCommands::AskAboutOtherCopy(const std::string& path, bool& readOnly) {
  readOnly = false;
  if (IsExampleFile(path)) return true;  // never saved over: copies may share it
  const auto holder = lock_.OtherHolder(path);
  if (!holder) return true;
  SONARIUM_TRACE("OpenLibraryFile: held by process " + std::to_string(holder->pid) + " on " +
                 holder->host);
  const std::string text =
      "\"" + path + "\" is open in another copy of Sonarium (process " +
      std::to_string(holder->pid) + " on " +
      (holder->host.empty() ? "another host" : holder->host) +
      ").  When both copies save, the changes of one of them are lost.\r\n\r\nOpen it "
      "read-only?\r\n\r\nYes opens it read-only, No opens it for editing all the same, Cancel "
      "leaves it closed.";
  switch (prompts_.Show(kInUseTitle, text, PromptIcon::Warning, PromptButtons::YesNoCancel)) {
    case PromptAnswer::Yes: readOnly = true; return true;
    case PromptAnswer::No: return true;
    default: return false;
  }
}

// The stamp is taken after stale temporary files are removed. A read-only or example library holds
// no lock. A lock already held on the same path is kept and not taken again.
void LibraryFileCommands::ClaimFile(const std::string& path) {
  // A save that was killed left its temporary file beside the library.
  RemoveStaleTemporaryFiles(path);
  stamp_ = TakeFileStamp(path);
  if (readOnlyFile_ || IsExampleFile(path)) {
    lock_.Release();
  } else if (lock_.Locked() != path) {
    lock_.Acquire(path);
  }
}

// Clearing heldElsewhere_ keeps the next library's Save from being sent to Save As.
void LibraryFileCommands::ReleaseFile() {
  lock_.Release();
  stamp_.reset();
  heldElsewhere_ = false;
}

// The answer is No, meaning save without asking, when there is no stamp, no path, or when the
// target is another file. A Save As to a new name therefore never asks. Stamps compare size, time
// and CRC, so a changed time alone counts as a change.
PromptAnswer LibraryFileCommands::CheckUnchanged(const std::string& target) {
  if (!stamp_ || libraryPath_.empty() || SameFileKey(target) != SameFileKey(libraryPath_))
    return PromptAnswer::No;
  const auto now = TakeFileStamp(target);
  // A file that is gone holds nobody's work.
  if (!now || *now == *stamp_) return PromptAnswer::No;
  SONARIUM_TRACE("SaveLibrary: changed by another program: " + target);
  const std::string text =
      "\"" + target +
      "\" was changed by another program since it was opened or last saved here.  "
      "Saving over it replaces those changes.\r\n\r\nSave the library under another name "
      "instead?\r\n\r\nYes continues with Save As, No saves over the file all the same, Cancel "
      "saves nothing.";
  return prompts_.Show(kChangedTitle, text, PromptIcon::Warning, PromptButtons::YesNoCancel);
}

// The result is the read's error text, or none on success. If the read throws during a merge, the
// previous path is put back. If it throws while replacing, the half-read library is emptied and
// left without a path, and the host is notified before the exception goes on.
std::optional<std::string> LibraryFileCommands::ReadIntoLibrary(const std::string& path,
                                                                const std::string* mergedInto,
                                                                bool& legacy, bool& readOnly) {
  try {
    const WaitScope wait(host_);
    return library_.Open(path, legacy, readOnly, host_.Progress());
  } catch (...) {
    // The read stopped half way (out of memory, say); the exception is reported by the event
    // loop. What was read must never be saved over the file, and the window must come back.
    SONARIUM_TRACE("OpenLibraryFile: abandoned " + path);
    if (mergedInto != nullptr) {
      SetLibraryPath(*mergedInto, true);
    } else {
      library_.Reset();
      libraryPath_.clear();
      legacyFile_ = readOnlyFile_ = false;
    }
    host_.TitleChanged();
    host_.LibraryOpened();
    throw;
  }
}

bool LibraryFileCommands::NewLibrary() {
  SONARIUM_TRACE("NewLibrary: entry");
  // ClearForNewContents can still refuse through the playlist's own question after the close query
  // passed.
  if (!CloseQuery() || !ClearForNewContents()) return false;
  libraryPath_.clear();
  host_.TitleChanged();
  host_.LibraryOpened();
  SONARIUM_TRACE("NewLibrary: exit");
  return true;
}

bool LibraryFileCommands::OpenCommand() {
  bool playlistDeclined = false;
  // QueryClose is used here instead of CloseQuery, so a cancelled open dialog can also restore the
  // playlist's modified mark.
  if (!QueryClose(playlistDeclined)) {
    KeepPlaylistUnsaved(playlistDeclined);
    return false;
  }
  host_.DrainMessages();
  const std::string path = dialogs_.AskOpenPath(FolderOf(recent_.Front()));
  if (!path.empty()) return OpenLibraryFile(path);
  KeepPlaylistUnsaved(playlistDeclined);
  return false;
}

bool LibraryFileCommands::OpenRecent(const std::string& path) {
  return CloseQuery() && OpenLibraryFile(path);
}

bool LibraryFileCommands::OpenLibraryFile(const std::string& path) {
  SONARIUM_TRACE("OpenLibraryFile: " + path);
  // The merge question appears only for a text file when the library already has volumes. A merge
  // skips the lock question because the merged file never becomes the library's file.
  const bool merge = HasTextExtension(path) && library_.VolumeCount() > 0 &&
                     prompts_.AskYesNo(kMergeTitle, kMergeText);
  const std::string full = LongPathName(path);
  bool heldElsewhere = false;
  if (!merge && !AskAboutOtherCopy(full, heldElsewhere)) return false;
  host_.DrainMessages();
  if (!merge) return ReplaceFromFile(full, heldElsewhere);
  const std::string previous = libraryPath_;
  host_.LibraryLoading(false);
  legacyFile_ = false;
  // During the read the merged file is the current path. Restoring the previous path with keep
  // puts that path back at the front of the recent list, with the merged file behind it unless the
  // read failed.
  SetLibraryPath(full, false);

  bool legacy = false, readOnly = false;
  const auto error = ReadIntoLibrary(full, &previous, legacy, readOnly);
  // A merged text file never becomes the library's file.
  SetLibraryPath(previous, true);
  if (error) {
    recent_.Remove(full);
    prompts_.Warn(kReadProblem, ReadProblemText(*error, full));
  }
  host_.TitleChanged();
  host_.LibraryOpened();
  return !error;
}

// OpenReplacing runs the callback that clears the playlist only when the read succeeded. On error
// or exception, the library, its file and its lock stay as they were.
bool LibraryFileCommands::ReplaceFromFile(const std::string& full, bool heldElsewhere) {
  // The playlist refers to the library's records: its question comes first, and it goes only
  // when the file was read, as the library does.
  bool playlistDeclined = false;
  if (!playlist_.AskToSave(&playlistDeclined)) return false;
  bool legacy = false, readOnly = false;
  std::optional<std::string> error;
  try {
    const WaitScope wait(host_);
    error = library_.OpenReplacing(full, legacy, readOnly, host_.Progress(), [this] {
      playlist_.ClearCommand();
      host_.LibraryLoading(true);
    });
  } catch (...) {
    // The read stopped half way (out of memory, say); the exception is reported by the event
    // loop, and the library is still the one the user had.
    SONARIUM_TRACE("OpenLibraryFile: abandoned " + full);
    KeepPlaylistUnsaved(playlistDeclined);
    host_.TitleChanged();
    host_.LibraryOpened();
    throw;
  }
  if (error) {
    // Nothing changed: the library, its file, its page and its playlist stay.
    recent_.Remove(full);
    KeepPlaylistUnsaved(playlistDeclined);
    prompts_.Warn(kReadProblem, ReadProblemText(*error, full));
    return false;
  }
  // The old file's lock and stamp go before the new path is set and claimed. A file held by
  // another copy opens read-only even when the file itself is writable.
  ReleaseFile();
  SetLibraryPath(full, false);
  legacyFile_ = legacy;
  readOnlyFile_ = readOnly || heldElsewhere;
  heldElsewhere_ = heldElsewhere;
  ClaimFile(full);
  host_.TitleChanged();
  host_.LibraryOpened();
  return true;
}

bool LibraryFileCommands::OpenInitialLibrary(const std::string& path) {
  SONARIUM_TRACE("Initial file to open = " + path);
  // Every exit calls LibraryOpened, including an empty path or a cancelled lock question, so the
  // idle pass's start-up chain goes on. There is no close query here, and errors are only traced.
  if (path.empty()) {
    host_.LibraryOpened();
    return false;
  }
  bool heldElsewhere = false;
  if (!AskAboutOtherCopy(LongPathName(path), heldElsewhere)) {
    host_.LibraryOpened();
    return false;
  }
  libraryPath_ = LongPathName(path);
  host_.LibraryLoading(true);
  bool legacy = false, readOnly = false;
  const auto error = ReadIntoLibrary(libraryPath_, nullptr, legacy, readOnly);
  if (error) {
    SONARIUM_TRACE("Initial file not opened: " + *error);
    recent_.Remove(libraryPath_);
    libraryPath_.clear();
    legacyFile_ = readOnlyFile_ = false;
  } else {
    legacyFile_ = legacy;
    readOnlyFile_ = readOnly || heldElsewhere;
    heldElsewhere_ = heldElsewhere;
    ClaimFile(libraryPath_);
  }
  host_.TitleChanged();
  host_.LibraryOpened();
  return !error;
}

bool LibraryFileCommands::Save() {
  // The current library's own file: never another entry of the recent list.
  const std::string target = libraryPath_;
  // The order is: no path goes to Save As with a blank name; the example warns and proposes
  // "MyMusic"; a file held by another copy goes to Save As with its own name.
  if (target.empty()) return SaveAsFrom(std::string());
  if (IsExampleFile(target)) {
    prompts_.Warn(kReservedTitle, kReservedText);
    return SaveAsFrom(std::string(kReservedProposal));
  }
  // The file belongs to the copy that holds it.
  if (heldElsewhere_) return SaveAs();
  return SaveTo(target);
}

bool LibraryFileCommands::SaveAs() {
  // "/music/Rock.RLF" proposes "Rock". A new library proposes nothing.
  return SaveAsFrom(libraryPath_.empty() ? std::string() : fs::path(libraryPath_).stem().string());
}

// The start folder is the first recent library that is not the example, then the documents folder,
// then the program's folder.
std::string LibraryFileCommands::SaveAsStartFolder() {
  for (const std::string& path : recent_.Items())
    if (!IsExampleFile(path)) return FolderOf(path);
  const std::string documents = dialogs_.DocumentsFolder();
  return documents.empty() ? programFolder_ : documents;
}

bool LibraryFileCommands::SaveAsFrom(std::string proposedName) {
  // The loop repeats until the user cancels or picks a file that is not the example. Each pick of
  // the example warns and proposes "MyMusic" again.
  for (;;) {
    const std::string chosen = dialogs_.AskSavePath(SaveAsStartFolder(), proposedName);
    if (chosen.empty()) return false;
    if (!IsExampleFile(chosen)) return SaveTo(LongPathName(chosen));
    prompts_.Warn(kReservedTitle, kReservedText);
    proposedName = kReservedProposal;
  }
}

bool LibraryFileCommands::SaveTo(const std::string& target) {
  SONARIUM_TRACE("SaveLibrary: " + target);
  // Yes goes on as Save As, whose chosen path comes back here. The question repeats only if that
  // path is the same changed file.
  switch (CheckUnchanged(target)) {
    case PromptAnswer::Yes: return SaveAs();
    case PromptAnswer::No: break;
    default: return false;
  }
  legacyFile_ = false;
  bool legacy = false;
  std::optional<WaitScope> wait(std::in_place, host_);
  const auto error = library_.Save(target, legacy, host_.Progress());
  // The wait ends before any message box, so it is not shown behind the warning or the note.
  wait.reset();
  legacyFile_ = legacy;
  if (error) {
    prompts_.Warn(kWriteProblem, *error);
    return false;
  }
  // The note is shown only when the written file is in the legacy format while multinational
  // collation is active.
  if (legacyFile_ && Collation::Mode() == CollationMode::Multinational)
    prompts_.Inform("Note", kAsciiNote);
  // After a save the file is this copy's own, so the read-only and held-elsewhere flags clear, and
  // the new stamp and lock are taken on the path just written.
  SetLibraryPath(target, true);
  readOnlyFile_ = false;
  heldElsewhere_ = false;
  ClaimFile(libraryPath_);
  host_.TitleChanged();
  return true;
}

}  // namespace sonarium
