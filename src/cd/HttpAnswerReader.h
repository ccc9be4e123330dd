#pragma once
// Incremental reader of one server answer: the HTTP status line and headers, the body (framed by
// Content-Length, by the chunked coding, or by the end of the connection) and the CDDB answer
// inside it. It says when the answer is complete as soon as it can tell: a one-line CDDB answer at
// its line end, a list at its "." line, any answer at Content-Length, at the last chunk or at the
// connection's end. Every byte is untrusted: a size cap ends a runaway answer.
#include <cstdint>
#include <string>
#include <string_view>

#include "cd/ChunkedDecoder.h"

namespace sonarium {

// The status code at the start of a response line: four characters from the start (or, after
// "HTTP", the four after its first blank when that lies within the first 12 characters), read as
// a decimal number; leading blanks skipped; 0 when there are no digits.
int ParseStatusCode(std::string_view text);

// The text of a CDDB code whose answer is a list ending with a "." line (x10 to x19).
bool IsListCode(int code);

class HttpAnswerReader {
 public:
  static constexpr uint64_t kDefaultMaxBytes = uint64_t{4} << 20;

  enum class Outcome {
    Reading,    // more is expected
    Complete,   // the answer is there, judged as it arrived
    TooLarge,   // the answer passed the size cap
    BadFraming  // a Content-Length or a chunked coding that cannot be right
  };

  explicit HttpAnswerReader(uint64_t maxBytes = kDefaultMaxBytes) : maxBytes_(maxBytes) {}

  Outcome Feed(std::string_view bytes);
  // The connection ended, or waiting was given up: what arrived is the answer.
  Outcome EndOfStream();
  Outcome State() const { return outcome_; }

  const std::string& Raw() const { return raw_; }
  uint64_t BytesReceived() const { return raw_.size(); }
  // 0 until the status line is there, and when it holds no number (an invalid answer).
  int HttpStatus() const { return status_; }
  bool HeaderComplete() const { return headerDone_; }
  // The header lines of the final answer (after any 1xx interim answers), with their line ends.
  const std::string& Headers() const { return headers_; }
  // The body, with the transfer coding removed.
  const std::string& Body() const { return body_; }
  // The CDDB code that begins the body; 0 when there is none.
  int CddbCode() const { return cddbCode_; }
  // The answer's code: the CDDB code when there is one, else the HTTP status.
  int Code() const { return cddbCode_ != 0 ? cddbCode_ : status_; }
  // A list answer reached its "." line (or a one-line answer its line end).
  bool CddbComplete() const { return cddbComplete_; }
  // The answer ended with its header complete and nothing in its body.
  bool EmptyBody() const { return outcome_ == Outcome::Complete && headerDone_ && body_.empty(); }
  // The rest of a "Via:" header line, trimmed; empty when there is none.
  std::string ViaText() const;
  bool HasVia() const;
  // The realm of a "Proxy-Authenticate: Basic realm=" header, lower-cased, at most 100 characters.
  std::string ProxyRealm() const;
  // Why the framing was judged wrong.
  const std::string& FramingError() const { return framingError_; }

 private:
  void Advance();
  bool ReadStatusAndHeaders();
  void ParseHeaderFields();
  void TakeBody(std::string_view bytes);
  void CheckCddbFraming();
  void Finish(Outcome outcome) { outcome_ = outcome; }
  void FailFraming(std::string why);

  uint64_t maxBytes_;
  Outcome outcome_ = Outcome::Reading;
  std::string raw_;
  size_t answerStart_ = 0;  // where the current (non-interim) answer begins in raw_
  size_t bodyStart_ = 0;    // where its body begins in raw_
  size_t consumed_ = 0;     // bytes of raw_ handed to the body framing
  int status_ = 0;
  bool headerDone_ = false;
  std::string headers_;
  bool chunked_ = false;
  bool hasLength_ = false;
  uint64_t contentLength_ = 0;
  bool noBody_ = false;
  ChunkedDecoder chunks_;
  std::string body_;
  int cddbCode_ = 0;
  bool cddbCodeRead_ = false;
  bool cddbComplete_ = false;
  size_t listScan_ = 0;  // where the search for the "." line goes on
  std::string framingError_;
};

}  // namespace sonarium
