// No value that reaches a CD data request (a category or e-mail typed into a box, a server's
// match line, the program's own settings) can end a line of the request and add a header: the
// setters strip control characters, and the request builder strips them again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cd/CddbTestRig.h"

namespace sonarium::test {
namespace {

// Line breaks of every kind, a NUL, and other C0, DEL and C1 controls, each before a header line.
const std::vector<std::string> kInjections = {
    "\r\nX-Evil: 1",
    "\nX-Evil: 1",
    "\rX-Evil: 1",
    std::string("\0\r\nX-Evil: 1", 12),
    "\r\n\r\nX-Evil: 1",
    "\x0b\x0c\x1b\x7f\xc2\x85X-Evil: 1",
};

std::string Shown(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

// The names of a raw request's header lines, request line left out. Every byte up to the blank
// line, other than the CR LF that end the lines, must be printable, and the request line must
// have its three parts.
std::vector<std::string> HeaderNames(std::string_view raw) {
  const size_t end = raw.find("\r\n\r\n");
  if (end == std::string_view::npos) {
    ADD_FAILURE() << "no end of the headers in " << Shown(raw);
    return {};
  }
  std::vector<std::string> names;
  size_t pos = 0;
  bool requestLine = true;
  while (pos <= end) {
    const size_t next = raw.find("\r\n", pos);
    const std::string_view line = raw.substr(pos, next - pos);
    for (char c : line)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
        ADD_FAILURE() << "control byte in the line " << Shown(line);
    if (requestLine && std::count(line.begin(), line.end(), ' ') != 2)
      ADD_FAILURE() << "not a request line: " << Shown(line);
    if (!requestLine) names.emplace_back(line.substr(0, line.find(':')));
    requestLine = false;
    pos = next + 2;
  }
  return names;
}

const std::vector<std::string> kGetHeaders = {"Host", "Accept", "User-Agent", "Connection",
                                              "Proxy-Authorization"};
const std::vector<std::string> kPostHeaders = {
    "Host",     "Accept",     "User-Agent",  "Connection",   "Proxy-Authorization",
    "Category", "Discid",     "User-Email",  "X-Cddbd-Note", "Content-Length"};

TEST(CddbHeaderSafety, TheRequestBuilderTakesNoLineFromAValue) {
  struct Field {
    const char* what;
    RequestKind kind;
    std::function<void(HttpRequestPlan&, const std::string&)> put;
  };
  const Field fields[] = {
      {"server host", RequestKind::Query, [](auto& p, auto& v) { p.server.host = "gnudb" + v; }},
      {"script path", RequestKind::Query, [](auto& p, auto& v) { p.scriptPath += v; }},
      {"command", RequestKind::Query, [](auto& p, auto& v) { p.command += v; }},
      {"greeting", RequestKind::Query, [](auto& p, auto& v) { p.greeting += v; }},
      {"client name", RequestKind::Query, [](auto& p, auto& v) { p.clientName += v; }},
      {"client version", RequestKind::Query, [](auto& p, auto& v) { p.clientVersion += v; }},
      {"proxy user", RequestKind::Query, [](auto& p, auto& v) { p.proxyUser += v; }},
      {"submit path", RequestKind::Submit, [](auto& p, auto& v) { p.submitPath += v; }},
      {"category", RequestKind::Submit, [](auto& p, auto& v) { p.submitHeaders[0].value += v; }},
      {"disc id", RequestKind::Submit, [](auto& p, auto& v) { p.submitHeaders[1].value += v; }},
      {"e-mail", RequestKind::Submit, [](auto& p, auto& v) { p.submitHeaders[2].value += v; }},
      {"note", RequestKind::Submit, [](auto& p, auto& v) { p.submitHeaders[3].value += v; }},
  };
  for (const Field& field : fields) {
    for (const std::string& injected : kInjections) {
      HttpRequestPlan plan;
      plan.kind = field.kind;
      plan.server = {"gnudb.gnudb.org", 80};
      plan.scriptPath = "/~cddb/cddb.cgi";
      plan.submitPath = "/~cddb/submit.cgi";
      plan.command = "cddb+query+1e02f303+1+150+500";
      plan.greeting = "jane+example.org";
      plan.clientName = "Sonarium";
      plan.clientVersion = "0.1.0";
      plan.submitHeaders = {{"Category", "rock"},
                            {"Discid", "1e02f303"},
                            {"User-Email", "jane@example.org"},
                            {"X-Cddbd-Note", "note"}};
      plan.body = "# xmcd\r\nDISCID=1e02f303\r\n";
      plan.http11 = true;
      plan.viaProxy = true;
      plan.proxyUser = "user";
      plan.proxyPassword = "secret";
      field.put(plan, injected);
      const std::string raw = BuildHttpRequest(plan).full;
      EXPECT_EQ(HeaderNames(raw), field.kind == RequestKind::Submit ? kPostHeaders : kGetHeaders)
          << field.what << ": " << Shown(raw);
    }
  }
}

TEST(CddbHeaderSafety, ValuesGivenToTheSettersReachTheServerWithoutTheirControlCharacters) {
  FakeCddbServer server(StandardHandler());
  for (const std::string& injected : kInjections) {
    // The program's own settings: what reaches the request line and the note header.
    CddbRig rig(
        server.Address(), kFranskeToc,
        [&](CddbClientOptions& o) {
          o.clientName = "Sonarium" + injected;
          o.clientVersion = "0.1.0" + injected;
          o.placeholderGreeting = "anonymous" + injected + "+localhost";
        },
        [&](CDinfoOptions& o) { o.noteText = "For problems, write us" + injected; });

    // The greeting without an e-mail address: the placeholder.
    rig.client.SetEmail("");
    ASSERT_TRUE(rig.Run(RequestKind::Query)) << Shown(injected);
    const std::vector<std::string> get = {"Host", "Accept", "User-Agent", "Connection"};
    EXPECT_EQ(HeaderNames(server.Requests().back().raw), get) << Shown(injected);
    EXPECT_EQ(server.Requests().back().Query("hello").find_first_of("\r\n"), std::string::npos);

    // A server's match line gives the category too.
    rig.info.SetMatches({"classical" + injected + " 1d0b8603 Franske Stemninger"}, {"x"});
    rig.info.SelectMatch(0);
    EXPECT_EQ(rig.info.Category(), "ClassicalX-Evil:") << Shown(injected);
    rig.info.SetMatches({"classical 1d0b" + injected.substr(0, injected.find('X')) + "8603 F"},
                        {"x"});
    EXPECT_EQ(rig.info.SelectMatch(0), "1d0b8603") << Shown(injected);

    // The disc read, then a category and an e-mail address as typed into the boxes.
    rig.info.SetMatches({"classical 1d0b8603 Franske Stemninger / Con Spirito"}, {"x"});
    rig.info.SelectMatch(0);
    ASSERT_TRUE(rig.Run(RequestKind::Read)) << Shown(injected);
    rig.info.SetTitle("Con Spirito (live)");
    rig.info.SetCategory("Folk" + injected);
    rig.client.SetEmail("jane@example.org" + injected);
    EXPECT_EQ(rig.info.Category(), "FolkX-Evil: 1") << Shown(injected);
    EXPECT_EQ(rig.info.Email(), "jane@example.orgX-Evil: 1") << Shown(injected);
    EXPECT_EQ(rig.info.NoteText(), "For problems, write usX-Evil: 1") << Shown(injected);
    ASSERT_NE(rig.info.CheckSubmittable(), 0u) << Shown(injected);
    ASSERT_TRUE(rig.Run(RequestKind::Submit)) << Shown(injected);
    const RecordedRequest post = server.Requests().back();
    ASSERT_EQ(post.method, "POST") << Shown(injected);
    const std::vector<std::string> posted = {"Host",       "Accept",      "User-Agent",
                                             "Connection", "Category",    "Discid",
                                             "User-Email", "Submit-Mode", "X-Cddbd-Note",
                                             "Content-Length"};
    EXPECT_EQ(HeaderNames(post.raw), posted) << Shown(post.raw);
    EXPECT_EQ(post.Header("Category"), "folkx-evil: 1");
    EXPECT_EQ(post.Header("User-Email"), "jane@example.orgX-Evil: 1");
    EXPECT_EQ(post.Header("X-Cddbd-Note"), "For problems, write usX-Evil: 1");
    EXPECT_EQ(rig.BoxTitles().back(), "CD Data Submittal Complete") << Shown(injected);
  }
}

TEST(CddbHeaderSafety, ServerAddressesLoseTheirControlCharacters) {
  FakeCddbServer server(StandardHandler());
  CddbRig rig("gnudb.gnudb.org");
  rig.client.SetCurrentHost("127.0.0.1\r\n:" + std::to_string(server.Port()));
  EXPECT_EQ(rig.client.CurrentHost(), server.Address());
  ASSERT_TRUE(rig.Run(RequestKind::Sites));
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].Header("Host"), server.Address());

  EXPECT_TRUE(rig.client.SetDefaultHost("gnudb\r\n.example.org"));
  EXPECT_EQ(rig.client.DefaultHost(), "gnudb.example.org");
  EXPECT_FALSE(rig.client.SetDefaultHost("\r\n\r\nab\x01"));  // too short once stripped
  EXPECT_EQ(rig.client.DefaultHost(), "gnudb.example.org");
}

}  // namespace
}  // namespace sonarium::test
