// Reading and writing the legacy library file.
#include "library/LegacyFile.h"

#include <algorithm>
#include <array>
#include <vector>

#include "library/LDBhelper.h"
#include "library/LibraryDB.h"
#include "library/LibraryFileSupport.h"
#include "platform/Collation.h"
#include "platform/TraceLogger.h"

namespace sonarium {
namespace {

// The four pools that follow the media formats and their prefixes, in file order. ParseLayout and
// SaveLegacy both walk this one array, so reading and writing agree on the order.
constexpr std::array<Pool, 4> kLaterPools = {Pool::Categories, Pool::Artists, Pool::VolumeTitles,
                                             Pool::TrackTitles};

// Where each part of a legacy file lies, as ScanPoolsAndCounts finds it: the media format block,
// the raw prefix bytes, the four later pool blocks, the record counts, and the offset of the first
// volume record. The track records follow right after the volume records.
struct LegacyLayout {
  PoolBlock media;
  std::string_view prefixBytes;
  std::array<PoolBlock, 4> later;
  uint32_t volumes = 0;
  uint32_t tracks = 0;
  size_t records = 0;
};

std::optional<std::string> ParseLayout(LibraryDB& library, std::string_view bytes,
                                       LegacyLayout& layout) {
  // An empty file is reported as damage rather than read as an empty library.
  if (bytes.empty()) return "it is empty";
  ByteReader reader(bytes);
  return ScanPoolsAndCounts(library, reader, layout, kLaterPools, kLegacyVolumeRecordSize,
                            kLegacyTrackRecordSize);
}

// Returns whether a track had to be dropped.
bool LoadRecords(LibraryDB& library, std::string_view bytes, const LegacyLayout& layout,
                 Prompts& prompts) {
  bool dropped = false;
  uint32_t withoutVolume = 0;
  // Turns a number stored in a record into a reference to the entry of the pool that was loaded
  // from this file.
  auto map = [&](Pool pool, uint32_t number) {
    return library.GetPool(pool).MapLoadedRef(number, true, prompts);
  };
  std::vector<DVrec*> volumes;
  volumes.reserve(layout.volumes);
  for (uint32_t i = 0; i < layout.volumes; ++i) {
    // A volume record has 7 bytes: artist number (u16 at 0), title number (u16 at 2), location
    // divided by 10 (u16 at 4) and media format number (byte at 6). A stored location of 12 loads
    // as 120.
    const char* r = bytes.data() + layout.records + kLegacyVolumeRecordSize * i;
    DVrec values;
    values.artist = map(Pool::Artists, LoadU16(r + 0));
    values.title = map(Pool::VolumeTitles, LoadU16(r + 2));
    values.location = uint32_t{LoadU16(r + 4)} * 10;
    values.mediaFormat = map(Pool::MediaFormats, static_cast<unsigned char>(r[6]));
    // Kept in file order, so a track's volume number n finds volumes[n - 1]. An entry can be null,
    // and its tracks are then skipped below.
    volumes.push_back(NewLoadedVolume(library, values));
  }
  LDBhelper::Of(library).tracks.reserve(layout.tracks);
  const char* base = bytes.data() + layout.records + kLegacyVolumeRecordSize * layout.volumes;
  for (uint32_t i = 0; i < layout.tracks; ++i) {
    const char* r = base + kLegacyTrackRecordSize * i;
    // A track record has 12 bytes: artist (u16 at 0), title (u16 at 2), time (at 4), year (at 6),
    // the 1-based volume number (at 8), the track number (byte at 10) and the category (byte at
    // 11).
    const uint32_t volume = LoadU16(r + 8);
    // A number past the volume table is counted, warned about once and makes the load unclean. A
    // zero number, or a volume that was not created, is skipped without counting.
    if (volume > layout.volumes) {
      ++withoutVolume;
      continue;
    }
    if (volume == 0 || volumes[volume - 1] == nullptr) continue;
    DTrec values;
    values.artist = map(Pool::Artists, LoadU16(r + 0));
    values.title = map(Pool::TrackTitles, LoadU16(r + 2));
    values.time = LoadU16(r + 4);
    values.year = LoadU16(r + 6);
    // The byte goes into the index's number bits, above the two low letter bits, which stay zero:
    // a byte of 7 gives index 28.
    values.index = uint32_t{static_cast<unsigned char>(r[10])} << 2;
    values.category = map(Pool::Categories, static_cast<unsigned char>(r[11]));
    if (!values.category || !values.artist || !values.title) {  // as in the native file
      dropped = true;
      continue;
    }
    NewLoadedTrack(library, volumes[volume - 1], values);
  }
  WarnTracksWithoutVolume(prompts, withoutVolume);
  // Either kind of lost track is reported to FinishLoad as a drop.
  return dropped || withoutVolume != 0;
}

// --- Writing ---

void WritePoolBlock(LibraryDB& library, Pool pool, const text::CodePage& page, std::string& out) {
  // A count line comes first, then each entry in pool order, encoded in the legacy code page, one
  // per line.
  StringList& list = library.GetPool(pool);
  out += std::to_string(list.Count());
  out += '\n';
  std::string encoded;
  list.ForEachInOrder([&](TextRef ref) {
    text::EncodeLegacy(list.TextOf(ref), encoded, page);
    out += encoded;
    out += '\n';
  });
}

void AppendU16(std::string& out, uint32_t value) {
  char b[2];
  // Saturates rather than wrapping onto low entries: a position of 70000 is written as 65535.
  StoreU16(b, std::min<uint32_t>(value, 65535));
  out.append(b, 2);
}

}  // namespace

std::optional<std::string> LoadLegacyBytes(LibraryDB& library, std::string_view bytes,
                                           ProgressSink* progress, bool* clean) {
  // Without a caller's flag, the result goes to a local variable.
  bool ignored;
  bool& cleanLoad = clean != nullptr ? *clean : ignored;
  cleanLoad = false;
  // The library is reset and put in ASCII collation before parsing, so a damaged file leaves an
  // empty library rather than the previous one.
  library.Reset();
  // Files of the earlier program are in plain ASCII order; the pools follow it from here on.
  Collation::SetMode(CollationMode::Ascii);
  LegacyLayout layout;
  // Layout damage is traced and returned before any pool block or record is loaded.
  if (auto damage = ParseLayout(library, bytes, layout)) {
    SONARIUM_TRACE("LoadLegacy: " + *damage);
    return DamagedFileMessage(*damage);
  }
  // Wraps the library's prompts so that faults reported while loading prefixes and records can be
  // checked afterwards; that check decides whether the load was clean.
  FaultNotingPrompts prompts(library.GetPrompts());
  LineDecoder decoder(LDBhelper::Of(library).codePage);
  // The media formats come first because LoadPrefixes needs their count.
  LoadPoolBlock(library, bytes, layout.media, decoder);
  LoadPrefixes(library, layout.prefixBytes, layout.media.count, prompts);
  for (const PoolBlock& block : layout.later) LoadPoolBlock(library, bytes, block, decoder);
  const bool dropped = LoadRecords(library, bytes, layout, prompts);
  FinishLoad(library, {Pool::MediaFormats, Pool::Categories, Pool::Artists, Pool::VolumeTitles,
                       Pool::TrackTitles},
             progress, dropped);
  cleanLoad = !prompts.Faulted();
  return std::nullopt;
}

std::optional<std::string> LoadLegacy(LibraryDB& library, const std::string& path, bool& readOnly,
                                      ProgressSink* progress) {
  SONARIUM_TRACE("LoadLegacy: entry");
  std::string bytes;
  readOnly = false;
  // A failed read leaves the same state as a damaged file: an empty library in ASCII collation.
  if (auto error = ReadLibraryFile(path, bytes, readOnly)) {
    library.Reset();
    Collation::SetMode(CollationMode::Ascii);
    return error;
  }
  bool clean = false;
  auto result = LoadLegacyBytes(library, bytes, progress, &clean);
  NoteLoadResult(library, path, clean);
  SONARIUM_TRACE("LoadLegacy: exit");
  return result;
}

std::optional<std::string> SaveLegacy(LibraryDB& library, const std::string& path, FileOps& ops) {
  SONARIUM_TRACE("SaveLegacy: entry");
  // Losses are counted and confirmed before PrepareSave or the writer touches anything, so a
  // cancel leaves the file as it was.
  const std::string losses = LegacyLossReport(library);
  if (!losses.empty()) {
    const std::string question = "Saving in the legacy format loses or changes data:\r\n\r\n" +
                                 losses + "\r\nSave anyway?";
    if (!library.GetPrompts().AskYesNo("Save in Legacy Format", question))
      return std::string(kLegacySaveCancelledMessage);
  }
  LDBhelper& h = LDBhelper::Of(library);
  if (auto error = PrepareSave(library, path, ops, false, "SaveLegacy")) return error;
  AtomicFileWriter writer(path, ops);
  if (auto error = writer.Open()) {
    SONARIUM_TRACE("SaveLegacy: " + *error);
    return SaveFailedMessage(writer.ErrorNumber(), path);
  }
  std::string out;
  WritePoolBlock(library, Pool::MediaFormats, h.codePage, out);
  // One prefix per media format, by position 1 to Count; the blank line then ends the prefix
  // section.
  for (uint32_t p = 1; p <= library.MediaFormats().Count(); ++p)
    AppendPrefixBytes(out, library.StoredPrefix(p), h.codePage);
  out += '\n';
  for (Pool pool : kLaterPools) WritePoolBlock(library, pool, h.codePage, out);
  // The record counts are decimal lines; the binary records follow them.
  out += std::to_string(h.volumes.size()) + "\n" + std::to_string(h.tracks.size()) + "\n";
  for (const DVrec* v : h.volumes) {
    AppendU16(out, library.PositionOf(Pool::Artists, v->artist));
    AppendU16(out, library.PositionOf(Pool::VolumeTitles, v->title));
    AppendU16(out, v->location / 10);
    // The media format takes one byte, so any position past 255 is written as 255.
    out.push_back(static_cast<char>(std::min<uint32_t>(library.PositionOf(Pool::MediaFormats, v->mediaFormat), 255)));
  }
  // The volume records are written before the tracks. Track output is flushed at every 256 KiB, so
  // the buffer stays bounded for large libraries.
  writer.Write(out);
  out.clear();
  for (const DTrec* t : h.tracks) {
    // Numbers beyond the fields' reach are clamped, never wrapped into other entries.
    AppendU16(out, library.PositionOf(Pool::Artists, t->artist));
    AppendU16(out, library.PositionOf(Pool::TrackTitles, t->title));
    AppendU16(out, t->time);
    AppendU16(out, t->year);
    // The track names its volume by its position in the volume table; loading reads this number as
    // a 1-based index into the volume records written above.
    AppendU16(out, VolumeTablePosition(library, t->volumeId));
    // Only the number bits are written, so letters are dropped: index 0x1F1 gives 124.
    out.push_back(static_cast<char>(std::min<uint32_t>((t->index >> 2) & 0x3FFF, 255)));
    out.push_back(static_cast<char>(std::min<uint32_t>(library.PositionOf(Pool::Categories, t->category), 255)));
    if (out.size() >= 256 * 1024) {
      writer.Write(out);
      out.clear();
    }
  }
  writer.Write(out);
  // NoteSaved runs only after a successful commit; a failed commit returns the save-failed
  // message.
  if (auto error = writer.Commit()) {
    SONARIUM_TRACE("SaveLegacy: " + *error);
    return SaveFailedMessage(writer.ErrorNumber(), path);
  }
  NoteSaved(library, path);
  SONARIUM_TRACE("SaveLegacy: exit");
  return std::nullopt;
}

}  // namespace sonarium
