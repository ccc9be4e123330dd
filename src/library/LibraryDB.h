#pragma once
// The in-memory library: the single owner of all volume and track records and of the nineteen text
// pools; it hands out stable volume numbers, keeps the modified state and dispatches opening and
// saving to the file formats.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "library/LibraryRecords.h"
#include "library/SortState.h"
#include "library/StringList.h"
#include "platform/TextCodec.h"

namespace sonarium {

class Clock;
class LDBhelper;
class ProgressSink;
class Prompts;

// The pools in the order the library creates them.
enum class Pool : uint8_t {
  MediaFormats,
  Categories,
  VolumeFilterCategories,
  PerformanceTypes,
  Labels,
  Artists,
  VolumeFilterArtists,
  Composers,
  Subtitles,
  TrackTitles,
  TrackNotes,
  VolumeTitles,
  VolumeNotes,
  FolderNames,
  FileNames,
  PathCodes,
  FreeLocationRanges,
  ReservedA,
  ReservedB,
};
inline constexpr int kPoolCount = 19;

// The library's views (record lists) by the numbers the design gives them. A view's number also
// names the pools' selection set that filters it (StringList sets 1..8); views 5..8 are spare
// filters without names of their own.
enum LibraryViewNumber : uint32_t {
  kWholeLibrary = 0,   // every record in library order: the unfiltered counts and lists
  kFiltered = 1,       // the records that pass the filter fields, in library order; the row
                       // accessors read its rows from its sorted copies 2 and 3
  kSortedVolumes = 2,  // view 1's volumes sorted: the Volumes page
  kSortedTracks = 3,   // view 1's tracks sorted: the Tracks page
  kVolumeFields = 4,   // only a selection set: the Volumes page's artist and category fields
};

// Library file kinds by file name (FileKind).
enum class LibraryFileKind { None = 0, Native = 1, Legacy = 2, Text = 3 };

class LibraryDB {
 public:
  static constexpr uint32_t kMaxVolumes = 40000;
  static constexpr uint32_t kMaxVolumeNumber = 40004;
  static constexpr uint32_t kMaxTracks = 1000000;
  static constexpr uint32_t kMaxMediaFormats = 255;
  static constexpr uint32_t kMaxShortPoolEntries = 65535;  // pools stored in 16-bit fields
  static constexpr uint32_t kViewCount = 8;

  // programFolder is the base of relative folder names in library files (with a trailing '/').
  LibraryDB(Prompts& prompts, Clock& clock, std::string programFolder);
  ~LibraryDB();
  LibraryDB(const LibraryDB&) = delete;
  LibraryDB& operator=(const LibraryDB&) = delete;

  // --- Lifecycle and files ---
  void Reset();
  std::optional<std::string> Open(const std::string& fileName, bool& legacy, bool& readOnly,
                                  ProgressSink* progress = nullptr);
  std::optional<std::string> Save(const std::string& fileName, bool& legacy,
                                  ProgressSink* progress = nullptr);
  // Open into a fresh library that takes this one's place only when the read succeeded
  // (beforeSwitch runs just before, while this library's records still exist). A read that fails
  // or throws leaves this library, and the collation mode its pools follow, as they were.
  std::optional<std::string> OpenReplacing(const std::string& fileName, bool& legacy,
                                           bool& readOnly, ProgressSink* progress,
                                           const std::function<void()>& beforeSwitch);
  static LibraryFileKind FileKind(std::string_view fileName);
  // The backup name of a file: the character after the last '.' of the file name (not of its
  // folders) becomes '~'; the last character when the name has none ("Music.RLF" -> "Music.~LF").
  static std::string BackupName(const std::string& fileName);
  // Makes the backup of an existing file as every writer does before writing (the file itself
  // under its backup name, atomically; an existing backup is kept when the file did not load
  // cleanly); nothing to do when the file does not exist.
  std::optional<std::string> BackupFile(const std::string& fileName);
  bool IsModified() const;
  void MarkModified();
  void ClearModified();
  uint32_t ChangeCount() const;
  const std::string& ProgramFolder() const;
  Prompts& GetPrompts() const;
  Clock& GetClock() const;

  // --- Pools ---
  StringList& GetPool(Pool pool) const;
  StringList& MediaFormats() const { return GetPool(Pool::MediaFormats); }
  StringList& Categories() const { return GetPool(Pool::Categories); }
  StringList& Artists() const { return GetPool(Pool::Artists); }
  StringList& Composers() const { return GetPool(Pool::Composers); }
  StringList& Subtitles() const { return GetPool(Pool::Subtitles); }
  StringList& TrackTitles() const { return GetPool(Pool::TrackTitles); }
  StringList& TrackNotes() const { return GetPool(Pool::TrackNotes); }
  StringList& VolumeTitles() const { return GetPool(Pool::VolumeTitles); }
  StringList& VolumeNotes() const { return GetPool(Pool::VolumeNotes); }
  StringList& FolderNames() const { return GetPool(Pool::FolderNames); }
  StringList& FileNames() const { return GetPool(Pool::FileNames); }
  StringList& PathCodes() const { return GetPool(Pool::PathCodes); }
  // The text a record's field refers to.
  std::string_view TextOf(Pool pool, TextRef ref) const { return GetPool(pool).TextOf(ref); }
  // The position (collation rank) a record's field refers to.
  uint32_t PositionOf(Pool pool, TextRef ref) const { return GetPool(pool).PositionOf(ref); }

  // Pool adders: intern the text and return its reference. The volume switch of the artist and
  // category adders also records the text in the volume filter pool. Limits of pools stored in
  // 16-bit fields are reported ("Limit Reached") and fall back as described at each adder.
  TextRef AddArtist(std::string_view text, bool forVolume);
  TextRef AddCategory(std::string_view text, bool forVolume);
  TextRef AddMediaFormat(std::string_view text);
  TextRef AddComposer(std::string_view text);
  TextRef AddTrackTitle(std::string_view text);
  TextRef AddSubtitle(std::string_view text);
  TextRef AddTrackNotes(std::string_view text);
  TextRef AddVolumeTitle(std::string_view text);
  TextRef AddVolumeNotes(std::string_view text);
  TextRef AddFolder(std::string_view text);
  TextRef AddFileName(std::string_view text);
  // Pool removers: remove the entry when no record refers to it.
  void RemoveArtist(TextRef ref);
  void RemoveCategory(TextRef ref);
  void RemoveMediaFormat(TextRef ref);
  void RemoveIfUnused(Pool pool, TextRef ref);
  // Records referring to the entry (volumes and tracks together).
  uint32_t UsesOf(Pool pool, TextRef ref) const;
  void RebuildVolumeFilterPools();

  // --- Volumes ---
  uint32_t AddVolume(const sVolumeRec& record);
  void ModifyVolume(uint32_t volumeNumber, const sVolumeRec& record);
  // Refuses (false) a volume with tracks in the playlist.
  bool DeleteVolume(uint32_t volumeNumber, bool keepForUndelete);
  uint32_t UndeleteVolume();
  bool HasDeletedVolume() const;
  DVrec* VolumeById(uint32_t volumeNumber) const;
  // Rows are 1-based; view kFiltered reads the rows of kSortedVolumes (kSortedTracks for tracks).
  uint32_t VolumePosition(uint32_t volumeNumber, uint32_t view) const;
  DVrec* VolumeAt(uint32_t position, uint32_t view) const;
  uint32_t ViewVolumeCount(uint32_t view) const;
  uint32_t ViewTrackCount(uint32_t view) const;
  void ReadVolume(DVrec* volume, sVolumeRec& out);
  DVrec* FindVolumeByIds(uint32_t mediaId, uint32_t discId) const;
  void ResortVolumes(bool mark);
  TextRef CategoryOf(DVrec* volume);
  uint16_t YearOf(DVrec* volume);
  uint32_t TotalTimeOf(DVrec* volume);
  TextRef CommonFolderOf(DVrec* volume);
  uint32_t VolumeCount() const;
  // The volume table in volume order (put in order first when it is not).
  std::span<DVrec* const> VolumeTable() const;
  // Stores the folder in the volume's folder field (the folder common to its tracks).
  TextRef SetVolumeFolder(DVrec* volume, TextRef folder);

  // --- Location prefixes of media formats ---
  // The media format's two-character prefix; assigns the first free one (AA..ZZ) when it has
  // none, upper-casing every letter prefix of the table on the way.
  std::string IndexPrefix(uint32_t mediaFormatPosition);
  // Stores the first two characters of the text as the format's prefix (empty: no prefix).
  void SetIndexPrefix(uint32_t mediaFormatPosition, std::string_view text);
  // The prefix as stored, without assigning one.
  std::string StoredPrefix(uint32_t mediaFormatPosition) const;
  // True when no media format other than the named one uses the prefix (ASCII case-insensitive).
  bool PrefixFree(std::string_view mediaFormatName, std::string_view prefix);
  // Refills the free-location-ranges pool with the location numbers of the named format that no
  // volume but the excluded one takes ("0002 - 0002.9", "0003.1", ...) and returns it.
  StringList& FreeLocationRanges(std::string_view mediaFormatName, uint32_t excludedVolume);
  // Clears the location of every volume of the format that clashes with the location code.
  void ClearConflictingLocations(uint32_t locationCode, std::string_view mediaFormatName);

  // --- Tracks ---
  DTrec* AddTrack(const sTrackRec& record);
  // Replaces the track's values in place; the track keeps its identity, its place and its
  // playlist fields. False when the new values could not be added (nothing changes then).
  bool ModifyTrack(DTrec* track, const sTrackRec& record);
  // Refuses (false) a track that is in the playlist.
  bool DeleteTrack(DTrec* track, bool keepForUndelete);
  DTrec* UndeleteTrack();
  bool HasDeletedTrack() const;
  DTrec* GetTrack(uint32_t position, uint32_t view) const;
  uint32_t TrackPosition(const DTrec* track, uint32_t view) const;
  void ReadTrack(const DTrec* track, sTrackRec& out) const;
  uint32_t SignatureOf(DTrec* track);
  DTrec* FindTrackBySignature(uint32_t signature);
  uint16_t GroupTimeOf(DTrec* track);
  uint32_t TrackCount() const;
  // The track table in its current order (insertion order, or the save order after a save).
  DTrec* const* TrackTable() const;

  // --- Volume contents ---
  void SelectVolume(uint32_t volumeNumber);
  uint32_t ContentsCount() const;
  DTrec* ContentsAt(uint32_t position) const;
  uint32_t ContentsVolume() const;
  bool SameArtistAsVolume() const;

  // --- Views 0..8 (filled by the filter, ordered by the sort) ---
  LibraryView& View(uint32_t view);
  const LibraryView& View(uint32_t view) const;
  // The order of the sorted views, kept for the library's lifetime; Reset makes both
  // directions ascending again.
  SortState& Sort();
  const SortState& Sort() const;

  // --- Repair after loading ---
  // Removes every pool entry no record refers to, one pass per pool, reporting progress.
  void RemoveOrphans(ProgressSink* progress);

  // Shows the rate-limited "Limit Reached" warning.
  void LimitReached(std::string_view text);

  // The 8-bit code page of files written by the old program (reading them, writing the legacy
  // format, track signatures). Windows-1252 unless the user's settings name another.
  void SetLegacyCodePage(text::CodePage page);

 private:
  // The private state; the code of library/ reaches it through LDBhelper::Of.
  friend class LDBhelper;
  LDBhelper& Helper() const { return *h_; }
  std::unique_ptr<LDBhelper> h_;
};

// The "File Read Problem" text of a failed Open: the reason without its full stop, ": " and the
// path ("File not found: /music/a.RLF").
std::string ReadProblemText(std::string_view reason, const std::string& path);

}  // namespace sonarium
