/*
 * Carries out the playlist commands on PlaylistDB, taking the current volume and track from
 * PageController. Select makes the track at a resulting playlist row current. Each command returns
 * the row its list should select next, and a failed add or remove beeps and leaves the row as it
 * was.
 */
#include "views/PlaylistCommands.h"

#include <algorithm>
#include <vector>

#include "library/FieldFormats.h"
#include "library/LibraryDB.h"
#include "platform/Beeper.h"
#include "platform/TextCodec.h"
#include "playlist/PlaylistDB.h"

namespace sonarium {
namespace {

// Row 0 with rows present gives 1; on the last row the row stays where it is.
uint32_t NextRow(const ActiveList& list) { return list.row < list.rows ? list.row + 1 : list.row; }

}  // namespace

PlaylistCommands::PlaylistCommands(PlaylistDB& playlist, LibraryDB& library, PageController& pages,
                                   Beeper& beeper)
    : playlist_(playlist), library_(library), pages_(pages), beeper_(beeper) {}

uint32_t PlaylistCommands::Add(const ActiveList& list) {
  if (list.rows == 0) return list.row;
  bool added = false;
  if (list.page == MainPage::Volumes) {
    const uint32_t volume = pages_.CurrentVolume();
    if (volume != 0) {
      library_.SelectVolume(volume);
      std::vector<DTrec*> tracks;
      // Selecting the volume in the library fills its contents list, which is read here as rows 1
      // to ContentsCount.
      for (uint32_t r = 1; r <= library_.ContentsCount(); ++r) tracks.push_back(library_.ContentsAt(r));
      added = playlist_.AppendTracks(tracks) > 0;
    }
  } else {
    added = playlist_.AppendTrack(pages_.CurrentTrack());
  }
  if (!added) {
    beeper_.Beep(BeepKind::Exclamation);
    return list.row;
  }
  return NextRow(list);
}

bool PlaylistCommands::CanRemove() { return playlist_.FindEntry(pages_.CurrentTrack(), 0) != 0; }

bool PlaylistCommands::CanClear() const { return playlist_.Count() > 0; }

uint32_t PlaylistCommands::Remove(const ActiveList& list, uint32_t playlistRow) {
  DTrec* track = pages_.CurrentTrack();
  if (playlist_.FindEntry(track, 0) == 0) {
    beeper_.Beep(BeepKind::Exclamation);
    return list.row;
  }
  playlist_.RemoveTrack(track, playlistRow);
  // The row is clamped to the shortened playlist: removing row 5 of 5 selects row 4.
  if (list.page == MainPage::Playlist) return Select(std::min(list.row, playlist_.Count()));
  return NextRow(list);
}

uint32_t PlaylistCommands::Select(uint32_t row) {
  // The row is returned even when no track is found there, and in that case the current track
  // stays as it was.
  if (DTrec* track = playlist_.TrackAt(row)) pages_.SelectTrack(track);
  return row;
}

uint32_t PlaylistCommands::MoveUp(uint32_t row) { return Select(playlist_.MoveUp(row)); }

uint32_t PlaylistCommands::MoveDown(uint32_t row) { return Select(playlist_.MoveDown(row)); }

uint32_t PlaylistCommands::MoveToTop(uint32_t row) {
  if (!playlist_.CanMoveUp(row)) return row;
  // Moving C of A B C D to the top gives C A B D, so D, which followed C, is now at row 4; from
  // the last row the row itself is kept.
  playlist_.MoveToTop(row);
  // The entry that followed the moved one.
  return Select(row < playlist_.Count() ? row + 1 : row);
}

uint32_t PlaylistCommands::MoveToBottom(uint32_t row) {
  if (!playlist_.CanMoveDown(row)) return row;
  playlist_.MoveToBottom(row);
  return Select(row);  // now the entry that followed the moved one
}

uint32_t PlaylistCommands::Drag(uint32_t from, uint32_t to) {
  uint32_t at = from;
  // A step that does not move the entry ends the loop, so a blocked drag stops where it got stuck.
  while (at != to) {
    const uint32_t next = at < to ? playlist_.MoveDown(at) : playlist_.MoveUp(at);
    if (next == at) break;
    at = next;
  }
  return Select(at);
}

}  // namespace sonarium
