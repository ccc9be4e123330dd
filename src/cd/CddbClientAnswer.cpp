// CddbClient: socket events, time-outs, and the answer of a request judged and dispatched by kind.
#include <algorithm>
#include <exception>

#include "cd/CDinfo.h"
#include "cd/CddbAnswers.h"
#include "cd/CddbClient.h"
#include "cd/XmcdText.h"
#include "platform/Prompts.h"
#include "platform/TextCodec.h"
#include "platform/TickClock.h"
#include "platform/TraceLogger.h"

namespace sonarium {
namespace {

// Every answer is split into lines with this code page, whether the whole raw answer or only its
// body.
const text::CodePage kLatin1{"ISO-8859-1"};

// A server error message shows this many lines of the answer at most.
constexpr size_t kMessageLines = 40;

// Gives the tail of the trace line "Error type N occurred ..." in ReportSocketError; General and
// any value outside the switch fall through to the parenthesised wording.
const char* EventText(SocketEvent event) {
  switch (event) {
    case SocketEvent::Send: return "sending data to the server.";
    case SocketEvent::Receive: return "receiving data from the server.";
    case SocketEvent::Connect: return "connecting to the server.";
    case SocketEvent::Disconnect: return "closing connection with the server.";
    case SocketEvent::General: break;
  }
  // Reached for General and for any event value the switch does not list.
  return "(general error).";
}

// What the socket was doing, said of the server it was doing it with.
std::string EventWithServer(SocketEvent event, const std::string& target) {
  switch (event) {
    case SocketEvent::Send: return " while sending data to " + target;
    case SocketEvent::Receive: return " while receiving data from " + target;
    case SocketEvent::Connect: return " while connecting to " + target;
    case SocketEvent::Disconnect: return " while closing the connection with " + target;
    case SocketEvent::General: break;
  }
  return " (" + target + ")";
}

// Names the size in MiB only when it is a whole number of them: 2097152 gives "2 MiB", while
// 2097153 gives "2097153 bytes", so the limit shown in a message is never rounded.
std::string MegabytesText(uint64_t bytes) {
  return bytes % (1u << 20) == 0 ? std::to_string(bytes >> 20) + " MiB"
                                 : std::to_string(bytes) + " bytes";
}

}  // namespace

// Only the current connection is logged; events from a connection that was closed or replaced are
// ignored, as in every handler here that checks IsCurrent.
void CddbClient::OnResolved(uint32_t connection, std::string_view address) {
  if (!IsCurrent(connection)) return;
  WriteLog("*** IP ADDRESS: [" + std::string(address) + "]\n");
}

void CddbClient::OnConnected(uint32_t connection) {
  SONARIUM_TRACE("SocketConnect for handle: " + std::to_string(connection));
  // The connecting_ check means a late or repeated connect report sends nothing once a time-out or
  // error has cleared the flag, so the request goes out at most once per connection.
  if (!IsCurrent(connection) || !connecting_) return;
  connecting_ = false;  // the connect time-out stops
  SendRequest();
}

// Sending arms the answer state: awaiting_ lets OnData and OnTimer act, a fresh reader drops
// whatever an earlier answer left, and the deadline and silence time-outs both start at the send
// moment.
void CddbClient::SendRequest() {
  SONARIUM_TRACE("SocketWrite for handle: " + std::to_string(connection_));
  SetStatus(label_ + "...");
  // Only the logged copy has its credentials redacted; fullRequest_ is sent to the transport as it
  // is.
  WriteLog("*** REQUEST:\n" + RedactCredentials(fullRequest_));
  awaiting_ = true;
  reader_ = std::make_unique<HttpAnswerReader>(options_.maxAnswerBytes);
  sentAt_ = lastData_ = clock_.NowMs();
  // With unsigned arithmetic, now - lastProgress_ starts at 10000, well past the 100 ms that
  // ShowProgress waits for.
  lastProgress_ = sentAt_ - 10000;  // the first progress shows at once
  progressDots_ = 0;
  transport_.Send(connection_, fullRequest_);
}

void CddbClient::OnData(uint32_t connection, std::string_view bytes) {
  if (!IsCurrent(connection) || !awaiting_) return;
  // step records how far the handling got, so an exception is reported with its stage: 1 to 4
  // here, and 5 for the end-of-stream stage in OnClosed.
  int step = 1;
  try {
    lastData_ = clock_.NowMs();
    step = 2;
    const HttpAnswerReader::Outcome outcome = reader_->Feed(bytes);
    step = 3;
    ShowProgress();
    step = 4;
    // Any outcome other than Reading (complete, too large or badly framed) ends the request;
    // AnswerEnded tells these apart.
    if (outcome != HttpAnswerReader::Outcome::Reading) AnswerEnded();
  } catch (const std::exception& e) {
    SONARIUM_TRACE(std::string("SocketRead: ") + e.what());
    ReportFault("SocketRead", step);
  }
  // Called at the end of every path through the handler, so a request that ended during this event
  // lets a waiting one have its turn.
  StartQueued();
}

void CddbClient::OnClosed(uint32_t connection) {
  if (!IsCurrent(connection)) return;
  // A close before any answer was awaited is reported as a connection reset, named as a connect
  // failure while still connecting and as a disconnect otherwise; a close while awaiting ends the
  // answer, and the reader judges the bytes it has.
  if (!awaiting_) {
    ReportSocketError(connecting_ ? SocketEvent::Connect : SocketEvent::Disconnect,
                      socket_error::kConnectionReset);
  } else {
    try {
      reader_->EndOfStream();
      AnswerEnded();
    } catch (const std::exception& e) {
      SONARIUM_TRACE(std::string("SocketRead: ") + e.what());
      ReportFault("SocketRead", 5);
    }
  }
  StartQueued();
}

void CddbClient::OnSocketError(uint32_t connection, SocketEvent event, int code) {
  // An error on a stray connection only traces, so it cannot end the request that is running now.
  if (!IsCurrent(connection)) {
    SONARIUM_TRACE("Closing stray handle: " + std::to_string(connection));
    return;
  }
  ReportSocketError(event, code);
  StartQueued();
}

// Drives the three time-outs: connect (from connectStart_), the overall answer deadline (from
// sentAt_) and silence (from lastData_). The deadline is checked first, so with the defaults a
// server that sends a byte every 10 s never trips the 20 s silence but is still given up at 120 s.
void CddbClient::OnTimer() {
  if (connection_ == 0) return;
  const uint32_t now = clock_.NowMs();
  if (connecting_) {
    // Unsigned subtraction keeps the elapsed time right even when the clock's 32-bit count wraps.
    const uint32_t waited = now - connectStart_;
    SONARIUM_TRACE("Waiting for connection: " + std::to_string(waited));
    if (waited > options_.connectTimeoutMs)
      ReportSocketError(SocketEvent::Connect, socket_error::kTimedOut);
  } else if (awaiting_) {
    // kind is taken before GiveUp or AnswerEnded, so the request that ran is the one reported,
    // whatever cancelling does to mode_.
    const RequestKind kind = mode_;
    if (now - sentAt_ >= options_.answerDeadlineMs) {
      GiveUp(kind, "Unable to access " + serverHost_,
             "The server at " + serverHost_ + " did not finish its answer within " +
                 std::to_string(options_.answerDeadlineMs / 1000) +
                 " seconds, so the answer was given up.  Try again later, or choose a different "
                 "server.");
    } else if (now - lastData_ >= options_.silenceTimeoutMs) {
      // Silence before any byte means the server never answered. Silence after some bytes (for
      // example, an answer without a length on a connection left open) is read as the end of the
      // answer.
      if (reader_->BytesReceived() == 0) {
        GiveUp(kind, "Unable to access " + serverHost_,
               "The server at " + serverHost_ + " did not answer within " +
                   std::to_string(options_.silenceTimeoutMs / 1000) +
                   " seconds.  Try again later, or choose a different server.");
      } else {
        // A silent server is taken to have said all it will: the answer is judged as it is.
        reader_->EndOfStream();
        AnswerEnded();
      }
    }
  }
  StartQueued();
}

void CddbClient::ShowProgress() {
  const uint32_t now = clock_.NowMs();
  // Updates are throttled to one per 100 ms; the dots cycle 1 to 7, from 0 to 1 and from 7 back to
  // 1, so 2048 bytes with one dot shows "2048 bytes...".
  if (now - lastProgress_ < 100) return;
  lastProgress_ = now;
  progressDots_ = progressDots_ % 7 + 1;
  SetStatus(std::to_string(reader_->BytesReceived()) + " bytes.." +
            std::string(static_cast<size_t>(progressDots_), '.'));
}

// The connection is closed and zeroed before the answer is judged, so any later event for it fails
// IsCurrent, and the raw answer is logged before any decision.
void CddbClient::AnswerEnded() {
  awaiting_ = false;
  const RequestKind kind = mode_;
  // The whole answer is here: the connection has done its work.
  transport_.Close(connection_);
  connection_ = 0;
  WriteLog("*** RESPONSE:\n" + reader_->Raw());
  // Each Read answer counts logCountdown_ down, and the log is closed once the count reaches zero
  // or below.
  if (kind == RequestKind::Read && log_.IsOpen() && --logCountdown_ <= 0) log_.Close();
  // Oversized and badly framed answers are given up; every other state, including one ended by
  // silence or a close, goes on to HandleAnswer.
  switch (reader_->State()) {
    case HttpAnswerReader::Outcome::TooLarge:
      return GiveUp(kind, "Server Error",
                    "The remote server sent more than " + MegabytesText(options_.maxAnswerBytes) +
                        ", far more than any CD data answer, so the answer was given up.");
    case HttpAnswerReader::Outcome::BadFraming:
      return GiveUp(kind, "Server Error",
                    "The remote server sent an answer that cannot be read: " +
                        reader_->FramingError() + ".");
    default:
      return HandleAnswer();
  }
}

// The order of the checks matters: a proxy's refusal, then an empty 200, then CDDB code 433, then
// a missing HTTP status, and only then the dispatch by kind.
void CddbClient::HandleAnswer() {
  const RequestKind kind = mode_;
  const HttpAnswerReader& answer = *reader_;
  const int status = answer.HttpStatus();
  // Only a proxy's refusal asks for proxy credentials; a server's own 403 is an error like others.
  if ((status == 407 || status == 403) && !proxyHost_.empty()) return AskForProxyCredentials(kind);
  if (status == 200 && answer.EmptyBody()) {
    // A Via header shows that a proxy handled the empty answer, so no HTTP/1.0 retry is tried.
    if (answer.HasVia()) {
      SocketCancel(RequestKind::Ready);
      prompts_.Fail(
          "CD Database Server / Proxy Problem",
          "You are accessing the CD database server via a proxy that was unable to recognize that "
          "server's response -- most likely a \"daily access limit reached\" error from the CD "
          "database server.  If this problem persists, here are some possible corrective "
          "actions:\r\n\r\n  (1) Try accessing a different CD database server.\r\n  (2) Change or "
          "eliminate proxy usage.\r\n  (3) Contact the CD database server's technical support "
          "staff.\r\n\r\nTo discuss additional possibilities, contact us (" +
              options_.supportAddress + ").\r\n\r\nProxy routing information received:\r\n" +
              answer.ViaText());
      return Finish(kind, false);
    }
    // The retry starts with forceHttp10. An empty 200 that is not a first try falls through to the
    // checks below and ends in the server error.
    if (firstTry_) {
      // Some servers answer an HTTP/1.1 request with nothing: ask again as HTTP/1.0.
      SocketCancel(RequestKind::Ready);
      // If the retry cannot start, the request is still finished as failed, so the view hears that
      // it ended.
      if (StartRequest(kind, true) != StartResult::Started) Finish(kind, false);
      return;
    }
  }
  // Code 433 stops every kind except Info, which goes on to the checks below. noCddbSeen_ keeps
  // the fact for the current host.
  if (answer.CddbCode() == 433 && kind != RequestKind::Info) {
    SocketCancel(RequestKind::Ready);
    noCddbSeen_ = true;
    prompts_.Fail("Remote Server Problem",
                  "The server at " + serverHost_ +
                      " does not support standard CDDB protocol access via HTTP.  Please select a "
                      "different server.\r\n\r\nTo re-select the default server, clear the "
                      "\"Connect to:\" data field and then press Enter.\r\n\r\nIf this message "
                      "appears continually, please contact us (" +
                      options_.supportAddress + ").");
    return Finish(kind, false);
  }
  // Without an HTTP status line, the whole raw answer is shown to the user as its message.
  if (status == 0) {
    responseLines_ = SplitTextLines(answer.Raw(), kLatin1);
    return FailRequest(kind, ServerErrorText());
  }
  responseLines_ = SplitTextLines(answer.Body(), kLatin1);
  // Only a CDDB code in the body counts: an HTTP 200 with an empty body or an HTML page (a portal,
  // a proxy's error page) is no answer from the server, however its status reads.
  DispatchByKind(kind, answer.CddbCode());
}

// Sites and Read succeed only on code 210 and Submit only on 200; Categories and Query leave the
// code to their parser. Any other code, a parse failure or an unlisted kind ends in FailRequest
// below the switch.
void CddbClient::DispatchByKind(RequestKind kind, int code) {
  switch (kind) {
    case RequestKind::Sites:
      if (code != 210) break;
      // The same rule as SetCurrentHost applies: a current host shorter than 5 characters means
      // the default host is the one in use.
      sites_ = ParseSites(responseLines_, currentHost_.size() >= 5 ? currentHost_ : defaultHost_,
                          path_);
      SocketCancel(RequestKind::Ready);
      return Finish(kind, true);
    case RequestKind::Categories:
      if (std::optional<std::vector<std::string>> categories = ParseCategories(code, responseLines_)) {
        categories_ = std::move(*categories);
        SocketCancel(RequestKind::Ready);
        return Finish(kind, true);
      }
      break;
    case RequestKind::Query:
      if (std::optional<MatchList> matches = ParseMatches(code, responseLines_)) {
        info_.SetMatches(std::move(matches->lines), std::move(matches->titles));
        SocketCancel(RequestKind::Ready);
        // ParseMatches accepts 202 as a result, so the request succeeds while the user is told
        // nothing matched.
        if (code == 202)
          prompts_.Inform("No Match Found",
                          "The remote server could not identify this CD.  For the benefit of other "
                          "owners of this same CD, you are invited to contribute by filling in the "
                          "needed data and then clicking the Submit CD Data button.  (Please do NOT "
                          "submit your own custom CDs!)");
        return Finish(kind, true);
      }
      break;
    case RequestKind::Read:
      if (code != 210) break;
      // A partial entry (one ended by silence, say) is still parsed and shown; it just never
      // becomes the baseline.
      info_.ParseEntry(responseLines_);
      // Only a whole entry may become the baseline that later changes are measured against.
      if (reader_->CddbComplete()) info_.MarkServerEntry();
      SocketCancel(RequestKind::Ready);
      return Finish(kind, true);
    case RequestKind::Submit:
      if (code != 200) break;
      SocketCancel(RequestKind::Ready);
      prompts_.Inform("CD Data Submittal Complete",
                      "Your submittal was sent successfully to the remote server.  A message will "
                      "be sent to " + info_.Email() +
                          " if the server found a problem with your submittal.");
      return Finish(kind, true);
    default:
      break;
  }
  FailRequest(kind, ServerErrorText());
}

// For "HTTP/1.1 503 Service Unavailable", the line is cut at its first CR or LF (or 200
// characters), the reason starts after the second space, and the text reads "The remote server
// answered with HTTP status 503 (Service Unavailable)". A line with no reason gives the number
// only.
std::string CddbClient::ServerErrorText() const {
  // An HTTP status other than 200 is named: it may be all the server said.
  const int status = reader_ != nullptr ? reader_->HttpStatus() : 0;
  std::string statusText;
  if (status != 0 && status != 200) {
    const std::string& raw = reader_->Raw();
    // find_first_of yields npos when there is no line end, and min then caps the line at 200
    // characters.
    const std::string line = raw.substr(0, std::min(raw.find_first_of("\r\n"), size_t{200}));
    const size_t code = line.find(' ');
    const size_t reason = code == std::string::npos ? code : line.find(' ', code + 1);
    statusText = "The remote server answered with HTTP status " + std::to_string(status);
    if (reason != std::string::npos && reason + 1 < line.size())
      statusText += " (" + RemoveControlCharacters(line.substr(reason + 1)) + ")";
  }
  if (responseLines_.empty())
    return statusText.empty() ? "The remote server responded with an invalid message"
                              : statusText + " and no message";
  std::string text = statusText.empty() ? "The remote server returned this message:\r\n\n"
                                        : statusText + " and this message:\r\n\n";
  // At most kMessageLines lines are shown: an answer of 55 lines shows 40 and then "(15 more
  // lines)".
  const size_t shown = std::min(responseLines_.size(), kMessageLines);
  for (size_t i = 0; i < shown; ++i) text += (i == 0 ? "" : "\r\n") + responseLines_[i];
  if (shown < responseLines_.size())
    text += "\r\n(" + std::to_string(responseLines_.size() - shown) + " more lines)";
  return text;
}

void CddbClient::FailRequest(RequestKind kind, const std::string& text) {
  // A failed submission leaves the client Ready; a failure of any other kind takes it off line.
  SocketCancel(kind == RequestKind::Submit ? RequestKind::Ready : RequestKind::OffLine);
  prompts_.Fail("Server Error", text);
  Finish(kind, false);
}

void CddbClient::GiveUp(RequestKind kind, const std::string& caption, const std::string& text) {
  // The log marks why the response ends where it does; a given-up request always leaves the client
  // off line.
  WriteLog("*** GIVEN UP: " + text + "\n");
  SocketCancel(RequestKind::OffLine);
  prompts_.Fail(caption, text);
  Finish(kind, false);
}

void CddbClient::AskForProxyCredentials(RequestKind kind) {
  // The realm and the proxy's host and port are copied before the dialog, so the credentials are
  // bound to the proxy that asked for them even if the request state changes while the dialog is
  // open.
  const std::string realm = reader_->ProxyRealm();
  const std::string proxyHost = proxyHost_;
  const uint16_t proxyPort = proxyPort_;
  ProxyCredentials entered;
  if (!view_.AskProxyCredentials(proxyHost, realm, entered)) {
    SocketCancel(RequestKind::OffLine);
    return Finish(kind, false);
  }
  // Nothing is finished or restarted here, because the request that was asked about is no longer
  // the one in mode_.
  if (mode_ != kind) return;  // the request was cancelled while the dialog was open
  SetProxyCredentials(proxyHost, proxyPort, std::move(entered));
  SocketCancel(RequestKind::Ready);
  // The new attempt does not force HTTP/1.0; if it cannot start, the request is finished as
  // failed.
  if (StartRequest(kind, false) != StartResult::Started) Finish(kind, false);
}

void CddbClient::ReportSocketError(SocketEvent event, int code) {
  const RequestKind kind = mode_;
  // The flags are cleared first, so OnTimer and OnData stop acting on a connection that is being
  // torn down.
  connecting_ = awaiting_ = false;
  WriteLog("*** ERROR CODE: " + std::to_string(code) + "\n");
  SONARIUM_TRACE("Socket error for handle: " + std::to_string(connection_));
  SocketCancel(RequestKind::OffLine);
  // These two codes get a list of likely causes in place of the system's own wording.
  if (code == socket_error::kAddressNotAvailable || code == socket_error::kHostUnreachable) {
    std::string text =
        "Possible problems:\n\n(1) your network connection settings might need adjustment;\n";
    text += code == socket_error::kAddressNotAvailable
                ? "(2) Internet access has been broken or disrupted;\n(3) Internet access is being "
                  "blocked by a firewall;\n(4) an invalid URL or IP address was specified."
                : "(2) the remote site or the network itself might be experiencing technical "
                  "difficulties;\n(3) the remote site address might be incorrect.";
    prompts_.Fail("Could not connect to remote server", text);
  } else if (code == socket_error::kConnectionReset) {
    // The reset message is the same for every kind except for its last sentence: Sites and Info
    // requests are told to retry later, and the others to choose a different server.
    const bool early = kind == RequestKind::Sites || kind == RequestKind::Info;
    prompts_.Fail("Unable to access " + serverHost_,
                  std::string("The destination server could not be reached reliably.  This could "
                              "be due to unusually heavy traffic affecting the Internet route "
                              "from your computer.  ") +
                      (early ? "If this problem persists, try connecting again later."
                             : "Try choosing a different server."));
  } else {
    // The number is for support and stays in the trace; the user reads the system's words.
    SONARIUM_TRACE("Error type " + std::to_string(code) + " occurred " + EventText(event));
    const std::string reason = socket_error::ReasonText(code);
    prompts_.Fail("Network communications error",
                  code == socket_error::kConnectionRefused && event == SocketEvent::Connect
                      ? reason + " by " + targetText_ + "."
                      : reason + EventWithServer(event, targetText_) + ".");
  }
  // The view hears which code ended the request before Finish reports the end itself.
  view_.SocketErrorReported(kind, code);
  Finish(kind, false);
}

void CddbClient::ReportFault(const char* operation, int step) {
  const RequestKind kind = mode_;
  // step is the stage number passed in by OnData or OnClosed; the user sees it as a "line".
  WriteLog("*** EXCEPTION NEAR LINE #" + std::to_string(step) + "\n");
  SocketCancel(RequestKind::OffLine);
  prompts_.Fail("Error", std::string("Exception occurred in ") + operation + " at line " +
                             std::to_string(step) + ".");
  Finish(kind, false);
}

}  // namespace sonarium
