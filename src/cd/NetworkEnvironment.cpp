/*
 * Fills Internet options from environment variables read through an EnvironmentLookup, decides
 * no_proxy bypasses and turns host names into dotted IPv4 text. RefreshProxy hands http_proxy to
 * ParseProxyUrl and changes only the InetOptStruct it is given; the other functions keep no state.
 * GetAddress uses LocalAddress for an empty host and getaddrinfo for a name, each keeping the
 * first address that passes its filter.
 */
#include "cd/NetworkEnvironment.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdlib>

#include "cd/ProxyUrl.h"
#include "cd/ServerAddress.h"
#include "platform/AsciiText.h"
#include "platform/TraceLogger.h"

namespace sonarium {
namespace {

// An empty value counts as unset, so an empty http_proxy falls through to HTTP_PROXY; the
// lower-case name is always asked first.
std::optional<std::string> FirstSet(const EnvironmentLookup& environment, const char* lower,
                                    const char* upper) {
  for (const char* name : {lower, upper}) {
    std::optional<std::string> value = environment(name);
    if (value && !value->empty()) return value;
  }
  return std::nullopt;
}

std::string DottedIpv4(const in_addr& address) {
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &address, text, sizeof text);
  return text;
}

bool IsLoopback(const in_addr& address) { return (ntohl(address.s_addr) >> 24) == 127; }

}  // namespace

EnvironmentLookup ProcessEnvironment() {
  return [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

std::optional<ProxyCredentials> RefreshProxy(InetOptStruct& options,
                                             const EnvironmentLookup& environment,
                                             std::string* problem) {
  if (!options.automatic) return std::nullopt;
  // The port is reset first so an absent or unusable http_proxy leaves no proxy from an earlier
  // call; the host is cleared at the end whenever the port is still 0.
  options.proxyPort = 0;
  options.noProxy = FirstSet(environment, "no_proxy", "NO_PROXY").value_or(std::string());
  std::optional<ProxyCredentials> credentials;
  if (const std::optional<std::string> value = FirstSet(environment, "http_proxy", "HTTP_PROXY")) {
    std::string error;
    if (const std::optional<ProxyUrl> url = ParseProxyUrl(*value, &error)) {
      options.proxyHost = url->host;
      options.proxyPort = url->port;
      // Credentials come back only when the URL names a user; a password alone is not returned.
      if (!url->user.empty()) credentials = ProxyCredentials{url->user, url->password};
    } else if (problem != nullptr) {
      *problem = "The proxy of the http_proxy setting cannot be used: " + error + ".";
    }
  }
  if (options.proxyPort == 0) options.proxyHost.clear();
  return credentials;
}

bool NoProxyMatches(std::string_view list, std::string_view host) {
  const std::string name = ascii::ToLower(host);
  size_t pos = 0;
  while (pos < list.size()) {
    // Entries end at a comma, space or tab; pos jumps past the separator, so after the last entry
    // it passes size() and the loop ends.
    const size_t end = std::min(list.find_first_of(", \t", pos), list.size());
    std::string entry = ascii::ToLower(list.substr(pos, end - pos));
    pos = end + 1;
    if (entry.empty()) continue;
    if (entry == "*") return true;
    // Example: list "Example.org:8080, .lan" and host "pc.LAN": the first entry loses its port and
    // fails; ".lan" loses its dot, and "pc.lan" ends in "lan" after a '.', so it matches, where
    // "xlan" would not. "[::1]:80" becomes "::1"; an entry with several colons and no brackets
    // stays whole.
    if (entry.front() == '[') {
      const size_t close = entry.find(']');
      entry = close == std::string::npos ? entry : entry.substr(1, close - 1);
    } else if (entry.find(':') == entry.rfind(':') && entry.find(':') != std::string::npos) {
      entry.erase(entry.find(':'));  // one colon: a port
    }
    if (!entry.empty() && entry.front() == '.') entry.erase(0, 1);
    if (entry.empty()) continue;
    if (name == entry) return true;
    if (name.size() > entry.size() && name.compare(name.size() - entry.size(), entry.size(), entry) == 0 &&
        name[name.size() - entry.size() - 1] == '.')
      return true;
  }
  return false;
}

bool IsOnline() { return true; }

std::string LocalAddress() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return {};
  std::string result;
  for (const ifaddrs* entry = list; entry != nullptr && result.empty(); entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    const in_addr address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
    if (IsLoopback(address) || address.s_addr == 0) continue;
    result = DottedIpv4(address);
  }
  ::freeifaddrs(list);
  return result;
}

std::string GetAddress(std::string_view host) {
  if (host.empty()) {
    const std::string local = LocalAddress();
    SONARIUM_TRACE("GetAddress: Local host address = " + local);
    return local;
  }
  if (host == "localhost") return "127.0.0.1";
  const std::string name(host);
  in_addr dotted{};
  // A dotted quad has at most 15 characters, so only shorter names are offered to inet_pton; one
  // it accepts is returned without a lookup.
  if (name.size() < 16 && ::inet_pton(AF_INET, name.c_str(), &dotted) == 1) return name;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0) return {};
  std::string result;
  for (const addrinfo* entry = found; entry != nullptr && result.empty(); entry = entry->ai_next) {
    const in_addr address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr;
    const std::string text = DottedIpv4(address);
    if (text != "127.0.0.1" && text != "0.0.0.0") result = text;
  }
  ::freeaddrinfo(found);
  return result;
}

}  // namespace sonarium
