#pragma once
// "Update Audio File Links": tracks whose audio file has gone are linked again, to a file of the
// same name in another known folder, or to the file of a twin track elsewhere in the library.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sonarium {

class LibraryDB;
class PlaylistDB;
struct DTrec;

// Whether the audio file is there (a file, not a folder).
bool AudioFileExists(const std::string& path);

struct LinkRepair {
  uint32_t relocated = 0;  // tracks given another folder for their file name
  uint32_t twinned = 0;    // tracks given the file of a twin
};

// Relocates every track of the library whose file is missing to the first folder of the folder
// names (in pool order) that holds a file of its name; then gives each shown track still without
// a file the file of its first twin (same artist, title and subtitle, time within 30 seconds,
// file present), with the twin's values where its own are empty. Tracks are changed in place,
// so playlisted tracks stay in the playlist, whose times are recalculated afterwards.
LinkRepair UpdateAudioFileLinks(
    LibraryDB& db, PlaylistDB& playlist, const std::vector<DTrec*>& shown,
    const std::function<bool(const std::string&)>& exists = AudioFileExists);

}  // namespace sonarium
