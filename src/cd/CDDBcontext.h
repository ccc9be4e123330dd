#pragma once
// CDDBcontext: the record behind CDinfo, in four parts: the disc in the drive, the server
// conversation, the disc entry with its submission state, and the CD player settings file.
#include <cstdint>
#include <string>
#include <vector>

#include "cd/CdPlayerIni.h"
#include "cd/DiscEntry.h"
#include "cd/DiscNumbers.h"
#include "platform/TextCodec.h"

namespace sonarium {

class ConversationLog;

// The disc in the drive: its ids and its table of contents as a server sees it.
struct DriveDisc {
  uint32_t mediaId = 0;  // 0: no disc
  int trackCount = 0;    // audio tracks
  DiscNumbers numbers;   // disc id 0: no disc or no audio track
};

// What the server conversation gives the entry: who asks, and the matches of the last query.
struct CddbConversation {
  std::string clientName;
  std::string clientVersion;
  std::string noteText;
  std::string submittedVia;     // client name, version and comment
  std::string newEntryAddress;  // submitting with this e-mail forces revision 0
  std::string email;
  int protocolLevel = 4;
  std::vector<std::string> matchLines;  // category, disc id, disc title
  std::vector<std::string> matchTitles;
  int selectedMatch = -1;
  ConversationLog* log = nullptr;
};

// The entry being shown and edited, and what deciding on its submission needs.
struct EntryState {
  DiscEntry value;  // value.revision: the server's; one track per audio track of the disc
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
};

// The CD player settings file and the disc's section of it.
struct SettingsFileState {
  std::string path;  // empty: the default file in the config folder
  SettingsFileEncoding encoding = SettingsFileEncoding::Utf8;
  text::CodePage codePage;
  std::vector<std::string> sectionLines;
};

struct CDDBcontext {
  DriveDisc disc;
  CddbConversation server;
  EntryState entry;
  SettingsFileState settingsFile;
};

}  // namespace sonarium
