#pragma once
// The library file commands of the File menu without their widgets: New Library, Open (with the
// merge question for text files), the recent files, Save, Save As, the close query and the
// choice of the library opened at start-up. The window supplies the dialogs and its own side
// through two small ports, so every outcome can be tested with scripted answers. A library open
// for editing is locked against other copies of the program, and a save over a file that another
// program changed since it was read or written here asks first.
#include <functional>
#include <optional>
#include <string>

#include "app/core/FileStamp.h"
#include "app/core/LibraryLock.h"
#include "platform/Prompts.h"
#include "platform/RecentFiles.h"
#include "platform/WaitScope.h"

namespace sonarium {

class Beeper;
class LibraryDB;
class PlaylistSession;
class ProgressSink;

class LibraryFileDialogs {
 public:
  virtual ~LibraryFileDialogs() = default;
  // The open dialog starting in the folder (empty: the dialog's own choice); empty when cancelled.
  virtual std::string AskOpenPath(const std::string& startFolder) = 0;
  // The save dialog starting in the folder with the name proposed; empty when cancelled.
  virtual std::string AskSavePath(const std::string& startFolder, const std::string& proposedName) = 0;
  // The user's documents folder, created when needed; empty when there is none.
  virtual std::string DocumentsFolder() = 0;
};

// What the window does around the commands; its wait is shown while a file is read or written.
class LibraryFileHost : public WaitIndicator {
 public:
  virtual ~LibraryFileHost() = default;
  // True when a modal window of the program is open; the window brings it to the front.
  virtual bool ModalWindowOpen() { return false; }
  // Lets pending window messages run.
  virtual void DrainMessages() {}
  // A file is about to be read into the library. replacing: the library and the playlist are
  // about to be emptied, so the lists stop painting and the current track and volume go.
  virtual void LibraryLoading(bool replacing) = 0;
  // A library was opened, merged or started anew (the next idle pass sets it up).
  virtual void LibraryOpened() = 0;
  // The library's path or read-only state changed.
  virtual void TitleChanged() = 0;
  // The progress window of long reads; null for none.
  virtual ProgressSink* Progress() { return nullptr; }
};

inline constexpr const char* kExampleLibraryName = "Example.RLF";

class LibraryFileCommands {
 public:
  LibraryFileCommands(LibraryDB& library, PlaylistSession& playlist, Prompts& prompts,
                      Beeper& beeper, LibraryFileDialogs& dialogs, LibraryFileHost& host,
                      ProcessProbe& probe = ProcessProbe::System());

  // The example library shipped with the program (it is never saved over) and the program's
  // folder (the last start folder of Save As).
  void SetExamplePath(std::string path) { examplePath_ = std::move(path); }
  const std::string& ExamplePath() const { return examplePath_; }
  void SetProgramFolder(std::string folder) { programFolder_ = std::move(folder); }
  bool IsExampleFile(const std::string& path) const;

  // --- State ---
  const std::string& LibraryPath() const { return libraryPath_; }
  RecentFiles& Recent() { return recent_; }
  const RecentFiles& Recent() const { return recent_; }
  bool LegacyFile() const { return legacyFile_; }
  bool ReadOnlyFile() const { return readOnlyFile_; }
  // "Sonarium - /music/Rock.RLF (READ-ONLY)".
  std::string WindowTitle() const;

  // --- Commands; each returns false when it was refused or did nothing ---
  // Playlist question, then "Save changes to current library?": Yes saves, and a save that
  // fails or is cancelled refuses the action, as Cancel does. A refused action leaves a playlist
  // the user chose not to save marked as modified.
  bool CloseQuery();
  bool NewLibrary();
  // The open dialog, starting in the folder of the most recent library.
  bool OpenCommand();
  // A recent-files entry.
  bool OpenRecent(const std::string& path);
  // Reads a file (no close query): a text file into a library with volumes may be merged.
  bool OpenLibraryFile(const std::string& path);
  // The library opened at start-up: failures are silent and the path leaves the recent list.
  bool OpenInitialLibrary(const std::string& path);
  // Saves to the current library's file; a new library (or the example) continues as Save As.
  bool Save();
  bool SaveAs();

  // Makes the path (made absolute) the current library and the front of the recent list; unless
  // keep, a path whose file does not exist is dropped from the list and gives no current path.
  void SetLibraryPath(const std::string& path, bool keep);

 private:
  bool QueryClose(bool& playlistDeclined);
  void KeepPlaylistUnsaved(bool playlistDeclined);
  bool SaveAsFrom(std::string proposedName);
  bool SaveTo(const std::string& target);
  std::string SaveAsStartFolder();
  bool ClearForNewContents();
  // Reads the file into a fresh library that replaces this one only when the read succeeded.
  bool ReplaceFromFile(const std::string& full, bool heldElsewhere);
  // The lock question of a library that another running copy holds: false when the user
  // cancels; readOnly is set when the user chose to open it read-only.
  bool AskAboutOtherCopy(const std::string& path, bool& readOnly);
  // After a library file was read or written: the stamp of the file and this copy's lock.
  void ClaimFile(const std::string& path);
  void ReleaseFile();
  // Before saving over the library's own file: asks when another program changed it. Returns
  // Yes (continue as Save As), No (save) or Cancel.
  PromptAnswer CheckUnchanged(const std::string& target);
  // Opens path into the library inside a wait. mergedInto: the library's own file when path is
  // merged into it; null when path replaces the library.
  std::optional<std::string> ReadIntoLibrary(const std::string& path, const std::string* mergedInto,
                                             bool& legacy, bool& readOnly);

  LibraryDB& library_;
  PlaylistSession& playlist_;
  Prompts& prompts_;
  Beeper& beeper_;
  LibraryFileDialogs& dialogs_;
  LibraryFileHost& host_;
  std::string examplePath_;
  std::string programFolder_;
  std::string libraryPath_;
  RecentFiles recent_;
  bool legacyFile_ = false;
  bool readOnlyFile_ = false;
  LibraryLock lock_;
  std::optional<FileStamp> stamp_;
  // Opened read-only because another copy holds it: Save continues as Save As.
  bool heldElsewhere_ = false;
};

// The library to open at start-up: the file named on the command line, else the most recent
// library. An example library named on the command line gives way to a most recent library
// that still exists. With neither, the example library (a first start).
std::string ChooseInitialLibrary(const std::string& mostRecent, const std::string& commandLine,
                                 const std::string& examplePath,
                                 const std::function<bool(const std::string&)>& exists);

}  // namespace sonarium
