// The network environment: server addresses with ports, the proxy URL of http_proxy, no_proxy,
// the automatic proxy refresh, and the address lookups (loopback and literal addresses only).
#include <gtest/gtest.h>

#include <map>

#include "cd/NetworkEnvironment.h"
#include "cd/ProxyUrl.h"
#include "cd/ServerAddress.h"

namespace sonarium::test {
namespace {

TEST(ServerAddressText, HostsAndPortsAreCheckedBeforeUse) {
  struct Case {
    const char* text;
    bool valid;
    const char* host;
    uint16_t port;
  };
  const Case cases[] = {
      {"gnudb.gnudb.org", true, "gnudb.gnudb.org", 80},
      {" gnudb.gnudb.org:8880 ", true, "gnudb.gnudb.org", 8880},
      {"127.0.0.1:65535", true, "127.0.0.1", 65535},
      {"[::1]:8080", true, "::1", 8080},
      {"::1", true, "::1", 80},
      {"host:0", false, "", 0},
      {"host:65536", false, "", 0},
      {"host:80x", false, "", 0},
      {"host:", false, "", 0},
      {"two words", false, "", 0},
      {"evil\r\nX-Header: 1", false, "", 0},
      {"a..b", false, "", 0},
      {"", false, "", 0},
      {"[::1", false, "", 0},
  };
  for (const Case& c : cases) {
    const std::optional<ServerAddress> address = ParseServerAddress(c.text);
    ASSERT_EQ(address.has_value(), c.valid) << c.text;
    if (!c.valid) continue;
    EXPECT_EQ(address->host, c.host) << c.text;
    EXPECT_EQ(address->port, c.port) << c.text;
  }
  EXPECT_EQ(HostAndPort({"::1", 8080}), "[::1]:8080");
  EXPECT_EQ(HostAndPort({"gnudb.gnudb.org", 80}), "gnudb.gnudb.org");
  EXPECT_TRUE(IsSafeScriptPath("/~cddb/cddb.cgi"));
  for (const char* path : {"", "cddb.cgi", "/a b", "/x?cmd=y", "/x#y", "/%2e%2e", "/a\r\nb", "/\xc3\xa9"})
    EXPECT_FALSE(IsSafeScriptPath(path)) << path;
}

TEST(ProxyUrlText, SchemeCredentialsHostAndPort) {
  struct Case {
    const char* text;
    bool valid;
    const char* host;
    uint16_t port;
    const char* user;
    const char* password;
  };
  const Case cases[] = {
      {"http://proxy.example.net:3128/", true, "proxy.example.net", 3128, "", ""},
      {"proxy.example.net:8080", true, "proxy.example.net", 8080, "", ""},
      {"HTTP://Proxy.Example.NET", true, "proxy.example.net", 80, "", ""},
      {"http://bob:pa%40ss:w@proxy:3128", true, "proxy", 3128, "bob", "pa@ss:w"},
      {"http://al%20ice@[::1]:3128", true, "::1", 3128, "al ice", ""},
      {"http://proxy:", true, "proxy", 80, "", ""},
      // A password typed as it is, with the characters that end a URL's host part elsewhere.
      {"http://alice:s3cr/et?#x@127.0.0.1:18192", true, "127.0.0.1", 18192, "alice", "s3cr/et?#x"},
      {"http://alice:s3cr/et@proxy/path", true, "proxy", 80, "alice", "s3cr/et"},
      {"http://alice:s3cr/et@", false, "", 0, "", ""},
      {"https://proxy:3128", false, "", 0, "", ""},
      {"socks5://proxy:1080", false, "", 0, "", ""},
      {"http://proxy:0", false, "", 0, "", ""},
      {"http://proxy:70000", false, "", 0, "", ""},
      {"http://:3128", false, "", 0, "", ""},
      {"", false, "", 0, "", ""},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::optional<ProxyUrl> url = ParseProxyUrl(c.text, &error);
    ASSERT_EQ(url.has_value(), c.valid) << c.text;
    if (!c.valid) {
      EXPECT_FALSE(error.empty()) << c.text;
      continue;
    }
    EXPECT_EQ(url->host, c.host) << c.text;
    EXPECT_EQ(url->port, c.port) << c.text;
    EXPECT_EQ(url->user, c.user) << c.text;
    EXPECT_EQ(url->password, c.password) << c.text;
  }
  for (const char* bad :
       {"http://bob:hunter2@bad host:1", "http://bob:hun/ter2@bad host:1", "http://bob:hun?ter2@",
        "http://bob:hun#ter2@proxy:99999", "socks5://bob:hun/ter2@proxy:1080"}) {
    std::string error;
    EXPECT_FALSE(ParseProxyUrl(bad, &error)) << bad;
    EXPECT_EQ(error.find("hun"), std::string::npos) << "no password in messages: " << error;
  }
}

TEST(NoProxy, DomainsAddressesAndTheStar) {
  const char* list = "localhost, .example.net ,corp.example.org:8080 [::1] 10.1.2.3";
  const std::pair<const char*, bool> hosts[] = {
      {"localhost", true},          {"LOCALHOST", true},       {"example.net", true},
      {"cddb.example.net", true},   {"badexample.net", false}, {"corp.example.org", true},
      {"x.corp.example.org", true}, {"example.org", false},    {"::1", true},
      {"10.1.2.3", true},           {"10.1.2.30", false},      {"gnudb.gnudb.org", false},
  };
  for (const auto& [host, bypass] : hosts) EXPECT_EQ(NoProxyMatches(list, host), bypass) << host;
  EXPECT_TRUE(NoProxyMatches("*", "anything.example"));
  EXPECT_FALSE(NoProxyMatches("", "anything.example"));
}

TEST(RefreshProxyFromEnvironment, OnlyWhenAutomatic) {
  std::map<std::string, std::string> variables = {
      {"HTTP_PROXY", "http://upper:1111"},
      {"http_proxy", "http://carol:s3cret@Proxy.Example.net:3128"},
      {"NO_PROXY", ".example.org"}};
  const EnvironmentLookup environment = [&](const char* name) -> std::optional<std::string> {
    const auto found = variables.find(name);
    return found == variables.end() ? std::nullopt : std::optional<std::string>(found->second);
  };
  InetOptStruct options;
  const std::optional<ProxyCredentials> credentials = RefreshProxy(options, environment);
  EXPECT_EQ(options.proxyHost, "proxy.example.net");
  EXPECT_EQ(options.proxyPort, 3128u);
  EXPECT_EQ(options.noProxy, ".example.org");
  ASSERT_TRUE(credentials.has_value());
  EXPECT_EQ(credentials->user, "carol");
  EXPECT_EQ(credentials->password, "s3cret");

  variables.erase("http_proxy");
  RefreshProxy(options, environment);
  EXPECT_EQ(options.proxyHost, "upper");
  EXPECT_EQ(options.proxyPort, 1111u);

  variables["HTTP_PROXY"] = "https://secure:443";
  std::string problem;
  RefreshProxy(options, environment, &problem);
  EXPECT_EQ(options.proxyPort, 0u);
  EXPECT_EQ(options.proxyHost, "");
  EXPECT_FALSE(problem.empty());

  InetOptStruct manual;
  manual.automatic = false;
  manual.proxyHost = "mine";
  manual.proxyPort = 8000;
  RefreshProxy(manual, environment);
  EXPECT_EQ(manual.proxyHost, "mine");
  EXPECT_EQ(manual.proxyPort, 8000u);
}

TEST(HostAddresses, LiteralsLoopbackAndTheLocalAddress) {
  EXPECT_EQ(GetAddress("localhost"), "127.0.0.1");
  EXPECT_EQ(GetAddress("192.0.2.44"), "192.0.2.44");
  const std::string local = LocalAddress();
  if (!local.empty()) {
    EXPECT_NE(local.rfind("127.", 0), 0u) << local;
  }
  // No host: this machine's own address.
  EXPECT_EQ(GetAddress(""), local);
}

}  // namespace
}  // namespace sonarium::test
