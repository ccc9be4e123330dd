#pragma once
// CddbClient: the CD data server client. It fetches the server sites, the categories, the matches
// for the disc in the drive and one full disc entry, and posts corrected entries, speaking the
// CDDB protocol over HTTP (directly or through an HTTP proxy) over any CddbTransport. It reads
// every answer incrementally as it arrives, never waits inside a call, and keeps its time-outs on
// an injected clock. One request runs at a time; a request started meanwhile waits its turn.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cd/CddbAnswers.h"
#include "cd/CddbRequest.h"
#include "cd/CddbTransport.h"
#include "cd/HttpAnswerReader.h"
#include "cd/NetworkEnvironment.h"
#include "cd/SitesLog.h"

namespace sonarium {

class CDinfo;
class Clock;
class Prompts;

// The settings of the client whose values the program supplies.
struct CddbClientOptions {
  std::string defaultHost = "gnudb.gnudb.org";  // host[:port]
  std::string scriptPath = "/~cddb/cddb.cgi";
  std::string submitPath = "/~cddb/submit.cgi";
  std::string clientName = "Sonarium";
  std::string clientVersion;  // empty: the program's version
  // The greeting's user and host when the user gave no e-mail address.
  std::string placeholderGreeting = "anonymous+localhost";
  // Addresses that change what a request does; empty disables each.
  std::string testAddress;        // submissions with this e-mail are test submissions
  std::string diagnosticAddress;  // requests with this e-mail go to the diagnostic host
  std::string diagnosticHost;
  // Hosts of the commercial CD database whose names contain this speak protocol level 4.
  std::string level4DomainSuffix{kLevel4DomainSuffix};
  // Named in messages that ask the user to contact us.
  std::string supportAddress = "see the About box";
  // The conversation log; empty: "sites.log" in the state folder.
  std::string logPath;
  uint32_t connectTimeoutMs = 40000;
  // An answer that goes silent this long is judged as it arrived.
  uint32_t silenceTimeoutMs = 20000;
  // An answer still arriving this long after the request was sent is given up.
  uint32_t answerDeadlineMs = 120000;
  uint64_t maxAnswerBytes = HttpAnswerReader::kDefaultMaxBytes;
  // Whatever the window around the client does, no more requests than this leave the program in
  // any stretch of requestWindowMs: a whole lookup (sites, categories, query, read, a retry)
  // fits, a loop that keeps asking does not. Requests beyond it are refused.
  int maxRequestsPerWindow = 6;
  uint32_t requestWindowMs = 3000;
};

// The window (or the command line) around the client.
class CddbClientView {
 public:
  virtual ~CddbClientView() = default;
  // The status panel's caption.
  virtual void ShowStatus(std::string_view text) = 0;
  // The busy cursor while a request runs.
  virtual void SetBusy(bool /*busy*/) {}
  // A request ended; when it succeeded its results (sites, categories, matches, the entry) are
  // there to be shown.
  virtual void RequestEnded(RequestKind /*kind*/, bool /*succeeded*/) {}
  // A socket error was reported to the user while this request ran.
  virtual void SocketErrorReported(RequestKind /*kind*/, int /*code*/) {}
  // The proxy demands credentials: true with the entered user and password, false to cancel.
  virtual bool AskProxyCredentials(std::string_view /*proxyHost*/, std::string_view /*realm*/,
                                   ProxyCredentials& /*entered*/) {
    return false;
  }
};

class CddbClient final : public CddbConnectionEvents {
 public:
  enum class StartResult { Started, Queued, NotStarted };

  CddbClient(CDinfo& info, CddbTransport& transport, Prompts& prompts, CddbClientView& view,
             Clock& clock, CddbClientOptions options = {});
  ~CddbClient() override;
  CddbClient(const CddbClient&) = delete;
  CddbClient& operator=(const CddbClient&) = delete;

  // Where the automatic proxy settings are read from (the process environment by default).
  void SetEnvironment(EnvironmentLookup environment);
  InetOptStruct& InternetOptions();
  // Credentials for one proxy: used only for requests through that host and port.
  void SetProxyCredentials(std::string_view proxyHost, uint16_t proxyPort,
                           ProxyCredentials credentials);

  void SetStatus(std::string_view text);
  // These setters take values from edit boxes and settings: control characters are removed first.
  void SetEmail(std::string_view text);
  // Makes text (longer than 4 characters) the default host; true when it changed.
  bool SetDefaultHost(std::string_view text);
  // The server chosen by the user ("host" or "host:port"); shorter than 5 characters selects the
  // default host. Sets the protocol level.
  void SetCurrentHost(std::string_view text);
  const std::string& CurrentHost() const { return currentHost_; }
  const std::string& DefaultHost() const { return defaultHost_; }
  int ProtocolLevel() const;
  void SelectSite(int index);
  const std::vector<std::string>& SiteLines() const { return sites_.lines; }
  const std::vector<std::string>& SiteNames() const { return sites_.names; }
  const std::vector<std::string>& Categories() const { return categories_; }
  const std::vector<std::string>& ResponseLines() const { return responseLines_; }
  const std::vector<std::string>& MatchTitles() const;
  RequestKind RequestMode() const { return mode_; }
  // No request running and none waiting.
  bool Idle() const { return static_cast<int>(mode_) <= 1 && queue_.empty(); }
  const SitesLog& Log() const { return log_; }

  // Starts a request of the kind, or queues it behind the one running.
  StartResult InitiateRequest(RequestKind kind);
  // Ends any request: closes its connection and shows "Ready" (state Ready) or "Off line".
  void SocketCancel(RequestKind state);

  // CddbConnectionEvents
  void OnResolved(uint32_t connection, std::string_view address) override;
  void OnConnected(uint32_t connection) override;
  void OnData(uint32_t connection, std::string_view bytes) override;
  void OnClosed(uint32_t connection) override;
  void OnSocketError(uint32_t connection, SocketEvent event, int code) override;
  void OnTimer() override;

 private:
  struct Pending;  // the request being built and its connection target
  StartResult StartRequest(RequestKind kind, bool forceHttp10);
  bool BuildCommand(RequestKind kind, Pending& pending);
  bool BuildSubmission(Pending& pending);
  bool ChooseTarget(Pending& pending);
  bool OpenConnection(RequestKind kind, bool forceHttp10, const Pending& pending);
  void SendRequest();
  void AnswerEnded();
  void HandleAnswer();
  void DispatchByKind(RequestKind kind, int code);
  void FailRequest(RequestKind kind, const std::string& text);
  void ReportSocketError(SocketEvent event, int code);
  void ReportFault(const char* operation, int step);
  std::string ServerErrorText() const;
  void AskForProxyCredentials(RequestKind kind);
  void Finish(RequestKind kind, bool succeeded);
  void GiveUp(RequestKind kind, const std::string& caption, const std::string& text);
  void StartQueued();
  void ShowProgress();
  void WriteLog(std::string_view text);
  std::optional<ProxyCredentials> CredentialsFor(std::string_view host, uint16_t port) const;
  bool WithinRequestLimit();
  bool IsCurrent(uint32_t connection) const {
    return connection != 0 && connection == connection_;
  }

  CDinfo& info_;
  CddbTransport& transport_;
  Prompts& prompts_;
  CddbClientView& view_;
  Clock& clock_;
  CddbClientOptions options_;
  EnvironmentLookup environment_;
  InetOptStruct inet_;
  struct BoundCredentials {
    std::string host;
    uint16_t port = 0;
    ProxyCredentials credentials;
  };
  std::vector<BoundCredentials> credentials_;

  RequestKind mode_ = RequestKind::OffLine;
  std::deque<RequestKind> queue_;
  std::string defaultHost_;
  std::string currentHost_;
  std::string path_;  // of CDDB commands: what the last sites or categories request set
  std::string selectedSiteLine_;
  SiteList sites_;
  std::vector<std::string> categories_;
  std::vector<std::string> responseLines_;
  bool noCddbSeen_ = false;  // a server answered 433 since the current host was set

  // The request in progress.
  std::string label_;
  std::string fullRequest_;
  std::string serverHost_;  // for messages
  std::string targetText_;  // "host:port" connected to, for messages; the proxy's through one
  std::string proxyHost_;   // empty without a proxy
  uint16_t proxyPort_ = 0;
  uint32_t connection_ = 0;
  uint32_t nextConnection_ = 0;
  bool connecting_ = false;
  bool awaiting_ = false;
  bool firstTry_ = true;
  bool useHttp10_ = false;
  bool lastEndedOffLine_ = false;
  uint32_t connectStart_ = 0;
  uint32_t sentAt_ = 0;
  uint32_t lastData_ = 0;
  uint32_t lastProgress_ = 0;
  int progressDots_ = 0;
  std::unique_ptr<HttpAnswerReader> reader_;

  SitesLog log_;
  int logCountdown_ = 0;
  // When the requests of the last requestWindowMs were sent, oldest first.
  std::deque<uint32_t> recentRequests_;
  uint32_t lastRefusalShown_ = 0;
  bool refusalShown_ = false;
};

}  // namespace sonarium
