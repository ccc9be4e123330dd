/*
 * Feed appends the bytes that fit under the cap and calls Advance. Advance reads the status line
 * and headers, skipping 1xx interim answers, hands the bytes not yet consumed to TakeBody, then
 * lets CheckCddbFraming look at the body's first line and, for a list, at each later line. Each
 * stage returns early once outcome_ is no longer Reading, so after the first outcome Feed and
 * EndOfStream return it unchanged. EndOfStream settles whichever stage was reached when the
 * connection ends, and the header queries search the stored header text.
 */
#include "cd/HttpAnswerReader.h"

#include <algorithm>

#include "cd/ServerAddress.h"
#include "platform/AsciiText.h"

namespace sonarium {
namespace {

// Blanks and tabs are trimmed at both ends; line ends are trimmed at the end only.
std::string_view TrimLine(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                           text.back() == '\n'))
    text.remove_suffix(1);
  return text;
}

// The end of the header block: the earlier of a blank CR LF line and a blank LF line; npos when
// neither is there yet. bodyOffset receives where the body begins.
size_t FindHeaderEnd(std::string_view text, size_t& bodyOffset) {
  // For "HTTP/1.0 200 OK\r\n\r\nx" the blank CR LF line is found at 16 and the body starts at 19.
  const size_t crlf = text.find("\n\r\n");
  const size_t lf = text.find("\n\n");
  if (crlf == std::string_view::npos && lf == std::string_view::npos) return std::string_view::npos;
  if (lf == std::string_view::npos || (crlf != std::string_view::npos && crlf < lf)) {
    bodyOffset = crlf + 3;
    return crlf;
  }
  bodyOffset = lf + 2;
  return lf;
}

// A decimal number of digits only, refused when it would not fit.
bool ParseLength(std::string_view text, uint64_t& value) {
  // Eighteen digits stay below 10^18, so value * 10 + digit cannot wrap 64 bits.
  if (text.empty() || text.size() > 18) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return true;
}

bool EndsWithChunked(std::string_view value) {
  const std::string lower = ascii::ToLower(value);
  // Only the last coding of a comma list counts, case ignored: "gzip, chunked" is chunked,
  // "chunked, gzip" is not.
  const size_t comma = lower.rfind(',');
  const std::string_view last =
      TrimLine(comma == std::string::npos ? std::string_view(lower)
                                          : std::string_view(lower).substr(comma + 1));
  return last == "chunked";
}

}  // namespace

int ParseStatusCode(std::string_view text) {
  std::string_view taken = text.substr(0, 4);
  if (ascii::EqualsNoCase(taken, "http")) {
    const size_t blank = text.find(' ');
    // For "HTTP/1.1 200 OK" the blank is at 8 and "200 " is read; a CDDB line such as "210 Found"
    // is read from its first four characters.
    if (blank != std::string_view::npos && blank < 12) taken = text.substr(blank + 1, 4);
  }
  size_t i = 0;
  while (i < taken.size() && taken[i] == ' ') ++i;
  int code = 0;
  // At most four characters are read, so no code passes 9999.
  for (; i < taken.size() && taken[i] >= '0' && taken[i] <= '9'; ++i) code = code * 10 + (taken[i] - '0');
  return code;
}

bool IsListCode(int code) {
  // 210 and 211 are list codes, 200 and 401 are not; a negative code fails the code > 0 test.
  const int tens = code % 100;
  return code > 0 && tens >= 10 && tens <= 19;
}

HttpAnswerReader::Outcome HttpAnswerReader::Feed(std::string_view bytes) {
  if (outcome_ != Outcome::Reading) return outcome_;
  // Up to the cap: an answer that completes within it is fine whatever follows.
  const uint64_t room = maxBytes_ - std::min<uint64_t>(maxBytes_, raw_.size());
  const bool overflow = bytes.size() > room;
  raw_.append(bytes.substr(0, static_cast<size_t>(std::min<uint64_t>(room, bytes.size()))));
  Advance();
  // TooLarge is set only when the bytes that fit did not already finish the answer.
  if (overflow && outcome_ == Outcome::Reading) Finish(Outcome::TooLarge);
  return outcome_;
}

void HttpAnswerReader::Advance() {
  if (!headerDone_ && !ReadStatusAndHeaders()) return;
  if (outcome_ != Outcome::Reading) return;
  // consumed_ marks how far raw_ has gone to the body framing, so each byte is handed over once.
  TakeBody(std::string_view(raw_).substr(consumed_));
  consumed_ = raw_.size();
  CheckCddbFraming();
}

bool HttpAnswerReader::ReadStatusAndHeaders() {
  for (;;) {
    const std::string_view answer = std::string_view(raw_).substr(answerStart_);
    const size_t lineEnd = answer.find('\n');
    if (lineEnd == std::string_view::npos) return false;
    // Until the header block is whole, each call reads the status line again from the start of the
    // current answer.
    status_ = ParseStatusCode(answer.substr(0, lineEnd));
    if (status_ == 0) {
      Finish(Outcome::Complete);  // not an HTTP answer: judged invalid as it is
      return false;
    }
    size_t bodyOffset = 0;
    if (FindHeaderEnd(answer, bodyOffset) == std::string_view::npos) return false;
    // An interim answer is skipped only once its whole header block is there, so the skip lands on
    // the next answer's first byte.
    if (status_ >= 100 && status_ <= 199) {
      // An interim answer (100 Continue and the like); the final one follows.
      answerStart_ += bodyOffset;
      status_ = 0;
      continue;
    }
    headers_ = std::string(answer.substr(0, bodyOffset));
    headerDone_ = true;
    bodyStart_ = consumed_ = answerStart_ + bodyOffset;
    ParseHeaderFields();
    return true;
  }
}

void HttpAnswerReader::ParseHeaderFields() {
  size_t pos = headers_.find('\n');  // past the status line
  // Each line after the status line is examined; lines without a colon are skipped, and a
  // repeated, equal Content-Length is accepted.
  while (pos != std::string::npos && pos + 1 < headers_.size()) {
    const size_t start = pos + 1;
    pos = headers_.find('\n', start);
    const std::string_view line =
        std::string_view(headers_).substr(start, pos == std::string::npos ? std::string::npos : pos - start);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string name = ascii::ToLower(TrimLine(line.substr(0, colon)));
    const std::string_view value = TrimLine(line.substr(colon + 1));
    if (name == "content-length") {
      uint64_t length = 0;
      // The first bad field ends the parse with BadFraming, which every later step checks.
      if (!ParseLength(value, length)) return FailFraming("its Content-Length is not a number");
      if (hasLength_ && length != contentLength_)
        return FailFraming("it gives two different Content-Length values");
      hasLength_ = true;
      contentLength_ = length;
    } else if (name == "transfer-encoding" && EndsWithChunked(value)) {
      chunked_ = true;
    }
  }
  // The chunked coding decides the length whatever Content-Length says.
  if (chunked_) hasLength_ = false;
  // 204 and 304 answers have no body, whatever their headers say.
  noBody_ = status_ == 204 || status_ == 304;
}

void HttpAnswerReader::FailFraming(std::string why) {
  framingError_ = std::move(why);
  Finish(Outcome::BadFraming);
}

void HttpAnswerReader::TakeBody(std::string_view bytes) {
  if (outcome_ != Outcome::Reading) return;
  if (noBody_) return Finish(Outcome::Complete);
  if (chunked_) {
    chunks_.Feed(bytes, body_);
    if (chunks_.Failed()) {
      // A CDDB answer that ended before the broken chunk is whole, as it would be had the broken
      // part come in a later packet.
      CheckCddbFraming();
      if (outcome_ == Outcome::Reading) FailFraming(chunks_.Error());
      return;
    }
    if (chunks_.LastChunkSeen()) Finish(Outcome::Complete);
    return;
  }
  if (hasLength_) {
    // Bytes past Content-Length are dropped; with Content-Length 0, the first call completes the
    // answer even with no bytes.
    const uint64_t missing = contentLength_ - body_.size();
    body_.append(bytes.substr(0, static_cast<size_t>(std::min<uint64_t>(missing, bytes.size()))));
    if (body_.size() == contentLength_) Finish(Outcome::Complete);
    return;
  }
  // With no length and no chunks, the body grows until the CDDB framing or EndOfStream ends it.
  body_.append(bytes);
}

void HttpAnswerReader::CheckCddbFraming() {
  if (!cddbCodeRead_) {
    const size_t lineEnd = body_.find('\n');
    if (lineEnd == std::string::npos) return;
    cddbCode_ = ParseStatusCode(std::string_view(body_).substr(0, lineEnd));
    cddbCodeRead_ = true;
    listScan_ = lineEnd + 1;
    // A code that is not a list code ends at its first line end, and everything after it is cut. A
    // first line without a number leaves the end to the HTTP framing.
    if (cddbCode_ != 0 && !IsListCode(cddbCode_)) {
      cddbComplete_ = true;
      // What follows the answer's end is not part of it, however the bytes came in.
      body_.resize(listScan_);
    }
  }
  if (IsListCode(cddbCode_)) {
    while (!cddbComplete_) {
      // listScan_ carries over between calls, so each line is looked at once.
      const size_t lineEnd = body_.find('\n', listScan_);
      if (lineEnd == std::string::npos) break;
      std::string_view line = std::string_view(body_).substr(listScan_, lineEnd - listScan_);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      listScan_ = lineEnd + 1;
      if (line == ".") {
        cddbComplete_ = true;
        body_.resize(listScan_);
      }
    }
  }
  // This can end an answer before its Content-Length or its last chunk arrives.
  if (cddbComplete_ && outcome_ == Outcome::Reading) Finish(Outcome::Complete);
}

HttpAnswerReader::Outcome HttpAnswerReader::EndOfStream() {
  if (outcome_ != Outcome::Reading) return outcome_;
  if (!headerDone_) {
    // The status line or the headers were cut off: judge what there is.
    const std::string_view answer = std::string_view(raw_).substr(answerStart_);
    // Without a line end, the whole text counts as the status line; the partial headers are kept
    // for the header queries.
    status_ = ParseStatusCode(answer.substr(0, answer.find('\n')));
    headers_ = std::string(answer);
  } else if (!cddbCodeRead_ && !body_.empty()) {
    // The body has no line end, so its code is read from the start of the whole body.
    cddbCode_ = ParseStatusCode(body_);
    cddbCodeRead_ = true;
    cddbComplete_ = cddbCode_ != 0 && !IsListCode(cddbCode_);
  } else if (IsListCode(cddbCode_) && !cddbComplete_) {
    // A list whose final "." line came without its line end is still complete.
    std::string_view last = std::string_view(body_).substr(std::min(listScan_, body_.size()));
    if (!last.empty() && last.back() == '\r') last.remove_suffix(1);
    cddbComplete_ = last == ".";
  }
  // Whatever was read, the end of the stream makes the answer Complete; the flags set above tell
  // how whole it is.
  Finish(Outcome::Complete);
  return outcome_;
}

bool HttpAnswerReader::HasVia() const {
  // The leading "\n" keeps the status line out and matches only at a line start, in any case.
  return ascii::ToLower(headers_).find("\nvia:") != std::string::npos;
}

std::string HttpAnswerReader::ViaText() const {
  const size_t at = ascii::ToLower(headers_).find("\nvia:");
  if (at == std::string::npos) return {};
  // 5 skips "\nvia:"; only the first Via line is returned.
  const size_t start = at + 5;
  const size_t end = headers_.find('\n', start);
  return std::string(TrimLine(std::string_view(headers_).substr(start, end == std::string::npos ? std::string::npos : end - start)));
}

std::string HttpAnswerReader::ProxyRealm() const {
  static constexpr std::string_view kMarker = "proxy-authenticate:basicrealm=";
  std::string compact;
  // Case and every blank and tab are dropped, so spacing variants of the header match; the realm
  // comes back lower-cased and without its blanks.
  for (char c : ascii::ToLower(headers_))
    if (c != ' ' && c != '\t') compact += c;
  const size_t at = compact.find(kMarker);
  if (at == std::string::npos) return {};
  // The quoted realm must start within 200 characters after the marker, and it is cut to 100.
  const std::string_view ahead = std::string_view(compact).substr(at + kMarker.size(), 200);
  const size_t open = ahead.find('"');
  if (open == std::string_view::npos) return {};
  const size_t close = ahead.find('"', open + 1);
  if (close == std::string_view::npos) return {};
  return std::string(ahead.substr(open + 1, std::min<size_t>(close - open - 1, 100)));
}

}  // namespace sonarium
