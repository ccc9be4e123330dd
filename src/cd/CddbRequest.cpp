/*
 * Builds the HTTP text of each CDDB request and prepares the values that go into it.
 * PercentEncode, GreetingUser and Base64Encode encode single values, while LineSafeBytes and
 * TargetPart remove the bytes that could end a line. BuildHttpRequest passes every plan value
 * through one of these as it joins the request line, the headers and, for a submission, the body.
 * RedactCredentials rewrites a finished request for the log. The UTF-8 helpers walk text one
 * character at a time through NextCharacter, which treats an invalid byte as a character of its
 * own.
 */
#include "cd/CddbRequest.h"

#include <algorithm>

#include "platform/AsciiText.h"
#include "platform/TextCodec.h"

namespace sonarium {
namespace {

// The RFC 3986 unreserved set; any other byte, including every byte of a multi-byte UTF-8
// character, is percent-encoded by the callers.
bool IsUnreserved(char c) {
  return ascii::IsLetter(c) || ascii::IsDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

// Upper-case hex digits, high nibble first: byte 0xC3 becomes "%C3".
void AppendPercent(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '%';
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

}  // namespace

std::string PercentEncode(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (char c : field) {
    if (IsUnreserved(c))
      out += c;
    else
      AppendPercent(out, static_cast<unsigned char>(c));
  }
  return out;
}

// Without an e-mail the placeholder is returned unchanged, with no encoding applied.
std::string GreetingUser(std::string_view email, std::string_view placeholder) {
  if (email.empty()) return std::string(placeholder);
  const std::string_view cut = text::TruncateCodePoints(email, 99);
  std::string out;
  bool separated = false;
  for (char c : cut) {
    // Only the first '@' becomes the field separator; a later '@' is not unreserved, so it falls
    // through to "%40".
    if (c == '@' && !separated) {
      out += '+';
      separated = true;
    } else if (static_cast<unsigned char>(c) <= ' ') {
      out += '_';
    } else if (IsUnreserved(c)) {
      out += c;
    } else {
      AppendPercent(out, static_cast<unsigned char>(c));
    }
  }
  return out;
}

std::string Base64Encode(std::string_view bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Every three input bytes, or a final one or two, take four output characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // Each full group packs three bytes into 24 bits and emits four 6-bit indices, high bits first.
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t v = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One leftover byte gives two characters and "==", two give three and "=": "M" becomes "TQ=="
  // and "Ma" becomes "TWE=".
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    uint32_t v = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (rest == 2) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Bytes from 0x80 up stay, so UTF-8 and Latin-1 text pass unchanged apart from the control bytes.
std::string LineSafeBytes(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
  return out;
}

namespace {

// A part of the request target: line-safe, and a blank would end the target early.
std::string TargetPart(std::string_view bytes) {
  std::string out;
  for (char c : LineSafeBytes(bytes)) {
    if (c == ' ')
      out += "%20";
    else
      out += c;
  }
  return out;
}

}  // namespace

HttpRequest BuildHttpRequest(const HttpRequestPlan& plan) {
  const std::string host = LineSafeBytes(HostAndPort(plan.server));
  std::string headers;
  // HTTP/1.1 requires a Host header; the HTTP/1.0 form sends none.
  if (plan.http11) {
    headers = " HTTP/1.1\r\nHost: " + host + "\r\nAccept: text/*\r\n";
  } else {
    headers = " HTTP/1.0\r\n";
  }
  headers += "User-Agent: Mozilla/4.0 (compatible)\r\nConnection: Keep-Alive\r\n";
  // The user and password are joined by ':' before Base64 encoding, as Basic authentication
  // expects.
  if (plan.viaProxy && !plan.proxyUser.empty())
    headers += "Proxy-Authorization: Basic " +
               Base64Encode(plan.proxyUser + ":" + plan.proxyPassword) + "\r\n";
  HttpRequest request;
  if (plan.kind == RequestKind::Submit) {
    request.method = "POST ";
    request.tail = TargetPart(plan.submitPath) + headers;
    for (const HeaderField& field : plan.submitHeaders)
      request.tail += LineSafeBytes(field.name) + ": " + LineSafeBytes(field.value) + "\r\n";
    // The body is sent as given, and Content-Length counts exactly its bytes.
    request.tail += "Content-Length: " + std::to_string(plan.body.size()) + "\r\n\r\n" +
                    plan.body + "\r\n";
  } else {
    request.method = "GET ";
    // The command is already '+'-joined and percent-encoded, so TargetPart keeps its '+' and '%'.
    // For example, command "cddb+lscat", greeting "user+host", client "xmcd" 2.6 gives
    // "?cmd=cddb+lscat&hello=user+host+xmcd+2.6&proto=5". The final "\r\n" ends the header
    // section.
    request.tail = TargetPart(plan.scriptPath) + "?cmd=" + TargetPart(plan.command) +
                   "&hello=" + TargetPart(plan.greeting) + "+" + PercentEncode(plan.clientName) +
                   "+" + PercentEncode(plan.clientVersion) +
                   "&proto=" + std::to_string(plan.protocolLevel) + headers + "\r\n";
  }
  // Through a proxy the request names the server in the absolute form.
  if (plan.viaProxy) request.method += "http://" + TargetPart(host);
  // Built last, so that full includes the proxy prefix added to method.
  request.full = request.method + request.tail;
  return request;
}

std::string RedactCredentials(std::string_view request) {
  static constexpr std::string_view kHeader = "Proxy-Authorization: ";
  std::string out;
  out.reserve(request.size());
  size_t pos = 0;
  while (pos < request.size()) {
    size_t end = request.find('\n', pos);
    // end is one past the '\n', so each line keeps its own line feed; the last line may have none.
    end = end == std::string_view::npos ? request.size() : end + 1;
    const std::string_view line = request.substr(pos, end - pos);
    // The header name is matched in any letter case, so the value is dropped however the name is
    // spelled.
    if (ascii::StartsWithNoCase(line, kHeader)) {
      out += line.substr(0, kHeader.size());
      // Only the value is dropped. The line keeps CR LF, a lone LF, or nothing when it is the
      // final unterminated line.
      out += line.back() == '\n' ? (line.size() >= 2 && line[line.size() - 2] == '\r' ? "\r\n" : "\n")
                                 : "";
    } else {
      out += line;
    }
    pos = end;
  }
  return out;
}

}  // namespace sonarium

namespace sonarium {
namespace {

// The length of the UTF-8 sequence that starts at text[i] and its code point; an invalid byte
// counts as a character of its own whose code point is its byte value plus 0x110000 (beyond any
// real character, so no rule below matches it).
size_t NextCharacter(std::string_view text, size_t i, uint32_t& codePoint) {
  const auto lead = static_cast<unsigned char>(text[i]);
  // The lead byte gives the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3, 11110xxx is 4;
  // any other lead is invalid.
  size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || i + length > text.size() ||
      !text::IsValidUtf8(text.substr(i, length))) {
    // A truncated or malformed sequence consumes only its lead byte, so scanning resumes at the
    // next byte.
    codePoint = 0x110000u + lead;
    return 1;
  }
  // The mask keeps the lead's payload bits, 0x1F for two bytes, 0x0F for three and 0x07 for four;
  // each continuation byte then adds 6 bits.
  codePoint = length == 1 ? lead : lead & (0x7Fu >> length);
  for (size_t k = 1; k < length; ++k)
    codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
  return length;
}

}  // namespace

std::string RemoveControlCharacters(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    uint32_t codePoint = 0;
    const size_t length = NextCharacter(utf8, i, codePoint);
    // C0 and C1 controls are dropped; an invalid byte maps above 0x10FFFF and is kept.
    if (!(codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F))) out.append(utf8.substr(i, length));
    i += length;
  }
  return out;
}

std::vector<std::string> CharactersOutsideLatin1(std::string_view utf8) {
  std::vector<std::string> found;
  for (size_t i = 0; i < utf8.size();) {
    uint32_t codePoint = 0;
    const size_t length = NextCharacter(utf8, i, codePoint);
    const std::string character(utf8.substr(i, length));
    // A linear search keeps first-appearance order; invalid bytes also count, since their mapped
    // value exceeds 0xFF.
    if (codePoint > 0xFF && std::find(found.begin(), found.end(), character) == found.end())
      found.push_back(character);
    i += length;
  }
  return found;
}

}  // namespace sonarium
