// The CD data client through an HTTP proxy (the fake server in proxy mode: 407 without
// credentials), the proxy from the environment with no_proxy, credentials bound to their proxy
// and kept out of the log, and submissions in ISO-8859-1.
#include <gtest/gtest.h>

#include "cd/CddbTestRig.h"

namespace sonarium::test {
namespace {

// A proxy that wants "Basic dXNlcjpzZWNyZXQ=" (user:secret) and then answers for the server.
FakeCddbServer::Handler ProxyHandler() {
  return [](const RecordedRequest& request) {
    if (request.Header("Proxy-Authorization") != "Basic dXNlcjpzZWNyZXQ=")
      return FakeReply{{HttpAnswer(407, "<html>Authentication required</html>", Framing::ContentLength,
                                   "Proxy-Authenticate: Basic realm=\"Office Proxy\"\r\n")}};
    if (request.target.rfind("http://gnudb.example.org/~cddb/cddb.cgi?", 0) != 0)
      return FakeReply{{HttpAnswer(400, "not an absolute request")}};
    return FakeReply{{HttpAnswer(200, StandardCddbBody(request))}};
  };
}

void UseProxy(CddbRig& rig, const FakeCddbServer& proxy) {
  InetOptStruct& options = rig.client.InternetOptions();
  options.automatic = false;
  options.proxyHost = "127.0.0.1";
  options.proxyPort = proxy.Port();
}

TEST(CddbProxy, AsksForCredentialsOnceAndSendsThemOnlyToThatProxy) {
  FakeCddbServer proxy(ProxyHandler());
  CddbRig rig("gnudb.example.org");
  UseProxy(rig, proxy);
  rig.view.credentials = ProxyCredentials{"user", "secret"};
  rig.client.InternetOptions().http11 = false;

  ASSERT_TRUE(rig.Run(RequestKind::Sites));
  EXPECT_TRUE(rig.prompts.Shown().empty());
  EXPECT_EQ(rig.view.asked, std::vector<std::string>{"127.0.0.1|officeproxy"});
  auto requests = proxy.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].raw.substr(0, 46), "GET http://gnudb.example.org/~cddb/cddb.cgi?cm");
  EXPECT_EQ(requests[0].version, "HTTP/1.0");
  EXPECT_EQ(requests[0].Header("Proxy-Authorization"), "");
  // With credentials the request is HTTP/1.1, naming the server.
  EXPECT_EQ(requests[1].version, "HTTP/1.1");
  EXPECT_EQ(requests[1].Header("Host"), "gnudb.example.org");
  EXPECT_EQ(rig.client.SiteNames().front(), "gnudb.example.org (Random gnudb server)");

  // Later requests through the same proxy carry them without asking again.
  ASSERT_TRUE(rig.Run(RequestKind::Categories));
  EXPECT_EQ(proxy.Requests().size(), 3u);
  EXPECT_EQ(rig.view.asked.size(), 1u);

  // Another proxy never sees them.
  FakeCddbServer other(ProxyHandler());
  UseProxy(rig, other);
  rig.view.credentials.reset();  // Cancel this time
  ASSERT_TRUE(rig.Run(RequestKind::Categories));
  ASSERT_EQ(other.Requests().size(), 1u);
  EXPECT_EQ(other.Requests()[0].Header("Proxy-Authorization"), "");
  EXPECT_EQ(rig.client.RequestMode(), RequestKind::OffLine);

  // The log holds the requests but neither the password nor its Base64 form.
  const std::string log = rig.LogText();
  EXPECT_NE(log.find("Proxy-Authorization: \r\n"), std::string::npos);
  EXPECT_EQ(log.find("dXNlcjpzZWNyZXQ"), std::string::npos);
  EXPECT_EQ(log.find("secret"), std::string::npos);
}

TEST(CddbProxy, AServersOwnRefusalIsNotAProxyQuestion) {
  FakeCddbServer server(FixedHandler("<html>Forbidden</html>", 403));
  CddbRig rig(server.Address());
  ASSERT_TRUE(rig.Run(RequestKind::Sites));
  EXPECT_TRUE(rig.view.asked.empty());
  EXPECT_EQ(rig.BoxTitles(), std::vector<std::string>{"Server Error"});
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(CddbProxy, TakenFromTheEnvironmentWithItsCredentialsAndBypassList) {
  FakeCddbServer proxy(ProxyHandler());
  FakeCddbServer direct(StandardHandler());
  CddbRig rig("gnudb.example.org");
  rig.client.InternetOptions().automatic = true;
  rig.environment["http_proxy"] = "http://user:s%65cret@127.0.0.1:" + std::to_string(proxy.Port()) + "/";
  ASSERT_TRUE(rig.Run(RequestKind::Sites));
  ASSERT_EQ(proxy.Requests().size(), 1u);
  EXPECT_TRUE(rig.view.asked.empty());
  EXPECT_TRUE(rig.prompts.Shown().empty());

  // no_proxy sends the server's requests past the proxy.
  rig.environment["no_proxy"] = "localhost, .example.net,127.0.0.1";
  rig.client.SetCurrentHost(direct.Address());
  ASSERT_TRUE(rig.Run(RequestKind::Sites));
  EXPECT_EQ(proxy.Requests().size(), 1u);
  EXPECT_EQ(direct.Requests().size(), 1u);
}

TEST(CddbProxy, BadProxySettingsAreRefusedBeforeAnythingIsSent) {
  CddbRig rig("gnudb.example.org");
  InetOptStruct& options = rig.client.InternetOptions();
  options.automatic = false;
  options.proxyHost = "127.0.0.1";
  options.proxyPort = 70000;
  EXPECT_EQ(rig.client.InitiateRequest(RequestKind::Sites), CddbClient::StartResult::NotStarted);
  EXPECT_EQ(rig.BoxTitles(), std::vector<std::string>{"Internet Settings"});
  options.proxyPort = 3128;
  for (const char* host : {"proxy host\r\nX-Evil: 1", "proxy.example.net:3128"}) {
    options.proxyHost = host;
    EXPECT_EQ(rig.client.InitiateRequest(RequestKind::Sites), CddbClient::StartResult::NotStarted)
        << host;
  }
  EXPECT_EQ(rig.client.RequestMode(), RequestKind::OffLine);
  EXPECT_EQ(rig.BoxTitles().size(), 3u);
}

// The disc read from the server, then changed by the user.
void PrepareSubmission(CddbRig& rig, std::string_view title) {
  rig.info.SetMatches({"classical 1d0b8603 Franske Stemninger / Con Spirito"}, {"x"});
  rig.info.SelectMatch(0);
  ASSERT_TRUE(rig.Run(RequestKind::Read));
  rig.info.SetTitle(title);
  ASSERT_NE(rig.info.CheckSubmittable(), 0u);
}

TEST(CddbSubmit, SendsIso88591AndSaysWhichCharactersCannotGo) {
  FakeCddbServer server(StandardHandler());
  CddbRig rig(server.Address());
  // "é" fits ISO-8859-1; "ą" (C4 85, whose second byte a byte filter would take for a control
  // character) and "€" do not.
  PrepareSubmission(rig, "Con Spirito \xc3\xa9t\xc3\xa9 \xc4\x85 \xe2\x82\xac");
  rig.prompts.Answer(PromptAnswer::No);
  EXPECT_EQ(rig.client.InitiateRequest(RequestKind::Submit), CddbClient::StartResult::NotStarted);
  ASSERT_EQ(rig.BoxTitles(), std::vector<std::string>{"Characters Cannot Be Sent"});
  EXPECT_NE(rig.prompts.Shown()[0].text.find("\xc4\x85  \xe2\x82\xac"), std::string::npos);
  EXPECT_EQ(server.Requests().size(), 1u);

  rig.prompts.Forget();
  ASSERT_TRUE(rig.Run(RequestKind::Submit));  // the script is empty: Yes
  ASSERT_EQ(rig.BoxTitles(),
            (std::vector<std::string>{"Characters Cannot Be Sent", "CD Data Submittal Complete"}));
  const RecordedRequest post = server.Requests().at(1);
  EXPECT_EQ(post.method, "POST");
  EXPECT_EQ(post.target, "/~cddb/submit.cgi");
  EXPECT_EQ(post.Header("Category"), "classical");
  EXPECT_EQ(post.Header("Discid"), "1d0b8603");
  EXPECT_EQ(post.Header("User-Email"), "jane doe@example.org");
  EXPECT_EQ(post.Header("Submit-Mode"), "submit");
  EXPECT_EQ(post.Header("X-Cddbd-Note"), "For problems, write us");
  EXPECT_EQ(std::stoul(post.Header("Content-Length")), post.body.size());
  EXPECT_NE(post.body.find("DTITLE=Franske Stemninger / Con Spirito \xe9t\xe9 ? ?\r\n"),
            std::string::npos);
  EXPECT_NE(post.body.find("# Revision: 2\r\n"), std::string::npos);
  EXPECT_EQ(post.body.substr(post.body.size() - 12), "PLAYORDER=\r\n");
}

TEST(CddbSubmit, TestAddressAndMissingAddress) {
  FakeCddbServer server(StandardHandler());
  CddbRig rig(server.Address());
  PrepareSubmission(rig, "Con Spirito (live)");
  rig.client.SetEmail("test-submit@example.org");
  ASSERT_TRUE(rig.Run(RequestKind::Submit));
  EXPECT_EQ(server.Requests().at(1).Header("Submit-Mode"), "test");

  rig.client.SetEmail("");
  rig.prompts.Forget();
  EXPECT_EQ(rig.client.InitiateRequest(RequestKind::Submit), CddbClient::StartResult::NotStarted);
  EXPECT_EQ(rig.BoxTitles(), std::vector<std::string>{"Error"});
  EXPECT_EQ(rig.prompts.Shown()[0].text, "No E-Mail address specified");

  // A refused submission leaves the client ready, not off line.
  server.SetHandler(FixedHandler("501 Entry rejected: bad category.\r\n"));
  rig.client.SetEmail("jane@example.org");
  rig.prompts.Forget();
  ASSERT_TRUE(rig.Run(RequestKind::Submit));
  EXPECT_EQ(rig.BoxTitles(), std::vector<std::string>{"Server Error"});
  EXPECT_EQ(rig.client.RequestMode(), RequestKind::Ready);

  // A page that is not the server's answer (a portal, a proxy's page) is no success, whatever
  // its HTTP status; neither is an empty answer.
  for (const char* body : {"<html><body>Sign in to continue</body></html>\r\n", ""}) {
    server.SetHandler(FixedHandler(body));
    rig.prompts.Forget();
    ASSERT_TRUE(rig.Run(RequestKind::Submit)) << body;
    EXPECT_EQ(rig.BoxTitles(), std::vector<std::string>{"Server Error"}) << body;
    EXPECT_FALSE(rig.view.ended.back().second) << body;
  }
}

}  // namespace
}  // namespace sonarium::test
