/*
 * Keeps the playlist page's file state and runs the Save, Recall and Clear commands on the
 * PlaylistDB. It asks its questions through Prompts and gets file paths through
 * PlaylistFileDialogs. RecallFile goes through ClearCommand, which goes through AskToSave, so an
 * unsaved playlist is offered for saving before it is replaced. A false result at any step stops
 * the command. A successful save or recall clears the modified flag, puts the file at the head of
 * the recent list and makes it the proposal of the next recall dialog.
 */
#include "playlist/PlaylistSession.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/AsciiText.h"
#include "playlist/PlaylistDB.h"
#include "playlist/PlaylistFile.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/TraceLogger.h"

namespace sonarium {
namespace {

namespace fs = std::filesystem;

std::string WithDefaultExtension(std::string path) {
  // "mix" becomes "mix.snp", while "mix.old" is kept as it is.
  if (fs::path(path).extension().empty()) path += ".snp";
  return path;
}

// "10 of the 13 entries in mix.snp were left out: ..."
std::string LeftOutText(uint32_t leftOut, uint32_t entries, const std::string& fileName) {
  // With one entry in the file, leftOut is necessarily 1, so the count is not spelled out.
  std::string text = entries == 1 ? "The one entry"
                                  : std::to_string(leftOut) + " of the " + std::to_string(entries) +
                                        " entries";
  text += " in " + fileName + (leftOut == 1 ? " was" : " were") +
          " left out: their tracks are not in this library, their lines could not be read, or "
          "the playlist was full.";
  return text;
}

}  // namespace

PlaylistSession::PlaylistSession(PlaylistDB& playlist, Prompts& prompts,
                                 PlaylistFileDialogs& dialogs)
    : playlist_(playlist), prompts_(prompts), dialogs_(dialogs),
      heading_(kDefaultPlaylistTitle) {}

void PlaylistSession::EditHeading(std::string_view text) {
  heading_.assign(text);
  // Line breaks become blanks so that the heading always writes as one title line.
  std::replace_if(heading_.begin(), heading_.end(), [](char c) { return c == '\r' || c == '\n'; },
                  ' ');
  recalledTitle_.clear();
  playlist_.MarkModifiedIfNotEmpty();
}

void PlaylistSession::FinishHeadingEdit() {
  const std::string_view kept = ascii::TrimSpacesAndTabs(heading_);
  // A heading of only blanks or tabs falls back to the default.
  heading_ = std::string(kept.empty() ? kDefaultPlaylistTitle : kept);
}

std::string PlaylistSession::StatusText() const {
  return PlaylistStatusText(playlist_.TotalTime(), nominalMinutes_);
}

std::string PlaylistSession::StartFolder(const std::string& proposed) const {
  // Uses the folder of the proposed file, else the folder of the library. With neither known, the
  // result is empty; "D:/lists/mix.snp" gives "D:/lists".
  const std::string& base = proposed.empty() ? libraryPath_ : proposed;
  return base.empty() ? std::string() : fs::path(base).parent_path().string();
}

bool PlaylistSession::AskToSave(bool* declined) {
  if (!playlist_.IsModified()) return true;
  if (prompts_.AskYesNo("Playlist Not Saved", "Save current playlist?")) {
    // The user wanted it kept: a cancelled dialog or a failed write must not lose it.
    if (!SaveCommand()) return false;
  } else if (declined != nullptr) {
    *declined = true;
  }
  // After a successful save the flag is already clear. After No it is cleared as well, so the same
  // question is not asked again.
  playlist_.ClearModified();
  return true;
}

bool PlaylistSession::ClearCommand() {
  if (!AskToSave()) return false;
  playlist_.Clear();
  heading_ = kDefaultPlaylistTitle;
  recalledTitle_.clear();
  nominalMinutes_ = 0;
  return true;
}

bool PlaylistSession::SaveCommand() {
  // An empty playlist has nothing to write, so no dialog is shown.
  if (playlist_.Count() == 0) return false;
  // The most recent playlist file is proposed first; the recalled file is proposed only when the
  // recent list is empty.
  const std::string proposed = recent_.Items().empty() ? saveProposal_ : recent_.Front();
  std::string path = dialogs_.AskSavePath(proposed, StartFolder(proposed));
  if (path.empty()) return false;
  path = WithDefaultExtension(LongPathName(path));
  SONARIUM_TRACE("SavePlaylist: " + path);

  // After recalling a default-titled file, the plain default title is written back instead of the
  // heading, which carries the file name. Otherwise the heading's first line is used.
  const std::string title =
      recalledTitle_.empty() ? heading_.substr(0, heading_.find_first_of("\r\n")) : recalledTitle_;
  if (auto error = WritePlaylistFile(path, playlist_, title, *fileOps_)) {
    SONARIUM_TRACE("SavePlaylist: " + *error);
    prompts_.Warn("File Write Problem", "The playlist was not saved.\n" + *error);
    return false;
  }
  // Remembering the written title makes a later save write the same title until the heading is
  // edited.
  recalledTitle_ = title;
  recent_.Push(path);
  recallProposal_ = path;
  playlist_.ClearModified();
  dialogs_.ShowPlaylist();
  return true;
}

bool PlaylistSession::RecallCommand() {
  const std::string path = dialogs_.AskRecallPath(recallProposal_, StartFolder(recallProposal_));
  return !path.empty() && RecallFile(path);
}

bool PlaylistSession::RecallFile(const std::string& path) {
  // The clear comes first: when the save question stops it, nothing is read. A read failure after
  // it leaves the playlist empty.
  if (!ClearCommand()) return false;
  std::string bytes;
  if (auto error = ReadWholeFile(path, bytes)) {
    SONARIUM_TRACE("RecallPlaylist: " + *error);
    // A file that cannot be read is dropped from the recent list.
    recent_.Remove(path);
    prompts_.Warn("File Read Problem", "Playlist file not found");
    dialogs_.ShowPlaylist();
    return false;
  }
  // The wait stays shown while the file is matched and appended. It is held in an optional so it
  // can end before the page is shown and any warning is raised.
  std::optional<WaitScope> wait(std::in_place, dialogs_);
  recent_.Push(path);
  const RecallSummary summary = RecallPlaylistText(bytes, playlist_, codePage_);
  if (summary.hasTitle) {
    if (summary.title == kDefaultPlaylistTitle) {
      // The heading shows the file name to tell default-titled playlists apart, while the recalled
      // title keeps the plain default for the next save.
      heading_ = std::string(kDefaultPlaylistTitle) + " (" + fs::path(path).filename().string() + ")";
      recalledTitle_ = kDefaultPlaylistTitle;
    } else {
      // The recalled title stays empty from ClearCommand, so a save writes this heading.
      heading_ = summary.title;
    }
  }
  SONARIUM_TRACE("RecallPlaylist: " + std::to_string(summary.added) + " of " +
                 std::to_string(summary.lines) + " lines from " + path);
  saveProposal_ = path;
  recallProposal_ = path;
  // The recalled playlist matches its file, so it does not count as modified.
  playlist_.ClearModified();
  wait.reset();
  dialogs_.ShowPlaylist();
  // Lines left out must not pass for a playlist recalled whole.
  if (summary.added < summary.lines) {
    prompts_.Warn("Playlist Incomplete",
                  LeftOutText(summary.lines - summary.added, summary.lines,
                              fs::path(path).filename().string()));
  }
  return true;
}

}  // namespace sonarium
