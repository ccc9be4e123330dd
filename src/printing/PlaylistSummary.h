#pragma once
// The summary after a playlist listing: the number of tracks and their time, then the volumes
// the playlist refers to, in a grid by media format and index. Used by the listings only.
#include <string>

namespace sonarium {

class LibraryDB;
class ListingFrame;
class PlaylistDB;

// Continues on the frame's page at its y; bottom is the listing's bottom line.
void PlaylistSummary(const LibraryDB& library, const PlaylistDB& playlist,
                     const std::string& locationSample, ListingFrame& frame, int bottom);

}  // namespace sonarium
