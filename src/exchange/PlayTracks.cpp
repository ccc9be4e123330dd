/*
 * Decides which tracks of the active list have an audio file link and hands their paths to the
 * player port. The selection functions produce DTrec lists. VolumeTracks reads through the
 * library's contents selection, while the Can* checks walk a volume's own track chain. PlayTracks
 * turns a list into paths, and PlayFiles either opens one file or appends to a running player's
 * playlist.
 */
#include "exchange/PlayTracks.h"

#include "exchange/PlayerControl.h"
#include "library/LibraryDB.h"
#include "platform/Beeper.h"
#include "platform/Prompts.h"
#include "playlist/PlaylistDB.h"

namespace sonarium {

// For example, folder "/music" or "/music/" with "a.mp3" both give "/music/a.mp3", and the root
// folder "/" gives "/a.mp3"; the separator is added only when the folder does not already end in
// one.
std::string AudioPath(std::string_view folder, std::string_view fileName) {
  std::string path(folder);
  if (path.empty()) return path;
  if (path.back() != '/') path += '/';
  path += fileName;
  return path;
}

std::string AudioFilePath(const LibraryDB& db, const DTrec& track) {
  if (!track.folder || !track.fileName) return {};
  return AudioPath(db.FolderNames().TextOf(track.folder), db.FileNames().TextOf(track.fileName));
}

namespace {

bool HasLink(const LibraryDB& db, const DTrec* track) {
  return track != nullptr && !AudioFilePath(db, *track).empty();
}

// This goes through the library's contents selection, so calling it moves that selection to the
// volume. A zero or unknown volume returns an empty list before anything is selected. Positions
// run from 1 to ContentsCount.
std::vector<const DTrec*> VolumeTracks(LibraryDB& db, uint32_t volume) {
  std::vector<const DTrec*> tracks;
  if (volume == 0 || db.VolumeById(volume) == nullptr) return tracks;
  db.SelectVolume(volume);
  for (uint32_t position = 1; position <= db.ContentsCount(); ++position) {
    const DTrec* track = db.ContentsAt(position);
    if (HasLink(db, track)) tracks.push_back(track);
  }
  return tracks;
}

// Walks the volume's firstTrack/nextInVolume chain instead of selecting the volume, so it works on
// a const library; it stops at the first track with a link.
bool VolumeHasLink(const LibraryDB& db, const DVrec* volume) {
  if (volume == nullptr) return false;
  for (const DTrec* track = volume->firstTrack; track != nullptr; track = track->nextInVolume) {
    if (HasLink(db, track)) return true;
  }
  return false;
}

}  // namespace

bool CanPlaySelected(const LibraryDB& db, MainPage page, const DVrec* currentVolume,
                     const DTrec* currentTrack) {
  if (page == MainPage::Volumes) return VolumeHasLink(db, currentVolume);
  return IsListPage(page) && HasLink(db, currentTrack);
}

bool CanPlayList(const LibraryDB& db, const PlaylistDB& playlist, MainPage page,
                 const DVrec* contentsVolume) {
  switch (page) {
    case MainPage::Playlist:
      // Playlist entries are numbered from 1, and one linked entry is enough to enable the
      // command.
      for (uint32_t entry = 1; entry <= playlist.Count(); ++entry) {
        if (HasLink(db, playlist.TrackAt(entry))) return true;
      }
      return false;
    case MainPage::VolumeContents: return VolumeHasLink(db, contentsVolume);
    default: return false;
  }
}

std::vector<const DTrec*> SelectedTracksToPlay(LibraryDB& db, MainPage page, uint32_t currentVolume,
                                               const DTrec* currentTrack) {
  if (page == MainPage::Volumes) return VolumeTracks(db, currentVolume);
  if (!IsListPage(page) || !HasLink(db, currentTrack)) return {};
  return {currentTrack};
}

std::vector<const DTrec*> ListedTracksToPlay(LibraryDB& db, const PlaylistDB& playlist,
                                             MainPage page, uint32_t contentsVolume) {
  switch (page) {
    case MainPage::Playlist: {
      std::vector<const DTrec*> tracks;
      for (uint32_t entry = 1; entry <= playlist.Count(); ++entry) {
        const DTrec* track = playlist.TrackAt(entry);
        if (HasLink(db, track)) tracks.push_back(track);
      }
      return tracks;
    }
    case MainPage::VolumeContents: return VolumeTracks(db, contentsVolume);
    default: return {};
  }
}

void PlayTracks(const LibraryDB& db, const std::vector<const DTrec*>& tracks, PlayerControl& player,
                Beeper& beeper, Prompts& prompts) {
  std::vector<std::string> paths;
  for (const DTrec* track : tracks) {
    if (track == nullptr) continue;
    std::string path = AudioFilePath(db, *track);
    if (!path.empty()) paths.push_back(std::move(path));
  }
  PlayFiles(paths, player, beeper, prompts);
}

void PlayFiles(const std::vector<std::string>& paths, PlayerControl& player, Beeper& beeper,
               Prompts& prompts) {
  // Tracks without a link leave nothing to play: that is a beep, not an empty hand-over.
  if (paths.empty()) {
    beeper.Beep(BeepKind::Exclamation);
    return;
  }
  std::optional<std::string> problem;
  // A player without a playlist gets only the first path; the rest are dropped without a message.
  if (!player.TakesLists()) {
    problem = player.OpenFile(paths.front());
  } else {
    // A failed start leaves its message in problem, and then nothing is appended.
    if (!player.IsRunning()) problem = player.Start();
    if (!problem) {
      // File names on Linux differ by case alone: only the very same path is the playing file.
      std::string playing = player.PlayingFile();
      std::vector<std::string> added;
      for (const std::string& path : paths) {
        // Only the first match of the playing file is dropped, because playing is cleared then:
        // paths {a, b, a} with a playing append {b, a}. When every path was the playing file,
        // nothing is sent and no message appears.
        if (!playing.empty() && path == playing) {
          playing.clear();
          continue;
        }
        added.push_back(path);
      }
      if (!added.empty()) problem = player.AppendFiles(added);
    }
  }
  if (problem) prompts.Show(kPlayAbortedTitle, *problem, PromptIcon::Warning, PromptButtons::Ok);
}

}  // namespace sonarium
