// The CD data client over the program's QTcpSocket transport, against the fake CDDB server on
// 127.0.0.1: requests end to end in Qt's event loop, a refused connection, a reset and a silent
// server, and no event of a closed connection reaching the client.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "cd/CDinfo.h"
#include "cd/CddbClient.h"
#include "cd/CdTestDrive.h"
#include "cd/FakeCddbServer.h"
#include "cd/ui/QtCddbTransport.h"
#include "platform/TickClock.h"
#include "support/TestSupport.h"

namespace sonarium::test {
namespace {

// Builds one QCoreApplication on the first call and returns it on every later call; argc and argv
// are static because Qt keeps referring to them for as long as the application lives.
QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "cd_ui_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

// Records each status text and each finished request, with its kind and whether it succeeded, so
// the tests can check what the client reported.
class View final : public CddbClientView {
 public:
  void ShowStatus(std::string_view text) override { statuses.emplace_back(text); }
  void RequestEnded(RequestKind kind, bool succeeded) override { ended.push_back({kind, succeeded}); }
  std::vector<std::string> statuses;
  std::vector<std::pair<RequestKind, bool>> ended;
};

// The members are built in the order they are declared, so the drive, info, transport, prompts,
// view and clock all exist before the client that is given them.
struct QtRig {
  TempDir dir;
  CdTestDrive drive{MakeToc("1 3 221400 150 14717 31910")};
  CDinfo info{drive.device};
  QtCddbTransport transport;
  ScriptedPrompts prompts;
  View view;
  SteadyClock clock;
  CddbClient client;

  explicit QtRig(const std::string& server, uint32_t silenceMs = 20000)
      : client(info, transport, prompts, view, clock, Options(silenceMs)) {
    // The application must exist before any socket or event work begins. Reading the disc first
    // gives the client a table of contents to query. The empty environment and the automatic flag
    // switched off keep any proxy out of the path to the fake server.
    App();
    info.ReadDisc();
    client.SetEnvironment([](const char*) { return std::optional<std::string>(); });
    client.InternetOptions().automatic = false;
    client.SetEmail("jane@example.org");
    client.SetCurrentHost(server);
  }
  CddbClientOptions Options(uint32_t silenceMs) const {
    CddbClientOptions options;
    options.clientVersion = "0.1.0";
    options.logPath = dir.File("sites.log");
    // The default of 20000 ms never fires in these tests; the silent-server test passes 300 so
    // that a stalled reply ends quickly.
    options.silenceTimeoutMs = silenceMs;
    return options;
  }
  // Runs Qt's event loop until the client is idle; false after 10 s.
  bool Run(RequestKind kind) {
    client.InitiateRequest(kind);
    QElapsedTimer elapsed;
    elapsed.start();
    // Each pass waits up to 20 ms for events, so socket signals reach the client without spinning;
    // after 10 s the request counts as hung.
    while (!client.Idle()) {
      if (elapsed.elapsed() > 10000) return false;
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
  }
};

// The reply is sent as two pieces, the first 70 bytes and then the rest, so the client has to join
// a response that arrives across separate reads.
FakeCddbServer::Handler Standard(Framing framing) {
  return [framing](const RecordedRequest& request) {
    const std::string answer = HttpAnswer(200, StandardCddbBody(request), framing);
    return FakeReply{{answer.substr(0, 70), answer.substr(70)}, 5};
  };
}

TEST(QtCddbTransport, RequestsEndToEndInQtsEventLoop) {
  // The same three requests are repeated for each way of ending an HTTP body: a length, chunks, or
  // the server closing the connection.
  for (Framing framing : {Framing::ContentLength, Framing::Chunked, Framing::UntilClose}) {
    FakeCddbServer server(Standard(framing));
    QtRig rig(server.Address());
    ASSERT_TRUE(rig.Run(RequestKind::Sites));
    EXPECT_EQ(rig.client.SiteNames().size(), 3u);
    ASSERT_TRUE(rig.Run(RequestKind::Query));
    ASSERT_EQ(rig.info.MatchLines().size(), 1u);
    rig.info.SelectMatch(0);
    ASSERT_TRUE(rig.Run(RequestKind::Read));
    EXPECT_EQ(rig.info.TrackTitle(1), "Mille regretz de vous abandonner");
    EXPECT_TRUE(rig.prompts.Shown().empty());
    EXPECT_EQ(rig.view.ended.size(), 3u);
    EXPECT_EQ(rig.view.statuses.back(), "Ready");
    EXPECT_NE(ReadFileOrDie(rig.dir.File("sites.log")).find("*** IP ADDRESS: [127.0.0.1]"),
              std::string::npos);
  }
}

TEST(QtCddbTransport, RefusedResetAndSilentServers) {
  uint16_t closedPort = 0;
  { FakeCddbServer gone(Standard(Framing::ContentLength)); closedPort = gone.Port(); }
  QtRig refused("127.0.0.1:" + std::to_string(closedPort));
  ASSERT_TRUE(refused.Run(RequestKind::Sites));
  ASSERT_EQ(refused.prompts.Shown().size(), 1u);
  EXPECT_EQ(refused.prompts.Shown()[0].text,
            "Connection refused by 127.0.0.1:" + std::to_string(closedPort) + ".");

  // Qt reports a reset as the remote host closing: what arrived is judged, as after a close.
  FakeCddbServer resetting([](const RecordedRequest&) {
    // The header promises 500 bytes, but fewer arrive before the reset; the test expects only the
    // first category to be kept.
    return FakeReply{{"HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n210 OK\r\nfolk\r\nrock\r\n"}, 0,
                     FakeReply::End::Reset};
  });
  QtRig reset(resetting.Address());
  ASSERT_TRUE(reset.Run(RequestKind::Categories));
  EXPECT_EQ(reset.client.RequestMode(), RequestKind::Ready);
  EXPECT_EQ(reset.client.Categories(), std::vector<std::string>{"Folk"});

  FakeCddbServer stalling([](const RecordedRequest&) {
    return FakeReply{{"HTTP/1.1 200 OK\r\n\r\n210 OK\r\nrock\r\njazz\r\n"}, 0, FakeReply::End::KeepOpen};
  });
  // The server neither finishes nor closes, so the 300 ms silence timeout ends the request, with
  // no prompt shown.
  QtRig silent(stalling.Address(), 300);
  ASSERT_TRUE(silent.Run(RequestKind::Categories));
  EXPECT_TRUE(silent.prompts.Shown().empty());
  EXPECT_EQ(silent.client.Categories(), std::vector<std::string>{"Rock"});
}

TEST(QtCddbTransport, MapsQtErrorsToTheClientsNumbers) {
  EXPECT_EQ(QtCddbTransport::ErrorCode(QAbstractSocket::HostNotFoundError), 10049);
  EXPECT_EQ(QtCddbTransport::ErrorCode(QAbstractSocket::ConnectionRefusedError), 10061);
  EXPECT_EQ(QtCddbTransport::ErrorCode(QAbstractSocket::SocketTimeoutError), 10060);
  EXPECT_EQ(QtCddbTransport::ErrorCode(QAbstractSocket::NetworkError), 10065);
}

}  // namespace
}  // namespace sonarium::test
