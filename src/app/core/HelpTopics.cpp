/*
 * Maps the manual's topic numbers to pages and titles through one fixed table. The table serves
 * the full list, lookup by number, the F1 topic of each main-window page, and the manual's folder
 * under the shared folder.
 */
#include "app/core/HelpTopics.h"

#include <string>

#include "app/core/SharedFiles.h"

namespace sonarium::help {
namespace {

// One entry per topic number in HelpTopics.h. Several topics share a page and differ by anchor:
// kRenumberTracks opens "contents.html#renumber" on the same page as kContentsPage. A number added
// to the header but not here makes FindTopic return null for it.
constexpr Topic kTopics[] = {
    {kContents, "index.html", "Sonarium Help"},
    {kIntroduction, "introduction.html", "Introduction"},
    {kConcepts, "concepts.html", "Library Concepts and Overview"},
    {kLibraryFiles, "files.html", "Library Files"},
    {kFindingMusic, "finding.html", "Finding Music: Filters and Sorting"},
    {kExchange, "exchange.html", "Copying, Pasting and Exporting"},
    {kReindexVolumes, "reindex.html", "Re-index Volumes"},
    {kRenumberTracks, "contents.html#renumber", "Renumber Tracks"},
    {kTracksPage, "tracks.html", "The Tracks Page"},
    {kVolumesPage, "volumes.html", "The Volumes Page"},
    {kContentsPage, "contents.html", "The Volume Contents Page"},
    {kPlaylistPage, "playlist.html", "The Playlist Page"},
    {kNewVolume, "volume-details.html#add", "Adding a Volume"},
    {kNewVolumeFromFolder, "volume-details.html#folder", "A Volume from a Folder of Audio Files"},
    {kNewTrack, "track-details.html#add", "Adding a Track"},
    {kVolumeDetails, "volume-details.html", "Volume Details"},
    {kTrackDetails, "track-details.html", "Track Details"},
    {kPrintPreview, "printing.html#preview", "The print preview"},
    {kCdPlayer, "cd-player.html", "The CD Player Page"},
    {kInternetSettings, "internet.html", "Internet Settings"},
    {kProxyPassword, "internet.html#password", "Enter Network Password"},
};

}  // namespace

std::span<const Topic> Topics() { return kTopics; }

// This is a linear scan over about twenty entries, and the first match wins. A number such as 1035
// that is between known topics gives null.
const Topic* FindTopic(int number) {
  for (const Topic& topic : kTopics)
    if (topic.number == number) return &topic;
  return nullptr;
}

// Each listed page has its own topic. Any MainPage value the switch does not list, such as one
// cast from an out-of-range integer, falls through to the contents page.
int PageTopic(MainPage page) {
  switch (page) {
    case MainPage::Tracks: return kTracksPage;
    case MainPage::Volumes: return kVolumesPage;
    case MainPage::VolumeContents: return kContentsPage;
    case MainPage::Playlist: return kPlaylistPage;
    case MainPage::CdPlayer: return kCdPlayer;
  }
  return kContents;
}

// If SharedDir gives an empty string, the result stays empty, so callers can tell that the manual
// cannot be found. Otherwise "manual/" is appended directly to the shared folder's text.
std::string ManualDir() {
  const std::string shared = SharedDir();
  return shared.empty() ? std::string() : shared + "manual/";
}

}  // namespace sonarium::help
