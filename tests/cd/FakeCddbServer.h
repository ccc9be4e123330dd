#pragma once
// A fake CDDB-over-HTTP server for tests: it listens on 127.0.0.1 with an ephemeral port, records
// every raw request, and answers each with what the test's handler returns, piece by piece with
// pauses if asked (to split answers, trickle them or stall), then closes, resets or keeps the
// connection open. It serves one connection at a time and stops by itself after its lifetime.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace sonarium::test {

struct RecordedRequest {
  std::string raw;
  std::string method;   // "GET", "POST"
  std::string target;   // as sent: a path with query, or an absolute URL through a proxy
  std::string version;  // "HTTP/1.0", "HTTP/1.1"
  std::string headers;  // the header lines after the request line
  std::string body;
  // A header's value (case-insensitive name); empty when absent.
  std::string Header(std::string_view name) const;
  // A query parameter of the target, percent-decoded, '+' left as it is.
  std::string Query(std::string_view name) const;
};

struct FakeReply {
  std::vector<std::string> pieces;  // sent in order
  int pauseMs = 0;                  // before each piece after the first
  enum class End { Close, Reset, KeepOpen } end = End::Close;
};

class FakeCddbServer {
 public:
  using Handler = std::function<FakeReply(const RecordedRequest&)>;
  explicit FakeCddbServer(Handler handler, int lifetimeMs = 30000);
  ~FakeCddbServer();
  FakeCddbServer(const FakeCddbServer&) = delete;
  FakeCddbServer& operator=(const FakeCddbServer&) = delete;

  uint16_t Port() const { return port_; }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  std::vector<RecordedRequest> Requests() const;
  void SetHandler(Handler handler);

 private:
  void Run();
  void Serve(int fd);
  bool Stopping() const;

  Handler handler_;
  int listenFd_ = -1;
  uint16_t port_ = 0;
  int lifetimeMs_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<RecordedRequest> requests_;
  std::thread thread_;
};

// How an answer's body is framed.
enum class Framing { ContentLength, Chunked, UntilClose };

// An HTTP/1.1 answer with the body framed as asked; extraHeaders end with CR LF each.
std::string HttpAnswer(int status, std::string_view body, Framing framing = Framing::ContentLength,
                       std::string_view extraHeaders = {});

// A CDDB multi-line answer: the status line, the lines, and the "." line, each ended by CR LF.
std::string CddbList(std::string_view statusLine, const std::vector<std::string>& lines);

// Answers as a CDDB server does for the commands the tests use: sites, cddb lscat, cddb query
// (by disc id: 1d0b8603 one exact match, 370fce16 inexact matches, anything else none),
// cddb read (classical 1d0b8603 or 270b8617: the file format document's example entry) and submissions.
// Also checks the greeting; a request without one gets 500.
std::string StandardCddbBody(const RecordedRequest& request);

}  // namespace sonarium::test
