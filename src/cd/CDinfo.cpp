// CDinfo: construction, disc identification and the values of the server conversation.
#include "cd/CDinfo.h"

#include "cd/CDdevice.h"
#include "cd/ConversationLog.h"
#include "cd/CddbRequest.h"
#include "cd/DiscNumbers.h"
#include "cd/XmcdText.h"
#include "platform/AsciiText.h"

namespace sonarium {

// Each option string loses its control characters before it is stored. The submitted-via text is
// built from the cleaned name, version and comment. ResetEntry then sizes the track list from
// whatever track count the fresh context holds.
CDinfo::CDinfo(CDdevice& device, CDinfoOptions options)
    : device_(device), ctx_(std::make_unique<CDDBcontext>()) {
  CddbConversation& server = ctx_->server;
  // Each of these goes into a request's header or a one-line field of the submission.
  server.clientName = RemoveControlCharacters(options.clientName);
  server.clientVersion = RemoveControlCharacters(options.clientVersion);
  server.noteText = RemoveControlCharacters(options.noteText);
  // Trimmed as well as cleaned because BuildSubmission compares it exactly with the e-mail, which
  // SetEmail trims the same way.
  server.newEntryAddress = ascii::Trim(RemoveControlCharacters(options.newEntryAddress));
  ctx_->settingsFile.codePage = std::move(options.codePage);
  // Joined with single blanks and not trimmed: name "Sonarium", version "2.1" and an empty comment
  // give "Sonarium 2.1 ".
  server.submittedVia = server.clientName + " " + server.clientVersion + " " +
                        RemoveControlCharacters(options.commentText);
  ResetEntry();
}

CDinfo::~CDinfo() = default;

void CDinfo::SetConversationLog(ConversationLog* log) { ctx_->server.log = log; }

void CDinfo::WriteLog(std::string_view text) {
  if (ctx_->server.log != nullptr) ctx_->server.log->Write(text);
}

// The old disc id is kept so that the query results and entry survive a re-read of the same disc.
// The media id comes from a re-opened drive, and the track tables are read only when that id is
// nonzero. With no disc the numbers stay at their reset values.
uint32_t CDinfo::ReadDisc() {
  DriveDisc& disc = ctx_->disc;
  const uint32_t oldDiscId = disc.numbers.discId;
  disc.numbers = {};
  disc.trackCount = 0;
  disc.mediaId = device_.GetMediaId(true);
  // CDdevice::Tracks re-reads the table of contents, and its tables are numbered 1..n, so
  // TrackStart and TrackLength are asked for 1..n here.
  const int n = disc.mediaId != 0 ? device_.Tracks() : 0;
  if (n > 0) {
    std::vector<uint32_t> starts;
    std::vector<uint32_t> lengths;
    for (int i = 1; i <= n; ++i) {
      starts.push_back(device_.TrackStart(i));
      lengths.push_back(device_.TrackLength(i));
    }
    disc.trackCount = n;
    disc.numbers = ComputeDiscNumbers(starts, lengths);
  }
  // Any change of disc id, including a disc being taken out, drops matches and the entry, which
  // belonged to the previous disc.
  if (disc.numbers.discId != oldDiscId) {
    ClearQueryResults();
    ClearEntry();
  }
  WriteLog("*** MEDIA ID = " + Hex8(disc.mediaId) + "; DISC ID = " + Hex8(disc.numbers.discId) +
           "\n");
  return disc.numbers.discId;
}

// Unlike ReadDisc, this clears the query results and entry unconditionally, even when the disc id
// was already the reset value.
void CDinfo::ResetMedia() {
  DriveDisc& disc = ctx_->disc;
  if (disc.mediaId != 0) WriteLog("*** MEDIA ID RESET\n");
  disc = {};
  ClearQueryResults();
  ClearEntry();
}

uint32_t CDinfo::MediaId() const { return ctx_->disc.mediaId; }
uint32_t CDinfo::DiscId() const { return ctx_->disc.numbers.discId; }
int CDinfo::TrackCount() const { return ctx_->disc.trackCount; }
uint32_t CDinfo::PlayingSeconds() const { return ctx_->disc.numbers.playingSeconds; }
uint32_t CDinfo::DiscSeconds() const { return ctx_->disc.numbers.discSeconds; }

// The bound is the disc's track count, and the vector is indexed from 0, so track 1 is element 0.
uint32_t CDinfo::TrackSeconds(int n) const {
  const DriveDisc& disc = ctx_->disc;
  return n >= 1 && n <= disc.trackCount ? disc.numbers.trackSeconds[static_cast<size_t>(n - 1)]
                                        : 0;
}

uint32_t CDinfo::FrameOffset(int n) const {
  const DriveDisc& disc = ctx_->disc;
  return n >= 1 && n <= disc.trackCount ? disc.numbers.frameOffsets[static_cast<size_t>(n - 1)]
                                        : 0;
}

// The offsets come from the whole frameOffsets vector, not from the track count. For example,
// three offsets 150, 20000 and 40000 with 1234 disc seconds give "cddb query ID 3 150 20000 40000
// 1234".
std::string CDinfo::QueryCommand() const {
  const DriveDisc& disc = ctx_->disc;
  if (disc.numbers.discId == 0) return {};
  std::string command =
      "cddb query " + DiscIdText(disc.numbers.discId) + " " + std::to_string(disc.trackCount);
  for (uint32_t offset : disc.numbers.frameOffsets) command += " " + std::to_string(offset);
  command += " " + std::to_string(disc.numbers.discSeconds);
  return command;
}

// The address goes into the greeting of every request and a submission's header.
void CDinfo::SetEmail(std::string_view email) {
  ctx_->server.email = ascii::Trim(RemoveControlCharacters(email));
}
const std::string& CDinfo::Email() const { return ctx_->server.email; }
void CDinfo::SetProtocolLevel(int level) { ctx_->server.protocolLevel = level; }
int CDinfo::ProtocolLevel() const { return ctx_->server.protocolLevel; }
const std::string& CDinfo::SubmittedVia() const { return ctx_->server.submittedVia; }
const std::string& CDinfo::NoteText() const { return ctx_->server.noteText; }

// Selection goes back to -1, meaning no match chosen, because an index into the old lists would
// not fit the new ones.
void CDinfo::SetMatches(std::vector<std::string> lines, std::vector<std::string> titles) {
  ctx_->server.matchLines = std::move(lines);
  ctx_->server.matchTitles = std::move(titles);
  ctx_->server.selectedMatch = -1;
}

const std::vector<std::string>& CDinfo::MatchLines() const { return ctx_->server.matchLines; }
const std::vector<std::string>& CDinfo::MatchTitles() const { return ctx_->server.matchTitles; }
int CDinfo::SelectedMatch() const { return ctx_->server.selectedMatch; }

void CDinfo::ClearQueryResults() {
  ctx_->server.matchLines.clear();
  ctx_->server.matchTitles.clear();
  ctx_->server.selectedMatch = -1;
}

// The disc id text set here is compared with the computed id by BuildSubmission, so a match for
// this disc keeps its revision.
void CDinfo::BeginQuery() {
  ClearQueryResults();
  ctx_->entry.value.discIdText = DiscIdText(ctx_->disc.numbers.discId);
}

}  // namespace sonarium
