// CddbClient: settings, starting requests (command, target, request text, connection) and ending
// them. Answers and socket events are handled in CddbClientAnswer.cpp.
#include "cd/CddbClient.h"

#include <algorithm>

#include "BuildInfo.h"
#include "cd/CDinfo.h"
#include "cd/XmcdText.h"
#include "platform/AsciiText.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/TextCodec.h"
#include "platform/TickClock.h"
#include "platform/TraceLogger.h"

namespace sonarium {
namespace {

// The only encoding the server is sent; submission header values and body are converted to it.
const text::CodePage kLatin1{"ISO-8859-1"};

// The entry's submission header lines ("Name: value") as fields, with control characters
// removed from each.
std::vector<HeaderField> EntryHeaderFields(std::string_view header) {
  std::vector<HeaderField> fields;
  size_t pos = 0;
  while (pos < header.size()) {
    // min covers a last line without a newline; lines without ": " are dropped.
    const size_t end = std::min(header.find('\n', pos), header.size());
    const std::string line = RemoveControlCharacters(header.substr(pos, end - pos));
    const size_t colon = line.find(": ");
    if (colon != std::string::npos)
      fields.push_back({line.substr(0, colon), line.substr(colon + 2)});
    pos = end + 1;
  }
  return fields;
}

std::string JoinForMessage(const std::vector<std::string>& characters) {
  std::string out;
  // Characters are joined by two spaces for the warning box.
  for (const std::string& c : characters) out += (out.empty() ? "" : "  ") + c;
  return out;
}

}  // namespace

// Carries one request from BuildCommand through ChooseTarget to OpenConnection; it lives only
// during StartRequest.
struct CddbClient::Pending {
  std::string label;
  std::string command;
  std::vector<HeaderField> submitHeaders;  // a submission's, encoded as sent
  std::string body;
  std::string hostText;  // the server as the user or a site list names it
  ServerAddress server;
  bool viaProxy = false;
  ServerAddress proxy;
};

CddbClient::CddbClient(CDinfo& info, CddbTransport& transport, Prompts& prompts,
                       CddbClientView& view, Clock& clock, CddbClientOptions options)
    : info_(info),
      transport_(transport),
      prompts_(prompts),
      view_(view),
      clock_(clock),
      options_(std::move(options)),
      environment_(ProcessEnvironment()) {
  if (options_.clientVersion.empty()) options_.clientVersion = build::kVersion;
  // These reach request lines and headers, or are compared with values that do.
  for (std::string* value :
       {&options_.defaultHost, &options_.scriptPath, &options_.submitPath, &options_.clientName,
        &options_.clientVersion, &options_.placeholderGreeting, &options_.testAddress,
        &options_.diagnosticAddress, &options_.diagnosticHost})
    *value = RemoveControlCharacters(*value);
  defaultHost_ = options_.defaultHost;
  path_ = options_.scriptPath;
  // Hooks the log and transport events to this object; the destructor unhooks them in the reverse
  // order.
  info_.SetConversationLog(&log_);
  transport_.SetEvents(this);
  SetStatus("Off line");
}

CddbClient::~CddbClient() {
  // Any open connection is closed before the hooks go, so neither the transport nor the info keeps
  // a pointer to this object.
  if (connection_ != 0) transport_.Close(connection_);
  transport_.SetEvents(nullptr);
  info_.SetConversationLog(nullptr);
}

void CddbClient::SetEnvironment(EnvironmentLookup environment) {
  environment_ = std::move(environment);
}

InetOptStruct& CddbClient::InternetOptions() {
  // Proxy settings are re-read from the environment on every call.
  RefreshProxy(inet_, environment_);
  return inet_;
}

void CddbClient::SetProxyCredentials(std::string_view proxyHost, uint16_t proxyPort,
                                     ProxyCredentials credentials) {
  // Credentials are keyed by the lower-cased host and the port; a second set for the same pair
  // replaces the first.
  const std::string host = ascii::ToLower(proxyHost);
  for (BoundCredentials& bound : credentials_)
    if (bound.host == host && bound.port == proxyPort) {
      bound.credentials = std::move(credentials);
      return;
    }
  credentials_.push_back({host, proxyPort, std::move(credentials)});
}

std::optional<ProxyCredentials> CddbClient::CredentialsFor(std::string_view host,
                                                           uint16_t port) const {
  const std::string name = ascii::ToLower(host);
  for (const BoundCredentials& bound : credentials_)
    if (bound.host == name && bound.port == port && !bound.credentials.user.empty())
      return bound.credentials;
  return std::nullopt;
}

void CddbClient::SetStatus(std::string_view text) { view_.ShowStatus(text); }

void CddbClient::SetEmail(std::string_view text) { info_.SetEmail(text); }

bool CddbClient::SetDefaultHost(std::string_view text) {
  std::string host = RemoveControlCharacters(text);
  // Hosts of 4 characters or fewer, and the present default, are refused; the result tells whether
  // the default changed.
  if (host.size() <= 4 || host == defaultHost_) return false;
  defaultHost_ = std::move(host);
  return true;
}

void CddbClient::SetCurrentHost(std::string_view text) {
  std::string host = RemoveControlCharacters(text);
  // Shorter names fall back to the default host; the protocol level is 4 for hosts matching the
  // level-4 suffix and 5 otherwise.
  currentHost_ = host.size() >= 5 ? std::move(host) : defaultHost_;
  noCddbSeen_ = false;
  info_.SetProtocolLevel(IsLevel4Host(currentHost_, options_.level4DomainSuffix) ? 4 : 5);
}

int CddbClient::ProtocolLevel() const { return info_.ProtocolLevel(); }

void CddbClient::SelectSite(int index) {
  // An index outside the site list leaves the selection unchanged.
  if (index >= 0 && static_cast<size_t>(index) < sites_.lines.size())
    selectedSiteLine_ = sites_.lines[static_cast<size_t>(index)];
}

const std::vector<std::string>& CddbClient::MatchTitles() const { return info_.MatchTitles(); }

void CddbClient::WriteLog(std::string_view text) { log_.Write(text); }

CddbClient::StartResult CddbClient::InitiateRequest(RequestKind kind) {
  // Kinds at or below Ready in the enum are states, not requests, so they start nothing.
  if (static_cast<int>(kind) <= static_cast<int>(RequestKind::Ready)) return StartResult::NotStarted;
  if (static_cast<int>(mode_) > static_cast<int>(RequestKind::Ready)) {
    // One request at a time: this one starts when the running one has ended.
    queue_.push_back(kind);
    return StartResult::Queued;
  }
  // The version check belongs to a service this program does not have.
  if (kind == RequestKind::Info) return StartResult::NotStarted;
  // A request started now clears the off-line mark, so what queues behind it is not dropped for an
  // earlier failure.
  lastEndedOffLine_ = false;
  return StartRequest(kind, false);
}

void CddbClient::StartQueued() {
  // Runs until a request has started or the queue is empty; a queued request that fails to start
  // reports a failed end, and the loop tries the next.
  while (static_cast<int>(mode_) <= static_cast<int>(RequestKind::Ready) && !queue_.empty()) {
    if (lastEndedOffLine_) {
      // The request they waited for ended off line: they are not started.
      SONARIUM_TRACE("Queued CD data requests dropped: the client went off line");
      queue_.clear();
      return;
    }
    const RequestKind kind = queue_.front();
    queue_.pop_front();
    // Info entries are taken off the queue without starting or reporting.
    if (kind != RequestKind::Info && StartRequest(kind, false) == StartResult::NotStarted)
      view_.RequestEnded(kind, false);  // its caller was told it is queued: it must hear the end
  }
}

CddbClient::StartResult CddbClient::StartRequest(RequestKind kind, bool forceHttp10) {
  if (!WithinRequestLimit()) {
    // Something keeps asking: the client goes off line and what waited is dropped.
    queue_.clear();
    SocketCancel(RequestKind::OffLine);
    lastEndedOffLine_ = false;
    const uint32_t now = clock_.NowMs();
    // The refusal box shows at most once per window: with a 10000 ms window, a refusal 4 s after
    // the last shown one is silent.
    if (!refusalShown_ || now - lastRefusalShown_ >= options_.requestWindowMs) {
      refusalShown_ = true;
      lastRefusalShown_ = now;
      prompts_.Fail("Too Many Requests",
                    options_.clientName + " has sent " + std::to_string(recentRequests_.size()) +
                        " requests to the CD data server within " +
                        std::to_string((options_.requestWindowMs + 999) / 1000) +
                        " seconds and sends no more for now, so as not to overload the server.  "
                        "Wait a few seconds, then connect again.");
    }
    return StartResult::NotStarted;
  }
  // The previous kind is kept so that a request failing below can return the client to it.
  const RequestKind previous = mode_;
  mode_ = kind;
  firstTry_ = true;
  useHttp10_ = false;
  connection_ = 0;
  responseLines_.clear();
  view_.SetBusy(true);
  std::string problem;
  // Credentials in the proxy URL are a starting point: what the user entered for that proxy wins.
  if (std::optional<ProxyCredentials> fromUrl = RefreshProxy(inet_, environment_, &problem);
      fromUrl && !CredentialsFor(inet_.proxyHost, static_cast<uint16_t>(inet_.proxyPort)))
    SetProxyCredentials(inet_.proxyHost, static_cast<uint16_t>(inet_.proxyPort), *fromUrl);
  if (!problem.empty()) {
    // A proxy that is set but cannot be used is never bypassed: the request would otherwise go
    // straight to the server, unknown to a user who relies on the proxy.
    SONARIUM_TRACE(problem);
    SocketCancel(RequestKind::OffLine);
    lastEndedOffLine_ = false;
    prompts_.Fail("Internet Settings",
                  problem + "  Nothing was sent.  Correct the setting, or remove it to connect "
                            "without a proxy.");
    return StartResult::NotStarted;
  }
  Pending pending;
  // Steps run in order and stop at the first failure; each failure has already told the user.
  if (!BuildCommand(kind, pending) || !ChooseTarget(pending) ||
      !OpenConnection(kind, forceHttp10, pending)) {
    SocketCancel(previous);
    lastEndedOffLine_ = false;  // nothing ran, so nothing that waited is dropped
    return StartResult::NotStarted;
  }
  return StartResult::Started;
}

bool CddbClient::BuildCommand(RequestKind kind, Pending& pending) {
  // Hosts shorter than 5 characters fall back to the default, as in SetCurrentHost.
  pending.hostText = currentHost_.size() >= 5 ? currentHost_ : defaultHost_;
  switch (kind) {
    case RequestKind::Sites:
      path_ = options_.scriptPath;
      pending.label = "CD data sites";
      pending.command = "sites";
      return true;
    case RequestKind::Categories:
      if (!selectedSiteLine_.empty()) {
        // A selected site sets the current host and path for this and all later requests.
        pending.hostText = currentHost_ = GetWord(selectedSiteLine_, 1);
        path_ = GetWord(selectedSiteLine_, 4);
      }
      pending.label = "CD data categories";
      pending.command = "cddb+lscat";
      return true;
    case RequestKind::Query: {
      // BeginQuery runs first; a disc id of 0 leaves no disc to ask about, so no request is sent.
      info_.BeginQuery();
      if (info_.DiscId() == 0) return false;
      pending.label = "CD data query";
      // The command is id, track count, one frame offset per track, then the disc length in
      // seconds: a 2-track disc gives six fields after "cddb+query".
      pending.command = "cddb+query+" + DiscIdText(info_.DiscId()) + "+" +
                        std::to_string(info_.TrackCount());
      for (int n = 1; n <= info_.TrackCount(); ++n)
        pending.command += "+" + std::to_string(info_.FrameOffset(n));
      pending.command += "+" + std::to_string(info_.DiscSeconds());
      return true;
    }
    case RequestKind::Read: {
      const int selected = info_.SelectedMatch();
      const auto& lines = info_.MatchLines();
      // A selected match outside the match list cannot be read, so no request is built.
      if (selected < 0 || static_cast<size_t>(selected) >= lines.size()) return false;
      const std::string& line = lines[static_cast<size_t>(selected)];
      pending.label = "CD data read";
      pending.command =
          "cddb+read+" + PercentEncode(GetWord(line, 1)) + "+" + PercentEncode(GetWord(line, 2));
      return true;
    }
    case RequestKind::Submit:
      pending.label = "CD data submit";
      return BuildSubmission(pending);
    default:
      return false;
  }
}

bool CddbClient::BuildSubmission(Pending& pending) {
  const std::string email = RemoveControlCharacters(info_.Email());
  if (email.empty()) {
    prompts_.Fail("Error", "No E-Mail address specified");
    return false;
  }
  // Control characters go first, character by character, while the text is still UTF-8.
  std::string body;
  const std::string& text = info_.SubmissionText();
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = std::min(text.find('\n', pos), text.size());
    // Each line ends in CRLF, the last included: "a\nb" becomes "a\r\nb\r\n".
    body += RemoveControlCharacters(std::string_view(text).substr(pos, end - pos)) + "\r\n";
    pos = end + 1;
  }
  // The test address sends the entry in test mode instead of submitting it.
  const bool test = !options_.testAddress.empty() && email == options_.testAddress;
  std::vector<HeaderField> fields = EntryHeaderFields(info_.SubmissionHeader());
  fields.push_back({"User-Email", email});
  fields.push_back({"Submit-Mode", test ? "test" : "submit"});
  fields.push_back({"X-Cddbd-Note", RemoveControlCharacters(info_.NoteText())});
  std::string values;
  for (const HeaderField& field : fields) values += field.value;
  // Only header values and the body are checked for characters outside Latin-1; field names are
  // not.
  const std::vector<std::string> unsendable = CharactersOutsideLatin1(values + body);
  if (!unsendable.empty()) {
    const std::string message =
        "The CD data server accepts Western European (ISO-8859-1) characters only.  These "
        "characters of this CD's data cannot be sent and would reach the server as \"?\":\r\n\r\n" +
        JoinForMessage(unsendable) + "\r\n\r\nSubmit anyway?";
    // Any answer but Yes cancels the submission.
    if (prompts_.Show("Characters Cannot Be Sent", message, PromptIcon::Warning,
                      PromptButtons::YesNo) != PromptAnswer::Yes)
      return false;
  }
  for (HeaderField& field : fields) {
    std::string encoded;
    text::EncodeLegacy(field.value, encoded, kLatin1);
    field.value = std::move(encoded);
  }
  pending.submitHeaders = std::move(fields);
  text::EncodeLegacy(body, pending.body, kLatin1);
  return true;
}

bool CddbClient::ChooseTarget(Pending& pending) {
  // The diagnostic address redirects the request to the diagnostic host.
  if (!options_.diagnosticAddress.empty() && !options_.diagnosticHost.empty() &&
      info_.Email() == options_.diagnosticAddress)
    pending.hostText = options_.diagnosticHost;
  const std::optional<ServerAddress> server = ParseServerAddress(pending.hostText);
  if (!server || !IsSafeScriptPath(path_)) {
    prompts_.Fail("Server Address",
                  "\"" + pending.hostText + path_ +
                      "\" is not a CD data server address this program can use.  Give a host "
                      "name or address, optionally followed by \":\" and a port number.");
    return false;
  }
  pending.server = *server;
  pending.viaProxy = false;
  // With the proxy port 0 or its host empty, the request goes straight to the server.
  if (inet_.proxyPort == 0 || inet_.proxyHost.empty()) return true;
  if (inet_.proxyPort > 65535) {
    prompts_.Fail("Internet Settings", "The proxy port " + std::to_string(inet_.proxyPort) +
                                           " is not a port number from 1 to 65535.  Correct it "
                                           "in the Internet settings.");
    return false;
  }
  // The host field holds a name or an address, never a port: an IPv6 address is bracketed here.
  const bool ipv6 = inet_.proxyHost.find(':') != std::string::npos;
  const std::optional<ServerAddress> proxy =
      ParseServerAddress((ipv6 ? "[" + inet_.proxyHost + "]" : inet_.proxyHost) + ":" +
                         std::to_string(inet_.proxyPort));
  if (!proxy) {
    prompts_.Fail("Internet Settings", "\"" + inet_.proxyHost +
                                           "\" is not a proxy host name or address.  Correct it "
                                           "in the Internet settings.");
    return false;
  }
  // Only automatic settings consult the no-proxy list; a proxy set by hand is used for every host.
  if (inet_.automatic && NoProxyMatches(inet_.noProxy, pending.server.host)) return true;
  pending.viaProxy = true;
  pending.proxy = *proxy;
  return true;
}

bool CddbClient::OpenConnection(RequestKind kind, bool forceHttp10, const Pending& pending) {
  const std::optional<ProxyCredentials> credentials =
      pending.viaProxy ? CredentialsFor(pending.proxy.host, pending.proxy.port) : std::nullopt;
  HttpRequestPlan plan;
  plan.kind = kind;
  plan.server = pending.server;
  plan.scriptPath = path_;
  plan.submitPath = options_.submitPath;
  plan.command = pending.command;
  plan.submitHeaders = pending.submitHeaders;
  plan.body = pending.body;
  plan.greeting = GreetingUser(info_.Email(), options_.placeholderGreeting);
  plan.clientName = options_.clientName;
  plan.clientVersion = options_.clientVersion;
  plan.protocolLevel = info_.ProtocolLevel();
  // HTTP/1.1 is used unless forced off, when the setting asks for it or proxy credentials are
  // sent.
  plan.http11 = !forceHttp10 && (inet_.http11 || credentials.has_value());
  if (!plan.http11) firstTry_ = false;  // an HTTP/1.0 request is never retried as one
  plan.viaProxy = pending.viaProxy;
  if (credentials) {
    plan.proxyUser = credentials->user;
    plan.proxyPassword = credentials->password;
  }
  const HttpRequest request = BuildHttpRequest(plan);
  SetStatus("Accessing CD server...");
  label_ = pending.label;
  fullRequest_ = request.full;
  serverHost_ = pending.server.host;
  proxyHost_ = pending.viaProxy ? pending.proxy.host : std::string();
  proxyPort_ = pending.viaProxy ? pending.proxy.port : 0;
  const ServerAddress& target = pending.viaProxy ? pending.proxy : pending.server;
  // Produces text such as "the proxy [::1]:8080", bracketing an IPv6 host.
  targetText_ =
      (pending.viaProxy ? "the proxy " : "") +
      (target.host.find(':') != std::string::npos ? "[" + target.host + "]" : target.host) + ":" +
      std::to_string(target.port);
  // The log is opened on the first Sites request, with a countdown of 5.
  if (!log_.IsOpen() && kind == RequestKind::Sites) {
    const std::string path =
        options_.logPath.empty() ? paths::StateDir() + "sites.log" : options_.logPath;
    if (log_.Open(path)) logCountdown_ = 5;
  }
  WriteLog("*** CONNECTION: " + target.host + ":" + std::to_string(target.port) + "\n");
  // Connection ids count up and skip 0, which means no connection, when the counter wraps.
  connection_ = ++nextConnection_;
  if (connection_ == 0) connection_ = ++nextConnection_;
  SONARIUM_TRACE("Calling Open...");
  connecting_ = true;
  connectStart_ = clock_.NowMs();
  // The attempt counts toward the request limit even when the open fails.
  recentRequests_.push_back(connectStart_);
  // Open returns error text on failure; the connection is then forgotten and the user is told.
  if (std::optional<std::string> error = transport_.Open(connection_, target.host, target.port)) {
    connecting_ = false;
    connection_ = 0;
    WriteLog("*** SOCKET OPEN EXCEPTION: " + *error + "\n");
    prompts_.Fail("Socket Open Failure", *error);
    return false;
  }
  SONARIUM_TRACE("Socket open handle: " + std::to_string(connection_));
  return true;
}

bool CddbClient::WithinRequestLimit() {
  const uint32_t now = clock_.NowMs();
  // Attempts older than the window are dropped first; with a limit of 3, a fourth attempt inside
  // the window is refused.
  while (!recentRequests_.empty() && now - recentRequests_.front() >= options_.requestWindowMs)
    recentRequests_.pop_front();
  if (static_cast<int>(recentRequests_.size()) < options_.maxRequestsPerWindow) return true;
  SONARIUM_TRACE("CD data request refused: " + std::to_string(recentRequests_.size()) +
                 " requests within " + std::to_string(options_.requestWindowMs) + " ms");
  return false;
}

void CddbClient::SocketCancel(RequestKind state) {
  // lastEndedOffLine_ changes only when a request was running, so cancelling an idle client keeps
  // the earlier mark.
  const bool wasRunning = static_cast<int>(mode_) > static_cast<int>(RequestKind::Ready);
  connecting_ = awaiting_ = false;
  if (connection_ != 0) transport_.Close(connection_);
  connection_ = 0;
  // Every state but Ready shows "Off line".
  SetStatus(state == RequestKind::Ready ? "Ready" : "Off line");
  mode_ = state;
  if (wasRunning) lastEndedOffLine_ = state == RequestKind::OffLine;
  view_.SetBusy(false);
}

void CddbClient::Finish(RequestKind kind, bool succeeded) {
  // The view sees the results before a queued request clears them.
  view_.RequestEnded(kind, succeeded);
  // Starts whatever was queued behind the request that just ended.
  StartQueued();
}

}  // namespace sonarium
