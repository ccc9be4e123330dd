#pragma once
// A folder of audio files as the volume dialog takes it (its folder mode): the values read from
// the files' tags for the volume and for each track, and the files that were left out or named
// from their file names. The exchange layer reads the folder; the dialog only reads this.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sonarium {

struct AudioFolderTrack {
  uint32_t number = 0;  // the track number (1..9999); 0 for none
  std::string title{};
  std::string artist{};  // empty: the volume's artist
  std::string genre{};   // empty: the volume's category
  std::string composer{};
  std::string notes{};  // in the stored form: line breaks escaped
  std::string fileName{};
  uint32_t year = 0;  // 0: the volume's year
  uint32_t seconds = 0;
  uint32_t bpm = 0;
};

struct AudioFolder {
  std::string folder;  // the full path, without a trailing '/'
  std::string artist;
  std::string title;
  std::string genre;
  uint32_t year = 0;
  std::vector<AudioFolderTrack> tracks;  // in the order they are numbered and added
  // One line per file that was left out or whose title is its file name, and per volume value
  // that was not in the tags.
  std::vector<std::string> notes;
};

// A folder of hundreds of odd files must not push a box's buttons off the screen.
inline constexpr size_t kFolderNotesShown = 20;

// A message of the head line and the notes below it, one a line: the first kFolderNotesShown,
// then "(and N more)".
std::string FolderNotesMessage(std::string_view head, const std::vector<std::string>& notes);

}  // namespace sonarium
