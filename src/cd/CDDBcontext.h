#pragma once
// CDDBcontext: the record behind CDinfo. The disc's numbers, the disc entry with its submission
// state, the settings-file section, and the few values of the server conversation that the entry
// depends on (the client keeps the rest of its state here as it grows).
#include <cstdint>
#include <string>
#include <vector>

#include "cd/CdPlayerIni.h"
#include "platform/TextCodec.h"

namespace sonarium {

class ConversationLog;

struct CDDBcontext {
  // The disc in the drive.
  uint32_t mediaId = 0;  // 0: no disc
  uint32_t discId = 0;   // 0: no disc or no audio track
  int trackCount = 0;
  std::vector<uint32_t> trackSeconds;
  std::vector<uint32_t> frameOffsets;
  uint32_t discSeconds = 0;
  uint32_t playingSeconds = 0;

  // The server conversation.
  std::string clientName;
  std::string clientVersion;
  std::string noteText;
  std::string submittedVia;     // client name, version and comment
  std::string newEntryAddress;  // submitting with this e-mail forces revision 0
  std::string email;
  int protocolLevel = 4;
  std::vector<std::string> matchLines;   // category, disc id, disc title
  std::vector<std::string> matchTitles;
  int selectedMatch = -1;
  ConversationLog* log = nullptr;

  // The disc entry.
  std::string category;
  std::string artist;
  std::string title;
  std::string genre;
  std::string year;
  std::string extendedData;
  std::vector<std::string> trackTitles;
  std::vector<std::string> trackArtists;
  std::vector<std::string> trackExtras;
  std::string discIdText = "0";
  int serverRevision = -1;
  int newRevision = 0;
  std::string submissionText;
  std::string submissionHeader;
  std::string submissionCategory;
  std::string baselineText;
  std::string baselineHeader;
  std::string serverCategory;
  std::string categoryWarning;
  std::string separatorUsed;
  std::string reason;
  bool submittable = false;
  bool fromSettingsFile = false;
  bool savePending = false;
  bool artistsFromExtras = false;
  bool extrasLookLikeArtists = false;
  bool modified = false;
  bool changedAgainstServer = false;
  bool transposed = false;

  // The CD player settings file.
  std::string settingsPath;  // empty: the default file in the config folder
  SettingsFileEncoding settingsEncoding = SettingsFileEncoding::Utf8;
  text::CodePage codePage;
  std::vector<std::string> sectionLines;
};

}  // namespace sonarium
