// Writing the native library file. Values the records cannot hold are clamped to the largest they
// can (tempo 511, year 4095, intro 32767 s) instead of wrapping into other values.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "library/LDBhelper.h"
#include "library/LibraryDB.h"
#include "library/LibraryFileSupport.h"
#include "library/NativeFile.h"
#include "platform/TraceLogger.h"

namespace sonarium {
namespace {

// This has to match the reader's kLaterPools order, because pools are written one after another
// with nothing naming them.
constexpr std::array<Pool, 14> kLaterPools = {
    Pool::Categories,  Pool::PerformanceTypes, Pool::Labels,      Pool::Artists,
    Pool::Composers,   Pool::VolumeTitles,     Pool::TrackTitles, Pool::FolderNames,
    Pool::FileNames,   Pool::VolumeNotes,      Pool::TrackNotes,  Pool::Subtitles,
    Pool::ReservedA,   Pool::ReservedB};

// Passes bytes to the atomic writer and keeps the CRC-32 of everything written.
class CrcWriter {
 public:
  explicit CrcWriter(AtomicFileWriter& writer) : writer_(writer) {}
  void Write(std::string_view bytes) {
    // Each piece is added to the running CRC before it is passed on, so the checksum follows the
    // exact bytes the writer receives.
    crc_ = crc32(crc_, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    writer_.Write(bytes);
  }
  uint32_t Crc() const { return static_cast<uint32_t>(crc_); }

 private:
  AtomicFileWriter& writer_;
  // crc32(0, Z_NULL, 0) is zlib's starting value for a new checksum.
  uLong crc_ = crc32(0, Z_NULL, 0);
};

// Collects small pieces and writes them in large ones.
class Chunked {
 public:
  // Pieces build up in the buffer until it reaches 256 KiB. The destructor flushes whatever is
  // left, so the buffer has to be destroyed before the CRC is read.
  explicit Chunked(CrcWriter& out) : out_(out) { buffer_.reserve(kSize + 256); }
  ~Chunked() { Flush(); }
  void Append(std::string_view bytes) {
    buffer_ += bytes;
    if (buffer_.size() >= kSize) Flush();
  }
  void Line(std::string_view text) {
    buffer_ += text;
    buffer_ += '\n';
    if (buffer_.size() >= kSize) Flush();
  }
  void Flush() {
    out_.Write(buffer_);
    buffer_.clear();
  }

 private:
  static constexpr size_t kSize = 256 * 1024;
  CrcWriter& out_;
  std::string buffer_;
};

uint32_t Clamp(uint32_t value, uint32_t max) { return std::min(value, max); }

// Each pool block is a count line followed by one line per entry, in pool order. Folder names are
// passed through FolderToFileLine with the program folder.
void WritePoolBlock(LibraryDB& library, Pool pool, Chunked& out) {
  StringList& list = library.GetPool(pool);
  out.Line(std::to_string(list.Count()));
  const bool folders = pool == Pool::FolderNames;
  list.ForEachInOrder([&](TextRef ref) {
    const std::string_view text = list.TextOf(ref);
    if (folders) out.Line(FolderToFileLine(text, library.ProgramFolder()));
    else out.Line(text);
  });
}

void WriteVolume(LibraryDB& library, const DVrec& v, Chunked& out) {
  // Bytes that are never stored stay zero.
  char r[kNativeVolumeRecordSize] = {};
  StoreU32(r + 0, v.discId);
  StoreU32(r + 4, v.mediaId);
  StoreU16(r + 14, Clamp(v.year, 4095));
  StoreU16(r + 16, library.PositionOf(Pool::FolderNames, v.folder));
  StoreU16(r + 20, library.PositionOf(Pool::Artists, v.artist));
  StoreU16(r + 24, library.PositionOf(Pool::VolumeTitles, v.title));
  // The location is split into a whole part and a decimal digit: 1234 becomes 123 and 4. The whole
  // part is clamped to fit 16 bits.
  StoreU16(r + 26, Clamp(v.location / 10, 65535));
  StoreU16(r + 28, v.location % 10);
  StoreU16(r + 30, library.PositionOf(Pool::VolumeNotes, v.notes));
  // The media format position has one byte, so it is clamped to 255.
  r[32] = static_cast<char>(Clamp(library.PositionOf(Pool::MediaFormats, v.mediaFormat), 255));
  StoreU16(r + 34, library.PositionOf(Pool::Categories, v.category));
  out.Append(std::string_view(r, sizeof r));
}

void WriteTrack(LibraryDB& library, const DTrec& t, Chunked& out) {
  char r[kNativeTrackRecordSize] = {};
  StoreU16(r + 8, Clamp(t.year, 4095));
  StoreU32(r + 12, library.PositionOf(Pool::Subtitles, t.subtitle));
  StoreU32(r + 16, library.PositionOf(Pool::TrackTitles, t.title));
  StoreU32(r + 20, library.PositionOf(Pool::FileNames, t.fileName));
  StoreU32(r + 24, library.PositionOf(Pool::TrackNotes, t.notes));
  StoreU16(r + 28, library.PositionOf(Pool::FolderNames, t.folder));
  StoreU16(r + 42, library.PositionOf(Pool::Artists, t.artist));
  StoreU16(r + 44, library.PositionOf(Pool::Composers, t.composer));
  StoreU16(r + 46, VolumeTablePosition(library, t.volumeId));
  StoreU16(r + 48, PackTrackIndex(t.index));
  StoreU16(r + 50, t.time);
  // 0x8000 marks an intro of zero seconds, so longer intros stop at 32767 seconds.
  const uint32_t intro = t.leadIn == 0 ? 0 : t.leadIn == 1 ? 0x8000 : Clamp(t.leadIn - 1u, 0x7FFF);
  StoreU16(r + 52, intro);
  const uint32_t bpm = Clamp(t.bpm, 511);
  // Tempo 121 is stored as 60 in byte 54 and 1 in byte 55.
  r[54] = static_cast<char>(bpm >> 1);
  r[55] = static_cast<char>(bpm & 1);
  StoreU16(r + 58, library.PositionOf(Pool::Categories, t.category));
  out.Append(std::string_view(r, sizeof r));
}

std::string ExtensionBlock() {
  std::string block(kNativeExtensionMagic);
  block += "\ntext=UTF-8\n";
  // The checksum covers the magic line and the text line with their newlines, but not the "crc="
  // line itself. ReadExtension checks exactly this span.
  const uint32_t crc = static_cast<uint32_t>(
      crc32(crc32(0, Z_NULL, 0), reinterpret_cast<const Bytef*>(block.data()), static_cast<uInt>(block.size())));
  char line[24];
  std::snprintf(line, sizeof line, "crc=%08X\n", crc);
  return block + line;
}

}  // namespace

std::optional<std::string> SaveNative(LibraryDB& library, const std::string& path, FileOps& ops) {
  SONARIUM_TRACE("SaveNative: entry");
  LDBhelper& h = LDBhelper::Of(library);
  // PrepareSave runs before the writer is opened, so a failure there returns before any new file
  // is started.
  if (auto error = PrepareSave(library, path, ops, true, "SaveNative")) return error;

  AtomicFileWriter writer(path, ops);
  if (auto error = writer.Open()) {
    SONARIUM_TRACE("SaveNative: " + *error);
    return SaveFailedMessage(writer.ErrorNumber(), path);
  }
  CrcWriter crc(writer);
  {
    Chunked out(crc);
    out.Append(kNativeSignature);
    WritePoolBlock(library, Pool::MediaFormats, out);
    std::string prefixes;
    // Each media format's prefix bytes are joined on one line, written right after the media pool,
    // where the reader expects them.
    for (uint32_t p = 1; p <= library.MediaFormats().Count(); ++p)
      AppendPrefixBytes(prefixes, library.StoredPrefix(p), h.codePage);
    out.Line(prefixes);
    for (Pool pool : kLaterPools) WritePoolBlock(library, pool, out);
    // Tracks refer to volumes by position in this table (VolumeTablePosition), so the order in
    // which volumes are written sets those numbers.
    out.Line(std::to_string(h.volumes.size()));
    out.Line(std::to_string(h.tracks.size()));
    for (const DVrec* v : h.volumes) WriteVolume(library, *v, out);
    for (const DTrec* t : h.tracks) WriteTrack(library, *t, out);
  }
  char trailer[4];
  StoreU32(trailer, crc.Crc());
  // The trailer and the extension block go straight to the writer, bypassing CrcWriter, so they
  // fall outside the file's checksum.
  writer.Write(std::string_view(trailer, 4));
  writer.Write(ExtensionBlock());
  // Commit is the only point where the new file replaces the old one. If it fails, SaveNative
  // returns before NoteSaved.
  if (auto error = writer.Commit()) {
    SONARIUM_TRACE("SaveNative: " + *error);
    return SaveFailedMessage(writer.ErrorNumber(), path);
  }
  NoteSaved(library, path);
  SONARIUM_TRACE("SaveNative: exit");
  return std::nullopt;
}

}  // namespace sonarium
