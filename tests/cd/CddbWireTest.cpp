// The CD data client's wire format: the answer reader and chunked decoder (split at every byte
// position), the status code rule, and the request text of every form: HTTP/1.0, HTTP/1.1, through
// a proxy with credentials, and the submission.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "cd/ChunkedDecoder.h"
#include "cd/CddbRequest.h"
#include "cd/HttpAnswerReader.h"

namespace sonarium::test {
namespace {

constexpr size_t kAtEnd = std::string::npos;  // complete only when the connection ends

struct ReaderCase {
  const char* name;
  std::string raw;
  size_t completeAt;  // bytes after which the reader must say the answer is complete
  HttpAnswerReader::Outcome outcome;
  int status;
  int cddbCode;
  std::string body;
  bool cddbComplete;
};

std::string Hdr(const std::string& status, const std::string& headers) {
  return "HTTP/1.1 " + status + "\r\n" + headers + "\r\n";
}

std::vector<ReaderCase> ReaderCases() {
  using O = HttpAnswerReader::Outcome;
  const std::string oneLine = "200 rock 2a09fe04 Kingdom Come / In Your Face\r\n";
  const std::string list = "211 Found inexact matches, list follows\r\nrock 2a09fe05 A / B\r\n"
                           ".38 Special / Live\r\nmisc 2a09fe06 C / D\r\n.\r\n";
  const std::string keepAlive = Hdr("200 OK", "Connection: Keep-Alive\r\n");
  std::vector<ReaderCase> cases = {
      {"content-length", Hdr("200 OK", "Content-Length: " + std::to_string(oneLine.size()) + "\r\n") + oneLine, kAtEnd - 1, O::Complete,
       200, 200, oneLine, true},
      // A one-line answer is complete at its line end, not after a few characters.
      {"one-line, no length", keepAlive + oneLine, kAtEnd - 1, O::Complete, 200, 200, oneLine, true},
      {"list ends at its dot line", keepAlive + list, kAtEnd - 1, O::Complete, 200, 211, list, true},
      // Whatever follows the end of a CDDB answer is not part of it, however the bytes arrive.
      {"bytes after a one-line answer", keepAlive + oneLine + "210 more", keepAlive.size() + oneLine.size(),
       O::Complete, 200, 200, oneLine, true},
      {"list cut off by the close", keepAlive + "210 OK\r\nrock\r\n", kAtEnd, O::Complete, 200, 210,
       "210 OK\r\nrock\r\n", false},
      {"chunked with an extension", Hdr("404 Not Found", "Transfer-Encoding: chunked\r\n") +
           "5;name=\"x;y\"\r\n<html\r\n3\r\n>x<\r\n0\r\nX-Trailer: 1\r\n\r\n",
       kAtEnd - 2, O::Complete, 404, 0, "<html>x<", false},
      {"chunked list", Hdr("200 OK", "Transfer-Encoding: Chunked\r\n") + "7\r\n210 OK\n\r\n5\r\nrock\n\r\n2\r\n.\n\r\n0\r\n\r\n",
       kAtEnd - 3, O::Complete, 200, 210, "210 OK\nrock\n.\n", true},
      {"empty body", Hdr("200 OK", "Content-Length: 0\r\n"), kAtEnd - 1, O::Complete, 200, 0, "", false},
      {"interim answer first", "HTTP/1.1 100 Continue\r\n\r\n" + Hdr("200 OK", "") + oneLine,
       kAtEnd - 1, O::Complete, 200, 200, oneLine, true},
      {"not HTTP at all", "<html><body>Oops</body></html>\nmore", 31, O::Complete, 0, 0, "", false},
      {"until close", Hdr("500 Internal Server Error", "Connection: close\r\n") + "<p>broken\n", kAtEnd,
       O::Complete, 500, 0, "<p>broken\n", false},
      {"bare LF headers", "HTTP/1.0 200 OK\nServer: x\n\n" + oneLine, kAtEnd - 1, O::Complete, 200,
       200, oneLine, true},
      {"length not a number", Hdr("200 OK", "Content-Length: 12x\r\n"), kAtEnd - 1, O::BadFraming,
       200, 0, "", false},
      {"two different lengths", Hdr("200 OK", "Content-Length: 5\r\nContent-Length: 6\r\n"), kAtEnd - 1,
       O::BadFraming, 200, 0, "", false},
      {"chunk size not hex", Hdr("200 OK", "Transfer-Encoding: chunked\r\n") + "z", kAtEnd - 1,
       O::BadFraming, 200, 0, "", false},
      {"chunk size overflows", Hdr("200 OK", "Transfer-Encoding: chunked\r\n") + "FFFFFFFFFFF",
       kAtEnd - 1, O::BadFraming, 200, 0, "", false},
      {"chunk longer than its size", Hdr("200 OK", "Transfer-Encoding: chunked\r\n") + "2\r\nabc", kAtEnd - 1,
       O::BadFraming, 200, 0, "ab", false},
  };
  // kAtEnd - 1: at the last byte; kAtEnd - 2: at the zero-size chunk's line; kAtEnd - 3: at the
  // CDDB list's "." line inside a chunk.
  for (ReaderCase& c : cases) {
    if (c.completeAt == kAtEnd - 1) c.completeAt = c.raw.size();
    if (c.completeAt == kAtEnd - 2) c.completeAt = c.raw.find("\r\n0\r\n") + 5;
    if (c.completeAt == kAtEnd - 3) c.completeAt = c.raw.find(".\n\r\n0") + 2;
  }
  return cases;
}

void ExpectJudged(const HttpAnswerReader& reader, const ReaderCase& c, const std::string& how) {
  EXPECT_EQ(reader.State(), c.outcome) << c.name << how;
  EXPECT_EQ(reader.HttpStatus(), c.status) << c.name << how;
  EXPECT_EQ(reader.CddbCode(), c.cddbCode) << c.name << how;
  if (c.outcome == HttpAnswerReader::Outcome::Complete) {
    EXPECT_EQ(reader.Body(), c.body) << c.name << how;
    EXPECT_EQ(reader.CddbComplete(), c.cddbComplete) << c.name << how;
  }
}

TEST(CddbAnswerReader, CompletesAtTheRightByteHoweverTheAnswerIsSplit) {
  for (const ReaderCase& c : ReaderCases()) {
    // Byte by byte: complete exactly when the last byte it needs arrives.
    HttpAnswerReader bytewise;
    size_t doneAt = kAtEnd;
    for (size_t i = 0; i < c.raw.size() && doneAt == kAtEnd; ++i)
      if (bytewise.Feed(c.raw.substr(i, 1)) != HttpAnswerReader::Outcome::Reading) doneAt = i + 1;
    EXPECT_EQ(doneAt, c.completeAt) << c.name;
    bytewise.EndOfStream();
    ExpectJudged(bytewise, c, " (byte by byte)");
    // Split in two at every position: the same judgement.
    for (size_t split = 0; split <= c.raw.size(); ++split) {
      HttpAnswerReader reader;
      reader.Feed(c.raw.substr(0, split));
      reader.Feed(c.raw.substr(split));
      reader.EndOfStream();
      ExpectJudged(reader, c, " (split at " + std::to_string(split) + ")");
    }
  }
}

TEST(CddbAnswerReader, EmptyBodyViaHeaderAndRealm) {
  HttpAnswerReader proxied;
  proxied.Feed("HTTP/1.0 200 OK\r\nVia: 1.1 cache.example.net (squid/5.7)  \r\nContent-Length: 0\r\n\r\n");
  EXPECT_TRUE(proxied.EmptyBody());
  EXPECT_TRUE(proxied.HasVia());
  EXPECT_EQ(proxied.ViaText(), "1.1 cache.example.net (squid/5.7)");

  HttpAnswerReader refused;
  refused.Feed("HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic "
               "realm=\"Office Proxy\"\r\nContent-Length: 0\r\n\r\n");
  EXPECT_EQ(refused.Code(), 407);
  EXPECT_EQ(refused.ProxyRealm(), "officeproxy");  // lower-cased, blanks removed
  EXPECT_FALSE(refused.HasVia());
}

TEST(CddbAnswerReader, SizeCapEndsARunawayAnswer) {
  HttpAnswerReader reader(1000);
  EXPECT_EQ(reader.Feed("HTTP/1.0 200 OK\r\n\r\n210 list\r\n"), HttpAnswerReader::Outcome::Reading);
  for (int i = 0; i < 200 && reader.State() == HttpAnswerReader::Outcome::Reading; ++i)
    reader.Feed("rock 12345678 An Endless List\r\n");
  EXPECT_EQ(reader.State(), HttpAnswerReader::Outcome::TooLarge);
  EXPECT_LE(reader.BytesReceived(), 1000u);
}

TEST(CddbStatusCode, TakesTheNumberWhereTheRuleSays) {
  const std::pair<const char*, int> cases[] = {
      {"HTTP/1.1 407 Proxy Authentication Required", 407},
      {"HTTP/1.0 200 OK", 200},
      {"210 OK, status information follows", 210},
      {"  42x", 42},
      {"http/1.1 301 Moved", 301},
      {"HTTP/1.1000000 200 OK", 0},  // no blank within the first 12 characters
      {"<html>", 0},
      {"", 0},
  };
  for (const auto& [text, code] : cases) EXPECT_EQ(ParseStatusCode(text), code) << text;
}

TEST(ChunkedDecoder, SameDataHoweverTheInputIsSplit) {
  const std::string coded = "4\r\nWiki\r\n5;ext=1;other=\"a b\"\r\npedia\r\nE\r\n in\r\n\r\nchunks.\r\n"
                            "0\r\nTrailer: yes\r\n\r\nafter the end";
  for (size_t split = 0; split <= coded.size(); ++split) {
    for (size_t second = split; second <= coded.size(); second += 7) {
      ChunkedDecoder decoder;
      std::string out;
      decoder.Feed(coded.substr(0, split), out);
      decoder.Feed(coded.substr(split, second - split), out);
      decoder.Feed(coded.substr(second), out);
      EXPECT_TRUE(decoder.Done()) << split << "/" << second;
      EXPECT_EQ(out, "Wikipedia in\r\n\r\nchunks.") << split << "/" << second;
    }
  }
}

TEST(ChunkedDecoder, RejectsWhatIsNotStrictlyAChunkedCoding) {
  const char* bad[] = {
      "\r\n",                        // no size
      " 5\r\nhello\r\n0\r\n\r\n",    // a blank before the size
      "-5\r\n",                      // a sign
      "0x5\r\nhello\r\n",            // a C prefix
      "5\rhello",                    // CR without LF
      "5\r\nhelloX\r\n",             // more data than the size says
      "10000000001\r\n",             // above the largest size accepted
      "FFFFFFFFFFFFFFFFFFFFFFFF\r\n" // would overflow 64 bits
  };
  for (const char* coded : bad) {
    ChunkedDecoder decoder;
    std::string out;
    decoder.Feed(coded, out);
    EXPECT_TRUE(decoder.Failed()) << coded;
    EXPECT_FALSE(decoder.LastChunkSeen()) << coded;
  }
  ChunkedDecoder bareLf;
  std::string out;
  bareLf.Feed("5\nhello\n0\n\n", out);
  EXPECT_TRUE(bareLf.Done());
  EXPECT_EQ(out, "hello");
}

HttpRequestPlan QueryPlan() {
  HttpRequestPlan plan;
  plan.kind = RequestKind::Query;
  plan.server = {"gnudb.gnudb.org", 80};
  plan.scriptPath = "/~cddb/cddb.cgi";
  plan.submitPath = "/~cddb/submit.cgi";
  plan.command = "cddb+query+1e02f303+3+150+15000+30000+500";
  plan.greeting = GreetingUser("jane doe@example.org", "anonymous+localhost");
  plan.clientName = "Sonarium";
  plan.clientVersion = "0.1.0";
  plan.protocolLevel = 5;
  return plan;
}

TEST(CddbRequestText, Http10AndHttp11Forms) {
  HttpRequestPlan plan = QueryPlan();
  EXPECT_EQ(BuildHttpRequest(plan).full,
            "GET /~cddb/cddb.cgi?cmd=cddb+query+1e02f303+3+150+15000+30000+500"
            "&hello=jane_doe+example.org+Sonarium+0.1.0&proto=5 HTTP/1.0\r\n"
            "User-Agent: Mozilla/4.0 (compatible)\r\nConnection: Keep-Alive\r\n\r\n");
  plan.http11 = true;
  plan.server.port = 8080;
  EXPECT_EQ(BuildHttpRequest(plan).full,
            "GET /~cddb/cddb.cgi?cmd=cddb+query+1e02f303+3+150+15000+30000+500"
            "&hello=jane_doe+example.org+Sonarium+0.1.0&proto=5 HTTP/1.1\r\n"
            "Host: gnudb.gnudb.org:8080\r\nAccept: text/*\r\n"
            "User-Agent: Mozilla/4.0 (compatible)\r\nConnection: Keep-Alive\r\n\r\n");
}

TEST(CddbRequestText, ThroughAProxyTheAbsoluteFormAndCredentials) {
  HttpRequestPlan plan = QueryPlan();
  plan.http11 = true;
  plan.viaProxy = true;
  plan.proxyUser = "Aladdin";
  plan.proxyPassword = "open sesame";
  const HttpRequest request = BuildHttpRequest(plan);
  EXPECT_EQ(request.method, "GET http://gnudb.gnudb.org");
  EXPECT_EQ(request.full.substr(0, request.full.find(' ', 4)),
            "GET http://gnudb.gnudb.org/~cddb/cddb.cgi?cmd=cddb+query+1e02f303+3+150+15000+30000+500"
            "&hello=jane_doe+example.org+Sonarium+0.1.0&proto=5");
  EXPECT_NE(request.full.find("\r\nProxy-Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n\r\n"),
            std::string::npos);
  // The log copy keeps the header's name and nothing of its value.
  const std::string logged = RedactCredentials(request.full);
  EXPECT_EQ(logged.find("QWxhZGRpbjpvcGVuIHNlc2FtZQ"), std::string::npos);
  EXPECT_NE(logged.find("\r\nProxy-Authorization: \r\n"), std::string::npos);
  // Credentials never go to a server directly.
  plan.viaProxy = false;
  EXPECT_EQ(BuildHttpRequest(plan).full.find("Proxy-Authorization"), std::string::npos);
}

TEST(CddbRequestText, SubmissionIsAPost) {
  HttpRequestPlan plan = QueryPlan();
  plan.kind = RequestKind::Submit;
  plan.submitHeaders = {{"Category", "rock"}, {"Discid", "1e02f303"}};
  plan.body = "x\r\n";
  EXPECT_EQ(BuildHttpRequest(plan).full,
            "POST /~cddb/submit.cgi HTTP/1.0\r\nUser-Agent: Mozilla/4.0 (compatible)\r\n"
            "Connection: Keep-Alive\r\nCategory: rock\r\nDiscid: 1e02f303\r\nContent-Length: 3\r\n"
            "\r\nx\r\n\r\n");
}

TEST(CddbRequestText, FieldsAreEncodedSoTheyCannotChangeTheRequest) {
  EXPECT_EQ(PercentEncode("rock&proto=1#x y+z/é"), "rock%26proto%3D1%23x%20y%2Bz%2F%C3%A9");
  const std::pair<const char*, const char*> greetings[] = {
      {"jane doe@example.org", "jane_doe+example.org"},
      {"a&b#c@ex.org", "a%26b%23c+ex.org"},
      {"x@y@z", "x+y%40z"},  // only the first '@' separates the fields
      {"tab\there@h", "tab_here+h"},
      {"", "anonymous+localhost"},
  };
  for (const auto& [email, greeting] : greetings)
    EXPECT_EQ(GreetingUser(email, "anonymous+localhost"), greeting) << email;
  EXPECT_EQ(GreetingUser(std::string(120, 'a') + "@h", "-"), std::string(99, 'a'));
}

TEST(CddbRequestText, Base64OfTheRfcVectors) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
  for (const auto& [plain, coded] : vectors) EXPECT_EQ(Base64Encode(plain), coded);
  EXPECT_EQ(Base64Encode(std::string_view("\xff\xfe\x00", 3)), "//4A");
}

TEST(CddbSubmissionText, ControlCharactersGoByCharacterNotByByte) {
  // U+0105 is C4 85 and U+00A9 is C2 A9: a filter on bytes would cut them in half.
  EXPECT_EQ(RemoveControlCharacters("a\x01" "b\x7f" "c\xc2\x85" "d \xc4\x85 \xc2\xa9 \xc3\x9f"),
            "abcd \xc4\x85 \xc2\xa9 \xc3\x9f");
  EXPECT_EQ(CharactersOutsideLatin1("Bj\xc3\xb6rk \xc4\x85 \xe2\x82\xac \xc4\x85"),
            (std::vector<std::string>{"\xc4\x85", "\xe2\x82\xac"}));
  EXPECT_TRUE(CharactersOutsideLatin1("Bj\xc3\xb6rk \xc3\xbf").empty());
}

}  // namespace
}  // namespace sonarium::test
