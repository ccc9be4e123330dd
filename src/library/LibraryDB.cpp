// The library's lifecycle, file dispatch, backup copies, views and orphan repair.
#include "library/LibraryDB.h"

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

#include "library/LDBhelper.h"
#include "library/LibraryFileFormat.h"
#include "library/LibraryFileSupport.h"
#include "platform/AsciiText.h"
#include "platform/AtomicFile.h"
#include "platform/Collation.h"
#include "platform/Progress.h"
#include "platform/Prompts.h"
#include "platform/TickClock.h"

namespace sonarium {
namespace {

// A pool's display name and the step by which its StringList grows.
struct PoolSpec {
  const char* name;
  uint32_t growBy;
};

// Names and growth steps, in the order of the Pool enumeration.
constexpr PoolSpec kPoolSpecs[kPoolCount] = {
    {"Media Formats", 100},  {"Categories", 200},    {"Volume Filter Categories", 200},
    {"Performance Types", 200}, {"Labels", 100},     {"Artists", 2000},
    {"Volume Filter Artists", 1000}, {"Composers", 2000}, {"Subtitles", 1000},
    {"Track Titles", 10000}, {"Track Notes", 2000},  {"Volume Titles", 2000},
    {"Volume Notes", 200},   {"Folder Names", 100},  {"File Names", 1000},
    {"Path Codes", 1000},    {"", 100},              {"", 100},
    {"", 100},
};

// Audio file links name files on a file system that tells "Song.flac" from "song.flac": their
// folders and names are pooled exactly, so one track's link never respells another's.
PoolCase CaseOf(Pool pool) {
  // All pools except the two for audio file links compare text with case folded.
  return pool == Pool::FolderNames || pool == Pool::FileNames ? PoolCase::Exact : PoolCase::Folded;
}

}  // namespace

// One StringList per pool is built here and lives as long as the helper. Reset and SwapContents
// only change the contents, so the pools' addresses stay the same.
LDBhelper::LDBhelper(Prompts& prompts_, Clock& clock_, std::string programFolder_)
    : prompts(prompts_), clock(clock_), programFolder(std::move(programFolder_)) {
  for (int i = 0; i < kPoolCount; ++i)
    pools[i] = std::make_unique<StringList>(kPoolSpecs[i].growBy, kPoolSpecs[i].name,
                                            CaseOf(static_cast<Pool>(i)));
}

LibraryDB::LibraryDB(Prompts& prompts, Clock& clock, std::string programFolder)
    : h_(std::make_unique<LDBhelper>(prompts, clock, std::move(programFolder))) {
  // Reset puts every field in its empty state and sets multinational collation.
  Reset();
}

// Restores multinational collation. OpenReplacing depends on this when its temporary library is
// destroyed.
LibraryDB::~LibraryDB() {
  // The arenas free the records wholesale; volumes hold memory of their own (deleted tracks).
  for (DVrec* v : h_->volumes) h_->volumeStore.Delete(v);
  Collation::SetMode(CollationMode::Multinational);
}

void LibraryDB::SetLegacyCodePage(text::CodePage page) {
  h_->codePage = std::move(page);
  // Signatures are taken over the code page's bytes: those computed under another are stale.
  for (DTrec* t : h_->tracks) t->signature = 0;
}

// Kept across a reset: code page, filesNotLoadedCleanly, lastTrackSerial, the sort state other
// than its descending flags, and the limit message timing.
void LibraryDB::Reset() {
  LDBhelper& h = *h_;
  for (auto& view : h.views) view = LibraryView{};
  h.contents.clear();
  h.contentsVolume = 0;
  h.sameArtist = false;
  // Volumes are deleted one by one before the arena is cleared, because each holds memory of its
  // own.
  for (DVrec* v : h.volumes) h.volumeStore.Delete(v);
  h.volumes.clear();
  h.volumeStore.Clear();
  h.tracks.clear();
  h.trackStore.Clear();
  h.deletedVolumes.clear();
  for (auto& pool : h.pools) pool->Clear(false);
  for (auto& uses : h.uses) uses.Clear();
  h.artistVolumeUses.Clear();
  h.categoryVolumeUses.Clear();
  h.byNumber.clear();
  h.positionOfNumber.clear();
  h.prefixes.clear();
  h.highestNumber = 0;
  h.numberSearchStart = 1;
  h.insertionCounter = 0;
  h.volumesSorted = true;
  h.volumesInOrder = 0;
  h.modified = false;
  ++h.changeCount;  // every record is gone: whoever kept one must look again
  h.sort.tracksDescending = false;
  h.sort.volumesDescending = false;
  Collation::SetMode(CollationMode::Multinational);
}

// ---------------------------------------------------------------------------------------------
// Files

LibraryFileKind LibraryDB::FileKind(std::string_view fileName) {
  // Matching ignores case: "a.ldb" is Legacy, "x.Rlf" is Native, and "abc" or any other name is
  // Text.
  if (fileName.empty()) return LibraryFileKind::None;
  if (fileName.size() < 4) return LibraryFileKind::Text;
  if (ascii::EndsWithNoCase(fileName, ".RLF")) return LibraryFileKind::Native;
  if (ascii::EndsWithNoCase(fileName, ".LDB")) return LibraryFileKind::Legacy;
  return LibraryFileKind::Text;
}

std::optional<std::string> LibraryDB::Open(const std::string& fileName, bool& legacy,
                                           bool& readOnly, ProgressSink* progress) {
  legacy = false;
  const LibraryFileKind kind = FileKind(fileName);
  const LibraryFileFormat* format = FormatForKind(kind);
  if (format == nullptr) return std::string("File not found");
  // A text file is read into the current library. When the library held no volumes before, the
  // result counts as unmodified. This branch does not set legacy or rebuild the volume filter
  // pools.
  if (kind == LibraryFileKind::Text) {
    const uint32_t volumesBefore = VolumeCount();
    auto result = format->Load(*this, fileName, readOnly, progress);
    if (volumesBefore == 0) ClearModified();
    return result;
  }
  auto result = format->Load(*this, fileName, readOnly, progress);
  if (kind == LibraryFileKind::Legacy) legacy = true;
  // The volume filter pools are rebuilt after every native or legacy load, including one that
  // failed.
  RebuildVolumeFilterPools();
  return result;
}

std::optional<std::string> LibraryDB::OpenReplacing(const std::string& fileName, bool& legacy,
                                                    bool& readOnly, ProgressSink* progress,
                                                    const std::function<void()>& beforeSwitch) {
  // Reading sets the collation mode of the file; the library that stays keeps its own. Declared
  // before the fresh library, whose destructor resets the mode, so it has the last word.
  struct ModeKeeper {
    CollationMode mode;
    ~ModeKeeper() { Collation::SetMode(mode); }
  } keeper{Collation::Mode()};
  LibraryDB fresh(h_->prompts, h_->clock, h_->programFolder);
  LDBhelper& f = *fresh.h_;
  // What outlives a reset goes along (the code page is a setting, the others are taken back).
  f.codePage = h_->codePage;
  f.filesNotLoadedCleanly = h_->filesNotLoadedCleanly;
  f.lastTrackSerial = h_->lastTrackSerial;
  f.sort = h_->sort;
  f.sort.tracksDescending = false;
  f.sort.volumesDescending = false;
  auto error = fresh.Open(fileName, legacy, readOnly, progress);
  // Copied back even when the open fails, so a file that failed to load is still remembered.
  h_->filesNotLoadedCleanly = f.filesNotLoadedCleanly;
  // On failure the fresh library is discarded, the current one is unchanged, and the keeper
  // restores the old mode.
  if (error) return error;
  // On success the keeper restores the file's mode instead, after the fresh library's destructor
  // has reset it.
  keeper.mode = Collation::Mode();
  if (beforeSwitch) beforeSwitch();
  // After the swap, fresh holds the old contents and frees them when it goes out of scope.
  h_->SwapContents(f);
  return std::nullopt;
}

void LDBhelper::SwapContents(LDBhelper& other) {
  for (int pool = 0; pool < kPoolCount; ++pool) pools[pool]->SwapContents(*other.pools[pool]);
  std::swap(uses, other.uses);
  std::swap(artistVolumeUses, other.artistVolumeUses);
  std::swap(categoryVolumeUses, other.categoryVolumeUses);
  volumeStore.Swap(other.volumeStore);
  trackStore.Swap(other.trackStore);
  std::swap(volumes, other.volumes);
  std::swap(volumesSorted, other.volumesSorted);
  std::swap(volumesInOrder, other.volumesInOrder);
  std::swap(byNumber, other.byNumber);
  std::swap(positionOfNumber, other.positionOfNumber);
  std::swap(numberSearchStart, other.numberSearchStart);
  std::swap(highestNumber, other.highestNumber);
  std::swap(insertionCounter, other.insertionCounter);
  std::swap(tracks, other.tracks);
  std::swap(lastTrackSerial, other.lastTrackSerial);
  // Swapped element by element, so that each view object keeps its address.
  for (size_t view = 0; view < views.size(); ++view) std::swap(views[view], other.views[view]);
  std::swap(prefixes, other.prefixes);
  std::swap(contentsVolume, other.contentsVolume);
  std::swap(contents, other.contents);
  std::swap(sameArtist, other.sameArtist);
  std::swap(modified, other.modified);
  // Both sides get a count above either old value (5 and 9 become 10), so whoever kept a count
  // from either library sees a change.
  changeCount = other.changeCount = std::max(changeCount, other.changeCount) + 1;
  std::swap(sort, other.sort);
  std::swap(deletedVolumes, other.deletedVolumes);
  std::swap(filesNotLoadedCleanly, other.filesNotLoadedCleanly);
}

std::optional<std::string> LibraryDB::Save(const std::string& fileName, bool& legacy,
                                           ProgressSink* progress) {
  const LibraryFileKind kind = FileKind(fileName);
  const LibraryFileFormat* format = FormatForKind(kind);
  if (format == nullptr) return std::string("No valid pathname specified");
  if (kind == LibraryFileKind::Legacy) legacy = true;
  auto result = format->Save(*this, fileName, progress);
  // Modified is cleared only on success, while legacy is set even when the save fails.
  if (!result) ClearModified();
  return result;
}

// Replaces the first character of the extension with '~': "/a/lib.RLF" gives "/a/lib.~LF",
// "/a/lib." gives "/a/lib.~", and "/a/lib" or "/a.b/lib" give "/a/li~" and "/a.b/li~". "/a/" gives
// "/a/~".
std::string LibraryDB::BackupName(const std::string& fileName) {
  const size_t slash = fileName.find_last_of('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  std::string backup = fileName;
  if (nameStart >= backup.size()) return backup + "~";
  const size_t dot = backup.find_last_of('.');
  if (dot != std::string::npos && dot >= nameStart) {
    if (dot + 1 < backup.size()) backup[dot + 1] = '~';
    else backup.push_back('~');
  } else {
    backup.back() = '~';
  }
  return backup;
}

std::optional<std::string> LibraryDB::BackupFile(const std::string& fileName) {
  FileOps ops;
  return BackupBeforeSave(*this, fileName, ops);
}

bool LibraryDB::IsModified() const { return h_->modified; }
// Every change bumps changeCount; clearing the modified flag does not.
void LibraryDB::MarkModified() {
  h_->modified = true;
  ++h_->changeCount;
}
void LibraryDB::ClearModified() { h_->modified = false; }
uint32_t LibraryDB::ChangeCount() const { return h_->changeCount; }
const std::string& LibraryDB::ProgramFolder() const { return h_->programFolder; }
Prompts& LibraryDB::GetPrompts() const { return h_->prompts; }
Clock& LibraryDB::GetClock() const { return h_->clock; }
StringList& LibraryDB::GetPool(Pool pool) const { return h_->P(pool); }

// ---------------------------------------------------------------------------------------------
// Views

LibraryView& LibraryDB::View(uint32_t view) { return h_->views[view <= kViewCount ? view : 0]; }

const LibraryView& LibraryDB::View(uint32_t view) const {
  return h_->views[view <= kViewCount ? view : 0];
}

SortState& LibraryDB::Sort() { return h_->sort; }

const SortState& LibraryDB::Sort() const { return h_->sort; }

void LDBhelper::InvalidateViews() {
  // Views list records by address; after a record is freed they are rebuilt by the next filter run.
  // Until then they must not show freed records, so they are emptied.
  for (uint32_t k = 1; k <= LibraryDB::kViewCount; ++k) {
    views[k].tracks.clear();
    views[k].volumes.clear();
  }
}

// ---------------------------------------------------------------------------------------------
// Messages

void LibraryDB::LimitReached(std::string_view text) { h_->LimitReached(text); }

void LDBhelper::LimitReached(std::string_view text) {
  const uint32_t now = clock.NowMs();
  // Repeats are suppressed within 1000 ms after the last message closed. The unsigned subtraction
  // stays correct when the clock wraps.
  if (limitMessageShown && now - limitMessageClosedAt <= 1000) return;
  prompts.Warn("Limit Reached", text);
  limitMessageShown = true;
  // The time is read again after Warn returns, so the interval counts from when the message
  // closed.
  limitMessageClosedAt = clock.NowMs();
}

// ---------------------------------------------------------------------------------------------
// Orphan repair

void LibraryDB::RemoveOrphans(ProgressSink* progress) {
  // The pools cleaned, in this order. The volume filter, performance type and label pools are not
  // touched here.
  static constexpr Pool kOrder[] = {Pool::Artists,     Pool::Composers,   Pool::VolumeTitles,
                                    Pool::VolumeNotes, Pool::FolderNames, Pool::FileNames,
                                    Pool::PathCodes,   Pool::Subtitles,   Pool::TrackNotes,
                                    Pool::Categories,  Pool::MediaFormats, Pool::TrackTitles};
  LDBhelper& h = *h_;
  NoProgress none;
  ProgressSink& sink = progress != nullptr ? *progress : none;
  sink.Begin("Repair Status");
  for (Pool pool : kOrder) {
    StringList& list = h.P(pool);
    char status[96];
    std::snprintf(status, sizeof status, "Removing orphans from list of %s...", list.Name().c_str());
    sink.Status(status);
    // The count is bumped for each pool, since entries may disappear at any step.
    ++h.changeCount;
    // One pass: every entry that no record refers to goes; records hold references, so none of
    // them needs rewriting.
    std::vector<bool> keep(list.RefLimit(), false);
    for (uint32_t id = 1; id < keep.size(); ++id) keep[id] = h.uses[static_cast<int>(pool)].Of(TextRef{id}) != 0;
    if (pool == Pool::MediaFormats) {
      for (uint32_t id = 1; id < keep.size(); ++id)
        if (!keep[id] && id < h.prefixes.size()) h.prefixes[id].clear();
    }
    // The library counts as modified only if at least one entry was actually removed.
    if (list.RemoveUnlisted(keep) != 0) h.modified = true;
    sink.Percent(100);
  }
  sink.End();
}

std::string ReadProblemText(std::string_view reason, const std::string& path) {
  // One trailing period is dropped: "Cannot read." with "/x" gives "Cannot read: /x".
  if (reason.ends_with('.')) reason.remove_suffix(1);
  return std::string(reason) + ": " + path;
}

}  // namespace sonarium
