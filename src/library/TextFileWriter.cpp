// Writing the sectioned text file: UTF-8 with CR LF line ends, named as UTF-8 by a comment line
// before the first section (the Windows program ignores lines outside sections).
#include <charconv>
#include <cstdio>

#include "library/FieldFormats.h"
#include "library/LDBhelper.h"
#include "library/LibraryDB.h"
#include "library/LibraryFileSupport.h"
#include "library/TextFile.h"
#include "platform/TraceLogger.h"

namespace sonarium {
namespace {

// Artists and composers are written in sections of this many entries. With 1201 artists BlocksOf
// gives 3, so the head lists ARTISTS_1 to ARTISTS_3 and the pool is split into [ARTISTS_1],
// [ARTISTS_2] and [ARTISTS_3].
constexpr uint32_t kBlockSize = 500;  // artists and composers per numbered section

// Collects output in a string and hands it to the writer in chunks of about 256 KiB; whatever is
// left goes out in the destructor, so a TextOut must be destroyed before the writer commits.
class TextOut {
 public:
  explicit TextOut(AtomicFileWriter& writer) : writer_(writer) { buffer_.reserve(kChunk + 4096); }
  ~TextOut() { Flush(); }
  TextOut& operator<<(std::string_view text) {
    buffer_ += text;
    return *this;
  }
  TextOut& operator<<(uint64_t number) {
    char digits[24];
    // A uint64_t has at most 20 decimal digits, so 24 bytes always suffice; to_chars writes no
    // terminator, and append takes the range up to end.
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    buffer_.append(digits, end);
    return *this;
  }
  // One line: the key, "=", the value and CR LF.
  void Entry(std::string_view key, std::string_view value) {
    *this << key << "=" << value << "\r\n";
    // Only entries trigger a flush: headers written with << wait in the buffer for the next entry
    // or the destructor.
    if (buffer_.size() >= kChunk) Flush();
  }
  void Entry(std::string_view key, uint64_t value) {
    *this << key << "=" << value << "\r\n";
    if (buffer_.size() >= kChunk) Flush();
  }
  void Flush() {
    writer_.Write(buffer_);
    buffer_.clear();
  }

 private:
  static constexpr size_t kChunk = 256 * 1024;
  AtomicFileWriter& writer_;
  std::string buffer_;
};

// Lowercase hex with no prefix or leading zeros, e.g. 255 gives "ff"; a uint32_t needs at most
// eight digits, well inside the buffer.
std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", value);
  return text;
}

// Rounds up: 0 gives 0, 500 gives 1, 501 gives 2.
uint32_t BlocksOf(uint32_t count) { return (count + kBlockSize - 1) / kBlockSize; }

void WriteHead(LibraryDB& library, TextOut& out) {
  const LDBhelper& h = LDBhelper::Of(library);
  out << kTextUtf8Comment << "\r\n[COUNTS]\r\n";
  out.Entry("Volumes", h.volumes.size());
  out.Entry("Tracks", h.tracks.size());
  // Every block is listed with 500 even when the last one is partial: 1201 artists give three
  // entries of 500.
  for (uint32_t b = 1; b <= BlocksOf(library.Artists().Count()); ++b)
    out.Entry("ARTISTS_" + std::to_string(b), kBlockSize);
  for (uint32_t b = 1; b <= BlocksOf(library.Composers().Count()); ++b)
    out.Entry("COMPOSERS_" + std::to_string(b), kBlockSize);
  out << "\r\n[MEDIA]\r\n";
  // Media formats are numbered from 1; each key is the format's index prefix and its value the
  // format's text.
  for (uint32_t p = 1; p <= library.MediaFormats().Count(); ++p)
    out.Entry(library.IndexPrefix(p), library.MediaFormats().Text(p));
}

// A pool listed by number: "[NAME]" (with a block number per 500 entries when blocked) and one
// line per entry, the letter and the number as key.
void WriteNumbered(StringList& list, const char* name, char letter, bool blocked, TextOut& out) {
  // p is the 1-based position in the pool's order and also the key number, which keeps counting
  // across blocks: entry 501 is A501, the first line of [ARTISTS_2]. An unblocked pool with no
  // entries writes no header at all.
  uint32_t p = 0;
  list.ForEachInOrder([&](TextRef ref) {
    ++p;
    if (!blocked && p == 1) out << "\r\n[" << name << "]\r\n";
    if (blocked && (p - 1) % kBlockSize == 0)
      out << "\r\n[" << name << "_" << uint64_t{(p - 1) / kBlockSize + 1} << "]\r\n";
    out.Entry(std::string(1, letter) + std::to_string(p), list.TextOf(ref));
  });
}

void WriteVolume(LibraryDB& library, DVrec& v, uint32_t position, TextOut& out) {
  out << "\r\n[V" << uint64_t{position} << "]\r\n";
  // A position of 0 leaves out the L line; otherwise L is the format's prefix followed by the
  // formatted location.
  const uint32_t format = library.PositionOf(Pool::MediaFormats, v.mediaFormat);
  if (format != 0) out.Entry("L", library.IndexPrefix(format) + FormatVolumeIndexNumber(v.location));
  if (v.category) out.Entry("C", library.PositionOf(Pool::Categories, v.category));
  if (v.artist) out.Entry("A", library.PositionOf(Pool::Artists, v.artist));
  if (v.title) out.Entry("T", library.TextOf(Pool::VolumeTitles, v.title));
  if (v.notes) out.Entry("N", library.TextOf(Pool::VolumeNotes, v.notes));
  // Zero numbers, like zero text references above, are left out rather than written as 0.
  if (v.year) out.Entry("Y", v.year);
  if (v.discId) out.Entry("D", Hex(v.discId));
  if (v.mediaId) out.Entry("M", Hex(v.mediaId));
  if (v.folder) out.Entry("P", library.TextOf(Pool::FolderNames, v.folder));
}

void WriteTrack(LibraryDB& library, const DTrec& t, uint32_t position, TextOut& out) {
  const DVrec* v = library.VolumeById(t.volumeId);
  out << "\r\n[T" << uint64_t{position} << "]\r\n";
  // V is written for every track, as the volume's position counted over the whole library.
  out.Entry("V", library.VolumePosition(t.volumeId, kWholeLibrary));
  const std::string index = FormatTrackIndex(t.index);
  if (!index.empty()) out.Entry("N", index);
  if (t.category) out.Entry("C", library.PositionOf(Pool::Categories, t.category));
  if (t.artist) out.Entry("A", library.PositionOf(Pool::Artists, t.artist));
  if (t.composer) out.Entry("W", library.PositionOf(Pool::Composers, t.composer));
  if (t.title) out.Entry("T", library.TextOf(Pool::TrackTitles, t.title));
  if (t.subtitle) out.Entry("S", library.TextOf(Pool::Subtitles, t.subtitle));
  if (t.notes) out.Entry("R", library.TextOf(Pool::TrackNotes, t.notes));
  if (t.time) out.Entry("E", FormatDuration(t.time, 0, 0));
  if (t.leadIn) out.Entry("L", FormatDuration(t.leadIn, 1, 0));
  if (t.bpm) out.Entry("B", t.bpm);
  // Y=0 keeps a track without a year from taking its volume's year when read back.
  if (t.year || (v != nullptr && v->year)) out.Entry("Y", t.year);
  if (t.fileName) out.Entry("F", library.TextOf(Pool::FileNames, t.fileName));
  // The track's folder is written only when its volume has none or the volume is not found.
  if (t.folder && (v == nullptr || !v->folder))
    out.Entry("P", library.TextOf(Pool::FolderNames, t.folder));
}

}  // namespace

// Returns nothing on success and a message on failure. The writing happens in an inner block so
// that TextOut's destructor flushes the last buffer before Commit; NoteSaved runs only after a
// successful commit.
std::optional<std::string> SaveText(LibraryDB& library, const std::string& path, FileOps& ops) {
  SONARIUM_TRACE("SaveText: entry");
  LDBhelper& h = LDBhelper::Of(library);
  if (auto error = PrepareSave(library, path, ops, true, "SaveText")) return error;
  AtomicFileWriter writer(path, ops);
  if (auto error = writer.Open()) {
    SONARIUM_TRACE("SaveText: " + *error);
    return SaveFailedMessage(writer.ErrorNumber(), path);
  }
  {
    TextOut out(writer);
    WriteHead(library, out);
    WriteNumbered(library.Categories(), "CATEGORIES", 'C', false, out);
    WriteNumbered(library.Artists(), "ARTISTS", 'A', true, out);
    WriteNumbered(library.Composers(), "COMPOSERS", 'W', true, out);
    uint32_t position = 0;
    for (DVrec* v : h.volumes) WriteVolume(library, *v, ++position, out);
    position = 0;
    for (const DTrec* t : h.tracks) WriteTrack(library, *t, ++position, out);
  }
  if (auto error = writer.Commit()) {
    SONARIUM_TRACE("SaveText: " + *error);
    return SaveFailedMessage(writer.ErrorNumber(), path);
  }
  NoteSaved(library, path);
  SONARIUM_TRACE("SaveText: exit");
  return std::nullopt;
}

}  // namespace sonarium
