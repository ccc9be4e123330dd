// Fuzz target: an xmcd entry (a CDDB server's answer to "cddb read", or an xmcd file on its own)
// read into a DiscEntry, written as xmcd text and read again; then its track artists are found and
// the entry is written as a various-artists disc. The first byte chooses the number of tracks (its
// low 7 bits) and, with its high bit, a file with no status line. Traps when the entry read back
// is not the entry written, as the text form gives it back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "cd/CdToc.h"
#include "cd/DiscEntry.h"
#include "cd/XmcdText.h"
#include "platform/AsciiText.h"
#include "platform/TextCodec.h"

namespace {

using namespace sonarium;
using fuzz::Check;

constexpr const char* kSubmittedVia = "Sonarium fuzz";

// A value as it reads back: trimmed, every line break as CR LF.
std::string ReadBackForm(const std::string& value) {
  std::string out;
  const std::string_view trimmed = ascii::Trim(value);
  for (size_t i = 0; i < trimmed.size(); ++i) {
    if (trimmed[i] == '\r' || trimmed[i] == '\n') {
      out += "\r\n";
      if (trimmed[i] == '\r' && i + 1 < trimmed.size() && trimmed[i + 1] == '\n') ++i;
    } else {
      out += trimmed[i];
    }
  }
  return out;
}

// The entry as the text form gives it back: every text in its read-back form. Artist and title
// share one line, "artist / title", read back split at its first " / ": an artist that ends with
// " /" (a disc title such as "/ x /" gives one) hands that slash to the title, as xmcd cannot
// say otherwise. The title, which may have grown by a line break, is cut to its 1000 characters
// again.
DiscEntry AsWritten(const DiscEntry& entry) {
  DiscEntry out = entry;
  for (std::string* text : {&out.genre, &out.year, &out.extendedData, &out.discIdText})
    *text = ReadBackForm(*text);
  const std::string discTitle = ReadBackForm(entry.artist) + " / " + ReadBackForm(entry.title);
  const size_t cut = discTitle.find(" / ");
  out.artist = ascii::Trim(discTitle.substr(0, cut));
  out.title = ascii::Trim(discTitle.substr(cut + 3));
  out.title = std::string(ascii::Trim(text::TruncateCodePoints(out.title, 1000)));
  for (DiscTrack& track : out.tracks) {
    track.title = ReadBackForm(track.title);
    track.extra = ReadBackForm(track.extra);
  }
  return out;
}

std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t tracks = static_cast<size_t>((data[0] & 0x7F) % kCdMaxTracks + 1);
  const size_t first = (data[0] & 0x80) != 0 ? 0 : 1;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  // The escape rules alone: any bytes written as a field read back as written.
  std::string field;
  AppendXmcdField(field, "EXTD", bytes);
  Check(ReadXmcdField(TextLines(field), 0, "EXTD") == ReadBackForm(std::string(bytes)));

  DiscNumbers disc;
  for (size_t n = 0; n < tracks; ++n)
    disc.frameOffsets.push_back(150u + 3000u * static_cast<uint32_t>(n));
  disc.discSeconds = static_cast<uint32_t>(2 + 40 * tracks);

  const DiscEntry read = DiscEntry::FromXmcd(SplitTextLines(bytes), tracks, first);
  const DiscEntry again =
      DiscEntry::FromXmcd(TextLines(read.ToXmcd(disc, kSubmittedVia, 5)), tracks);
  Check(again == AsWritten(read));

  DiscEntry found = read;
  std::string separator;
  found.FindTrackArtists(separator);
  found.LooksTransposed(separator);
  DiscEntry::FromXmcd(TextLines(found.ToXmcd(disc, kSubmittedVia, 4)), tracks);
  found.SwapArtistsAndTitles();
  return 0;
}
