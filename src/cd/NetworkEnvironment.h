#pragma once
// What the CD data client needs from its surroundings: which HTTP proxy to use (the Internet
// options, filled from http_proxy / HTTP_PROXY and no_proxy when automatic), whether the computer
// is on line, and numeric addresses of host names.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sonarium {

struct InetOptStruct {
  std::string proxyHost;   // empty when none
  uint32_t proxyPort = 0;  // 0: no proxy is used
  bool automatic = true;   // take the proxy from the environment before every request
  bool http11 = true;      // HTTP/1.1 requests even without proxy credentials
  // With automatic: the hosts that bypass the proxy (no_proxy), as the environment gave them.
  std::string noProxy;
};

// Credentials for a proxy; kept in memory only, never written to any file.
struct ProxyCredentials {
  std::string user;
  std::string password;
};

// Reads an environment variable; the process environment, or a table in tests.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;
EnvironmentLookup ProcessEnvironment();

// Only with automatic set: the proxy from http_proxy (else HTTP_PROXY) and the bypass list from
// no_proxy (else NO_PROXY); no proxy (port 0, host cleared) when neither names a usable one.
// Returns the credentials the proxy URL holds, if any. A URL that cannot be used is reported in
// *problem (without its password).
std::optional<ProxyCredentials> RefreshProxy(InetOptStruct& options,
                                             const EnvironmentLookup& environment,
                                             std::string* problem = nullptr);

// Whether host bypasses the proxy by a no_proxy list: entries separated by commas or blanks;
// "*" matches every host; "example.org" and ".example.org" match that domain and every name under
// it; an address matches itself; a ":port" on an entry is ignored. Case does not matter.
bool NoProxyMatches(std::string_view list, std::string_view host);

// Linux has no dial-up connection to wait for: always on line.
bool IsOnline();

// The first non-loopback IPv4 address of this machine's network interfaces, dotted; empty when
// there is none. All of 127.0.0.0/8 is skipped (Debian maps the host name to 127.0.1.1).
std::string LocalAddress();

// The dotted IPv4 address of a host: the local address for an empty host, "127.0.0.1" for
// "localhost", a dotted address as it is, else the first address the resolver gives that is
// neither 127.0.0.1 nor 0.0.0.0. Empty when there is none. Blocks while the resolver works; each
// call has its own buffers, so calls may run on several threads at once.
std::string GetAddress(std::string_view host);

}  // namespace sonarium
