#pragma once
// Numbers rewritten in bulk: consecutive location numbers for the volumes the main volume list
// shows (view 1), and consecutive or no track numbers for the tracks of one volume.
#include <cstdint>
#include <optional>
#include <string>

namespace sonarium {

class LibraryDB;

// The location numbers re-indexing hands out (the whole number of a location index).
inline constexpr uint32_t kFirstLocationNumber = 1;
inline constexpr uint32_t kLastLocationNumber = 9999;

// Gives the volumes of the media format (pool position) listed in view 1, in the view's order,
// consecutive location numbers from start, skipping the numbers that volumes of the format outside
// the view hold and wrapping from 9999 to 1. Volumes listed with decimal locations of one whole
// number share a number and keep their decimal digits. The volume table is re-sorted and the
// library marked modified. When the free numbers do not reach every listed volume, nothing changes
// and the message says so; likewise for a start outside 1..9999.
std::optional<std::string> ReindexMedia(LibraryDB& library, uint32_t mediaFormatPosition,
                                        uint32_t start);

// ReindexMedia for every media format, each from start. All or nothing: when one format runs out of
// numbers, no volume of any format changes.
std::optional<std::string> ReindexVolumes(LibraryDB& library, uint32_t start);

// Numbers the volume's tracks 1, 2, 3... in contents order, separately for side A (A1, A2...),
// side B and tracks without a side; A and B halves of one number (3A, 3B) keep sharing one, and a
// track that repeats the one before it (same code; for a code without suffix letter also the same
// time and title) keeps its number. The volume becomes the contents list's volume (rebuilt in the
// new order) and the library is marked modified. False when the volume does not exist.
bool RenumberTracks(LibraryDB& library, uint32_t volumeNumber);

// Removes the track numbers of the volume's tracks, so that the contents list falls back to artist
// and title order; otherwise as RenumberTracks.
bool UnnumberTracks(LibraryDB& library, uint32_t volumeNumber);

}  // namespace sonarium
