// The CD data client's time-outs and socket events, driven by a scripted transport and a manual
// clock, so that 40 s of waiting takes no time: connect time-out, a silent server, the answer
// deadline, lookup failures, events of closed connections, a socket that cannot be made, and the
// cap on how many requests leave the program in a stretch of time.
#include <gtest/gtest.h>

#include "cd/CddbTestRig.h"

namespace sonarium::test {
namespace {

class ScriptedTransport final : public CddbTransport {
 public:
  std::optional<std::string> Open(uint32_t connection, const std::string& host,
                                  uint16_t port) override {
    if (failOpen) return std::string("Too many open files");
    opened.push_back(host + ":" + std::to_string(port));
    current = connection;
    return std::nullopt;
  }
  void Send(uint32_t, std::string_view bytes) override { sent += bytes; }
  void Close(uint32_t connection) override {
    closed.push_back(connection);
    if (connection == current) current = 0;
  }
  CddbConnectionEvents& Events() { return *events_; }

  bool failOpen = false;
  uint32_t current = 0;
  std::vector<std::string> opened;
  std::vector<uint32_t> closed;
  std::string sent;
};

struct TimedRig {
  TempDir dir;
  CdTestDrive drive{MakeToc(kFranskeToc)};
  CDinfo info{drive.device};
  ScriptedTransport transport;
  ScriptedPrompts prompts;
  RecordingView view;
  ManualClock clock{5000};
  CddbClient client{info, transport, prompts, view, clock, TestClientOptions(dir)};

  TimedRig() {
    info.ReadDisc();
    client.SetEnvironment([](const char*) { return std::optional<std::string>(); });
    client.SetCurrentHost("cddb.example.org");
  }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> titles;
    for (const ShownPrompt& shown : prompts.Shown()) titles.push_back(shown.title + ": " + shown.text);
    return titles;
  }
  CddbConnectionEvents& Events() { return transport.Events(); }
  uint32_t Connection() const { return transport.current; }
  void Tick(uint32_t ms) {
    clock.Advance(ms);
    transport.Events().OnTimer();
  }
};

TEST(CddbTimeouts, ConnectGivesUpAfterFortySeconds) {
  TimedRig rig;
  ASSERT_EQ(rig.client.InitiateRequest(RequestKind::Sites), CddbClient::StartResult::Started);
  EXPECT_EQ(rig.transport.opened, std::vector<std::string>{"cddb.example.org:80"});
  const uint32_t connection = rig.Connection();
  rig.Tick(40000);
  EXPECT_TRUE(rig.prompts.Shown().empty());
  rig.Tick(1);
  EXPECT_EQ(rig.Boxes(),
            std::vector<std::string>{"Network communications error: Connection timed out while "
                                     "connecting to cddb.example.org:80."});
  EXPECT_EQ(rig.transport.closed, std::vector<uint32_t>{connection});
  EXPECT_EQ(rig.client.RequestMode(), RequestKind::OffLine);
  // The connection that was given up can no longer change anything.
  rig.Events().OnConnected(connection);
  EXPECT_TRUE(rig.transport.sent.empty());
}

TEST(CddbTimeouts, SilenceJudgesWhatArrivedTheDeadlineEndsATrickle) {
  TimedRig rig;
  rig.client.InitiateRequest(RequestKind::Categories);
  const uint32_t connection = rig.Connection();
  rig.Events().OnResolved(connection, "192.0.2.7");
  rig.Events().OnConnected(connection);
  EXPECT_EQ(rig.transport.sent.substr(0, 28), "GET /~cddb/cddb.cgi?cmd=cddb");
  rig.Events().OnData(connection, "HTTP/1.0 200 OK\r\n\r\n210 OK\r\nrock\r\njazz\r\n");
  rig.Tick(19999);
  EXPECT_EQ(rig.client.RequestMode(), RequestKind::Categories);
  rig.Tick(1);
  EXPECT_EQ(rig.client.RequestMode(), RequestKind::Ready);
  EXPECT_EQ(rig.client.Categories(), std::vector<std::string>{"Rock"});  // the last line is cut off
  EXPECT_TRUE(rig.prompts.Shown().empty());

  // A byte every ten seconds never goes silent; the deadline ends it.
  rig.client.InitiateRequest(RequestKind::Categories);
  const uint32_t second = rig.Connection();
  rig.Events().OnConnected(second);
  for (int i = 0; i < 11; ++i) {
    rig.Tick(10000);
    rig.Events().OnData(second, "H");
  }
  EXPECT_EQ(rig.client.RequestMode(), RequestKind::Categories);
  rig.Tick(10000);
  EXPECT_EQ(rig.client.RequestMode(), RequestKind::OffLine);
  ASSERT_EQ(rig.prompts.Shown().size(), 1u);
  EXPECT_EQ(rig.prompts.Shown()[0].title, "Unable to access cddb.example.org");
}

TEST(CddbTimeouts, AServerThatNeverAnswers) {
  TimedRig rig;
  rig.client.InitiateRequest(RequestKind::Sites);
  rig.Events().OnConnected(rig.Connection());
  rig.Tick(20000);
  ASSERT_EQ(rig.prompts.Shown().size(), 1u);
  EXPECT_EQ(rig.prompts.Shown()[0].text,
            "The server at cddb.example.org did not answer within 20 seconds.  Try again later, or "
            "choose a different server.");
}

TEST(CddbTimeouts, SocketErrorsTellTheUserWhatHappened) {
  struct Case {
    SocketEvent event;
    int code;
    RequestKind kind;
    const char* box;
  };
  const Case cases[] = {
      {SocketEvent::Connect, socket_error::kAddressNotAvailable, RequestKind::Sites,
       "Could not connect to remote server: Possible problems:\n\n(1) your network connection "
       "settings might need adjustment;\n(2) Internet access has been broken or disrupted;\n(3) "
       "Internet access is being blocked by a firewall;\n(4) an invalid URL or IP address was "
       "specified."},
      {SocketEvent::Connect, socket_error::kHostUnreachable, RequestKind::Sites,
       "Could not connect to remote server: Possible problems:\n\n(1) your network connection "
       "settings might need adjustment;\n(2) the remote site or the network itself might be "
       "experiencing technical difficulties;\n(3) the remote site address might be incorrect."},
      {SocketEvent::Receive, socket_error::kConnectionReset, RequestKind::Sites,
       "Unable to access cddb.example.org: The destination server could not be reached reliably.  "
       "This could be due to unusually heavy traffic affecting the Internet route from your "
       "computer.  If this problem persists, try connecting again later."},
      {SocketEvent::Receive, socket_error::kConnectionReset, RequestKind::Categories,
       "Unable to access cddb.example.org: The destination server could not be reached reliably.  "
       "This could be due to unusually heavy traffic affecting the Internet route from your "
       "computer.  Try choosing a different server."},
      {SocketEvent::Send, 10055, RequestKind::Sites,
       "Network communications error: No buffer space available while sending data to "
       "cddb.example.org:80."},
      {SocketEvent::General, 10022, RequestKind::Sites,
       "Network communications error: Invalid argument (cddb.example.org:80)."},
  };
  for (const Case& c : cases) {
    TimedRig rig;
    rig.client.InitiateRequest(c.kind);
    const uint32_t connection = rig.Connection();
    rig.Events().OnSocketError(connection + 7, c.event, c.code);  // a stray connection: ignored
    EXPECT_TRUE(rig.prompts.Shown().empty());
    rig.Events().OnSocketError(connection, c.event, c.code);
    EXPECT_EQ(rig.Boxes(), std::vector<std::string>{c.box});
    EXPECT_EQ(rig.view.errors, (std::vector<std::pair<RequestKind, int>>{{c.kind, c.code}}));
    EXPECT_EQ(rig.client.RequestMode(), RequestKind::OffLine);
  }
}

TEST(CddbTimeouts, ASocketThatCannotBeMade) {
  TimedRig rig;
  rig.transport.failOpen = true;
  EXPECT_EQ(rig.client.InitiateRequest(RequestKind::Sites), CddbClient::StartResult::NotStarted);
  EXPECT_EQ(rig.Boxes(), std::vector<std::string>{"Socket Open Failure: Too many open files"});
  EXPECT_EQ(rig.client.RequestMode(), RequestKind::OffLine);
  EXPECT_NE(ReadFileOrDie(rig.dir.File("sites.log")).find("*** SOCKET OPEN EXCEPTION: Too many open files\n"),
            std::string::npos);
}

TEST(CddbTimeouts, ProtocolLevelFollowsTheHostAndServerAddressesAreChecked) {
  TimedRig rig;
  rig.client.SetCurrentHost("freedb.freedb.org");
  EXPECT_EQ(rig.client.ProtocolLevel(), 5);
  rig.client.SetCurrentHost("us.CDDB.com:8880");
  EXPECT_EQ(rig.client.ProtocolLevel(), 4);
  rig.client.SetCurrentHost("");
  EXPECT_EQ(rig.client.CurrentHost(), "gnudb.gnudb.org");
  EXPECT_FALSE(rig.client.SetDefaultHost("abcd"));
  EXPECT_TRUE(rig.client.SetDefaultHost("cddb.example.net"));
  rig.client.SetCurrentHost("bad host name");
  EXPECT_EQ(rig.client.InitiateRequest(RequestKind::Sites), CddbClient::StartResult::NotStarted);
  EXPECT_EQ(rig.prompts.Shown().at(0).title, "Server Address");
  rig.client.SetCurrentHost("cddb.example.org:99999");
  EXPECT_EQ(rig.client.InitiateRequest(RequestKind::Sites), CddbClient::StartResult::NotStarted);
  rig.client.SetCurrentHost("[::1]:8880");
  EXPECT_EQ(rig.client.InitiateRequest(RequestKind::Sites), CddbClient::StartResult::Started);
  EXPECT_EQ(rig.transport.opened.back(), "::1:8880");

  // Through a proxy named by an IPv6 address: the connection goes there, the request names the
  // server in the absolute form.
  rig.client.SocketCancel(RequestKind::Ready);
  InetOptStruct& options = rig.client.InternetOptions();
  options.automatic = false;
  options.proxyHost = "::1";
  options.proxyPort = 3128;
  rig.client.SetCurrentHost("cddb.example.org:8880");
  ASSERT_EQ(rig.client.InitiateRequest(RequestKind::Sites), CddbClient::StartResult::Started);
  EXPECT_EQ(rig.transport.opened.back(), "::1:3128");
  rig.Events().OnConnected(rig.Connection());
  EXPECT_EQ(rig.transport.sent.substr(0, 56),
            "GET http://cddb.example.org:8880/~cddb/cddb.cgi?cmd=site");
}

TEST(CddbTimeouts, NoMoreThanSixRequestsLeaveInAnyThreeSeconds) {
  TimedRig rig;
  // A window that asks again as soon as each answer is in, 30 times a second for 20 seconds.
  std::vector<uint32_t> sent;
  int refused = 0;
  for (int i = 0; i < 600; ++i) {
    rig.clock.Advance(33);
    const size_t before = rig.transport.opened.size();
    if (rig.client.InitiateRequest(RequestKind::Query) == CddbClient::StartResult::NotStarted)
      ++refused;
    if (rig.transport.opened.size() > before) sent.push_back(rig.clock.NowMs());
    rig.client.SocketCancel(RequestKind::Ready);  // the answer came
  }
  ASSERT_GE(sent.size(), 6u);
  EXPECT_LE(sent.size(), 6u * (20 / 3 + 1));
  for (size_t i = 6; i < sent.size(); ++i)
    EXPECT_GE(sent[i] - sent[i - 6], 3000u) << "request " << i;
  EXPECT_EQ(refused, 600 - static_cast<int>(sent.size()));
  // The user hears of it, but not with a box for every refusal.
  const std::vector<std::string> boxes = rig.Boxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_LE(boxes.size(), 20 / 3 + 1u);
  EXPECT_EQ(boxes[0].substr(0, boxes[0].find(':')), "Too Many Requests");

  // A refusal ends the client's work: it goes off line and what waited is dropped.
  TimedRig fresh;
  for (int i = 0; i < 6; ++i) {
    ASSERT_EQ(fresh.client.InitiateRequest(RequestKind::Sites), CddbClient::StartResult::Started);
    fresh.client.SocketCancel(RequestKind::Ready);
  }
  EXPECT_EQ(fresh.client.InitiateRequest(RequestKind::Sites), CddbClient::StartResult::NotStarted);
  EXPECT_EQ(fresh.client.RequestMode(), RequestKind::OffLine);
  EXPECT_TRUE(fresh.client.Idle());
  EXPECT_EQ(fresh.transport.opened.size(), 6u);
  // A whole lookup later is not held back.
  fresh.clock.Advance(3000);
  EXPECT_EQ(fresh.client.InitiateRequest(RequestKind::Sites), CddbClient::StartResult::Started);
}

}  // namespace
}  // namespace sonarium::test
