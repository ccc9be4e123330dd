#pragma once
// The proxy URL of the http_proxy environment variable: scheme, optional user:password@, host and
// port, as curl and wget read it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sonarium {

struct ProxyUrl {
  std::string host;      // lower-case; an IPv6 address without brackets
  uint16_t port = 80;    // 80 when the URL names none
  std::string user;      // percent-decoded; empty when none
  std::string password;  // percent-decoded
};

// "[http://][user[:password]@]host[:port][/...]", the user information ending at the last "@" (so a
// password may hold "/", "?", "#" and "@" unencoded). Only plain HTTP proxies are understood:
// another scheme (https, socks5, ...), a bad host or a port outside 1..65535 gives nothing and an
// error text naming the problem (never the password).
std::optional<ProxyUrl> ParseProxyUrl(std::string_view text, std::string* error = nullptr);

// "%XX" sequences decoded; a '%' not followed by two hex digits stays as it is.
std::string PercentDecode(std::string_view text);

}  // namespace sonarium
