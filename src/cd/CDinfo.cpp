// CDinfo: construction, disc identification and the values of the server conversation.
#include "cd/CDinfo.h"

#include "cd/CDdevice.h"
#include "cd/ConversationLog.h"
#include "cd/CddbRequest.h"
#include "cd/DiscNumbers.h"
#include "cd/XmcdText.h"

namespace sonarium {

CDinfo::CDinfo(CDdevice& device, CDinfoOptions options)
    : device_(device), ctx_(std::make_unique<CDDBcontext>()) {
  // Each of these goes into a request's header or a one-line field of the submission.
  ctx_->clientName = RemoveControlCharacters(options.clientName);
  ctx_->clientVersion = RemoveControlCharacters(options.clientVersion);
  ctx_->noteText = RemoveControlCharacters(options.noteText);
  ctx_->newEntryAddress = TrimText(RemoveControlCharacters(options.newEntryAddress));
  ctx_->codePage = std::move(options.codePage);
  ctx_->submittedVia = ctx_->clientName + " " + ctx_->clientVersion + " " +
                       RemoveControlCharacters(options.commentText);
  ResetEntry();
}

CDinfo::~CDinfo() = default;

void CDinfo::SetConversationLog(ConversationLog* log) { ctx_->log = log; }

void CDinfo::WriteLog(std::string_view text) {
  if (ctx_->log != nullptr) ctx_->log->Write(text);
}

uint32_t CDinfo::ReadDisc() {
  CDDBcontext& c = *ctx_;
  const uint32_t oldDiscId = c.discId;
  c.trackSeconds.clear();
  c.frameOffsets.clear();
  c.discId = c.discSeconds = c.playingSeconds = 0;
  c.trackCount = 0;
  c.mediaId = device_.GetMediaId(true);
  const int n = c.mediaId != 0 ? device_.Tracks() : 0;
  if (n > 0) {
    std::vector<uint32_t> starts;
    std::vector<uint32_t> lengths;
    for (int i = 1; i <= n; ++i) {
      starts.push_back(device_.TrackStart(i));
      lengths.push_back(device_.TrackLength(i));
    }
    DiscNumbers numbers = ComputeDiscNumbers(starts, lengths);
    c.trackCount = n;
    c.discId = numbers.discId;
    c.frameOffsets = std::move(numbers.frameOffsets);
    c.trackSeconds = std::move(numbers.trackSeconds);
    c.discSeconds = numbers.discSeconds;
    c.playingSeconds = numbers.playingSeconds;
  }
  if (c.discId != oldDiscId) {
    ClearQueryResults();
    ClearEntry();
  }
  WriteLog("*** MEDIA ID = " + Hex8(c.mediaId) + "; DISC ID = " + Hex8(c.discId) + "\n");
  return c.discId;
}

void CDinfo::ResetMedia() {
  CDDBcontext& c = *ctx_;
  if (c.mediaId != 0) WriteLog("*** MEDIA ID RESET\n");
  c.discId = c.mediaId = 0;
  c.trackCount = 0;
  c.trackSeconds.clear();
  c.frameOffsets.clear();
  c.discSeconds = c.playingSeconds = 0;
  ClearQueryResults();
  ClearEntry();
}

uint32_t CDinfo::MediaId() const { return ctx_->mediaId; }
uint32_t CDinfo::DiscId() const { return ctx_->discId; }
int CDinfo::TrackCount() const { return ctx_->trackCount; }
uint32_t CDinfo::PlayingSeconds() const { return ctx_->playingSeconds; }
uint32_t CDinfo::DiscSeconds() const { return ctx_->discSeconds; }

uint32_t CDinfo::TrackSeconds(int n) const {
  return n >= 1 && n <= ctx_->trackCount ? ctx_->trackSeconds[static_cast<size_t>(n - 1)] : 0;
}

uint32_t CDinfo::FrameOffset(int n) const {
  return n >= 1 && n <= ctx_->trackCount ? ctx_->frameOffsets[static_cast<size_t>(n - 1)] : 0;
}

std::string CDinfo::QueryCommand() const {
  const CDDBcontext& c = *ctx_;
  if (c.discId == 0) return {};
  std::string command = "cddb query " + DiscIdText(c.discId) + " " + std::to_string(c.trackCount);
  for (uint32_t offset : c.frameOffsets) command += " " + std::to_string(offset);
  command += " " + std::to_string(c.discSeconds);
  return command;
}

// The address goes into the greeting of every request and a submission's header.
void CDinfo::SetEmail(std::string_view email) {
  ctx_->email = TrimText(RemoveControlCharacters(email));
}
const std::string& CDinfo::Email() const { return ctx_->email; }
void CDinfo::SetProtocolLevel(int level) { ctx_->protocolLevel = level; }
int CDinfo::ProtocolLevel() const { return ctx_->protocolLevel; }
const std::string& CDinfo::SubmittedVia() const { return ctx_->submittedVia; }
const std::string& CDinfo::NoteText() const { return ctx_->noteText; }

void CDinfo::SetMatches(std::vector<std::string> lines, std::vector<std::string> titles) {
  ctx_->matchLines = std::move(lines);
  ctx_->matchTitles = std::move(titles);
  ctx_->selectedMatch = -1;
}

const std::vector<std::string>& CDinfo::MatchLines() const { return ctx_->matchLines; }
const std::vector<std::string>& CDinfo::MatchTitles() const { return ctx_->matchTitles; }
int CDinfo::SelectedMatch() const { return ctx_->selectedMatch; }

void CDinfo::ClearQueryResults() {
  ctx_->matchLines.clear();
  ctx_->matchTitles.clear();
  ctx_->selectedMatch = -1;
}

void CDinfo::BeginQuery() {
  ClearQueryResults();
  ctx_->discIdText = DiscIdText(ctx_->discId);
}

}  // namespace sonarium
