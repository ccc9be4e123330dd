/*
 * Builds the playlist text that an external CD labeling program reads, taken from the Volume
 * Contents or Playlist page, and prepares that program's command line from a template held in an
 * environment variable. The template is split into shell-style words, checked for both
 * placeholders, then each placeholder is replaced by the design and playlist file paths. The
 * playlist text is written into a fresh temporary folder recorded in a LabelFolders object, whose
 * RemoveAll deletes every recorded folder later.
 */
#include "printing/CdLabel.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "library/FieldFormats.h"
#include "library/LibraryDB.h"

namespace sonarium {
namespace {

constexpr std::string_view kHeader =
    "Surething Playlist:MVDAudioPlayList;MicroVision Development Inc.";

// Empty titles and artists print as "?" so their sections never hold a blank line.
std::string OrUnknown(std::string_view text) { return text.empty() ? "?" : std::string(text); }

}  // namespace

std::string LabelPlaylistText(const ListContext& context, ListPage page, LabelRoute route) {
  const LibraryDB& db = context.library;
  // Any other page yields no tracks, but still a full file with "?" title and artist and 0 tracks.
  const bool tracksPage = page == ListPage::VolumeContents || page == ListPage::Playlist;
  const uint32_t rows = tracksPage ? ListLength(context, page) : 0;
  std::vector<const DTrec*> tracks;
  uint32_t total = 0;
  for (uint32_t row = 1; row <= rows; ++row) {
    const DTrec* track = RowTrack(context, page, row);
    // Rows without a track are left out of the track lines, while [Tracks] below reports rows,
    // which counts them.
    if (track == nullptr) continue;
    tracks.push_back(track);
    total += track->time;
  }
  // The disc's title and artist are the first track's volume's, even when later tracks of a
  // playlist come from other volumes.
  const DVrec* volume = tracks.empty() ? nullptr : db.VolumeById(tracks.front()->volumeId);
  const std::string_view title = volume ? db.VolumeTitles().TextOf(volume->title) : "";
  const std::string_view artist = volume ? db.Artists().TextOf(volume->artist) : "";

  std::string out;
  // Every line ends in CR LF, including the last.
  const auto line = [&out](std::string_view text) {
    out += text;
    out += "\r\n";
  };
  // The first line holds the header only for the clipboard route; otherwise it is an empty line,
  // so the rest of the layout is the same either way.
  line(route == LabelRoute::Clipboard ? kHeader : "");
  line("[Type]");
  line("Audio CD");
  line("");
  line("[Title]");
  line(OrUnknown(title));
  line("");
  line("[Artist]");
  line(OrUnknown(artist));
  line("");
  line("[Tracks]");
  line(std::to_string(rows));
  line("");
  line("[Playtime]");
  line(FormatDuration(total, 0, 0));
  line("");
  line("[Track:Type,Artist,Title,Playtime]");
  // The label program reads the fields as they are: quotes inside them stay unescaped.
  for (const DTrec* track : tracks) {
    line("\"Audio\",\"" + std::string(db.Artists().TextOf(track->artist)) + "\",\"" +
         std::string(db.TrackTitles().TextOf(track->title)) + "\",\"" +
         FormatDuration(track->time, 0, 0) + "\"");
  }
  return out;
}

std::vector<std::string> SplitCommandTemplate(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  char quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote == '\'') {
      if (c == '\'')
        quote = 0;
      else
        word += c;
    } else if (quote == '"') {
      if (c == '"') {
        quote = 0;
      } else if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) {
        word += text[++i];
      } else {
        word += c;
      }
    } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      // Runs of whitespace separate words without producing empty ones.
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else {
      // An opening quote also starts a word, which is why "" alone still yields an empty word.
      inWord = true;
      if (c == '\'' || c == '"')
        quote = c;
      else if (c == '\\' && i + 1 < text.size())
        word += text[++i];
      else
        word += c;
    }
  }
  // An unclosed quote makes the whole template invalid, returned as no words at all.
  if (quote != 0) return {};
  if (inWord) words.push_back(std::move(word));
  return words;
}

std::vector<std::string> ConfiguredLabelerCommand() {
  // An unset variable gives no words, the same result as an invalid template.
  const char* value = std::getenv(kLabelerVariable);
  return value == nullptr ? std::vector<std::string>{} : SplitCommandTemplate(value);
}

std::optional<std::string> LabelerCommandProblem(const std::vector<std::string>& words) {
  const auto holds = [&words](std::string_view placeholder) {
    for (const std::string& word : words)
      if (word.find(placeholder) != std::string::npos) return true;
    return false;
  };
  // Both placeholders must appear somewhere, in the same word or in different ones.
  if (holds(kDesignPlaceholder) && holds(kPlaylistPlaceholder)) return std::nullopt;
  return "The CD Labeler command in " + std::string(kLabelerVariable) + " needs " +
         std::string(kDesignPlaceholder) + " and " + std::string(kPlaylistPlaceholder) +
         " where the design file and the playlist file go, for example:\r\n" +
         std::string(kLabelerVariable) + "='labeler -z:" + std::string(kDesignPlaceholder) + ";" +
         std::string(kPlaylistPlaceholder) + "'";
}

std::vector<std::string> LabelerArguments(const std::vector<std::string>& words,
                                          std::string_view designPath,
                                          std::string_view playlistPath) {
  std::vector<std::string> out;
  out.reserve(words.size());
  for (const std::string& word : words) {
    // One scan of the template's word: a path that itself holds a placeholder is left as it is.
    std::string result;
    for (size_t i = 0; i < word.size();) {
      if (word.compare(i, kDesignPlaceholder.size(), kDesignPlaceholder) == 0) {
        result += designPath;
        i += kDesignPlaceholder.size();
      } else if (word.compare(i, kPlaylistPlaceholder.size(), kPlaylistPlaceholder) == 0) {
        result += playlistPath;
        i += kPlaylistPlaceholder.size();
      } else {
        result += word[i++];
      }
    }
    out.push_back(std::move(result));
  }
  return out;
}

std::optional<std::string> WriteLabelPlaylistFile(const std::string& text,
                                                  const std::string& tempRoot, LabelFolders& made,
                                                  std::string& path) {
  // With no temp root the folder goes under /tmp; mkdtemp replaces the XXXXXX in the buffer, so
  // folder holds the real name after the call.
  std::string folder =
      (tempRoot.empty() ? std::string("/tmp") : tempRoot) + "/sonarium-label-XXXXXX";
  // mkdtemp makes the folder with mode 0700 under a name no one could have prepared.
  if (mkdtemp(folder.data()) == nullptr)
    return "Cannot create a temporary folder for the CD Labeler playlist: " +
           std::string(std::strerror(errno));
  // Recorded before the write, so RemoveAll also deletes the folder when writing fails.
  made.Add(folder);
  path = folder + "/AudioCD.tmp";
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  // Closing first flushes the data, so a failed flush shows in the stream state checked next.
  file.close();
  if (!file) return "Cannot write the CD Labeler playlist to " + path;
  return std::nullopt;
}

void LabelFolders::RemoveAll() {
  for (const std::string& folder : folders_) {
    std::error_code ignored;  // one already gone, or held open, is left as it is
    std::filesystem::remove_all(folder, ignored);
  }
  // The list is emptied even when a folder could not be removed, so each folder is tried only
  // once.
  folders_.clear();
}

}  // namespace sonarium
