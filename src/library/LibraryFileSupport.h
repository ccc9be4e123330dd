#pragma once
// What the three library file formats share: reading lines and little-endian numbers out of a file
// held in memory, pool blocks, folder names relative to the program folder, records created
// straight from file numbers, the save order of tracks, and the backup rule of saving.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/LibraryDB.h"
#include "platform/Prompts.h"
#include "platform/TextCodec.h"

namespace sonarium {

class FileOps;
class LDBhelper;
class ProgressSink;

// The message of every writer when the file cannot be written.
inline constexpr const char* kSaveFailedMessage =
    "Unable to save data to file.  Possible reasons:\r\n\r\n- Existing file or its backup is "
    "read-only\r\n- File's directory is read-only\r\n- Disk drive or partition is full\r\n- Invalid "
    "file name";
// A failed save names the system's reason and the file first, then gives that advice:
// "No space left on device: /music/Music.RLF". The advice alone when there is no such reason.
std::string SaveFailedMessage(int errorNumber, const std::string& path);
inline constexpr const char* kFileNotFoundMessage = "File not found";
inline constexpr const char* kFolderNotFileMessage = "This is a folder, not a library file";
inline constexpr const char* kFileTooLargeMessage = "This file is too large to be a Sonarium library";
// A library at its limits (40000 volumes, 1000000 tracks) takes about 90 MB natively and 110 MB
// as text; a file many times that size is refused before it is read into memory.
inline constexpr uint64_t kMaxLibraryFileBytes = uint64_t{4} << 30;

// The start of every message about a file that cannot be what its name says.
std::string DamagedFileMessage(std::string_view detail);

// Tracks whose volume number lies beyond the file's volumes cannot be placed: they are left out,
// and the user is told (the load then does not count as clean, so the backup stays).
void WarnTracksWithoutVolume(Prompts& prompts, uint32_t count);

// Reads LF-ended lines and raw bytes from a file held in memory; never reads past its end.
class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
  // The next line without its LF; false at the end, or when the last line has no LF.
  bool ReadLine(std::string_view& line);
  // A line of decimal digits only (at most 10 of them, value below 2^32); false otherwise.
  bool ReadCount(uint32_t& value);
  // Skips lines; false when fewer are left.
  bool SkipLines(uint64_t count);
  size_t Offset() const { return offset_; }
  void Seek(size_t offset) { offset_ = offset <= bytes_.size() ? offset : bytes_.size(); }
  size_t Remaining() const { return bytes_.size() - offset_; }
  std::string_view Rest() const { return bytes_.substr(offset_); }
  std::string_view Bytes() const { return bytes_; }

 private:
  std::string_view bytes_;
  size_t offset_ = 0;
};

inline uint16_t LoadU16(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return static_cast<uint16_t>(b[0] | b[1] << 8);
}
inline uint32_t LoadU32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}
inline void StoreU16(char* p, uint32_t value) {
  p[0] = static_cast<char>(value & 0xFF);
  p[1] = static_cast<char>((value >> 8) & 0xFF);
}
inline void StoreU32(char* p, uint32_t value) {
  StoreU16(p, value & 0xFFFF);
  StoreU16(p + 2, value >> 16);
}

// A pool block of a file: the count line's value and where its text lines start.
struct PoolBlock {
  Pool pool = Pool::MediaFormats;
  uint32_t count = 0;
  size_t firstLine = 0;
};

// Reads a count line and skips that many lines. The count is checked against the bytes left
// (every line takes at least one) before anything is scanned. The message detail on failure.
std::optional<std::string> ScanPoolBlock(ByteReader& reader, std::string_view poolName,
                                         PoolBlock& block);

// How 8-bit text lines of a file are taken: valid UTF-8 stays, anything else is decoded from
// the legacy code page.
class LineDecoder {
 public:
  explicit LineDecoder(const text::CodePage& page) : page_(page) {}
  // The line as UTF-8; the view points into the line itself or into the decoder's buffer.
  std::string_view Decode(std::string_view line);

 private:
  const text::CodePage& page_;
  std::string buffer_;
};

// Fills a pool from a block in load mode (Clear(true), one entry per line, EndLoad), so that
// MapLoadedRef turns the file's numbers into entries. Folder lines go through the relative form.
// lineRefs (optional) receives the entry of each line number (none for an empty line).
void LoadPoolBlock(LibraryDB& library, std::string_view bytes, const PoolBlock& block,
                   LineDecoder& decoder, std::vector<TextRef>* lineRefs = nullptr);

// Folder names below the program folder are stored as ".\sub\dir" (the folder itself as ".").
std::string FolderToFileLine(std::string_view folder, std::string_view programFolder);
std::string FolderFromFileLine(std::string_view line, std::string_view programFolder);

// The prefix block after the media formats: 2 bytes per format (NUL bytes for none), ended early
// by an LF, else followed by the rest of its line. The message detail on failure.
std::optional<std::string> ScanPrefixBlock(ByteReader& reader, uint32_t formats,
                                           std::string_view& prefixBytes);
// Gives media format number k = 1..count its two bytes (missing bytes read as none).
void LoadPrefixes(LibraryDB& library, std::string_view prefixBytes, uint32_t count,
                  Prompts& prompts);
// The two bytes of a media format's location prefix in a prefix block.
void AppendPrefixBytes(std::string& out, std::string_view prefix, const text::CodePage& page);

// Records created from a file's numbers, with the bookkeeping AddVolume and AddTrack keep; the
// volume gets the next volume number. The caller resorts the volume table at the end.
DVrec* NewLoadedVolume(LibraryDB& library, const DVrec& values);
DTrec* NewLoadedTrack(LibraryDB& library, DVrec* volume, const DTrec& values);

// Ends a load: volume order, the orphan check of the stored pools, and the repair (also run when
// the loader dropped records, whose texts nothing else may use).
void FinishLoad(LibraryDB& library, const std::vector<Pool>& storedPools, ProgressSink* progress,
                bool recordsDropped);

// Maps a field of a million records by the lines its pool was loaded from: one array access per
// number. Numbers without a line of text go to MapLoadedRef, which repairs and reports them.
// MapLoadedRef alone tells the orphan check which entries were used, so MarkUsedEntries must
// follow the records.
class LineMapper {
 public:
  LineMapper(const std::vector<TextRef>& lineRefs, StringList& pool, bool required, Prompts& prompts)
      : lineRefs_(lineRefs), pool_(pool), required_(required), prompts_(prompts) {}
  TextRef operator()(uint32_t number) {
    if (number < lineRefs_.size() && lineRefs_[number]) return lineRefs_[number];
    if (number == 0 && !required_) return {};
    return pool_.MapLoadedRef(number, required_, prompts_);
  }

 private:
  const std::vector<TextRef>& lineRefs_;
  StringList& pool_;
  bool required_;
  Prompts& prompts_;
};

// Tells the pool's load map that every entry a record holds was used.
void MarkUsedEntries(LibraryDB& library, Pool pool);

// Forwards every box and notes whether one reported a fault (an error box): a file whose numbers
// had to be repaired did not load cleanly.
class FaultNotingPrompts final : public Prompts {
 public:
  explicit FaultNotingPrompts(Prompts& inner) : inner_(inner) {}
  PromptAnswer Show(std::string_view title, std::string_view text, PromptIcon icon,
                    PromptButtons buttons) override {
    if (icon == PromptIcon::Error) faulted_ = true;
    return inner_.Show(title, text, icon, buttons);
  }
  bool Faulted() const { return faulted_; }

 private:
  Prompts& inner_;
  bool faulted_ = false;
};

// Scans what the native and legacy files share after their start: the media formats block, the
// prefix block, the later pool blocks, and the two count lines, checked against the limits and
// against the bytes left for the records. Fills layout.media, prefixBytes, later, volumes,
// tracks and records (the offset of the first record).
template <typename Layout, size_t N>
std::optional<std::string> ScanPoolsAndCounts(LibraryDB& library, ByteReader& reader,
                                              Layout& layout, const std::array<Pool, N>& laterPools,
                                              uint64_t volumeRecordSize, uint64_t trackRecordSize) {
  layout.media.pool = Pool::MediaFormats;
  if (auto error = ScanPoolBlock(reader, library.MediaFormats().Name(), layout.media)) return error;
  if (layout.media.count > LibraryDB::kMaxMediaFormats)
    return "it lists " + std::to_string(layout.media.count) +
           " media formats, and a library holds at most 255";
  if (auto error = ScanPrefixBlock(reader, layout.media.count, layout.prefixBytes)) return error;
  for (size_t i = 0; i < N; ++i) {
    layout.later[i].pool = laterPools[i];
    if (auto error = ScanPoolBlock(reader, library.GetPool(laterPools[i]).Name(), layout.later[i]))
      return error;
  }
  if (!reader.ReadCount(layout.volumes)) return "the count of volumes is not a number";
  if (!reader.ReadCount(layout.tracks)) return "the count of tracks is not a number";
  if (layout.volumes > LibraryDB::kMaxVolumes)
    return "it declares " + std::to_string(layout.volumes) +
           " volumes, and a library holds at most 40000";
  if (layout.tracks > LibraryDB::kMaxTracks)
    return "it declares " + std::to_string(layout.tracks) +
           " tracks, and a library holds at most 1000000";
  if (layout.volumes == 0 && layout.tracks != 0) return "it declares tracks but no volumes";
  const uint64_t needed = volumeRecordSize * layout.volumes + trackRecordSize * layout.tracks;
  if (needed > reader.Remaining())
    return "its records need " + std::to_string(needed) + " bytes, but only " +
           std::to_string(reader.Remaining()) + " are left";
  layout.records = reader.Offset();
  return std::nullopt;
}

// Puts the library in the order a file holds it (tracks in the save order, volumes in volume
// order, with their common folders when the format stores them) and makes the backup. A failure
// is traced under the writer's name and returned as the message for the user.
std::optional<std::string> PrepareSave(LibraryDB& library, const std::string& path, FileOps& ops,
                                       bool commonFolders, const char* writer);

// Reads a library file whole; "File not found" when it cannot be read. readOnly tells whether it
// could be read but not written.
std::optional<std::string> ReadLibraryFile(const std::string& path, std::string& bytes,
                                           bool& readOnly);

// Notes whether the file loaded cleanly. A file that did not is never copied over its backup.
void NoteLoadResult(LibraryDB& library, const std::string& path, bool clean);

// Sorts the track table in the save order: artist, composer, title, subtitle, category, time,
// intro, year, tempo, index, notes, folder, file name, volume number.
void SortTracksForSave(LibraryDB& library);

// Makes the backup from the existing file before it is replaced (a second name for the old file,
// or a copy where links are not possible), unless the file did not load cleanly and a backup
// exists (the backup is then the last good copy). Returns the failure; errorNumber and failedPath,
// when given, receive its errno value and the file it concerns.
std::optional<std::string> BackupBeforeSave(LibraryDB& library, const std::string& path,
                                            FileOps& ops, int* errorNumber = nullptr,
                                            std::string* failedPath = nullptr);
// After a successful save the file on disk is one this program wrote.
void NoteSaved(LibraryDB& library, const std::string& path);

// The position of the track's volume in the (sorted) volume table.
uint32_t VolumeTablePosition(LibraryDB& library, uint32_t volumeNumber);

}  // namespace sonarium
