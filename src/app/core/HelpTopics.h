#pragma once
// The manual's topics: the numbers by which windows ask for help (a dialog's Help button, F1 on
// a page) and the page of the manual that answers each. The pages live in the shared folder's
// manual/ (SharedDir).
#include <span>
#include <string>
#include <string_view>

#include "views/PageController.h"

namespace sonarium::help {

inline constexpr int kContents = 1;
inline constexpr int kIntroduction = 10;
inline constexpr int kConcepts = 20;  // "Library Concepts and Overview"
inline constexpr int kLibraryFiles = 30;
inline constexpr int kFindingMusic = 40;
inline constexpr int kExchange = 60;  // copying, pasting and exporting
inline constexpr int kReindexVolumes = 1020;
inline constexpr int kRenumberTracks = 1030;
inline constexpr int kTracksPage = 1040;
inline constexpr int kVolumesPage = 1050;
inline constexpr int kContentsPage = 1060;
inline constexpr int kPlaylistPage = 1070;
inline constexpr int kNewVolume = 1080;
inline constexpr int kNewVolumeFromFolder = 1085;
inline constexpr int kNewTrack = 1090;
inline constexpr int kVolumeDetails = 1100;
inline constexpr int kTrackDetails = 1110;
inline constexpr int kPrintPreview = 1200;
inline constexpr int kCdPlayer = 1300;
inline constexpr int kInternetSettings = 1310;
inline constexpr int kProxyPassword = 1320;

struct Topic {
  int number;
  std::string_view page;   // relative to the manual's folder, with "#anchor" for part of a page
  std::string_view title;  // as the page heads it
};

// Every topic, by number.
std::span<const Topic> Topics();
// The topic of the number; null for a number the manual does not know.
const Topic* FindTopic(int number);
// What F1 opens on a page of the main window.
int PageTopic(MainPage page);
// The folder of the manual, with a trailing '/'; empty when the shared folder is missing.
std::string ManualDir();

}  // namespace sonarium::help
