#include "exchange/ui/TagLibReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tfilestream.h>
#include <taglib/tpropertymap.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sonarium {
namespace {

std::string Utf8(const TagLib::String& text) { return text.to8Bit(true); }

// The first value of a field TagLib maps from each format's own frames or keys.
std::string Property(const TagLib::PropertyMap& properties, const char* key) {
  const auto it = properties.find(key);
  if (it == properties.end() || it->second.isEmpty()) return {};
  return Utf8(it->second.front());
}

uint32_t Number(const std::string& text) {
  uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value > 100000 ? value : value * 10 + static_cast<uint32_t>(c - '0');
  }
  return value;
}

// The file that was opened and checked, read by TagLib under its own name (TagLib tells the
// format by the name's extension first).
class OpenedFileStream final : public TagLib::FileStream {
 public:
  OpenedFileStream(int fd, std::string name)
      : TagLib::FileStream(fd, true), name_(std::move(name)) {}
  TagLib::FileName name() const override { return name_.c_str(); }

 private:
  std::string name_;
};

}  // namespace

std::optional<std::string> TagLibReader::Read(const std::string& path, AudioFileTags& tags) {
  tags = {};
  // Opened without waiting and checked as opened: a name that was a file when the folder was
  // listed may be a pipe or a device now, whose reading would never end. TagLib then reads the
  // very file that was checked. (TagLib says only that it could not read a file; the reason a
  // file cannot be opened at all is worth telling.)
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::string("it cannot be opened: ") + std::strerror(errno);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::string("it is not a regular file");
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  OpenedFileStream stream(fd, path);
  if (!stream.isOpen()) {
    ::close(fd);
    return std::string("it cannot be opened");
  }
  TagLib::FileRef file(&stream, true, TagLib::AudioProperties::Average);
  if (file.isNull() || !file.file()->isValid() || file.audioProperties() == nullptr)
    return std::string("it is damaged or not in an audio format that can be read");
  // TagLib takes any bytes under an MP3 name for a file without frames: no audio is no track.
  if (file.audioProperties()->sampleRate() <= 0) return std::string("no audio was found in it");
  if (const TagLib::Tag* tag = file.tag()) {
    tags.artist = Utf8(tag->artist());
    tags.album = Utf8(tag->album());
    tags.title = Utf8(tag->title());
    tags.genre = Utf8(tag->genre());
    tags.track = tag->track();
    tags.year = tag->year();
  }
  const TagLib::PropertyMap properties = file.file()->properties();
  tags.albumArtist = Property(properties, "ALBUMARTIST");
  // Tag::genre joins several genres into one text ("Post-Rock Ambient"): the first is the one.
  if (std::string genre = Property(properties, "GENRE"); !genre.empty()) tags.genre = genre;
  tags.composer = Property(properties, "COMPOSER");
  tags.comment = Property(properties, "COMMENT");
  if (tags.comment.empty() && file.tag() != nullptr) tags.comment = Utf8(file.tag()->comment());
  tags.bpm = Number(Property(properties, "BPM"));
  const int ms = file.audioProperties()->lengthInMilliseconds();
  tags.seconds = ms > 0 ? static_cast<uint32_t>((static_cast<int64_t>(ms) + 500) / 1000) : 0;
  return std::nullopt;
}

}  // namespace sonarium
