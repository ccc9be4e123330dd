#pragma once
// A CD data client wired to plain sockets, a disc in the simulated drive, scripted message boxes
// and a view that records what the window would show; for tests against FakeCddbServer.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cd/CDinfo.h"
#include "cd/CddbClient.h"
#include "cd/CdTestDrive.h"
#include "cd/FakeCddbServer.h"
#include "cd/PosixTransport.h"
#include "platform/TickClock.h"
#include "support/TestSupport.h"

namespace sonarium::test {

// Tables of contents whose disc ids the fake server knows.
inline constexpr const char* kFranskeToc = "1 3 221400 150 14717 31910";  // 1d0b8603, one match
inline constexpr const char* kKingdomToc =                                 // 370fce16, two
    "1 22 303602 150 9700 25887 39297 53795 63735 77517 94877 107270 123552 135522 148422 161197 "
    "174790 192022 205545 218010 228700 239590 255470 266932 288750";
inline constexpr const char* kUnknownToc = "1 2 90000 150 15000";          // no match

class RecordingView final : public CddbClientView {
 public:
  void ShowStatus(std::string_view text) override { statuses.emplace_back(text); }
  void SetBusy(bool busy) override { this->busy = busy; }
  void RequestEnded(RequestKind kind, bool succeeded) override {
    ended.push_back({kind, succeeded});
    if (onEnded) onEnded(kind, succeeded);
  }
  void SocketErrorReported(RequestKind kind, int code) override { errors.push_back({kind, code}); }
  bool AskProxyCredentials(std::string_view host, std::string_view realm,
                           ProxyCredentials& entered) override {
    asked.push_back(std::string(host) + "|" + std::string(realm));
    if (!credentials) return false;
    entered = *credentials;
    return true;
  }
  std::vector<std::string> statuses;
  bool busy = false;
  std::vector<std::pair<RequestKind, bool>> ended;
  std::vector<std::pair<RequestKind, int>> errors;
  std::vector<std::string> asked;
  std::optional<ProxyCredentials> credentials;
  // What the window does when a request ends (it reads the results then).
  std::function<void(RequestKind, bool)> onEnded;
};

inline CddbClientOptions TestClientOptions(const TempDir& dir) {
  CddbClientOptions options;
  options.clientVersion = "0.1.0";
  options.logPath = dir.File("sites.log");
  options.testAddress = "test-submit@example.org";
  return options;
}

struct CddbRig {
  TempDir dir;
  CdTestDrive drive;
  CDinfo info;
  PosixTransport transport;
  ScriptedPrompts prompts;
  RecordingView view;
  SteadyClock clock;
  CddbClient client;
  std::map<std::string, std::string> environment;

  // tweak changes the test options (time-outs, caps) before the client is made, infoTweak those
  // of the disc entry.
  explicit CddbRig(const std::string& server, const char* toc = kFranskeToc,
                   const std::function<void(CddbClientOptions&)>& tweak = {},
                   const std::function<void(CDinfoOptions&)>& infoTweak = {})
      : drive(MakeToc(toc)),
        info(drive.device, InfoOptions(infoTweak)),
        client(info, transport, prompts, view, clock, Options(tweak)) {
    info.ReadDisc();
    client.SetEnvironment([this](const char* name) -> std::optional<std::string> {
      const auto found = environment.find(name);
      if (found == environment.end()) return std::nullopt;
      return found->second;
    });
    client.InternetOptions().automatic = false;
    client.InternetOptions().http11 = true;
    client.SetEmail("jane doe@example.org");
    client.SetCurrentHost(server);
  }
  static CDinfoOptions InfoOptions(const std::function<void(CDinfoOptions&)>& tweak) {
    CDinfoOptions options{"Sonarium", "0.1.0", "test", "For problems, write us", {}, {}};
    if (tweak) tweak(options);
    return options;
  }
  CddbClientOptions Options(const std::function<void(CddbClientOptions&)>& tweak) const {
    CddbClientOptions options = TestClientOptions(dir);
    if (tweak) tweak(options);
    return options;
  }

  // Starts a request and runs the sockets until the client is idle; false after 15 s.
  bool Run(RequestKind kind) {
    client.InitiateRequest(kind);
    return RunToIdle();
  }
  bool RunToIdle() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!client.Idle()) {
      if (std::chrono::steady_clock::now() > end) return false;
      transport.RunOnce(20);
    }
    return true;
  }
  std::string LogText() const {
    std::string text;
    try {
      text = ReadFileOrDie(dir.File("sites.log"));
    } catch (...) {
    }
    return text;
  }
  std::vector<std::string> BoxTitles() const {
    std::vector<std::string> titles;
    for (const ShownPrompt& shown : prompts.Shown()) titles.push_back(shown.title);
    return titles;
  }
};

// A handler that answers every request with the standard CDDB bodies framed as asked.
inline FakeCddbServer::Handler StandardHandler(Framing framing = Framing::ContentLength) {
  return [framing](const RecordedRequest& request) {
    return FakeReply{{HttpAnswer(200, StandardCddbBody(request), framing)}};
  };
}

// A handler that answers every request with one fixed body.
inline FakeCddbServer::Handler FixedHandler(std::string body, int status = 200) {
  return [body, status](const RecordedRequest&) { return FakeReply{{HttpAnswer(status, body)}}; };
}

}  // namespace sonarium::test
