#pragma once
// The port through which the folder import reads one audio file's tags and length. The desktop
// program reads them with TagLib (exchange/ui); tests use a table of made-up files.
#include <cstdint>
#include <optional>
#include <string>

namespace sonarium {

struct AudioFileTags {
  std::string artist;
  std::string albumArtist;
  std::string album;
  std::string title;
  std::string genre;  // the first genre where the file names several
  std::string composer;
  std::string comment;
  uint32_t track = 0;  // 0: not tagged
  uint32_t year = 0;
  uint32_t seconds = 0;  // the playing time, from the audio itself
  uint32_t bpm = 0;

  // No tag that says what the recording is: no texts, no track number, no year.
  bool Untagged() const {
    return artist.empty() && albumArtist.empty() && album.empty() && title.empty() &&
           genre.empty() && track == 0 && year == 0;
  }
};

class AudioTagReader {
 public:
  virtual ~AudioTagReader() = default;
  // Reads the file's tags into tags (cleared first); empty for success, else why the file cannot
  // be read as audio.
  virtual std::optional<std::string> Read(const std::string& path, AudioFileTags& tags) = 0;
};

}  // namespace sonarium
