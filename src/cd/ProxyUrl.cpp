/*
 * Parses an http_proxy value into a ProxyUrl: the scheme is checked, user information is cut at
 * the last '@' and percent-decoded, and ParseServerAddress checks host and port with 80 as
 * default. Failures go through Refuse, which fills the error text only when the caller passed a
 * place for it.
 */
#include "cd/ProxyUrl.h"

#include "cd/ServerAddress.h"
#include "platform/AsciiText.h"

namespace sonarium {
namespace {

std::optional<ProxyUrl> Refuse(std::string* error, std::string message) {
  if (error != nullptr) *error = std::move(message);
  return std::nullopt;
}

}  // namespace

std::string PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Needs two characters after '%'; decoded bytes are not decoded again, so "%2541" gives "%41",
    // and a final "%4" stays.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = ascii::HexDigitValue(text[i + 1]);
      const int low = ascii::HexDigitValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::optional<ProxyUrl> ParseProxyUrl(std::string_view text, std::string* error) {
  text = ascii::TrimSpacesAndTabs(text);
  if (text.empty()) return Refuse(error, "the proxy setting is empty");
  const size_t schemeEnd = text.find("://");
  if (schemeEnd != std::string_view::npos) {
    const std::string scheme = ascii::ToLower(text.substr(0, schemeEnd));
    if (scheme != "http")
      return Refuse(error, "proxies of the kind \"" + scheme + "\" are not supported");
    text.remove_prefix(schemeEnd + 3);
  }
  // The user information ends at the last "@": a password may hold "/", "?", "#" or "@" as
  // typed, without percent-encoding. The host and port end at the first "/", "?" or "#" after it.
  ProxyUrl url;
  const size_t at = text.rfind('@');
  if (at != std::string_view::npos) {
    const std::string_view userInfo = text.substr(0, at);
    const size_t colon = userInfo.find(':');
    url.user = PercentDecode(userInfo.substr(0, colon));
    if (colon != std::string_view::npos) url.password = PercentDecode(userInfo.substr(colon + 1));
    text.remove_prefix(at + 1);
  }
  std::string_view hostPort = text.substr(0, text.find_first_of("/?#"));
  // "host:" with nothing after the colon means the default port.
  if (!hostPort.empty() && hostPort.back() == ':') hostPort.remove_suffix(1);
  if (hostPort.empty()) return Refuse(error, "it names no proxy host");
  const std::optional<ServerAddress> address = ParseServerAddress(hostPort, 80);
  if (!address)
    return Refuse(error, "\"" + std::string(hostPort) +
                             "\" is not a proxy host with a port from 1 to 65535");
  url.host = ascii::ToLower(address->host);
  url.port = address->port;
  return url;
}

}  // namespace sonarium
