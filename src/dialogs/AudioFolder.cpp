/*
 * Builds a message-box text from a head line and at most kFolderNotesShown notes, summarising the
 * rest as a count.
 */
#include "dialogs/AudioFolder.h"

namespace sonarium {

std::string FolderNotesMessage(std::string_view head, const std::vector<std::string>& notes) {
  std::string text(head);
  for (size_t i = 0; i < notes.size() && i < kFolderNotesShown; ++i) text += "\r\n" + notes[i];
  if (notes.size() > kFolderNotesShown)
    text += "\r\n(and " + std::to_string(notes.size() - kFolderNotesShown) + " more)";
  return text;
}

}  // namespace sonarium
