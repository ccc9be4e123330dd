#pragma once
// The requests of the CD data server client: the request kinds and the HTTP text of each CDDB
// command (the CGI form of the CDDB protocol: one HTTP request per command, the command and the
// client's greeting as query parameters).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cd/ServerAddress.h"

namespace sonarium {

// The request mode, which is also the client's state.
enum class RequestKind : uint8_t {
  OffLine = 0,     // no server access
  Ready = 1,       // server access enabled and idle
  Info = 2,        // version check of the maker's information service
  Sites = 3,       // sites
  Categories = 4,  // cddb lscat
  Query = 5,       // cddb query for the disc in the drive
  Read = 6,        // cddb read for the selected match
  Submit = 7,      // HTTP POST of an xmcd entry
};

// A query field as a URL carries it: letters, digits and "-._~" stay, every other byte is %XX.
std::string PercentEncode(std::string_view field);

// The user and host of the greeting: the e-mail's first 99 characters, its first '@' made the '+'
// between the two fields and every character at or below the blank made '_'; the rest is
// percent-encoded. Without an e-mail, the placeholder (already two fields joined by '+').
std::string GreetingUser(std::string_view email, std::string_view placeholder);

// Standard Base64 (RFC 4648) with '=' padding and no line breaks.
std::string Base64Encode(std::string_view bytes);

// Bytes as a request line or a header line may hold them: every byte below 0x20 and 0x7F
// removed, in any encoding, so that no value can end its line and start a header of its own.
std::string LineSafeBytes(std::string_view bytes);

// A header line of a submission, its value as sent.
struct HeaderField {
  std::string name;
  std::string value;
};

struct HttpRequestPlan {
  RequestKind kind = RequestKind::Sites;
  ServerAddress server;        // the CDDB server
  std::string scriptPath;      // of CDDB commands
  std::string submitPath;      // of submissions
  // The CDDB command with '+' between words and every word percent-encoded.
  std::string command;
  // A submission's header fields (Content-Length follows them) and its body.
  std::vector<HeaderField> submitHeaders;
  std::string body;
  std::string greeting;        // GreetingUser
  std::string clientName;
  std::string clientVersion;
  int protocolLevel = 5;
  bool http11 = false;
  bool viaProxy = false;
  // Sent through a proxy only, and only when the user is not empty.
  std::string proxyUser;
  std::string proxyPassword;
};

struct HttpRequest {
  std::string method;  // "GET " or "POST ", then "http://" + host through a proxy
  std::string tail;    // target, protocol version, header lines, body
  std::string full;    // method + tail, as sent
};

// Every value is put into its line through LineSafeBytes, and a blank in the target is sent as
// %20: whatever a caller passes, the request holds no line the plan did not ask for, and its
// request line keeps its three parts.
HttpRequest BuildHttpRequest(const HttpRequestPlan& plan);

// The request with the value of its Proxy-Authorization header left out, for the conversation
// log: no credentials may reach a file.
std::string RedactCredentials(std::string_view request);

}  // namespace sonarium

namespace sonarium {

// Submission text as the server may take it, and any value meant for a request line or a header:
// every character below U+0020 and from U+007F to U+009F removed. Works on characters, so the
// bytes of other characters are never touched.
std::string RemoveControlCharacters(std::string_view utf8);

// The distinct characters of a UTF-8 text that ISO-8859-1 cannot hold, in order of appearance.
std::vector<std::string> CharactersOutsideLatin1(std::string_view utf8);

}  // namespace sonarium
