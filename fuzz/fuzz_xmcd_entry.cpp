// Fuzz target: a CDDB server's answer to "cddb read" (an xmcd entry), read into the disc entry as
// the CD player reads it, then built into a submission. The first byte chooses the number of
// tracks on the disc. Traps when a field does not read back from the submission as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "cd/CDdevice.h"
#include "cd/CDinfo.h"
#include "cd/SimulatedCdBackend.h"
#include "cd/XmcdText.h"
#include "platform/TickClock.h"

namespace {

using namespace sonarium;
using fuzz::Check;

// A value as it reads back: trimmed, every line break as CR LF.
std::string ReadBackForm(const std::string& value) {
  std::string out;
  const std::string trimmed = TrimText(value);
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

std::vector<std::string> SubmissionLines(const std::string& text) {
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
  const int tracks = data[0] % kCdMaxTracks + 1;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  // The escape rules alone: any bytes written as a field read back as written.
  std::string field;
  AppendXmcdField(field, "EXTD", bytes);
  Check(ReadXmcdField(SubmissionLines(field), 0, "EXTD") == ReadBackForm(std::string(bytes)));

  CdToc toc;
  toc.firstTrack = 1;
  toc.lastTrack = tracks;
  for (int n = 1; n <= tracks; ++n)
    toc.tracks.push_back({n, 150u + 3000u * static_cast<uint32_t>(n - 1), false});
  toc.leadOutFrame = 150u + 3000u * static_cast<uint32_t>(tracks);
  ManualClock clock;
  SimulatedCdBackend drive(clock);
  drive.InsertDisc(toc);
  CDdevice device(drive, clock);
  device.Open(std::string());
  CDinfo info(device);
  info.ReadDisc();
  info.SetProtocolLevel(5);

  const std::vector<std::string> lines = SplitTextLines(bytes);
  if (lines.empty()) return 0;
  const std::string match = GetWord(lines[0], 2) + " " + GetWord(lines[0], 3) + " " +
                            ReadXmcdField(lines, 0, "DTITLE");
  info.SetMatches({match}, {match});
  info.SelectMatch(0);
  info.ParseEntry(lines);
  info.MarkServerEntry();

  const std::vector<std::string> submission = SubmissionLines(info.SubmissionText());
  Check(ReadXmcdField(submission, 0, "EXTD") == ReadBackForm(info.ExtendedData()));
  for (int n = 1; n <= info.TrackCount(); ++n)
    Check(ReadXmcdField(submission, 0, "EXTT" + std::to_string(n - 1)) ==
          ReadBackForm(info.TrackExtra(n)));

  info.SetTrackTitle(1, "changed");
  info.WhyNotSubmittable();
  info.SetListArtists(false);
  info.SetListArtists(true);
  info.SwapArtistsAndTitles();
  info.ValidateEntry(true, true);
  return 0;
}
