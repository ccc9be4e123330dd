#include "cli/DiscCommands.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cd/CDdevice.h"
#include "cd/CDinfo.h"
#include "cd/SimulatedCdBackend.h"
#include "cd/XmcdText.h"
#include "platform/AsciiText.h"
#include "platform/AtomicFile.h"
#include "platform/Prompts.h"
#include "platform/TickClock.h"

namespace sonarium::cli {
namespace {

// A disc in the simulated drive, opened and identified as the player does it.
struct DiscInDrive {
  ManualClock clock;
  SimulatedCdBackend drive{clock};
  CDdevice device{drive, clock};
  CDinfo info{device};

  explicit DiscInDrive(const CdToc& toc) { drive.InsertDisc(toc); }

  bool Identify() {
    StreamPrompts prompts(stderr);
    if (!OpenDeviceWithReport(device, std::string(SimulatedCdBackend::kDriveName), prompts))
      return false;
    info.ReadDisc();
    return true;
  }
};

int Fail(const std::string& message) {
  std::fprintf(stderr, "sonarium-cli: %s\n", message.c_str());
  return kExitFailure;
}

std::optional<int> ParseTrackNumber(const std::string& text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool StartsWith(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The table of contents an entry describes in its comments: the frame offsets and the disc
// length. An entry without them gets one track per TTITLE field; only the count matters then.
CdToc TocOfEntry(const std::vector<std::string>& lines) {
  CdToc toc;
  toc.firstTrack = 1;
  uint32_t seconds = 0;
  bool inOffsets = false;
  for (const std::string& line : lines) {
    if (line.empty() || line[0] != '#') {
      if (StartsWith(line, "DISCID=")) break;
      continue;
    }
    const std::string comment(ascii::Trim(std::string_view(line).substr(1)));
    if (comment.find("Track frame offsets") != std::string::npos) {
      inOffsets = true;
    } else if (inOffsets && !comment.empty() && comment[0] >= '0' && comment[0] <= '9' &&
               toc.tracks.size() < kCdMaxTracks) {
      const int64_t offset = LeadingNumber(comment);
      toc.tracks.push_back({static_cast<int>(toc.tracks.size()) + 1,
                            static_cast<uint32_t>(std::min<int64_t>(offset, kCdMaxFrame)), false});
    } else {
      inOffsets = false;
      if (StartsWith(comment, "Disc length:"))
        seconds = static_cast<uint32_t>(
            std::clamp<int64_t>(LeadingNumber(comment.substr(12)), 0, kCdMaxFrame / 75));
    }
  }
  if (!toc.tracks.empty()) {
    toc.lastTrack = static_cast<int>(toc.tracks.size());
    toc.leadOutFrame = std::max(seconds * 75, toc.tracks.back().startFrame + 75);
    if (!ValidateToc(toc)) return toc;
  }
  int count = 0;
  for (const std::string& line : lines) {
    if (!StartsWith(line, "TTITLE")) continue;
    const int64_t number = LeadingNumber(std::string_view(line).substr(6));
    if (number >= 0 && number < kCdMaxTracks) count = std::max(count, static_cast<int>(number) + 1);
  }
  toc = CdToc();
  toc.firstTrack = 1;
  toc.lastTrack = count;
  for (int n = 1; n <= count; ++n) toc.tracks.push_back({n, 150u + 75u * static_cast<uint32_t>(n - 1), false});
  toc.leadOutFrame = 150u + 75u * static_cast<uint32_t>(count);
  return toc;
}

}  // namespace

int RunDiscId(const Args& args) {
  const CliCommand& self = *FindCommand("discid");
  std::optional<std::string> tocText;
  std::vector<int> dataTracks;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--toc" && i + 1 < args.size()) {
      tocText = args[++i];
    } else if (args[i] == "--data" && i + 1 < args.size()) {
      const std::optional<int> track = ParseTrackNumber(args[++i]);
      if (!track) return UsageError(self, "'" + args[i] + "' is not a track number");
      dataTracks.push_back(*track);
    } else {
      return UsageError(self, "unexpected argument '" + args[i] + "'");
    }
  }
  if (!tocText) return UsageError(self, "--toc is missing");
  CdToc toc;
  if (auto error = ParseTocText(*tocText, toc)) return UsageError(self, *error);
  for (int track : dataTracks) {
    if (track < toc.firstTrack || track > toc.lastTrack)
      return UsageError(self, "there is no track " + std::to_string(track) + " to mark as data");
    toc.tracks[static_cast<size_t>(track - toc.firstTrack)].data = true;
  }
  DiscInDrive disc(toc);
  if (!disc.Identify()) return kExitFailure;
  if (disc.info.MediaId() == 0) return Fail(disc.device.ErrorText());
  std::printf("disc id: %s\n", DiscIdText(disc.info.DiscId()).c_str());
  std::printf("media id: %s\n", Hex8(disc.info.MediaId()).c_str());
  if (disc.info.DiscId() == 0) return Fail("the disc has no audio tracks: there is nothing to query");
  std::printf("query: %s\n", disc.info.QueryCommand().c_str());
  return kExitOk;
}

int RunXmcd(const Args& args) {
  const CliCommand& self = *FindCommand("xmcd");
  if (args.size() != 1) return UsageError(self, "expects one FILE");
  std::string bytes;
  if (auto error = ReadWholeFile(args[0], bytes)) return Fail(*error);
  std::vector<std::string> lines = SplitTextLines(bytes);
  if (!lines.empty() && StartsWith(lines[0], "#")) {
    // A bare entry: the status line a server would put before it.
    const std::string discId = GetWord(ReadXmcdField(lines, 0, "DISCID"), 1);
    lines.insert(lines.begin(), "210 misc " + discId.substr(0, discId.find(',')) + " entry");
  } else if (lines.empty() || LeadingNumber(lines[0]) != 210) {
    return Fail(args[0] + " is neither an xmcd entry nor a server's answer to cddb read.");
  }
  return PrintReadAnswer(lines, args[0]);
}

int PrintReadAnswer(const std::vector<std::string>& lines, const std::string& source) {
  DiscInDrive disc(TocOfEntry(lines));
  if (!disc.Identify()) return kExitFailure;
  if (disc.info.TrackCount() == 0) return Fail(source + " describes no audio tracks.");
  const std::string match = GetWord(lines[0], 2) + " " + GetWord(lines[0], 3) + " " +
                            ReadXmcdField(lines, 0, "DTITLE");
  disc.info.SetMatches({match}, {match});
  disc.info.SelectMatch(0);
  disc.info.ParseEntry(lines);
  CDinfo& entry = disc.info;
  std::printf("artist: %s\ntitle: %s\nyear: %s\ngenre: %s\nrevision: %d\n", entry.Artist().c_str(),
              entry.Title().c_str(), entry.Year().c_str(), entry.Genre().c_str(),
              entry.ServerRevision());
  for (int n = 1; n <= entry.TrackCount(); ++n)
    std::printf("%d\t%s\t%s\n", n, entry.TrackArtist(n).c_str(), entry.TrackTitle(n).c_str());
  return kExitOk;
}

}  // namespace sonarium::cli
