#pragma once
// Filling a volume with the outside player's playlist (the volume dialog's import option): one
// new track per playlist entry, its artist and title from the player's title, its audio file link
// from the entry's file.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/PlayerPlaylist.h"

namespace sonarium {

class LibraryDB;
class Prompts;

inline constexpr char kIncompleteImportTitle[] = "Incomplete Import";
inline constexpr char kAvoidDuplicatesTitle[] = "Avoid Duplicates?";
inline constexpr char kAvoidDuplicatesText[] =
    "Do you want to avoid importing tracks that are already in your Sonarium library?";
inline constexpr char kNothingImportedTitle[] = "Nothing Imported!";

// An entry ready to become a track.
struct ImportEntry {
  std::string folder;  // without a trailing '/'
  std::string fileName;
  std::string artist;
  std::string title;
  uint32_t seconds = 0;
};

// "Artist - Title - More" → artist "Artist", title "Title - More"; without " - " both are the
// whole text.
void SplitTitle(const std::string& displayTitle, std::string& artist, std::string& title);

// The player's entries as tracks, in the player's order: entries without a file, repeated files
// and files whose folder or name a link cannot keep are left out, and so are entries whose length
// the player does not know; for those the "Incomplete Import" message is shown once.
std::vector<ImportEntry> ImportEntries(const std::vector<PlayerEntry>& entries,
                                       const PlayerPlaylist& player, Prompts& prompts);

// The whole command, into the volume (which the caller has checked may be changed); returns the
// number of tracks added.
uint32_t ImportPlayerPlaylist(LibraryDB& db, uint32_t volumeNumber, PlayerPlaylist& player,
                              Prompts& prompts);

}  // namespace sonarium
