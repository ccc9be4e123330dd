// sonarium-cli cddb run as a user runs it, against a fake CDDB server on 127.0.0.1: what it
// prints, what it says on standard error, and its exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cd/FakeCddbServer.h"
#include "support/TestSupport.h"

namespace sonarium::test {
namespace {

// Outcome of one run: the exit status, or -1 when the process did not exit normally, plus
// everything written to standard output and standard error.
struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Wraps an argument in single quotes for the shell. Each quote inside it becomes '\'' (close the
// quotes, an escaped quote, reopen them), so it's becomes 'it'\''s'.
std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs the tool with a clean proxy environment (plus the given variables) and its state folder
// in a temporary folder.
CliRun RunCli(const std::vector<std::string>& args, const std::string& environment = {}) {
  // Each run gets a fresh temporary folder, used both as XDG_STATE_HOME and for the output files,
  // so no state carries over from one run to the next.
  TempDir dir;
  // Unsetting the proxy variables keeps the caller's environment from redirecting the request. The
  // extra environment text is pasted in unquoted, so a caller that needs quoting must quote its
  // values itself.
  std::string command = "env -u http_proxy -u HTTP_PROXY -u no_proxy -u NO_PROXY XDG_STATE_HOME=" +
                        Quote(dir.Path()) + " " + environment + " " + Quote(SONARIUM_CLI) + " cddb";
  for (const std::string& arg : args) command += " " + Quote(arg);
  // Standard output and standard error go to separate files so each can be compared exactly.
  command += " >" + Quote(dir.File("out")) + " 2>" + Quote(dir.File("err"));
  CliRun run;
  const int raw = std::system(command.c_str());
  // std::system returns a wait status. Only a normal exit gives a usable code; a signal or a shell
  // failure becomes -1.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadFileOrDie(dir.File("out"));
  run.err = ReadFileOrDie(dir.File("err"));
  return run;
}

// Every request gets a 200 answer carrying the fake server's standard CDDB body, sent chunked so
// the client's chunked reading is exercised.
FakeCddbServer::Handler Standard() {
  return [](const RecordedRequest& request) {
    return FakeReply{{HttpAnswer(200, StandardCddbBody(request), Framing::Chunked)}};
  };
}

TEST(CliCddb, PrintsSitesCategoriesMatchesAndEntries) {
  FakeCddbServer server(Standard());
  const std::string at = server.Address();
  // The email given with --email travels in the hello parameter, as the check below shows.
  CliRun sites = RunCli({"--server", at, "--email", "jane@example.org", "sites"});
  EXPECT_EQ(sites.status, 0) << sites.err;
  // The last site printed is the address passed with --server.
  EXPECT_EQ(sites.out, "gnudb.example.org (Random gnudb server)\nus.example.org (San Jose, CA USA)\n" +
                           at + "\n");
  // Only the first 25 characters of the hello parameter are compared: the email with '@' turned
  // into '+', then the client name.
  EXPECT_EQ(server.Requests().at(0).Query("hello").substr(0, 25), "jane+example.org+Sonarium");

  CliRun categories = RunCli({"--server", at, "categories"});
  EXPECT_EQ(categories.status, 0);
  EXPECT_EQ(categories.out, "Data\nFolk\nJazz\nMisc\nRock\nCountry\nBlues\nNewage\nReggae\nClassical\nSoundtrack\n");

  // A single match prints one tab-separated line: the category, the disc id, then artist / title.
  CliRun one = RunCli({"--server", at, "query", "--toc", "1 3 221400 150 14717 31910"});
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(one.out, "classical\t1d0b8603\tFranske Stemninger / Con Spirito\n");

  CliRun two = RunCli({"--server", at, "query", "--toc",
                       "1 22 303602 150 9700 25887 39297 53795 63735 77517 94877 107270 123552 "
                       "135522 148422 161197 174790 192022 205545 218010 228700 239590 255470 "
                       "266932 288750"});
  // Several matches print one line each, in the order the server sent them.
  EXPECT_EQ(two.out, "rock\t370fce16\tKingdom Come / In Your Face\n"
                     "misc\t370fce17\tKingdom Come / In Your Face (Remaster)\n");

  // Finding nothing is not a failure: "no match" goes to standard output with status 0, and the
  // server's explanation goes to standard error.
  CliRun none = RunCli({"--server", at, "query", "--toc", "1 3 90000 150 15000 30000", "--data", "3"});
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out, "no match\n");
  EXPECT_EQ(none.err.substr(0, 56), "No Match Found: The remote server could not identify thi");
  // With --data 3 the query sent names two tracks where the TOC lists three, as the full cmd
  // parameter shows.
  EXPECT_EQ(server.Requests().back().Query("cmd"), "cddb+query+04018e02+2+150+15000+400");

  // A read prints the header fields first, then one tab-separated line per track: number, artist,
  // title.
  CliRun read = RunCli({"--server", at, "read", "classical", "1d0b8603"});
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.out, "artist: Franske Stemninger\ntitle: Con Spirito\nyear: 1981\ngenre: Classical\n"
                      "revision: 1\n1\tFranske Stemninger\tMille regretz de vous abandonner\n"
                      "2\tFranske Stemninger\tTant que vivray\n3\tFranske Stemninger\tL'arche de no\n");
}

TEST(CliCddb, FailuresGoToStandardErrorWithStatusOne) {
  FakeCddbServer server(Standard());
  // An entry the server does not have gives status 1, nothing on standard output, and the server's
  // 401 line quoted on standard error.
  CliRun missing = RunCli({"--server", server.Address(), "read", "rock", "0badf00d"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "Server Error: The remote server returned this message:  "
                         "401 Specified CDDB entry not found.\n");

  // The port belongs to a server destroyed at the end of the inner block, so connecting to it is
  // expected to be refused.
  uint16_t closedPort = 0;
  { FakeCddbServer gone(Standard()); closedPort = gone.Port(); }
  CliRun refused = RunCli({"--server", "127.0.0.1:" + std::to_string(closedPort), "sites"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "Network communications error: Connection refused by 127.0.0.1:" +
                             std::to_string(closedPort) + ".\n");
}

TEST(CliCddb, ThroughAProxyGivenOrFromTheEnvironment) {
  FakeCddbServer proxy([](const RecordedRequest& request) {
    if (request.Header("Proxy-Authorization") != "Basic dXNlcjpzZWNyZXQ=")
      return FakeReply{{HttpAnswer(407, "", Framing::ContentLength,
                                   "Proxy-Authenticate: Basic realm=\"lab\"\r\n")}};
    return FakeReply{{HttpAnswer(200, StandardCddbBody(request))}};
  });
  const std::string at = proxy.Address();
  // With no credentials the proxy answers 407. The tool reports the realm from Proxy-Authenticate
  // and exits with status 1.
  CliRun refused = RunCli({"--server", "gnudb.example.org", "--proxy", at, "categories"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("Enter Network Password: The proxy 127.0.0.1 (realm lab) asks for"),
            std::string::npos)
      << refused.err;
  // The request reached the proxy with an absolute-form target naming the real server.
  EXPECT_EQ(proxy.Requests().at(0).target.substr(0, 42), "http://gnudb.example.org/~cddb/cddb.cgi?cm");

  // Credentials in the userinfo part of http_proxy reach the proxy as a Basic header, so this run
  // is accepted.
  CliRun viaEnvironment = RunCli({"--server", "gnudb.example.org", "categories"},
                                 "http_proxy=http://user:secret@" + at);
  EXPECT_EQ(viaEnvironment.status, 0) << viaEnvironment.err;
  EXPECT_EQ(viaEnvironment.out.substr(0, 10), "Data\nFolk\n");
}

// A password holding "/", "?" or "#" reaches the proxy whole; a proxy setting that cannot be used
// stops the request with a message that names the problem, not the password, and nothing goes to
// the server directly.
TEST(CliCddb, AProxyPasswordWithSlashQuestionAndHashAndAProxyThatCannotBeUsed) {
  FakeCddbServer proxy([](const RecordedRequest& request) {
    if (request.Header("Proxy-Authorization") !=
        "Basic YWxpY2U6czNjci9ldD8jeA==")  // alice:s3cr/et?#x
      return FakeReply{{HttpAnswer(407, "", Framing::ContentLength,
                                   "Proxy-Authenticate: Basic realm=\"lab\"\r\n")}};
    return FakeReply{{HttpAnswer(200, StandardCddbBody(request))}};
  });
  FakeCddbServer server(Standard());
  // The URL is shell-quoted because RunCli pastes the environment text as it is, and '?' and '#'
  // must reach the tool literally.
  CliRun through = RunCli({"--server", server.Address(), "sites"},
                          "http_proxy=" + Quote("http://alice:s3cr/et?#x@" + proxy.Address()));
  EXPECT_EQ(through.status, 0) << through.err;
  // Exactly one request reached the proxy, and none went straight to the server.
  EXPECT_EQ(proxy.Requests().size(), 1u);
  EXPECT_TRUE(server.Requests().empty());

  // The settings are an empty host, a port above 65535, and a scheme other than http. The counts
  // after the loop show that none of them reached either fake server.
  const std::string settings[] = {"http://alice:s3cr/et@", "http://alice:s3cr/et@127.0.0.1:99999",
                                  "socks5://alice:s3cr/et@" + proxy.Address()};
  for (const std::string& setting : settings) {
    const CliRun bad =
        RunCli({"--server", server.Address(), "sites"}, "http_proxy=" + Quote(setting));
    EXPECT_EQ(bad.status, 1) << setting;
    EXPECT_NE(bad.err.find("proxy"), std::string::npos) << bad.err;
    // Checking both "s3cr" and "et@" catches the password leaking whole or only in part.
    EXPECT_EQ(bad.err.find("s3cr"), std::string::npos) << bad.err;
    EXPECT_EQ(bad.err.find("et@"), std::string::npos) << bad.err;
  }
  EXPECT_TRUE(server.Requests().empty()) << "went to the server without the proxy";
  EXPECT_EQ(proxy.Requests().size(), 1u);
}

TEST(CliCddb, BadUsageIsStatusTwo) {
  // Each argument list is wrong in a different way: missing or unknown subcommands, unusable
  // --proxy, --server and --email values, extra operands, missing operands, a TOC one value short,
  // and a malformed disc id.
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"--server"},
      {"frobnicate"},
      {"--proxy", "proxy.example.net", "sites"},
      {"--proxy", "proxy.example.net:70000", "sites"},
      {"--server", "bad host", "sites"},
      {"--email", "a+b@example.org", "sites"},
      {"--email", "nobody", "sites"},
      {"sites", "extra"},
      {"query"},
      {"query", "--toc", "1 3 90000 150 15000"},
      {"read", "rock"},
      {"read", "rock", "xyz"},
  };
  for (const auto& args : bad) {
    const CliRun run = RunCli(args);
    // Printing the first argument along with standard error identifies which case failed.
    EXPECT_EQ(run.status, 2) << (args.empty() ? "" : args[0]) << " " << run.err;
  }
}

}  // namespace
}  // namespace sonarium::test
