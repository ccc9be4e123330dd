/*
 * Parses and checks server addresses written as host, host:port, [IPv6]:port or a bare IPv6
 * address, and writes them back with HostAndPort. Host names go through IsValidHostName, IPv6
 * literals through inet_pton and ports through ParsePort; two further checks test a script path's
 * characters and whether a suffix occurs in an address.
 */
#include "cd/ServerAddress.h"

#include <arpa/inet.h>

#include "platform/AsciiText.h"

namespace sonarium {
namespace {

bool IsHostChar(char c) {
  return ascii::IsLetter(c) || ascii::IsDigit(c) || c == '-' || c == '_' || c == '.';
}

bool IsIpv6Literal(std::string_view text) {
  // Text over 45 characters is refused without asking inet_pton.
  if (text.empty() || text.size() > 45) return false;
  in6_addr address{};
  return ::inet_pton(AF_INET6, std::string(text).c_str(), &address) == 1;
}

}  // namespace

std::optional<uint16_t> ParsePort(std::string_view digits) {
  // At most five digits, so value stays below 100000 and cannot overflow; "0" and "65536" are
  // refused, while leading zeros pass, so "08080" gives 8080.
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  uint32_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  if (value < 1 || value > 65535) return std::nullopt;
  return static_cast<uint16_t>(value);
}

bool IsValidHostName(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  size_t labelLength = 0;
  for (char c : host) {
    if (!IsHostChar(c)) return false;
    if (c == '.') {
      // A dot with no label before it, as in ".a" or "a..b", is refused; each label holds at most
      // 63 characters.
      if (labelLength == 0) return false;
      labelLength = 0;
    } else if (++labelLength > 63) {
      return false;
    }
  }
  // A trailing dot (a fully qualified name) is fine; a leading or doubled one is not.
  return true;
}

std::optional<ServerAddress> ParseServerAddress(std::string_view text, uint16_t defaultPort) {
  text = ascii::TrimSpacesAndTabs(text);
  ServerAddress address;
  address.port = defaultPort;
  std::string_view portText;
  bool hasPort = false;
  if (!text.empty() && text.front() == '[') {
    // Example: "[::1]:8080" gives host "::1" and port 8080; "[::1]" keeps the default port;
    // anything after ']' other than a colon is refused.
    const size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view literal = text.substr(1, close - 1);
    if (!IsIpv6Literal(literal)) return std::nullopt;
    address.host = std::string(literal);
    const std::string_view rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return std::nullopt;
      portText = rest.substr(1);
      hasPort = true;
    }
  } else {
    const size_t colon = text.find(':');
    if (colon != std::string_view::npos) {
      // A second colon marks a bare IPv6 address, kept whole with the default port.
      if (text.find(':', colon + 1) != std::string_view::npos) {
        // A bare IPv6 address: no port can be told from it.
        if (!IsIpv6Literal(text)) return std::nullopt;
        address.host = std::string(text);
        return address;
      }
      portText = text.substr(colon + 1);
      hasPort = true;
      text = text.substr(0, colon);
    }
    if (!IsValidHostName(text)) return std::nullopt;
    address.host = std::string(text);
  }
  // "host:" fails here, since ParsePort refuses empty text.
  if (hasPort) {
    const std::optional<uint16_t> port = ParsePort(portText);
    if (!port) return std::nullopt;
    address.port = *port;
  }
  return address;
}

std::string HostAndPort(const ServerAddress& address) {
  std::string text = address.host.find(':') != std::string::npos ? "[" + address.host + "]"
                                                                   : address.host;
  // Example: {"::1", 8080} gives "[::1]:8080", while port 80 is left out.
  if (address.port != 80) text += ":" + std::to_string(address.port);
  return text;
}

bool IsSafeScriptPath(std::string_view path) {
  if (path.empty() || path.front() != '/' || path.size() > 1024) return false;
  for (char c : path) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F || c == '?' || c == '#' || c == '%') return false;
  }
  return true;
}

bool IsLevel4Host(std::string_view address, std::string_view suffix) {
  // True when the suffix occurs anywhere in the address, ignoring case; an empty suffix never
  // matches.
  return !suffix.empty() &&
         ascii::ToLower(address).find(ascii::ToLower(suffix)) != std::string::npos;
}

}  // namespace sonarium
