/*
 * Turns the outside player's playlist into tracks of one volume. ImportEntries filters and splits
 * the player's entries without touching the library. ImportPlayerPlaylist checks the volume and
 * the player, asks its questions, then adds a track per entry with the volume's category and the
 * next track number, and can leave out files the library already links to.
 */
#include "exchange/PlaylistImport.h"

#include <set>
#include <utility>

#include "exchange/AudioFileNames.h"
#include "library/FieldFormats.h"
#include "library/LibraryDB.h"
#include "platform/Prompts.h"
#include "platform/TraceLogger.h"

namespace sonarium {

namespace {

constexpr std::string_view kSeparator = " - ";

// A path without a slash gives an empty folder and the whole path as the name. "/a.mp3" gives
// folder "/" rather than an empty one, so AudioPath joins it back to "/a.mp3".
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {std::string(), path};
  std::string folder = path.substr(0, slash);
  if (folder.empty()) folder = "/";
  return {std::move(folder), path.substr(slash + 1)};
}

}  // namespace

void SplitTitle(const std::string& displayTitle, std::string& artist, std::string& title) {
  const size_t at = displayTitle.find(kSeparator);
  artist = title = displayTitle;
  if (at == std::string::npos) return;
  // A side left empty ("- Title") keeps the whole text, so the track still has both fields.
  if (at > 0) artist = displayTitle.substr(0, at);
  if (at + kSeparator.size() < displayTitle.size())
    title = displayTitle.substr(at + kSeparator.size());
}

std::vector<ImportEntry> ImportEntries(const std::vector<PlayerEntry>& entries,
                                       const PlayerPlaylist& player, Prompts& prompts) {
  std::vector<ImportEntry> result;
  std::set<std::string> taken;
  bool warned = false;
  for (const PlayerEntry& entry : entries) {
    // Only entries that are kept enter taken. A repeat of a file whose first entry was skipped,
    // for lacking a length or not fitting a link, can therefore still be used.
    if (entry.path.empty() || taken.count(entry.path) != 0) continue;
    if (entry.seconds < 0) {
      // The hint is shown once per call, but every entry without a length is left out.
      if (!warned) prompts.Warn(kIncompleteImportTitle, player.IncompleteHint());
      warned = true;
      continue;
    }
    ImportEntry track;
    std::tie(track.folder, track.fileName) = SplitPath(entry.path);
    if (!FitsInLink(track.folder) || !FitsInLink(track.fileName)) continue;  // would lead nowhere
    if (!entry.artist.empty() && !entry.tagTitle.empty()) {
      // The file's own tags, where the player tells them, need no guessing from a display title.
      track.artist = entry.artist;
      track.title = entry.tagTitle;
    } else {
      const std::string shown = entry.title.empty() ? TitleFromFileName(entry.path) : entry.title;
      SplitTitle(shown, track.artist, track.title);
    }
    track.seconds = static_cast<uint32_t>(entry.seconds);
    taken.insert(entry.path);
    result.push_back(std::move(track));
  }
  return result;
}

uint32_t ImportPlayerPlaylist(LibraryDB& db, uint32_t volumeNumber, PlayerPlaylist& player,
                              Prompts& prompts) {
  const std::string name = player.Name();
  DVrec* volume = db.VolumeById(volumeNumber);
  if (volume == nullptr) return 0;
  if (!player.IsRunning()) {
    prompts.Inform(name + " Not Active", "This function needs " + name + " to be running first.");
    return 0;
  }
  SONARIUM_TRACE("ImportWaPlaylist: entry");
  const std::string interrupt = "Proceeding with this action will briefly interrupt play of the "
                                "current " +
                                name + " track.  Proceed with import?";
  // The question is asked only when reading would interrupt play and the player is playing; No
  // returns before anything is read or changed.
  if (player.ReadInterruptsPlay() && player.IsPlaying() &&
      !prompts.AskYesNo("Confirmation", interrupt)) {
    // The returns above happen before the entry trace, so entry and exit traces stay paired.
    SONARIUM_TRACE("ImportWaPlaylist: exit");
    return 0;
  }
  db.SelectVolume(volumeNumber);
  const std::string category(db.Categories().TextOf(db.CategoryOf(volume)));
  const std::vector<ImportEntry> entries = ImportEntries(player.ReadPlaylist(), player, prompts);

  // A duplicate is a track that links to the very same file: the same entries of the folder and
  // file name pools, which keep names exactly as spelt.
  std::set<std::pair<uint32_t, uint32_t>> linked;
  bool linkedKnown = false;
  enum class Avoid { Unasked, Yes, No } avoid = Avoid::Unasked;
  uint32_t code = 0;
  uint32_t added = 0;
  for (const ImportEntry& entry : entries) {
    // Once the user chose No, no name is looked up and every entry is added. A name missing from
    // either pool means no track can link to that file, so no table scan is needed.
    const TextRef folder = avoid != Avoid::No ? db.FolderNames().FindRef(entry.folder) : TextRef{};
    const TextRef fileName = folder ? db.FileNames().FindRef(entry.fileName) : TextRef{};
    if (fileName) {
      // The set of linked files is built on the first entry whose names both exist, and only then.
      // Tracks added by this import are not put into it.
      if (!linkedKnown) {
        DTrec* const* table = db.TrackTable();
        for (uint32_t i = 0; i < db.TrackCount(); ++i) {
          const DTrec* t = table[i];
          if (t->folder && t->fileName) linked.emplace(t->folder.id, t->fileName.id);
        }
        linkedKnown = true;
      }
      if (linked.count({folder.id, fileName.id}) != 0) {
        if (avoid == Avoid::Unasked)
          avoid = prompts.AskYesNo(kAvoidDuplicatesTitle, kAvoidDuplicatesText) ? Avoid::Yes
                                                                                : Avoid::No;
        if (avoid == Avoid::Yes) continue;
      }
    }
    // The number is taken on a copy and kept only when AddTrack accepts the record, so a refused
    // entry does not use one up.
    uint32_t next = code;
    NextTrackIndex(next);
    sTrackRec record;
    record.volumeId = volumeNumber;
    record.index = next;
    record.time = entry.seconds;
    record.artist = entry.artist;
    record.title = entry.title;
    record.category = category;
    record.folder = entry.folder;
    record.fileName = entry.fileName;
    if (db.AddTrack(record) == nullptr) {
      // An entry without a usable title or artist is refused; the rest still come.
      if (db.TrackCount() >= LibraryDB::kMaxTracks) break;  // the library has said so
      continue;
    }
    code = next;  // the numbers of the added tracks leave no gap
    ++added;
  }
  // This tests the volume's track count, not added. An import that adds nothing to a volume that
  // already holds tracks shows no message.
  if (db.VolumeById(volumeNumber)->trackCount == 0) {
    prompts.Inform(kNothingImportedTitle,
                   "No usable new track entries were found in " + name + "'s playlist.");
  }
  db.SelectVolume(volumeNumber);
  SONARIUM_TRACE("ImportWaPlaylist: exit");
  return added;
}

}  // namespace sonarium
