#include "cd/FakeCddbServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "platform/AsciiText.h"
#include "support/TestSupport.h"

namespace sonarium::test {
namespace {

using SteadyTime = std::chrono::steady_clock;

std::string Decode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Splits the raw bytes of one request; false while it is incomplete.
bool ParseRequest(const std::string& raw, RecordedRequest& request) {
  size_t headerEnd = raw.find("\r\n\r\n");
  size_t bodyStart = headerEnd + 4;
  if (headerEnd == std::string::npos) {
    headerEnd = raw.find("\n\n");
    if (headerEnd == std::string::npos) return false;
    bodyStart = headerEnd + 2;
  }
  const size_t lineEnd = raw.find('\n');
  std::string line = raw.substr(0, lineEnd);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const size_t first = line.find(' ');
  const size_t last = line.rfind(' ');
  if (first == std::string::npos || last == first) return false;
  request.method = line.substr(0, first);
  request.target = line.substr(first + 1, last - first - 1);
  request.version = line.substr(last + 1);
  request.headers = raw.substr(lineEnd + 1, headerEnd - lineEnd);
  const std::string length = request.Header("Content-Length");
  const size_t want = length.empty() ? 0 : std::stoul(length);
  if (raw.size() < bodyStart + want) return false;
  request.body = raw.substr(bodyStart, want);
  request.raw = raw;
  return true;
}

bool SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

const char* ReasonOf(int status) {
  switch (status) {
    case 200: return "OK";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 407: return "Proxy Authentication Required";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

}  // namespace

std::string RecordedRequest::Header(std::string_view name) const {
  const std::string wanted = ascii::ToLower(name) + ":";
  size_t pos = 0;
  while (pos < headers.size()) {
    size_t end = headers.find('\n', pos);
    if (end == std::string::npos) end = headers.size();
    std::string line = headers.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (ascii::ToLower(line).rfind(wanted, 0) == 0) {
      std::string value = line.substr(wanted.size());
      while (!value.empty() && value.front() == ' ') value.erase(0, 1);
      return value;
    }
    pos = end + 1;
  }
  return {};
}

std::string RecordedRequest::Query(std::string_view name) const {
  const size_t question = target.find('?');
  if (question == std::string::npos) return {};
  const std::string query = target.substr(question + 1);
  size_t pos = 0;
  while (pos <= query.size()) {
    size_t end = query.find('&', pos);
    if (end == std::string::npos) end = query.size();
    const std::string pair = query.substr(pos, end - pos);
    const size_t equals = pair.find('=');
    if (pair.substr(0, equals) == name) return equals == std::string::npos ? "" : Decode(pair.substr(equals + 1));
    pos = end + 1;
  }
  return {};
}

FakeCddbServer::FakeCddbServer(Handler handler, int lifetimeMs)
    : handler_(std::move(handler)), lifetimeMs_(lifetimeMs) {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) throw std::runtime_error("socket failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listenFd_, 8) != 0 ||
      ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("cannot listen on 127.0.0.1");
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Run(); });
}

FakeCddbServer::~FakeCddbServer() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  ::close(listenFd_);
}

std::vector<RecordedRequest> FakeCddbServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void FakeCddbServer::SetHandler(Handler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  handler_ = std::move(handler);
}

bool FakeCddbServer::Stopping() const { return stop_.load(); }

void FakeCddbServer::Run() {
  const auto end = SteadyTime::now() + std::chrono::milliseconds(lifetimeMs_);
  while (!Stopping() && SteadyTime::now() < end) {
    pollfd entry{listenFd_, POLLIN, 0};
    if (::poll(&entry, 1, 20) <= 0) continue;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    Serve(fd);
    ::close(fd);
  }
  stop_ = true;
}

void FakeCddbServer::Serve(int fd) {
  std::string raw;
  RecordedRequest request;
  const auto deadline = SteadyTime::now() + std::chrono::seconds(5);
  while (!ParseRequest(raw, request)) {
    if (Stopping() || SteadyTime::now() > deadline || raw.size() > (1u << 20)) return;
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, 20) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    raw.append(buffer, static_cast<size_t>(n));
  }
  Handler handler;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(request);
    handler = handler_;
  }
  const FakeReply reply = handler(request);
  for (size_t i = 0; i < reply.pieces.size() && !Stopping(); ++i) {
    if (i > 0 && reply.pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(reply.pauseMs));
    if (!SendAll(fd, reply.pieces[i])) return;  // the client has gone
  }
  if (reply.end == FakeReply::End::Reset) {
    linger hard{1, 0};  // close with RST
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  } else if (reply.end == FakeReply::End::KeepOpen) {
    // Until the client gives up and closes, or the server stops.
    char buffer[256];
    while (!Stopping()) {
      pollfd entry{fd, POLLIN, 0};
      if (::poll(&entry, 1, 20) > 0 && ::recv(fd, buffer, sizeof buffer, 0) <= 0) break;
    }
  }
}

std::string HttpAnswer(int status, std::string_view body, Framing framing,
                       std::string_view extraHeaders) {
  std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + ReasonOf(status) +
                       "\r\nServer: fake-cddbd\r\nContent-Type: text/plain; charset=ISO-8859-1\r\n";
  answer += extraHeaders;
  switch (framing) {
    case Framing::ContentLength:
      answer += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
      answer += body;
      break;
    case Framing::Chunked: {
      answer += "Transfer-Encoding: chunked\r\n\r\n";
      // Chunks of 7 bytes, one with an extension, sizes in lower-case hex.
      for (size_t pos = 0; pos < body.size(); pos += 7) {
        const std::string_view piece = body.substr(pos, 7);
        char size[16];
        std::snprintf(size, sizeof size, "%zx", piece.size());
        answer += std::string(size) + (pos == 7 ? ";name=value" : "") + "\r\n";
        answer += piece;
        answer += "\r\n";
      }
      answer += "0\r\n\r\n";
      break;
    }
    case Framing::UntilClose:
      answer += "Connection: close\r\n\r\n";
      answer += body;
      break;
  }
  return answer;
}

std::string CddbList(std::string_view statusLine, const std::vector<std::string>& lines) {
  std::string text = std::string(statusLine) + "\r\n";
  for (const std::string& line : lines) text += line + "\r\n";
  return text + ".\r\n";
}

std::string StandardCddbBody(const RecordedRequest& request) {
  if (request.method == "POST")
    return request.Header("Category").empty() || request.Header("Discid").empty()
               ? "500 Missing required header information.\r\n"
               : "200 OK, submission has been sent.\r\n";
  const std::string command = request.Query("cmd");
  if (request.Query("hello").empty() || request.Query("proto").empty())
    return "500 Command syntax error: incorrect arg count for handshake.\r\n";
  if (command == "sites")
    return CddbList("210 OK, site information follows (until terminating `.')",
                    {"gnudb.example.org http 80 /~cddb/cddb.cgi N000.00 W000.00 Random gnudb server",
                     "gnudb.example.org cddbp 8880 - N000.00 W000.00 Random gnudb server",
                     "us.example.org http 80 /~cddb/cddb.cgi N037.21 W121.54 San Jose, CA USA",
                     "sneaky.example.org http 80 /cgi?cmd=sites N000.00 W000.00 Query in the path"});
  if (command == "cddb+lscat")
    return CddbList("210 OK, category list follows (until terminating `.')",
                    {"data", "folk", "jazz", "misc", "rock", "country", "blues", "newage",
                     "reggae", "classical", "soundtrack"});
  if (command.rfind("cddb+query+1d0b8603+", 0) == 0)
    return "200 classical 1d0b8603 Franske Stemninger / Con Spirito\r\n";
  if (command.rfind("cddb+query+370fce16+", 0) == 0)
    return CddbList("211 Found inexact matches, list follows (until terminating `.')",
                    {"rock 370fce16 Kingdom Come / In Your Face",
                     "misc 370fce17 Kingdom Come / In Your Face (Remaster)"});
  if (command.rfind("cddb+query+", 0) == 0) return "202 No match for disc ID.\r\n";
  if (command == "cddb+read+classical+270b8617" || command == "cddb+read+classical+1d0b8603") {
    std::string entry = ReadFileOrDie(std::string(SONARIUM_TEST_DATA_DIR) +
                                      "/../cd/data/franske-stemninger.xmcd");
    // The document's entry, filed under the disc id asked for.
    std::string lines = "210 classical " + command.substr(20) +
                        " CD database entry follows (until terminating `.')\r\n";
    entry.erase(0, entry.find('\n') + 1);
    for (size_t pos = 0; pos < entry.size();) {
      size_t end = entry.find('\n', pos);
      if (end == std::string::npos) end = entry.size();
      std::string line = entry.substr(pos, end - pos);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines += line + "\r\n";
      pos = end + 1;
    }
    return lines;  // the fixture is a whole read answer: status line, entry and "."
  }
  if (command.rfind("cddb+read+", 0) == 0) return "401 Specified CDDB entry not found.\r\n";
  return "500 Unrecognized command.\r\n";
}

}  // namespace sonarium::test
