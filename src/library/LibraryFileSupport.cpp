/*
 * Shared helpers for the library file readers and writers. A read loads the whole file into memory
 * and walks it line by line. It first notes where each pool's block of lines starts, then interns
 * those lines into the pools and adopts volume and track records within the library's limits. It
 * ends by resorting the volumes and removing unreferenced pool entries. A save first refuses a
 * write-protected file, puts tracks and volumes into save order and settles common folders, then
 * backs up the existing file. The library keeps a list of canonical paths that did not load
 * cleanly; it is updated on every load and save, and it decides whether an existing backup is
 * kept.
 */
#include "library/LibraryFileSupport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "library/LDBhelper.h"
#include "platform/AtomicFile.h"
#include "platform/TraceLogger.h"

namespace sonarium {
namespace {

// Falls back to the absolute form, or to the path as given, when the file system calls fail, so
// equal paths spelled differently usually still compare equal in the not-cleanly-loaded list.
std::string CanonicalPath(const std::string& path) {
  std::error_code ec;
  const auto absolute = std::filesystem::absolute(path, ec);
  if (ec) return path;
  const auto canonical = std::filesystem::weakly_canonical(absolute, ec);
  return ec ? absolute.string() : canonical.string();
}

// True only when stat succeeds; a path that cannot be examined counts as absent.
bool FileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// Gives the old file itself the backup name, through a second link renamed over the backup: no
// byte is copied, and the save that follows puts a new file under the old name. False when the
// file system cannot (the caller copies the file then).
bool LinkBackup(const std::string& path, const std::string& backup, FileOps& ops) {
  // The temporary link sits in the backup's own folder, hidden by a leading dot and unique per
  // process id: "/m/Music.~LF" gives "/m/.Music.~LF.1234.link". Staying in that folder keeps the
  // later rename on one file system.
  const size_t slash = backup.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : backup.substr(0, slash + 1);
  const std::string temp = folder + "." + backup.substr(folder.size()) + "." +
                           std::to_string(::getpid()) + ".link";
  ::unlink(temp.c_str());  // left over from a crash of this same process id
  // AT_SYMLINK_FOLLOW links the file a symbolic link points to rather than the link itself; file
  // systems without hard links fail here.
  if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0) return false;
  // The rename replaces any earlier backup in one step.
  const bool renamed = ops.Rename(temp.c_str(), backup.c_str()) == 0;
  // A rename onto another name of the same file does nothing, so the second link may be left.
  ::unlink(temp.c_str());
  return renamed;
}

}  // namespace

// Silent for zero; the wording switches between "track" and "tracks" on the count.
void WarnTracksWithoutVolume(Prompts& prompts, uint32_t count) {
  if (count == 0) return;
  prompts.Fail("Library File Damaged", std::to_string(count) + (count == 1 ? " track" : " tracks") +
                              " of the library file name a volume the file does not hold; they were "
                              "left out.  Save under another name to keep the file as it is.");
}

// The detail is placed between ": " and the closing full stop, so it must carry no full stop of
// its own, like the details ScanPoolBlock returns.
std::string DamagedFileMessage(std::string_view detail) {
  std::string message = "The library file is damaged: ";
  message += detail;
  message += ".  Nothing was loaded, and the file was left as it is.";
  return message;
}

// ---------------------------------------------------------------------------------------------
// ByteReader

bool ByteReader::ReadLine(std::string_view& line) {
  // A final fragment without an LF is never returned, and the offset then stays where it was; on
  // success the offset moves past the LF.
  if (offset_ >= bytes_.size()) return false;
  const char* start = bytes_.data() + offset_;
  const void* end = std::memchr(start, '\n', bytes_.size() - offset_);
  if (end == nullptr) return false;
  const size_t length = static_cast<size_t>(static_cast<const char*>(end) - start);
  line = std::string_view(start, length);
  offset_ += length + 1;
  return true;
}

// Accepts only one to ten ASCII digits, so a sign, a space, a CR or an empty line fails. Ten
// digits cannot overflow the 64-bit sum, which lets a value such as "9999999999" be refused below
// instead of wrapping.
bool ByteReader::ReadCount(uint32_t& value) {
  std::string_view line;
  if (!ReadLine(line) || line.empty() || line.size() > 10) return false;
  uint64_t number = 0;
  for (char c : line) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + static_cast<uint64_t>(c - '0');
  }
  if (number > UINT32_MAX) return false;
  value = static_cast<uint32_t>(number);
  return true;
}

// Stops at the first missing line, leaving the offset just after the last whole line.
bool ByteReader::SkipLines(uint64_t count) {
  std::string_view line;
  for (uint64_t i = 0; i < count; ++i)
    if (!ReadLine(line)) return false;
  return true;
}

std::optional<std::string> ScanPoolBlock(ByteReader& reader, std::string_view poolName,
                                         PoolBlock& block) {
  // Named only when something is wrong: most files have nothing to report.
  const auto name = [poolName] {
    // An empty pool name stands for one of the reserved pools.
    return poolName.empty() ? std::string("a reserved list")
                            : "the list of " + std::string(poolName);
  };
  if (!reader.ReadCount(block.count)) return "the count of " + name() + " is not a number";
  // Every line takes at least its LF: a count beyond the bytes left cannot be right.
  if (block.count > reader.Remaining()) return "it ends inside " + name();
  // The offset just after the count line; LoadPoolBlock seeks back here to decode the lines, so
  // this scan only checks that all of them are present.
  block.firstLine = reader.Offset();
  if (!reader.SkipLines(block.count)) return "it ends inside " + name();
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Text lines

std::string_view LineDecoder::Decode(std::string_view line) {
  // A valid UTF-8 line is returned as it is; any other line is decoded from the legacy code page
  // into buffer_, so the returned view lasts only until the next call.
  if (text::IsValidUtf8(line)) return line;
  buffer_ = text::DecodeLegacy(line, page_);
  return buffer_;
}

void LoadPoolBlock(LibraryDB& library, std::string_view bytes, const PoolBlock& block,
                   LineDecoder& decoder, std::vector<TextRef>* lineRefs) {
  StringList& list = library.GetPool(block.pool);
  list.Clear(true);
  // Slot 0 holds an empty reference, so entry k belongs to the block's k-th line: the third line's
  // reference is (*lineRefs)[3]. Duplicate lines intern to the same reference.
  if (lineRefs != nullptr) {
    lineRefs->clear();
    lineRefs->reserve(size_t{block.count} + 1);
    lineRefs->push_back({});
  }
  ByteReader reader(bytes);
  reader.Seek(block.firstLine);
  const bool folders = block.pool == Pool::FolderNames;
  std::string_view line;
  // Stops early if the bytes run out, though ScanPoolBlock has already checked that every counted
  // line exists.
  for (uint32_t i = 0; i < block.count && reader.ReadLine(line); ++i) {
    const std::string_view text = decoder.Decode(line);
    // A folder line beginning with '.' is relative to the program folder and is expanded before it
    // is interned.
    const TextRef ref = folders && !text.empty() && text.front() == '.'
                            ? list.Intern(FolderFromFileLine(text, library.ProgramFolder()))
                            : list.Intern(text);
    if (lineRefs != nullptr) lineRefs->push_back(ref);
  }
  list.EndLoad(library.GetPrompts());
}

void MarkUsedEntries(LibraryDB& library, Pool pool) {
  StringList& list = library.GetPool(pool);
  // Starts at id 1. Each entry that some record uses and whose text is not empty is passed to
  // MapLoadedRef under its number.
  for (uint32_t id = 1; id < list.RefLimit(); ++id) {
    const TextRef ref{id};
    if (library.UsesOf(pool, ref) != 0 && !list.TextOf(ref).empty())
      list.MapLoadedRef(list.NumberOfRef(ref), false, library.GetPrompts());
  }
}

std::string FolderToFileLine(std::string_view folder, std::string_view base) {
  // With base "/opt/son/", "/opt/son/Music/Jazz" becomes ".\Music\Jazz" and "/opt/son" becomes
  // ".". "/opt/sonar" stays as it is, because the character at index 8 is 'a' rather than '/'. A
  // base without a trailing '/' turns this off.
  if (base.empty() || base.back() != '/') return std::string(folder);
  // The folder followed by a separator begins with the base: it is the base or lies below it.
  const bool below = folder.size() + 1 >= base.size() &&
                     folder.substr(0, base.size() - 1) == base.substr(0, base.size() - 1) &&
                     (folder.size() == base.size() - 1 || folder[base.size() - 1] == '/');
  if (!below) return std::string(folder);
  std::string line = ".";
  for (char c : folder.substr(base.size() - 1)) line.push_back(c == '/' ? '\\' : c);
  return line;
}

std::string FolderFromFileLine(std::string_view line, std::string_view base) {
  // The reverse of FolderToFileLine: ".\Music\Jazz" with base "/opt/son/" gives
  // "/opt/son/Music/Jazz". Lines that do not begin with '.' are returned unchanged.
  if (line.empty() || line.front() != '.') return std::string(line);
  std::string folder(base);
  if (!folder.empty() && folder.back() == '/') folder.pop_back();
  for (char c : line.substr(1)) folder.push_back(c == '\\' ? '/' : c);
  return folder;
}

void AppendPrefixBytes(std::string& out, std::string_view prefix, const text::CodePage& page) {
  std::string bytes;
  // Exactly two bytes are always appended: the first two code points in the legacy code page, cut
  // or padded with NULs, so "A" gives 'A','\0'.
  text::EncodeLegacy(text::TruncateCodePoints(prefix, 2), bytes, page);
  bytes.resize(2, '\0');
  // A control byte (an LF above all) would break the block; such a prefix is written as none.
  for (char& c : bytes)
    if (static_cast<unsigned char>(c) < 0x20) c = '\0';
  // A zeroed first byte empties the pair, so "\tB" is written as two NULs rather than a stray
  // second byte.
  if (bytes[0] == '\0') bytes[1] = '\0';
  out += bytes;
}

std::optional<std::string> ScanPrefixBlock(ByteReader& reader, uint32_t formats,
                                           std::string_view& prefixBytes) {
  const std::string_view rest = reader.Rest();
  // The block holds two bytes per format followed by an LF. It may also end early at an LF inside
  // that span: for three formats, "AABB\n" gives the bytes "AABB", and the third format gets no
  // prefix. Writers zero control bytes, so a full block holds no LF.
  const size_t wanted = size_t{formats} * 2;
  const size_t lf = rest.substr(0, wanted).find('\n');
  if (lf != std::string_view::npos) {
    prefixBytes = rest.substr(0, lf);
    reader.Seek(reader.Offset() + lf + 1);
    return std::nullopt;
  }
  if (rest.size() < wanted) return "it ends inside the location prefixes";
  prefixBytes = rest.substr(0, wanted);
  reader.Seek(reader.Offset() + wanted);
  std::string_view line;
  // After the full span, the rest of the line up to its LF is skipped.
  if (!reader.ReadLine(line)) return "it ends inside the location prefixes";
  return std::nullopt;
}

void LoadPrefixes(LibraryDB& library, std::string_view prefixBytes, uint32_t count,
                  Prompts& prompts) {
  LDBhelper& h = LDBhelper::Of(library);
  for (uint32_t k = 1; k <= count; ++k) {
    // Every format number is mapped here, so media formats are never orphans.
    const TextRef format = library.MediaFormats().MapLoadedRef(k, true, prompts);
    // Format k's prefix is the pair at byte 2(k-1); a NUL ends it early, so "A\0" reads as "A" and
    // "\0\0" as no prefix.
    const size_t at = size_t{k - 1} * 2;
    std::string_view two = at < prefixBytes.size() ? prefixBytes.substr(at, 2) : std::string_view();
    two = two.substr(0, two.find('\0'));
    // Only formats that map to a non-empty reference get a prefix, decoded with the library's code
    // page.
    if (format) h.PrefixOf(format) = text::DecodeLegacy(two, h.codePage);
  }
}

// ---------------------------------------------------------------------------------------------
// Records

DVrec* NewLoadedVolume(LibraryDB& library, const DVrec& values) {
  LDBhelper& h = LDBhelper::Of(library);
  // A null return, once kMaxVolumes volumes exist, lets the caller drop the rest of the file. Only
  // the fields listed here are copied from values.
  if (h.volumes.size() >= LibraryDB::kMaxVolumes) return nullptr;
  DVrec* v = h.volumeStore.New();
  v->discId = values.discId;
  v->mediaId = values.mediaId;
  v->year = values.year;
  v->location = values.location;
  v->folder = values.folder;
  v->artist = values.artist;
  v->title = values.title;
  v->notes = values.notes;
  v->category = values.category;
  v->mediaFormat = values.mediaFormat;
  h.HoldVolumeTexts(*v);
  h.AdoptVolume(v);
  return v;
}

DTrec* NewLoadedTrack(LibraryDB& library, DVrec* v, const DTrec& values) {
  LDBhelper& h = LDBhelper::Of(library);
  // Past kMaxTracks this returns null. The track takes its volume's volumeId instead of the one in
  // values, and its group time is marked not computed rather than copied.
  if (h.tracks.size() >= LibraryDB::kMaxTracks) return nullptr;
  DTrec* t = h.trackStore.New();
  t->volumeId = v->volumeId;
  t->index = values.index;
  t->fileName = values.fileName;
  t->title = values.title;
  t->subtitle = values.subtitle;
  t->notes = values.notes;
  t->folder = values.folder;
  t->artist = values.artist;
  t->composer = values.composer;
  t->year = values.year;
  t->bpm = values.bpm;
  t->time = values.time;
  t->leadIn = values.leadIn;
  t->category = values.category;
  t->groupTime = kGroupTimeNotComputed;
  h.AdoptTrack(*v, t);
  return t;
}

void FinishLoad(LibraryDB& library, const std::vector<Pool>& storedPools, ProgressSink* progress,
                bool recordsDropped) {
  // Orphan removal runs only when records were dropped or a stored pool reports orphans.
  library.ResortVolumes(false);
  bool orphans = recordsDropped;
  for (Pool pool : storedPools)
    if (library.GetPool(pool).CheckOrphans(library.GetPrompts())) orphans = true;
  if (orphans) library.RemoveOrphans(progress);
}

// ---------------------------------------------------------------------------------------------
// Files

std::optional<std::string> ReadLibraryFile(const std::string& path, std::string& bytes,
                                           bool& readOnly) {
  int reason = 0;
  // The file is read whole up to kMaxLibraryFileBytes. Only a folder and an oversized file get
  // their own messages; every other reason reports the file as not found.
  if (auto error = ReadWholeFile(path, bytes, kMaxLibraryFileBytes, &reason)) {
    SONARIUM_TRACE(*error);
    if (reason == EISDIR) return std::string(kFolderNotFileMessage);
    return std::string(reason == EFBIG ? kFileTooLargeMessage : kFileNotFoundMessage);
  }
  // readOnly reports missing write access; the load still goes ahead.
  readOnly = ::access(path.c_str(), W_OK) != 0;
  return std::nullopt;
}

void NoteLoadResult(LibraryDB& library, const std::string& path, bool clean) {
  auto& list = LDBhelper::Of(library).filesNotLoadedCleanly;
  const std::string canonical = CanonicalPath(path);
  // Erasing first keeps each path listed at most once; it is added again only when the load was
  // not clean.
  std::erase(list, canonical);
  if (!clean) list.push_back(canonical);
}

void NoteSaved(LibraryDB& library, const std::string& path) {
  auto& damaged = LDBhelper::Of(library).filesNotLoadedCleanly;
  // Once saved, the path no longer keeps its old backup on the next save.
  if (!damaged.empty()) std::erase(damaged, CanonicalPath(path));
}

void SortTracksForSave(LibraryDB& library) {
  LDBhelper& h = LDBhelper::Of(library);
  // Tracks are ordered by the collation ranks of artist, composer, title, subtitle and category,
  // then time, lead-in, year, bpm and index, then the ranks of notes, folder and file name, and
  // finally volume id.
  const auto& artist = library.Artists().Ranks();
  const auto& composer = library.Composers().Ranks();
  const auto& title = library.TrackTitles().Ranks();
  const auto& subtitle = library.Subtitles().Ranks();
  const auto& category = library.Categories().Ranks();
  const auto& notes = library.TrackNotes().Ranks();
  const auto& folder = library.FolderNames().Ranks();
  const auto& fileName = library.FileNames().Ranks();
  auto rank = [](const std::vector<uint32_t>& ranks, TextRef ref) -> uint64_t {
    // A reference beyond a pool's rank table ranks 0.
    return ref.id < ranks.size() ? ranks[ref.id] : 0;
  };
  auto fullLess = [&](const DTrec* a, const DTrec* b) {
    const uint64_t ka[] = {rank(artist, a->artist),     rank(composer, a->composer),
                           rank(title, a->title),       rank(subtitle, a->subtitle),
                           rank(category, a->category), a->time,
                           a->leadIn,                   a->year,
                           a->bpm,                      a->index,
                           rank(notes, a->notes),       rank(folder, a->folder),
                           rank(fileName, a->fileName), a->volumeId};
    const uint64_t kb[] = {rank(artist, b->artist),     rank(composer, b->composer),
                           rank(title, b->title),       rank(subtitle, b->subtitle),
                           rank(category, b->category), b->time,
                           b->leadIn,                   b->year,
                           b->bpm,                      b->index,
                           rank(notes, b->notes),       rank(folder, b->folder),
                           rank(fileName, b->fileName), b->volumeId};
    return std::lexicographical_compare(std::begin(ka), std::end(ka), std::begin(kb), std::end(kb));
  };
  // A table read from a file this program wrote is in this order already.
  if (std::is_sorted(h.tracks.begin(), h.tracks.end(), fullLess)) return;
  // Most comparisons are decided by artist, composer and title: those go into one integer key
  // (clamped, so the key never contradicts the full order), the rest only breaks its ties.
  struct Keyed {
    uint64_t key;
    DTrec* track;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(h.tracks.size());
  for (DTrec* t : h.tracks) {
    // Artist rank fills the top 16 bits, composer the next 16 and title the low 32. Ranks at or
    // above 0xFFFF clamp to one value; such equal keys fall through to fullLess, so the key never
    // orders two tracks against the full order.
    const uint64_t key = std::min<uint64_t>(rank(artist, t->artist), 0xFFFF) << 48 |
                         std::min<uint64_t>(rank(composer, t->composer), 0xFFFF) << 32 |
                         std::min<uint64_t>(rank(title, t->title), 0xFFFFFFFF);
    keyed.push_back({key, t});
  }
  std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
    if (a.key != b.key) return a.key < b.key;
    return fullLess(a.track, b.track);
  });
  // The table itself is reordered, so TrackTable shows the save order afterwards.
  for (size_t i = 0; i < keyed.size(); ++i) h.tracks[i] = keyed[i].track;
}

std::optional<std::string> PrepareSave(LibraryDB& library, const std::string& path, FileOps& ops,
                                       bool commonFolders, const char* writer) {
  // A write-protected file is the user's word: the atomic rename would replace it all the same
  // (only its folder needs to be writable), so it is refused here.
  if (FileExists(path) && ::access(path.c_str(), W_OK) != 0) {
    // errno is taken from the failed access check before tracing can change it.
    const int reason = errno;
    SONARIUM_TRACE(std::string(writer) + ": the file is read-only: " + path);
    return SaveFailedMessage(reason, path);
  }
  // A save that was killed left its temporary file; this one cleans up after it.
  if (const int removed = RemoveStaleTemporaryFiles(path); removed > 0)
    SONARIUM_TRACE(std::string(writer) + ": removed " + std::to_string(removed) +
                   " stale temporary files");
  LDBhelper& h = LDBhelper::Of(library);
  // Tracks and volumes are put in order before the backup, so the writer sees them sorted.
  SortTracksForSave(library);
  h.SortVolumesIfNeeded();
  if (commonFolders) {
    // Common folders first: finding them can drop a folder entry, which must happen before the
    // folder numbers are written.
    for (DVrec* v : h.volumes) library.CommonFolderOf(v);
    // Volumes are sorted again after the common folders are set, before anything is written.
    h.SortVolumesIfNeeded();
  }
  int reason = 0;
  std::string failed;
  const auto error = BackupBeforeSave(library, path, ops, &reason, &failed);
  if (!error) return std::nullopt;
  SONARIUM_TRACE(std::string(writer) + ": backup failed: " + *error);
  return SaveFailedMessage(reason, failed);
}

std::string SaveFailedMessage(int errorNumber, const std::string& path) {
  // With a reason, the message reads, for example, "Permission denied: /m/a.RLF", then a blank
  // line and the general text.
  if (errorNumber == 0) return kSaveFailedMessage;
  return std::generic_category().message(errorNumber) + ": " + path + "\r\n\r\n" +
         kSaveFailedMessage;
}

std::optional<std::string> BackupBeforeSave(LibraryDB& library, const std::string& path,
                                            FileOps& ops, int* errorNumber,
                                            std::string* failedPath) {
  int ignored = 0;
  // Both out-parameters may be null. The reason is reset to zero, so a step that fails without an
  // error number still reads as zero.
  int& reason = errorNumber != nullptr ? *errorNumber : ignored;
  reason = 0;
  if (!FileExists(path)) return std::nullopt;
  const std::string backup = LibraryDB::BackupName(path);
  const auto& damaged = LDBhelper::Of(library).filesNotLoadedCleanly;
  // A file listed as not loaded cleanly keeps its existing backup, so saving over it does not
  // replace that backup. Without a backup, one is made as usual.
  if (!damaged.empty() &&
      std::find(damaged.begin(), damaged.end(), CanonicalPath(path)) != damaged.end() &&
      FileExists(backup)) {
    SONARIUM_TRACE("Backup kept: " + path + " did not load cleanly");
    return std::nullopt;
  }
  if (LinkBackup(path, backup, ops)) return std::nullopt;
  std::string bytes;
  // The copy fallback when a hard link is not possible. failedPath names the file whose step
  // failed: the original while reading, the backup while writing.
  if (auto error = ReadWholeFile(path, bytes, UINT64_MAX, &reason)) {
    if (failedPath != nullptr) *failedPath = path;
    return error;
  }
  if (failedPath != nullptr) *failedPath = backup;
  return WriteFileAtomically(backup, bytes, ops, &reason);
}

uint32_t VolumeTablePosition(LibraryDB& library, uint32_t volumeNumber) {
  // The volume's position in the whole-library view, which lists every volume.
  return library.VolumePosition(volumeNumber, kWholeLibrary);
}

}  // namespace sonarium
