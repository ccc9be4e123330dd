/*
 * Prints the closing summary of a playlist listing: the track count with the total time, then a
 * grid of the location codes of the volumes the entries use. ReferencedVolumes gathers each
 * indexed volume once, ordered by media format position and index. PlaylistSummary lays them out
 * in as many equal-step columns as the location sample's width allows. It starts new pages through
 * the listing's frame, repeating the heading, when rows would pass bottom.
 */
#include "printing/PlaylistSummary.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "library/FieldFormats.h"
#include "library/LibraryDB.h"
#include "playlist/PlaylistDB.h"
#include "printing/ListingFrame.h"

namespace sonarium {
namespace {

constexpr std::string_view kVolumesHeading = "Volumes Referenced in Playlist";
constexpr uint32_t kHighestIndex = 99999;

struct ReferencedVolume {
  uint32_t format;  // position of the media format
  uint32_t index;   // location code
  const DVrec* volume;
};

// The volumes the entries refer to that have an index, by media format and index, each once.
std::vector<ReferencedVolume> ReferencedVolumes(const LibraryDB& library,
                                                const PlaylistDB& playlist) {
  std::vector<ReferencedVolume> out;
  // Entries are numbered from 1 through Count.
  for (uint32_t entry = 1; entry <= playlist.Count(); ++entry) {
    const DVrec* v = library.VolumeById(playlist.TrackAt(entry)->volumeId);
    // Volumes whose index is 0 or above kHighestIndex are left out.
    if (v == nullptr || v->location == 0 || v->location > kHighestIndex) continue;
    out.push_back({library.MediaFormats().PositionOf(v->mediaFormat), v->location, v});
  }
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    return std::tie(a.format, a.index, a.volume) < std::tie(b.format, b.index, b.volume);
  });
  // One volume always has the same format and index, so after the sort its repeats sit side by
  // side, and unique keeps one of each.
  out.erase(std::unique(out.begin(), out.end(),
                        [](const auto& a, const auto& b) { return a.volume == b.volume; }),
            out.end());
  return out;
}

}  // namespace

void PlaylistSummary(const LibraryDB& library, const PlaylistDB& playlist,
                     const std::string& locationSample, ListingFrame& frame, int bottom) {
  PrintSurface& s = frame.Surface();
  const PageSetup& p = frame.Setup();
  frame.y += p.lineHeight;
  // The total line goes to a new page when the blank line before it already reaches the bottom.
  if (frame.y >= bottom) frame.StartPage(nullptr);
  if (s.PageInRange()) {
    s.SetFont(PrintFont::Items);
    s.TextOut(p.margin, frame.y,
              "Total number of tracks listed: " + std::to_string(playlist.Count()) + " (" +
                  FormatDuration(playlist.TotalTime(), 0, 0) + ")");
  }
  frame.y += p.lineHeight;
  if (s.IsCancelled()) return;

  const std::vector<ReferencedVolume> volumes = ReferencedVolumes(library, playlist);
  if (volumes.empty()) return;
  const int available = s.PageWidth() - 2 * p.margin;
  const int w = s.TextWidth(locationSample);
  const int gap = s.TextWidth("XX");
  // A font without widths would leave nothing to divide by: one column then.
  const int columns = gap + w > 0 ? std::max((available - w) / (gap + w) + 1, 1) : 1;
  const int step = columns > 1 ? (available - w) / (columns - 1) : available;
  const int rows = (static_cast<int>(volumes.size()) + columns - 1) / columns;

  auto heading = [&] {
    if (s.PageInRange()) {
      s.SetFont(PrintFont::Title);
      s.TextOut((s.PageWidth() - s.TextWidth(kVolumesHeading)) / 2, frame.y, kVolumesHeading);
      s.SetFont(PrintFont::Items);
    }
    frame.y += p.titleHeight + p.lineHeight;
  };
  // The block stays on this page only if the gap, the heading and every row fit; otherwise it
  // starts on a new page.
  if (frame.y + 3 * p.titleHeight + p.lineHeight + p.lineHeight * rows < bottom)
    frame.y += 2 * p.titleHeight;
  else
    frame.StartPage(nullptr);
  heading();
  for (size_t k = 0; k < volumes.size(); ++k) {
    const int column = static_cast<int>(k % static_cast<size_t>(columns));
    // Each new row moves down one line, and a row that would pass bottom starts a new page with
    // the heading again.
    if (k > 0 && column == 0) {
      frame.y += p.lineHeight;
      if (frame.y + p.lineHeight > bottom) {
        frame.StartPage(nullptr);
        heading();
      }
    }
    if (s.PageInRange())
      s.TextOut(p.margin + column * step, frame.y,
                LocationText(library, volumes[k].volume, nullptr));
  }
}

}  // namespace sonarium
