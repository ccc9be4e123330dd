#include "exchange/FolderProposal.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "exchange/AudioFileNames.h"
#include "exchange/AudioTagReader.h"
#include "library/FieldFormats.h"
#include "platform/AsciiText.h"
#include "platform/TextCodec.h"

namespace sonarium {
namespace {

// A tag text as one line of at most kMaxTagChars characters: line breaks and tabs become blanks.
std::string TagText(std::string_view text) {
  std::string line(text);
  for (char& c : line)
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  return std::string(text::TruncateCodePoints(ascii::Trim(line), kMaxTagChars));
}

// A comment as track notes: at most kMaxTagChars characters, its line breaks kept.
std::string NotesText(std::string_view text) {
  std::string notes(text::TruncateCodePoints(ascii::Trim(text), kMaxTagChars));
  return EscapeNotes(notes);
}

// The text most files give; on a tie the first of them in track order. Empty when none gives one.
std::string MostCommon(const std::vector<std::string>& texts) {
  std::map<std::string_view, size_t> counts;
  std::string_view best;
  size_t bestCount = 0;
  for (const std::string& text : texts) {
    if (text.empty()) continue;
    const size_t count = ++counts[text];
    if (count > bestCount) {
      best = text;
      bestCount = count;
    }
  }
  return std::string(best);
}

std::string FolderName(std::string_view folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  const size_t slash = folder.rfind('/');
  return std::string(slash == std::string_view::npos ? folder : folder.substr(slash + 1));
}

// A name for a message: control characters as '?', bytes that are not UTF-8 as the legacy code
// page.
std::string Shown(std::string_view name) {
  std::string shown = text::DecodeLine(name);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  return shown;
}

}  // namespace

std::optional<std::string> ListAudioFiles(const std::string& folder,
                                          std::vector<std::string>& names) {
  namespace fs = std::filesystem;
  names.clear();
  std::error_code error;
  fs::directory_iterator it(fs::path(folder), error);
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name.front() == '.' || !IsAudioFileName(name)) continue;
    std::error_code statError;
    if (!it->is_regular_file(statError)) continue;  // follows links; a subfolder is no file
    names.push_back(name);
  }
  if (error) {
    names.clear();
    return "The folder " + folder + " cannot be read: " + error.message() + ".";
  }
  std::sort(names.begin(), names.end());
  return std::nullopt;
}

AudioFolder ProposeAudioFolder(const std::string& folder, const std::vector<std::string>& names,
                               AudioTagReader& reader) {
  AudioFolder out;
  out.folder = folder;
  while (out.folder.size() > 1 && out.folder.back() == '/') out.folder.pop_back();

  struct Read {
    AudioFolderTrack track;
    AudioFileTags tags;
  };
  std::vector<Read> read;
  for (const std::string& name : names) {
    if (!FitsInLink(name)) {
      out.notes.push_back(Shown(name) + ": left out, its name cannot be kept in a link");
      continue;
    }
    AudioFileTags tags;
    if (auto problem = reader.Read(out.folder + "/" + name, tags)) {
      out.notes.push_back(name + ": left out, it cannot be read (" + *problem + ")");
      continue;
    }
    AudioFolderTrack track;
    track.fileName = name;
    track.title = TagText(tags.title);
    track.artist = TagText(tags.artist);
    track.genre = TagText(tags.genre);
    track.composer = TagText(tags.composer);
    track.notes = NotesText(tags.comment);
    // A number no track index can hold is none: clamped, several files would share it.
    track.number = tags.track <= kTrackIndexMax ? tags.track : 0;
    track.year = std::min(tags.year, kMaxFolderYear);
    track.seconds = std::min(tags.seconds, kMaxFolderSeconds);
    track.bpm = std::min(tags.bpm, kMaxFolderBpm);
    if (track.title.empty()) {
      track.title = TagText(TitleFromFileName(name));
      out.notes.push_back(name + (tags.Untagged() ? ": no tags" : ": no title tag") +
                          "; the title is taken from the file name");
    }
    read.push_back({std::move(track), std::move(tags)});
  }

  // Numbered tracks in number order, then the unnumbered; file names break ties.
  std::stable_sort(read.begin(), read.end(), [](const Read& a, const Read& b) {
    const uint32_t na = a.track.number == 0 ? UINT32_MAX : a.track.number;
    const uint32_t nb = b.track.number == 0 ? UINT32_MAX : b.track.number;
    if (na != nb) return na < nb;
    return a.track.fileName < b.track.fileName;
  });

  // A list in number order shows the unnumbered files last only when they have numbers: they
  // follow the highest, in file name order, as far as track numbers go.
  uint32_t next = 0;
  for (const Read& r : read) next = std::max(next, r.track.number);
  for (Read& r : read) {
    if (r.track.number != 0) continue;
    if (++next > kTrackIndexMax) break;
    r.track.number = next;
  }

  std::vector<std::string> albumArtists, albums, genres;
  std::string firstArtist;
  bool artistsDiffer = false;
  for (const Read& r : read) {
    albumArtists.push_back(TagText(r.tags.albumArtist));
    albums.push_back(TagText(r.tags.album));
    genres.push_back(r.track.genre);
    out.year = std::max(out.year, r.track.year);
    if (r.track.artist.empty()) continue;
    if (firstArtist.empty())
      firstArtist = r.track.artist;
    else if (r.track.artist != firstArtist)
      artistsDiffer = true;
  }
  out.artist = MostCommon(albumArtists);
  if (out.artist.empty()) out.artist = artistsDiffer ? std::string(kVariousArtists) : firstArtist;
  out.title = MostCommon(albums);
  if (out.title.empty() && !read.empty()) {
    out.title = TagText(FolderName(out.folder));
    out.notes.push_back("No file names its album: the title is the folder's name");
  }
  out.genre = MostCommon(genres);
  for (Read& r : read) out.tracks.push_back(std::move(r.track));
  return out;
}

std::optional<std::string> ReadAudioFolder(const std::string& folder, AudioTagReader& reader,
                                           AudioFolder& out) {
  std::string_view linked = folder;
  while (linked.size() > 1 && linked.back() == '/') linked.remove_suffix(1);
  if (!FitsInLink(linked)) {
    return "The folder name \"" + Shown(linked) +
           "\" cannot be stored as a link (it ends in a blank or holds control characters or bytes "
           "that are not UTF-8).";
  }
  std::vector<std::string> names;
  if (auto problem = ListAudioFiles(folder, names)) return problem;
  if (names.empty()) return "The folder " + folder + " holds no audio files.";
  out = ProposeAudioFolder(folder, names, reader);
  if (!out.tracks.empty()) return std::nullopt;
  return FolderNotesMessage("None of the audio files of the folder " + folder + " can be read:",
                            out.notes);
}

}  // namespace sonarium
