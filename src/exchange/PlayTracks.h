#pragma once
// Play Selected (".") and Play List: which tracks of the active list go to the audio player, and
// handing their audio files to it through the PlayerControl port.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "views/PageController.h"

namespace sonarium {

class Beeper;
class LibraryDB;
class PlayerControl;
class PlaylistDB;
class Prompts;
struct DTrec;
struct DVrec;

inline constexpr char kPlayAbortedTitle[] = "Play operation aborted";

// The file a link names: the folder and the file name joined by one '/'; empty without a folder.
std::string AudioPath(std::string_view folder, std::string_view fileName);

// The track's audio file: its folder and file name joined by '/'; empty unless both are set.
std::string AudioFilePath(const LibraryDB& db, const DTrec& track);

// Play Selected: on the Volumes list the volume's tracks in contents order, elsewhere the current
// track. Only tracks with an audio file link are kept.
std::vector<const DTrec*> SelectedTracksToPlay(LibraryDB& db, MainPage page, uint32_t currentVolume,
                                               const DTrec* currentTrack);
// Play List: the playlist's tracks in playlist order on the Playlist page, the shown volume's
// tracks on the Volume Contents page, nothing elsewhere. Only tracks with a link are kept.
std::vector<const DTrec*> ListedTracksToPlay(LibraryDB& db, const PlaylistDB& playlist,
                                             MainPage page, uint32_t contentsVolume);

// Whether the commands above would find a file, for the enabled state of their buttons; they
// look at the records only and leave the library's volume contents selection alone.
bool CanPlaySelected(const LibraryDB& db, MainPage page, const DVrec* currentVolume,
                     const DTrec* currentTrack);
bool CanPlayList(const LibraryDB& db, const PlaylistDB& playlist, MainPage page,
                 const DVrec* contentsVolume);

// Hands the tracks' audio files to the player; beeps when there is none. A player that keeps a
// playlist is started when it does not run, and the file it plays now is not added again.
void PlayTracks(const LibraryDB& db, const std::vector<const DTrec*>& tracks, PlayerControl& player,
                Beeper& beeper, Prompts& prompts);
// The same for paths.
void PlayFiles(const std::vector<std::string>& paths, PlayerControl& player, Beeper& beeper,
               Prompts& prompts);

}  // namespace sonarium
