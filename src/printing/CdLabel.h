#pragma once
// The CD label program's playlist text for the tracks of the list shown, and the command that
// starts the program: a list of words from the user's template, each word's placeholders
// replaced on its own so that a path with blanks or quotes stays one argument and no shell ever
// reads it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "views/CellText.h"

namespace sonarium {

// The environment variable that names the label program's command; the commands are offered
// only when it is set.
inline constexpr const char* kLabelerVariable = "SONARIUM_CD_LABELER";
inline constexpr std::string_view kDesignPlaceholder = "{design}";
inline constexpr std::string_view kPlaylistPlaceholder = "{playlist}";

// The clipboard's text starts with the program's header line; the file's with an empty line.
enum class LabelRoute { Clipboard, File };

// Lines end with CR LF. The tracks are the rows of Volume Contents or the playlist (repeats
// included); any other page gives no track lines.
std::string LabelPlaylistText(const ListContext& context, ListPage page, LabelRoute route);

// Splits a command template into words: blanks separate, single quotes keep everything, double
// quotes keep everything but a backslash-escaped " or \, a backslash outside quotes keeps the
// next character. Nothing is expanded. Empty when the template has no word or an open quote.
std::vector<std::string> SplitCommandTemplate(std::string_view text);

// The template in kLabelerVariable, split; empty when it is not set or cannot be read.
std::vector<std::string> ConfiguredLabelerCommand();

// Why the label program cannot be started with these words (the message), or nothing when it
// can: the words must hold {design} and {playlist}, or the program would get neither file.
std::optional<std::string> LabelerCommandProblem(const std::vector<std::string>& words);

// The words with every {design} and {playlist} replaced by the paths; each word stays one
// argument whatever the paths hold.
std::vector<std::string> LabelerArguments(const std::vector<std::string>& words,
                                          std::string_view designPath,
                                          std::string_view playlistPath);

// The private folders this program made for the label program's playlist files, recorded when
// made. The label program reads its file some time after it has been started, so the folders
// are removed only when the main window closes.
class LabelFolders {
 public:
  void Add(std::string folder) { folders_.push_back(std::move(folder)); }
  // Removes each recorded folder with what is in it, and nothing else; then forgets them.
  void RemoveAll();
  const std::vector<std::string>& Folders() const { return folders_; }

 private:
  std::vector<std::string> folders_;
};

// Writes the text to "AudioCD.tmp" in a new folder only the user can enter (mode 0700) under
// tempRoot, recorded in 'made'; the file's path comes back in path. Empty on success,
// else the message.
std::optional<std::string> WriteLabelPlaylistFile(const std::string& text,
                                                  const std::string& tempRoot, LabelFolders& made,
                                                  std::string& path);

}  // namespace sonarium
