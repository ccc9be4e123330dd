#pragma once
// Server and proxy addresses as users and servers give them: a host name or address with an
// optional port, and the script path of a CDDB site. Everything that ends up in a connection or a
// request line is checked here first, since site lists come from servers on the internet.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sonarium {

struct ServerAddress {
  std::string host;  // a host name, a dotted IPv4 address, or an IPv6 address without brackets
  uint16_t port = 80;
};

// A port number 1..65535 written in decimal digits only.
std::optional<uint16_t> ParsePort(std::string_view digits);

// Letters, digits, '-', '_' and '.', at most 253 characters, no empty label; or an IPv4 address.
bool IsValidHostName(std::string_view host);

// "host", "host:port", "[v6 address]" or "[v6 address]:port"; surrounding blanks ignored.
// Nothing when the host or the port is not valid.
std::optional<ServerAddress> ParseServerAddress(std::string_view text, uint16_t defaultPort = 80);

// The address as a Host header or an absolute URL names it: brackets around IPv6 addresses, and
// ":port" unless the port is 80.
std::string HostAndPort(const ServerAddress& address);

// A script path that can go into a request line as it is: it starts with '/', holds visible ASCII
// only, and no '?', '#' or '%' (a server's site list must not smuggle a query into our requests).
bool IsSafeScriptPath(std::string_view path);

// The hosts of one commercial CD database speak CDDB protocol level 4, not 5; their names hold
// this text.
inline constexpr std::string_view kLevel4DomainSuffix = "cddb.com";

// Whether a server address holds the suffix, in any case; never for an empty suffix.
bool IsLevel4Host(std::string_view address, std::string_view suffix = kLevel4DomainSuffix);

}  // namespace sonarium
