#pragma once
// What the main window keeps around the playlist (heading, recalled title, nominal duration,
// recent playlist files, the names its file dialogs propose) and the playlist file commands:
// Save, Recall, Clear and the save question. The window supplies the dialogs through
// PlaylistFileDialogs and shows messages through Prompts.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/RecentFiles.h"
#include "platform/TextCodec.h"
#include "platform/WaitScope.h"

namespace sonarium {

class PlaylistDB;
class Prompts;

// The window's side of the playlist file commands; its wait is shown while a file is read.
class PlaylistFileDialogs : public WaitIndicator {
 public:
  virtual ~PlaylistFileDialogs() = default;
  // The save dialog: title "Save playlist", filter "Sonarium playlist (*.snp)|*.snp", overwrite
  // prompt, existing folder required. Returns the chosen path; empty when cancelled.
  virtual std::string AskSavePath(const std::string& proposedName, const std::string& startFolder) = 0;
  // The recall dialog: title "Recall existing playlist", the same filter, default extension
  // "snp", the file must exist. Returns the chosen path; empty when cancelled.
  virtual std::string AskRecallPath(const std::string& proposedName,
                                    const std::string& startFolder) = 0;
  // The playlist, its heading or the recent list changed: refresh the list and show the page.
  virtual void ShowPlaylist() {}
};

class PlaylistSession {
 public:
  PlaylistSession(PlaylistDB& playlist, Prompts& prompts, PlaylistFileDialogs& dialogs);

  PlaylistDB& Playlist() const { return playlist_; }

  // --- Heading and title ---
  const std::string& Heading() const { return heading_; }
  // The user typed into the heading: line breaks become blanks, the recalled title is
  // forgotten (so a save writes the heading) and the playlist counts as modified when not empty.
  void EditHeading(std::string_view text);
  // The heading lost the focus: trimmed, and the default heading when nothing is left.
  void FinishHeadingEdit();
  // The title read from the file when it was the default one; empty otherwise.
  const std::string& RecalledTitle() const { return recalledTitle_; }

  // --- Nominal duration (minutes, 0: none) and the status bar text ---
  uint32_t NominalMinutes() const { return nominalMinutes_; }
  void SetNominalMinutes(uint32_t minutes) { nominalMinutes_ = minutes; }
  std::string StatusText() const;

  // --- Recent playlist files (most recent first) and the folder of the open library ---
  const std::vector<std::string>& RecentPlaylists() const { return recent_.Items(); }
  void SetRecentPlaylists(const std::vector<std::string>& names) { recent_.Assign(names); }
  void SetLibraryPath(std::string path) { libraryPath_ = std::move(path); }
  // The legacy code page for titles and locations not written as UTF-8.
  void SetCodePage(text::CodePage page) { codePage_ = std::move(page); }

  // --- Commands ---
  // Asks "Save current playlist?" when the playlist is modified. Yes saves; the flag is then
  // cleared unless the save did not happen, in which case the result is false and the caller
  // must not discard the playlist. No clears the flag too and sets declined (when given): a
  // command that stops after the question marks the playlist modified again.
  bool AskToSave(bool* declined = nullptr);
  // Clear: the save question, then the playlist, heading, recalled title and nominal duration are
  // reset (the gap stays). False when the save question stopped it.
  bool ClearCommand();
  // Save As: the dialog, then the file. False when nothing was saved (empty playlist, dialog
  // cancelled, or a write failure, which is shown and keeps the playlist modified).
  bool SaveCommand();
  // Recall through the dialog, or of a given file (a recent-list entry).
  bool RecallCommand();
  bool RecallFile(const std::string& path);

  // For tests: the file system calls of saving.
  void SetFileOps(FileOps& ops) { fileOps_ = &ops; }

 private:
  std::string StartFolder(const std::string& proposed) const;

  PlaylistDB& playlist_;
  Prompts& prompts_;
  PlaylistFileDialogs& dialogs_;
  FileOps* fileOps_ = &FileOps::System();
  text::CodePage codePage_;
  std::string heading_;
  std::string recalledTitle_;
  uint32_t nominalMinutes_ = 0;
  RecentFiles recent_;
  std::string libraryPath_;
  std::string saveProposal_;    // the recalled file, proposed when the recent list is empty
  std::string recallProposal_;  // the last file saved or recalled
};

}  // namespace sonarium
