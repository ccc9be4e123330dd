// Reading the native library file. The whole layout is checked before the library is touched, so
// a file that cannot be a library file leaves the library empty and unmodified.
#include "library/NativeFile.h"

#include <zlib.h>

#include <array>
#include <cstdio>
#include <vector>

#include "library/LDBhelper.h"
#include "library/LibraryDB.h"
#include "library/LibraryFileSupport.h"
#include "platform/Prompts.h"
#include "platform/TraceLogger.h"

namespace sonarium {
namespace {

// Letter kinds of the packed form, and the code for each high part (number / 4096) and letter.
enum Letter { kNone, kSuffixA, kSuffixB, kPrefixA, kPrefixB };
// Each row is a Letter and each column is the number's high part (number >> 12, so 0 to 2 for
// numbers up to 9999). Each entry is the 4-bit code stored in bits 12..15 of the packed index, and
// every entry in the table is different, so kUnpack can reverse it.
constexpr uint8_t kPackCode[5][3] = {{0, 4, 5}, {2, 6, 10}, {3, 7, 11}, {8, 9, 14}, {12, 13, 15}};
struct Unpacked {
  uint16_t add;
  Letter letter;
};
// kUnpack reverses kPackCode, indexed by the top nibble of a packed index. Entry 1 is never
// produced by PackTrackIndex, and it reads back as a plain number with no letter.
constexpr Unpacked kUnpack[16] = {
    {0, kNone},       {0, kNone},       {0, kSuffixA},    {0, kSuffixB},
    {4096, kNone},    {8192, kNone},    {4096, kSuffixA}, {4096, kSuffixB},
    {0, kPrefixA},    {4096, kPrefixA}, {8192, kSuffixA}, {8192, kSuffixB},
    {0, kPrefixB},    {4096, kPrefixB}, {8192, kPrefixA}, {8192, kPrefixB}};

// The pools after the prefix block, in file order.
constexpr std::array<Pool, 14> kLaterPools = {
    Pool::Categories,  Pool::PerformanceTypes, Pool::Labels,      Pool::Artists,
    Pool::Composers,   Pool::VolumeTitles,     Pool::TrackTitles, Pool::FolderNames,
    Pool::FileNames,   Pool::VolumeNotes,      Pool::TrackNotes,  Pool::Subtitles,
    Pool::ReservedA,   Pool::ReservedB};

// ParseLayout fills this from the file without touching records, and the load steps then read
// pools and records at the offsets it holds.
struct NativeLayout {
  PoolBlock media;
  std::string_view prefixBytes;  // up to 2 bytes per media format; the rest reads as none
  std::array<PoolBlock, 14> later;
  uint32_t volumes = 0;
  uint32_t tracks = 0;
  size_t records = 0;  // offset of the first volume record
  size_t recordsEnd = 0;
  bool crcMatched = false;
  bool utf8 = false;
};

// Passing an earlier result as crc continues that checksum over more bytes. The default of 0
// starts a new one, the same as zlib's initial value.
uint32_t Crc32(std::string_view bytes, uint32_t crc = 0) {
  uLong value = crc;
  // zlib takes lengths as uInt: feed huge files in pieces.
  while (!bytes.empty()) {
    const size_t piece = std::min<size_t>(bytes.size(), 1u << 30);
    value = crc32(value, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(piece));
    bytes.remove_prefix(piece);
  }
  return static_cast<uint32_t>(value);
}

// The extension block after the trailer; false when it is absent or damaged.
bool ReadExtension(std::string_view block, bool& utf8) {
  ByteReader reader(block);
  std::string_view line;
  if (!reader.ReadLine(line) || line != kNativeExtensionMagic) return false;
  bool namesUtf8 = false;
  while (reader.ReadLine(line)) {
    if (line.substr(0, 4) == "crc=") {
      // Offset() points past the "crc=" line and its newline, so taking both away gives where that
      // line starts. The checksum covers every byte before it, which is the same span
      // ExtensionBlock in the writer checksums.
      const size_t covered = reader.Offset() - line.size() - 1;
      char expected[16];
      std::snprintf(expected, sizeof expected, "%08X", Crc32(block.substr(0, covered)));
      if (line.substr(4) != expected) return false;
      // utf8 changes only once the block's checksum has matched, so a damaged block leaves the
      // caller's flag as it was.
      utf8 = namesUtf8;
      return true;
    }
    if (line == "text=UTF-8") namesUtf8 = true;
  }
  // A block with no "crc=" line counts as damaged.
  return false;
}

std::optional<std::string> ParseLayout(LibraryDB& library, std::string_view bytes,
                                       NativeLayout& layout) {
  if (bytes.empty()) return "it is empty";
  if (bytes.substr(0, kNativeSignature.size()) != kNativeSignature)
    return "it does not begin as a library file does";
  ByteReader reader(bytes);
  reader.Seek(kNativeSignature.size());
  if (auto error = ScanPoolsAndCounts(library, reader, layout, kLaterPools,
                                      kNativeVolumeRecordSize, kNativeTrackRecordSize))
    return error;
  // The sizes are 64-bit so that record counts times record sizes cannot overflow. For example,
  // 1000 volumes and 5000 tracks need 36000 + 300000 bytes after records.
  const uint64_t needed =
      kNativeVolumeRecordSize * layout.volumes + kNativeTrackRecordSize * layout.tracks;
  layout.recordsEnd = layout.records + static_cast<size_t>(needed);
  // The trailer needs four bytes after the records. With fewer, crcMatched stays false and the
  // file is still loaded.
  if (bytes.size() - layout.recordsEnd >= 4) {
    const uint32_t stored = LoadU32(bytes.data() + layout.recordsEnd);
    // The stored CRC covers everything from the signature to the end of the track records. The
    // trailer and the extension block are not included.
    layout.crcMatched = stored == Crc32(bytes.substr(0, layout.recordsEnd));
    const std::string_view extension = bytes.substr(layout.recordsEnd + 4);
    if (!extension.empty() && !ReadExtension(extension, layout.utf8))
      SONARIUM_TRACE("LoadNative: extension block absent or damaged, text read line by line");
  }
  return std::nullopt;
}

const char* kDamageWarning =
    "The library file may be damaged: its checksum does not match its contents.\r\n\r\nIts data "
    "has been loaded as far as it could be read.  Please check it.  Saving will not replace the "
    "backup copy of the file with this one.";

void LoadVolumes(LibraryDB& library, std::string_view bytes, const NativeLayout& layout,
                 Prompts& prompts, std::vector<DVrec*>& volumes) {
  // The required flag goes to MapLoadedRef with the prompts, so a stored number that cannot be
  // mapped is handled there.
  auto map = [&](Pool pool, uint32_t number, bool required) {
    return library.GetPool(pool).MapLoadedRef(number, required, prompts);
  };
  volumes.reserve(layout.volumes);
  for (uint32_t i = 0; i < layout.volumes; ++i) {
    const char* r = bytes.data() + layout.records + kNativeVolumeRecordSize * i;
    DVrec values;
    values.discId = LoadU32(r + 0);
    values.mediaId = LoadU32(r + 4);
    values.year = LoadU16(r + 14) & 0xFFF;
    values.folder = map(Pool::FolderNames, LoadU16(r + 16), false);
    values.artist = map(Pool::Artists, LoadU16(r + 20), true);
    values.title = map(Pool::VolumeTitles, LoadU16(r + 24), true);
    // A location is stored as a whole part and a decimal digit. Whole 123 and digit 4 read back as
    // 1234, the reverse of WriteVolume.
    values.location = uint32_t{LoadU16(r + 26)} * 10 + LoadU16(r + 28);
    values.notes = map(Pool::VolumeNotes, LoadU16(r + 30), false);
    // The media format is a single byte, so it is read unsigned to keep positions 128 to 255 from
    // turning negative.
    values.mediaFormat = map(Pool::MediaFormats, static_cast<unsigned char>(r[32]), true);
    values.category = map(Pool::Categories, LoadU16(r + 34), false);
    volumes.push_back(NewLoadedVolume(library, values));
  }
}

using PoolLines = std::array<std::vector<TextRef>, kPoolCount>;

// Returns whether a track had to be dropped.
bool LoadTracks(LibraryDB& library, std::string_view bytes, const NativeLayout& layout,
                Prompts& prompts, const std::vector<DVrec*>& volumes, const PoolLines& lines) {
  // A dropped track and a track without a volume both make the return value true, but they are
  // reported differently.
  bool dropped = false;
  uint32_t withoutVolume = 0;
  auto field = [&](Pool pool, bool required) {
    return LineMapper(lines[static_cast<int>(pool)], library.GetPool(pool), required, prompts);
  };
  LineMapper category = field(Pool::Categories, true), artist = field(Pool::Artists, true),
             title = field(Pool::TrackTitles, true), composer = field(Pool::Composers, false),
             subtitle = field(Pool::Subtitles, false), notes = field(Pool::TrackNotes, false),
             fileName = field(Pool::FileNames, false), folder = field(Pool::FolderNames, false);
  LDBhelper::Of(library).tracks.reserve(layout.tracks);
  // Track records start right after the last volume record.
  const char* base = bytes.data() + layout.records + kNativeVolumeRecordSize * layout.volumes;
  for (uint32_t i = 0; i < layout.tracks; ++i) {
    const char* r = base + kNativeTrackRecordSize * i;
    const uint32_t volume = LoadU16(r + 46);
    // Volume numbers are 1-based positions in the volume table. A number past the end is counted,
    // and the count gets one warning after the loop.
    if (volume > layout.volumes) {
      ++withoutVolume;
      continue;
    }
    // Volume 0, or a volume that did not load, skips the track without counting it anywhere.
    if (volume == 0 || volumes[volume - 1] == nullptr) continue;
    const char* volumeRecord = bytes.data() + layout.records + kNativeVolumeRecordSize * (volume - 1);
    DTrec values;
    values.category = category(LoadU16(r + 58));
    values.artist = artist(LoadU16(r + 42));
    values.title = title(LoadU32(r + 16));
    // With its pool empty a required text cannot be repaired: the track goes, as the repair
    // message says, rather than break the rule that every track has them.
    if (!values.category || !values.artist || !values.title) {
      dropped = true;
      continue;
    }
    values.composer = composer(LoadU16(r + 44));
    values.subtitle = subtitle(LoadU32(r + 12));
    values.notes = notes(LoadU32(r + 24));
    values.fileName = fileName(LoadU32(r + 20));
    // A track folder of 0 falls back to the folder stored in its volume's record at offset 16.
    values.folder = folder(LoadU16(r + 28) != 0 ? LoadU16(r + 28) : LoadU16(volumeRecord + 16));
    values.time = LoadU16(r + 50);
    values.year = LoadU16(r + 8) & 0xFFF;
    const uint16_t intro = LoadU16(r + 52);
    // A stored intro of 0 means none. Otherwise the intro is the low 15 bits plus one, so 0x8000
    // reads as 1 (zero seconds) and 5 reads as 6. This is the reverse of WriteTrack.
    values.leadIn = intro == 0 ? 0 : static_cast<uint16_t>((intro & 0x7FFF) + 1);
    // Tempo is byte 54 times two plus the low bit of byte 55. For example, 60 and 1 give 121.
    values.bpm = static_cast<uint16_t>(static_cast<unsigned char>(r[54]) * 2 + (r[55] & 1));
    values.index = UnpackTrackIndex(LoadU16(r + 48));
    NewLoadedTrack(library, volumes[volume - 1], values);
  }
  WarnTracksWithoutVolume(prompts, withoutVolume);
  return dropped || withoutVolume != 0;
}

}  // namespace

// A prefix letter takes precedence over a suffix letter. Example: number 5000 with the first
// prefix has high part 1 and code kPackCode[kPrefixA][1] = 9, and low part 5000 & 0xFFF = 904, so
// the packed value is 9 << 12 | 904 = 37768.
uint16_t PackTrackIndex(uint32_t code) {
  const uint32_t prefix = (code >> 16) & 3;
  const uint32_t suffix = code & 3;
  // The number field has 14 bits (up to 16383). Capping it at 9999 keeps the high part at 2 or
  // below, inside kPackCode's columns.
  const uint32_t number = std::min<uint32_t>((code >> 2) & 0x3FFF, 9999);
  Letter letter = kNone;
  if (prefix == 2) letter = kPrefixA;
  else if (prefix == 3) letter = kPrefixB;
  else if (suffix == kTrackSuffixA) letter = kSuffixA;
  else if (suffix == kTrackSuffixB) letter = kSuffixB;
  return static_cast<uint16_t>(kPackCode[letter][number >> 12] << 12 | (number & 0xFFF));
}

uint32_t UnpackTrackIndex(uint16_t packed) {
  // Example: 37768 >> 12 = 9 gives {4096, kPrefixA}, and 904 + 4096 gives 5000 back.
  const Unpacked& u = kUnpack[packed >> 12];
  const uint32_t number = (packed & 0xFFFu) + u.add;
  uint32_t code = number << 2;
  switch (u.letter) {
    case kNone: break;
    case kSuffixA: code |= kTrackSuffixA; break;
    case kSuffixB: code |= kTrackSuffixB; break;
    case kPrefixA: code |= kTrackPrefixA; break;
    case kPrefixB: code |= kTrackPrefixB; break;
  }
  return code;
}

std::optional<std::string> LoadNativeBytes(LibraryDB& library, std::string_view bytes,
                                           ProgressSink* progress, NativeLoadReport* report) {
  NativeLoadReport ignored;
  // With no report given, the results go to a local object that is then discarded.
  NativeLoadReport& result = report != nullptr ? *report : ignored;
  result = NativeLoadReport{};
  // The library is reset before parsing, so a file that fails ParseLayout leaves it empty.
  library.Reset();
  NativeLayout layout;
  if (auto damage = ParseLayout(library, bytes, layout)) {
    SONARIUM_TRACE("LoadNative: " + *damage);
    result.clean = false;
    return DamagedFileMessage(*damage);
  }
  result.crcMatched = layout.crcMatched;
  result.utf8Marked = layout.utf8;
  // The wrapper lets Faulted() tell afterwards whether any warning or repair went through it,
  // which decides result.clean.
  FaultNotingPrompts prompts(library.GetPrompts());
  if (!layout.crcMatched) {
    SONARIUM_TRACE("LoadNative: the CRC-32 trailer does not match the file");
    prompts.Warn("Warning", kDamageWarning);
  }

  // Lines are valid UTF-8 in files this program wrote (the extension block says so); any other
  // line is 8-bit text of the legacy code page.
  LineDecoder decoder(LDBhelper::Of(library).codePage);
  // Each later pool's line references are kept in file order, because track records refer to lines
  // by their number in the file.
  PoolLines lines;
  LoadPoolBlock(library, bytes, layout.media, decoder);
  // Prefixes come after the media pool, because their count is the number of media formats just
  // loaded.
  LoadPrefixes(library, layout.prefixBytes, layout.media.count, prompts);
  for (const PoolBlock& block : layout.later)
    LoadPoolBlock(library, bytes, block, decoder, &lines[static_cast<int>(block.pool)]);

  std::vector<DVrec*> volumes;
  // Volumes must load before tracks, because LoadTracks attaches each track to the volume pointer
  // at its stored position.
  LoadVolumes(library, bytes, layout, prompts, volumes);
  const bool dropped = LoadTracks(library, bytes, layout, prompts, volumes, lines);
  // Only the pools that track records refer to are marked from the tracks.
  for (Pool pool : {Pool::Categories, Pool::Artists, Pool::TrackTitles, Pool::Composers,
                    Pool::Subtitles, Pool::TrackNotes, Pool::FileNames, Pool::FolderNames})
    MarkUsedEntries(library, pool);
  // These are all the pools read from the file, the later ones plus the media formats.
  std::vector<Pool> stored(kLaterPools.begin(), kLaterPools.end());
  stored.push_back(Pool::MediaFormats);
  FinishLoad(library, stored, progress, dropped);
  result.clean = layout.crcMatched && !prompts.Faulted();
  return std::nullopt;
}

std::optional<std::string> LoadNative(LibraryDB& library, const std::string& path, bool& readOnly,
                                      ProgressSink* progress) {
  SONARIUM_TRACE("LoadNative: entry");
  std::string bytes;
  // readOnly is cleared first, so a failed read cannot leave an earlier caller's value in it.
  readOnly = false;
  if (auto error = ReadLibraryFile(path, bytes, readOnly)) {
    library.Reset();
    return error;
  }
  NativeLoadReport report;
  auto result = LoadNativeBytes(library, bytes, progress, &report);
  // NoteLoadResult is given the clean flag, which is false for a CRC mismatch or any noted repair.
  NoteLoadResult(library, path, report.clean);
  SONARIUM_TRACE("LoadNative: exit");
  return result;
}

}  // namespace sonarium
