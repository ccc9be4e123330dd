/*
 * Builds the text of a playlist file from the playlist's entries and reads such text back.
 * SplitPlaylistFile cuts the bytes into a title and entry lines. RecallPlaylistText then matches
 * each line through one TrackFinder, so its lookups are built at most once per recall. It appends
 * all matched tracks in a single AppendTracks call.
 */
#include "playlist/PlaylistFile.h"

#include <cstdio>

#include "library/FieldFormats.h"
#include "library/LibraryDB.h"
#include "playlist/PlaylistDB.h"
#include "playlist/TrackFinder.h"

namespace sonarium {
namespace {

// Everything from the first Ctrl-Z on is ignored when reading.
constexpr char kCtrlZ = 0x1A;

// The title as one line: a line break would turn the rest into entry lines.
std::string_view FirstLine(std::string_view text) {
  return text.substr(0, text.find_first_of("\r\n"));
}

}  // namespace

std::string PlaylistEntryLine(LibraryDB& library, DTrec* track) {
  if (track == nullptr) return {};
  const DVrec* volume = library.VolumeById(track->volumeId);
  if (volume == nullptr) return {};
  std::string line;
  const std::string location = FormatVolumeIndexNumber(volume->location);
  const std::string number = FormatTrackIndex(track->index);
  // Without both texts the line holds only the signature, and a recall can then find the track by
  // signature alone.
  if (!location.empty() && !number.empty()) {
    line = library.IndexPrefix(library.MediaFormats().PositionOf(volume->mediaFormat));
    line += location + "-" + number + " ";
  }
  char signature[16];
  // "0x" and eight hex digits fill 10 characters, so the 16-byte buffer also has room for the
  // terminating NUL.
  std::snprintf(signature, sizeof signature, "0x%08X", library.SignatureOf(track));
  return line + signature;
}

std::string PlaylistFileText(const PlaylistDB& playlist, std::string_view title) {
  std::string text(FirstLine(title));
  text += "\r\n";
  for (uint32_t i = 1; i <= playlist.Count(); ++i) {
    const std::string line = PlaylistEntryLine(playlist.Library(), playlist.TrackAt(i));
    // An entry whose volume is missing writes no line, so the file can hold fewer lines than
    // Count.
    if (line.empty()) continue;
    text += line;
    text += "\r\n";
  }
  return text;
}

std::optional<std::string> WritePlaylistFile(const std::string& path, const PlaylistDB& playlist,
                                             std::string_view title, FileOps& ops) {
  return WriteFileAtomically(path, PlaylistFileText(playlist, title), ops);
}

PlaylistFileLines SplitPlaylistFile(std::string_view bytes, const text::CodePage& page) {
  // With no Ctrl-Z, find gives npos and the whole text is kept.
  bytes = bytes.substr(0, bytes.find(kCtrlZ));
  PlaylistFileLines out;
  std::string line;
  bool any = false;  // a character other than CR seen since the last line end
  // The first finished line becomes the title, even when the decoded text is empty, in which case
  // the default title is used; every later line becomes an entry.
  auto finish = [&] {
    std::string decoded = text::DecodeLine(line, page);
    if (!out.hasTitle) {
      out.hasTitle = true;
      out.title = decoded.empty() ? std::string(kDefaultPlaylistTitle) : std::move(decoded);
    } else {
      out.entries.push_back(std::move(decoded));
    }
    line.clear();
    any = false;
  };
  for (const char c : bytes) {
    // A CR is dropped wherever it stands, not only before LF, so "a\rb" reads as "ab".
    if (c == '\r') continue;
    if (c == '\n') {
      finish();
      continue;
    }
    line.push_back(c);
    any = true;
  }
  // A last line without an LF is kept when it has characters; a file ending in LF adds no empty
  // entry after it.
  if (any) finish();
  return out;
}

RecallSummary RecallPlaylistText(std::string_view bytes, PlaylistDB& playlist,
                                 const text::CodePage& page) {
  PlaylistFileLines file = SplitPlaylistFile(bytes, page);
  RecallSummary summary;
  summary.hasTitle = file.hasTitle;
  summary.title = std::move(file.title);

  TrackFinder finder(playlist.Library());
  std::vector<DTrec*> tracks;
  // The room is taken before anything is appended. Lines past it are still counted, so lines minus
  // added reports them as left out.
  const uint32_t room = PlaylistDB::kCapacity - playlist.Count();
  for (const std::string& line : file.entries) {
    // A blank line (an extra line end, say) names nothing, so it is not an entry left out.
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    ++summary.lines;
    if (tracks.size() >= room) continue;  // counted, but it could not be added anyway
    if (DTrec* track = finder.Match(ParsePlaylistLine(line))) tracks.push_back(track);
  }
  summary.added = playlist.AppendTracks(tracks);
  return summary;
}

}  // namespace sonarium
