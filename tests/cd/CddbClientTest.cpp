// The CD data client end to end against a fake CDDB server on 127.0.0.1: every request kind,
// every answer kind, the framings real servers use, answers split at many byte positions, and
// broken, oversized, trickling and silent answers.
#include <gtest/gtest.h>

#include "cd/CddbTestRig.h"
#include "cd/XmcdText.h"
#include "platform/AsciiText.h"

namespace sonarium::test {
namespace {

// Four requests run on one rig in turn, and each depends on state the one before it left: the site
// list, the chosen site and the selected match.
TEST(CddbClient, SitesCategoriesQueryAndReadFromOneServer) {
  FakeCddbServer server(StandardHandler());
  CddbRig rig(server.Address());

  // The list ends with the server's own address after the two names the handler returns, which is
  // why index 2 is selected later.
  ASSERT_TRUE(rig.Run(RequestKind::Sites));
  EXPECT_EQ(rig.client.SiteNames(),
            (std::vector<std::string>{"gnudb.example.org (Random gnudb server)",
                                      "us.example.org (San Jose, CA USA)", server.Address()}));
  const std::string port = std::to_string(server.Port());
  // The whole first request is compared byte for byte: an HTTP/1.1 GET carrying the command, the
  // greeting and the protocol level in the query, and a Host header that includes the port.
  EXPECT_EQ(server.Requests().at(0).raw,
            "GET /~cddb/cddb.cgi?cmd=sites&hello=jane_doe+example.org+Sonarium+0.1.0&proto=5 "
            "HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\nAccept: text/*\r\nUser-Agent: Mozilla/4.0 "
            "(compatible)\r\nConnection: Keep-Alive\r\n\r\n");

  rig.info.ReadDisc();  // the disc's numbers go to the conversation log the sites request opened
  rig.client.SelectSite(2);  // the server itself, added to the list
  ASSERT_TRUE(rig.Run(RequestKind::Categories));
  // Eleven categories arrive, with "Data" first.
  EXPECT_EQ(rig.client.Categories().size(), 11u);
  EXPECT_EQ(rig.client.Categories().at(0), "Data");
  EXPECT_EQ(server.Requests().at(1).Query("cmd"), "cddb+lscat");

  ASSERT_TRUE(rig.Run(RequestKind::Query));
  // The disc read for the log above supplies the id, the track count and the starts in the query
  // command.
  EXPECT_EQ(server.Requests().at(2).Query("cmd"), "cddb+query+1d0b8603+3+150+14717+31910+2952");
  EXPECT_EQ(rig.info.MatchTitles(), (std::vector<std::string>{"Franske Stemninger / Con Spirito"}));

  rig.info.SelectMatch(0);
  ASSERT_TRUE(rig.Run(RequestKind::Read));
  // The read takes its category and disc id from the selected match line.
  EXPECT_EQ(server.Requests().at(3).Query("cmd"), "cddb+read+classical+1d0b8603");
  EXPECT_EQ(rig.info.Artist(), "Franske Stemninger");
  EXPECT_EQ(rig.info.TrackTitle(2), "Tant que vivray");
  EXPECT_EQ(rig.info.ServerRevision(), 1);
  EXPECT_EQ(rig.info.Reason(), "No changed data to submit");  // the whole entry became the baseline

  // A clean run shows no message box, and the client is Ready again. The view saw one ended report
  // for each of the four requests.
  EXPECT_TRUE(rig.prompts.Shown().empty());
  EXPECT_EQ(rig.client.RequestMode(), RequestKind::Ready);
  EXPECT_EQ(rig.view.statuses.back(), "Ready");
  EXPECT_EQ(rig.view.ended.size(), 4u);
  // A single log holds the connection, the address, the request and the HTTP response. The disc
  // details CDinfo writes go into the same log.
  const std::string log = rig.LogText();
  EXPECT_NE(log.find("*** CONNECTION: 127.0.0.1:" + port + "\n*** IP ADDRESS: [127.0.0.1]\n"
                     "*** REQUEST:\nGET /~cddb/cddb.cgi?cmd=sites"),
            std::string::npos);
  EXPECT_NE(log.find("*** RESPONSE:\nHTTP/1.1 200 OK"), std::string::npos);
  EXPECT_NE(log.find("*** MEDIA ID = "), std::string::npos) << "CDinfo writes to the same log";
}

// Each case describes one answer from the server and what the client must end with after receiving
// it.
struct AnswerCase {
  RequestKind kind;
  const char* toc;
  std::string body;
  // This is the HTTP status the fake server wraps around the body; the body's own CDDB code is
  // separate.
  int httpStatus;
  const char* box;  // the message box shown, or "" for none
  // This is compared with the second member of the view's single ended report.
  bool succeeded;
  // This is the request mode the client must be in once the request has ended.
  RequestKind after;
};

TEST(CddbClient, EveryAnswerKindEndsAsTheWindowExpects) {
  const std::vector<AnswerCase> cases = {
      {RequestKind::Query, kKingdomToc,
       CddbList("211 Found inexact matches", {"rock 370fce16 A / B", "misc 370fce17 C / D"}), 200,
       "", true, RequestKind::Ready},
      {RequestKind::Query, kKingdomToc, CddbList("210 Found exact matches", {"rock 370fce16 A / B"}),
       200, "", true, RequestKind::Ready},
      {RequestKind::Query, kUnknownToc, "202 No match for disc ID 0a01c602.\r\n", 200,
       "No Match Found", true, RequestKind::Ready},
      {RequestKind::Query, kUnknownToc, "403 Database entry is corrupt.\r\n", 200, "Server Error",
       false, RequestKind::OffLine},
      {RequestKind::Categories, kFranskeToc, "500 Unrecognized command.\r\n", 200, "", true,
       RequestKind::Ready},
      {RequestKind::Categories, kFranskeToc, "409 No handshake.\r\n", 200, "Server Error", false,
       RequestKind::OffLine},
      {RequestKind::Sites, kFranskeToc, "401 No site information available.\r\n", 200,
       "Server Error", false, RequestKind::OffLine},
      {RequestKind::Sites, kFranskeToc, "433 No connections allowed: X.\r\n", 200,
       "Remote Server Problem", false, RequestKind::Ready},
      {RequestKind::Read, kFranskeToc, "401 Specified CDDB entry not found.\r\n", 200, "Server Error",
       false, RequestKind::OffLine},
      {RequestKind::Read, kFranskeToc, "<html><body><h1>404 Not Found</h1></body></html>\r\n", 404,
       "Server Error", false, RequestKind::OffLine},
      // Without a CDDB code the HTTP status says nothing about the server's answer.
      {RequestKind::Query, kFranskeToc, "<html><body>Welcome to the hotel network</body></html>\r\n",
       200, "Server Error", false, RequestKind::OffLine},
      {RequestKind::Categories, kFranskeToc, "<html><body>Internal error</body></html>\r\n", 500,
       "Server Error", false, RequestKind::OffLine},
  };
  // A new server and rig for each case keep the mode and the message boxes of one case out of the
  // next.
  for (const AnswerCase& c : cases) {
    FakeCddbServer server(FixedHandler(c.body, c.httpStatus));
    CddbRig rig(server.Address(), c.toc);
    // Every case gets a selected match so that the Read cases have an entry to ask for. Query and
    // other kinds send their request anyway.
    rig.info.SetMatches({"classical 270b8617 F / C"}, {"F / C"});
    rig.info.SelectMatch(0);
    ASSERT_TRUE(rig.Run(c.kind)) << c.body;
    const std::vector<std::string> boxes = rig.BoxTitles();
    // An empty box string means no message box is allowed.
    EXPECT_EQ(boxes, *c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{}) << c.body;
    ASSERT_EQ(rig.view.ended.size(), 1u) << c.body;
    EXPECT_EQ(rig.view.ended[0].second, c.succeeded) << c.body;
    EXPECT_EQ(rig.client.RequestMode(), c.after) << c.body;
    // For "403 Database entry is corrupt.\r\n", the text before the CR, trimmed, is "403 Database
    // entry is corrupt.", and that text must appear in the message.
    if (std::string(c.box) == "Server Error") {
      EXPECT_NE(rig.prompts.Shown()[0].text.find(ascii::Trim(c.body.substr(0, c.body.find('\r')))),
                std::string::npos)
          << "the message quotes the server";
    }
  }
}

TEST(CddbClient, MatchListsAndBuiltInCategories) {
  FakeCddbServer server(StandardHandler());
  CddbRig rig(server.Address(), kKingdomToc);
  ASSERT_TRUE(rig.Run(RequestKind::Query));
  // With two matches, each title carries its category in brackets, unlike the single title in the
  // first test.
  EXPECT_EQ(rig.info.MatchTitles(),
            (std::vector<std::string>{"Kingdom Come / In Your Face [rock]",
                                      "Kingdom Come / In Your Face (Remaster) [misc]"}));
  // Selecting a match returns the disc id from that match line.
  EXPECT_EQ(rig.info.SelectMatch(1), "370fce17");

  // A server that does not know the category command makes the client fall back to its built-in
  // list, and the request still counts as a success.
  server.SetHandler(FixedHandler("500 Unrecognized command.\r\n"));
  ASSERT_TRUE(rig.Run(RequestKind::Categories));
  EXPECT_EQ(rig.client.Categories(), BuiltInCategories());
}

// The server sends a category containing &, = and #, and a disc id that already contains a percent
// sign. Both must be escaped when they go into the next request.
TEST(CddbClient, FieldsFromTheServerAreEncodedInTheNextRequest) {
  FakeCddbServer server(FixedHandler(CddbList(
      "211 Found inexact matches", {"rock&cmd=sites#x 270b8617 Evil / Entry", "rock 1%2B1 T / T"})));
  CddbRig rig(server.Address());
  ASSERT_TRUE(rig.Run(RequestKind::Query));
  server.SetHandler(FixedHandler("401 Specified CDDB entry not found.\r\n"));
  // Both reads fail with 401, and their results are not checked. Only what was sent matters, and
  // the second read is still sent after the first one fails.
  for (int match : {0, 1}) {
    rig.info.SelectMatch(match);
    rig.Run(RequestKind::Read);
  }
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  // The raw target shows %26, %3D and %23 where the server had &, = and #.
  EXPECT_EQ(requests[1].target.substr(0, requests[1].target.find("&hello=")),
            "/~cddb/cddb.cgi?cmd=cddb+read+rock%26cmd%3Dsites%23x+270b8617");
  // Query decodes the value, so the original text comes back.
  EXPECT_EQ(requests[1].Query("cmd"), "cddb+read+rock&cmd=sites#x+270b8617");
  // The decoded command still contains 1%2B1, so the percent sign itself was escaped, not passed
  // through as an escape.
  EXPECT_EQ(requests[2].Query("cmd"), "cddb+read+rock+1%2B1");
}

TEST(CddbClient, ReadsEveryFramingSplitAcrossManyPackets) {
  const FakeReply::End ends[] = {FakeReply::End::Close, FakeReply::End::KeepOpen};
  for (Framing framing : {Framing::ContentLength, Framing::Chunked, Framing::UntilClose}) {
    for (FakeReply::End end : ends) {
      // Three framings, two ways of ending and seven split points give 42 runs. Splits past the
      // end of the answer are clamped, which sends everything in the first piece.
      for (size_t split : {1u, 17u, 60u, 61u, 62u, 200u, 500u}) {
        FakeCddbServer server([&](const RecordedRequest& request) {
          const std::string answer = HttpAnswer(200, StandardCddbBody(request), framing);
          const size_t at = std::min(split, answer.size());
          return FakeReply{{answer.substr(0, at), answer.substr(at)}, 5, end};
        });
        CddbRig rig(server.Address());
        // A match is set directly, so the Read runs without a Query first.
        rig.info.SetMatches({"classical 1d0b8603 Franske Stemninger / Con Spirito"}, {"x"});
        rig.info.SelectMatch(0);
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(rig.Run(RequestKind::Read));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2))
            << "an answer whose end is known is not waited on";
        EXPECT_TRUE(rig.prompts.Shown().empty()) << static_cast<int>(framing) << "/" << split;
        EXPECT_EQ(rig.info.TrackTitle(3), "L'arche de no") << static_cast<int>(framing) << "/" << split;
        // A complete read becomes the baseline, so there is nothing to submit.
        EXPECT_EQ(rig.info.Reason(), "No changed data to submit");
      }
    }
  }
}

TEST(CddbClient, EmptyHttp11AnswerIsAskedAgainAsHttp10) {
  FakeCddbServer server([](const RecordedRequest& request) {
    // Any HTTP/1.1 request gets an empty body, and only the HTTP/1.0 retry gets real data.
    if (request.version == "HTTP/1.1") return FakeReply{{HttpAnswer(200, "")}};
    return FakeReply{{HttpAnswer(200, StandardCddbBody(request), Framing::UntilClose)}};
  });
  CddbRig rig(server.Address());
  ASSERT_TRUE(rig.Run(RequestKind::Categories));
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].version, "HTTP/1.0");
  // The HTTP/1.0 retry goes out without a Host header.
  EXPECT_EQ(requests[1].Header("Host"), "");
  EXPECT_EQ(rig.client.Categories().size(), 11u);

  // An empty answer to the HTTP/1.0 request is not retried again.
  server.SetHandler(FixedHandler(""));
  ASSERT_TRUE(rig.Run(RequestKind::Categories));
  // Two more requests arrive: the HTTP/1.1 request and its HTTP/1.0 retry. After the second empty
  // answer the client gives up and shows an error.
  EXPECT_EQ(server.Requests().size(), 4u);
  EXPECT_EQ(rig.BoxTitles(), std::vector<std::string>{"Server Error"});
}

TEST(CddbClient, EmptyAnswerThroughAProxyIsExplained) {
  FakeCddbServer server([](const RecordedRequest&) {
    return FakeReply{{HttpAnswer(200, "", Framing::ContentLength, "Via: 1.1 cache.example.net\r\n")}};
  });
  CddbRig rig(server.Address());
  ASSERT_TRUE(rig.Run(RequestKind::Sites));
  // With a Via header present, the client explains a proxy problem instead of retrying.
  EXPECT_EQ(server.Requests().size(), 1u);
  ASSERT_EQ(rig.BoxTitles(), std::vector<std::string>{"CD Database Server / Proxy Problem"});
  const std::string text = rig.prompts.Shown()[0].text;
  // The message ends with a CR LF followed by the Via value; those 2 plus 21 characters make the
  // 23 taken.
  EXPECT_EQ(text.substr(text.size() - 23), "\r\n1.1 cache.example.net");
}

TEST(CddbClient, BrokenAnswersEndWithAMessageAndNothingParsed) {
  struct Case {
    const char* name;
    FakeReply reply;
    const char* box;
    const char* text;
  };
  // The 100 KiB body exceeds the 64 KiB limit this test's rig sets, which is the 65536 bytes the
  // message quotes.
  const std::string big(100 * 1024, 'x');
  const std::vector<Case> cases = {
      {"oversized", {{HttpAnswer(200, "210 OK\r\n" + big)}}, "Server Error", "more than 65536 bytes"},
      {"bad chunk", {{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n12g\r\n"}}, "Server Error",
       "cannot be read"},
      {"reset mid-answer",
       {{"HTTP/1.1 200 OK\r\nContent-Length: 900\r\n\r\n210 classical 270b8617\r\n# xmcd\r\n"},
        50, FakeReply::End::Reset},
       "Unable to access 127.0.0.1", "Try choosing a different server."},
      {"not HTTP", {{"SSH-2.0-OpenSSH_9.2\r\n"}}, "Server Error", "SSH-2.0-OpenSSH_9.2"},
  };
  for (const Case& c : cases) {
    FakeCddbServer server([&](const RecordedRequest&) { return c.reply; });
    // Every case runs on a fresh server and rig under the same answer limit.
    CddbRig rig(server.Address(), kFranskeToc, [](CddbClientOptions& o) { o.maxAnswerBytes = 64 * 1024; });
    rig.info.SetMatches({"classical 270b8617 F / C"}, {"F / C"});
    rig.info.SelectMatch(0);
    ASSERT_TRUE(rig.Run(RequestKind::Read)) << c.name;
    ASSERT_EQ(rig.BoxTitles(), std::vector<std::string>{c.box}) << c.name;
    EXPECT_NE(rig.prompts.Shown()[0].text.find(c.text), std::string::npos)
        << c.name << ": " << rig.prompts.Shown()[0].text;
    // None of these answers may leave parsed entry data behind.
    EXPECT_EQ(rig.info.ServerRevision(), -1) << c.name << ": no entry was read";
    // Each of these failures leaves the client off line.
    EXPECT_EQ(rig.client.RequestMode(), RequestKind::OffLine) << c.name;
  }
}

TEST(CddbClient, TricklingSilentAndRefusingServersAreGivenUp) {
  // After the head, 199 one-byte pieces follow with a pause between each. Bytes keep arriving, so
  // a silence limit cannot stop the answer; only the limit on the whole answer can.
  std::vector<std::string> trickle(200, "2");
  trickle[0] = "HTTP/1.1 200 OK\r\n\r\n210 x\r\n";
  FakeCddbServer trickling([&](const RecordedRequest&) { return FakeReply{trickle, 10}; });
  CddbRig slow(trickling.Address(), kFranskeToc, [](CddbClientOptions& o) { o.answerDeadlineMs = 300; });
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(slow.Run(RequestKind::Categories));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
  ASSERT_EQ(slow.BoxTitles(), std::vector<std::string>{"Unable to access 127.0.0.1"});
  EXPECT_NE(slow.prompts.Shown()[0].text.find("did not finish its answer"), std::string::npos);

  // Silence after part of a list: judged as it arrived, but never made the baseline.
  FakeCddbServer stalling([](const RecordedRequest&) {
    // The answer has no Content-Length and no end marker, and the connection stays open after it,
    // so only the silence timeout ends the read.
    return FakeReply{{"HTTP/1.1 200 OK\r\n\r\n210 classical 270b8617 entry\r\n# Revision: 4\r\nDISCID=270b8617\r\n"
                      "TTITLE0=First\r\n"},
                     0, FakeReply::End::KeepOpen};
  });
  CddbRig silent(stalling.Address(), kFranskeToc, [](CddbClientOptions& o) { o.silenceTimeoutMs = 200; });
  silent.info.SetMatches({"classical 270b8617 F / C"}, {"F / C"});
  silent.info.SelectMatch(0);
  ASSERT_TRUE(silent.Run(RequestKind::Read));
  // The partial entry was parsed: track 1's title and revision 4 are taken from it, and no message
  // box is shown.
  EXPECT_TRUE(silent.prompts.Shown().empty());
  EXPECT_EQ(silent.info.TrackTitle(1), "First");
  EXPECT_EQ(silent.info.ServerRevision(), 4);
  EXPECT_NE(silent.info.Reason(), "No changed data to submit");

  // A port where nothing listens.
  uint16_t closedPort = 0;
  { FakeCddbServer gone(StandardHandler()); closedPort = gone.Port(); }
  CddbRig refused("127.0.0.1:" + std::to_string(closedPort));
  ASSERT_TRUE(refused.Run(RequestKind::Sites));
  ASSERT_EQ(refused.BoxTitles(), std::vector<std::string>{"Network communications error"});
  EXPECT_EQ(refused.prompts.Shown()[0].text,
            "Connection refused by 127.0.0.1:" + std::to_string(closedPort) + ".");
  // The view records the failed request kind together with the error number.
  EXPECT_EQ(refused.view.errors, (std::vector<std::pair<RequestKind, int>>{{RequestKind::Sites, 10061}}));
}

TEST(CddbClient, RequestsStartedMeanwhileWaitTheirTurn) {
  FakeCddbServer server(StandardHandler());
  // Seven requests within moments: more than the cap on requests lets out, which is not what
  // this test is about.
  CddbRig rig(server.Address(), kFranskeToc,
              [](CddbClientOptions& options) { options.maxRequestsPerWindow = 100; });
  // The first request starts, and the other two wait behind it.
  EXPECT_EQ(rig.client.InitiateRequest(RequestKind::Sites), CddbClient::StartResult::Started);
  EXPECT_EQ(rig.client.InitiateRequest(RequestKind::Categories), CddbClient::StartResult::Queued);
  EXPECT_EQ(rig.client.InitiateRequest(RequestKind::Query), CddbClient::StartResult::Queued);
  ASSERT_TRUE(rig.RunToIdle());
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].Query("cmd"), "sites");
  EXPECT_EQ(requests[1].Query("cmd"), "cddb+lscat");
  // The queued requests went out in the order they were started.
  EXPECT_EQ(requests[2].Query("cmd").substr(0, 20), "cddb+query+1d0b8603+");

  // When the running request fails off line, those waiting are not started.
  server.SetHandler(FixedHandler("401 No site information available.\r\n"));
  // This Sites request fails off line, and the queued Categories request behind it is dropped.
  rig.client.InitiateRequest(RequestKind::Sites);
  EXPECT_EQ(rig.client.InitiateRequest(RequestKind::Categories), CddbClient::StartResult::Queued);
  ASSERT_TRUE(rig.RunToIdle());
  // Only the Sites request reached the server.
  EXPECT_EQ(server.Requests().size(), 4u);
  EXPECT_EQ(rig.client.RequestMode(), RequestKind::OffLine);

  // A request's results are there when its end is reported, before a queued one starts; a queued
  // request that cannot start is reported as ended too.
  std::vector<size_t> matchesSeen;
  // Each time a Query ends, the callback records how many match lines are present at that moment.
  rig.view.onEnded = [&](RequestKind kind, bool) {
    if (kind == RequestKind::Query) matchesSeen.push_back(rig.info.MatchLines().size());
  };
  server.SetHandler(StandardHandler());
  rig.view.ended.clear();
  EXPECT_EQ(rig.client.InitiateRequest(RequestKind::Query), CddbClient::StartResult::Started);
  EXPECT_EQ(rig.client.InitiateRequest(RequestKind::Query), CddbClient::StartResult::Queued);
  ASSERT_TRUE(rig.RunToIdle());
  // Each of the two queries already saw its one match line when its end was reported.
  EXPECT_EQ(matchesSeen, (std::vector<size_t>{1, 1}));
  rig.view.onEnded = nullptr;
  // With the matches cleared, the queued Read has nothing to ask for, so it is reported as ended
  // and failed.
  rig.info.SetMatches({}, {});
  rig.view.ended.clear();
  EXPECT_EQ(rig.client.InitiateRequest(RequestKind::Sites), CddbClient::StartResult::Started);
  EXPECT_EQ(rig.client.InitiateRequest(RequestKind::Read), CddbClient::StartResult::Queued);
  ASSERT_TRUE(rig.RunToIdle());
  EXPECT_EQ(rig.view.ended, (std::vector<std::pair<RequestKind, bool>>{{RequestKind::Sites, true},
                                                                        {RequestKind::Read, false}}));
}

TEST(CddbClient, NothingIsSentForANoDiscQueryOrWithoutAMatch) {
  FakeCddbServer server(StandardHandler());
  CddbRig rig(server.Address());
  // Removing the disc and reading again leave the client with no disc to query.
  rig.drive.backend.TakeDiscOut();
  rig.info.ReadDisc();
  EXPECT_EQ(rig.client.InitiateRequest(RequestKind::Query), CddbClient::StartResult::NotStarted);
  EXPECT_EQ(rig.client.InitiateRequest(RequestKind::Read), CddbClient::StartResult::NotStarted);
  EXPECT_EQ(rig.client.RequestMode(), RequestKind::OffLine);
  EXPECT_TRUE(server.Requests().empty());
}

}  // namespace
}  // namespace sonarium::test
