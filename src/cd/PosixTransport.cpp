/*
 * Runs one TCP connection at a time on a non-blocking socket driven by poll(). Open resolves every
 * address and ConnectNext tries them in turn; a finished connect shows up as writability in
 * RunOnce, where HandleWritable checks SO_ERROR and reports OnConnected or moves to the next
 * address. Events from Open and ConnectNext are queued with Deliver and run at the start of the
 * next RunOnce. The connection number, set by Open and cleared by Close, makes Send and Close
 * ignore calls for another connection.
 */
#include "cd/PosixTransport.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <arpa/inet.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sonarium {

namespace socket_error {

// Listed errors get fixed codes and any other errno becomes 10000 plus errno, so EIO (5) gives
// 10005.
int FromErrno(int error) {
  switch (error) {
    case EADDRNOTAVAIL: return kAddressNotAvailable;
    case ENETUNREACH: return kNetworkUnreachable;
    case ECONNRESET:
    case EPIPE: return kConnectionReset;
    case ETIMEDOUT: return kTimedOut;
    case ECONNREFUSED: return kConnectionRefused;
    case EHOSTUNREACH: return kHostUnreachable;
    case ECONNABORTED: return 10053;
    case ENETDOWN: return 10050;
    case EHOSTDOWN: return 10064;
    default: return 10000 + error;
  }
}

std::string ReasonText(int code) {
  static const std::pair<int, int> kNumbers[] = {{kAddressNotAvailable, EADDRNOTAVAIL},
                                                 {kNetworkUnreachable, ENETUNREACH},
                                                 {kConnectionReset, ECONNRESET},
                                                 {kTimedOut, ETIMEDOUT},
                                                 {kConnectionRefused, ECONNREFUSED},
                                                 {kHostUnreachable, EHOSTUNREACH},
                                                 {10053, ECONNABORTED},
                                                 {10050, ENETDOWN},
                                                 {10064, EHOSTDOWN},
                                                 {10013, EACCES},
                                                 {10055, ENOBUFS},
                                                 {10040, EMSGSIZE},
                                                 {10048, EADDRINUSE}};
  // Codes from 10001 to 10199 give back errno by subtracting 10000 (10005 gives 5); the table then
  // overrides this for the fixed codes, and any code without an errno, or one strerrordesc_np does
  // not know, becomes "Network error N".
  int error = code > 10000 && code < 10200 ? code - 10000 : 0;
  for (const auto& [number, errnoValue] : kNumbers)
    if (number == code) error = errnoValue;
  const char* text = error != 0 ? ::strerrordesc_np(error) : nullptr;
  return text != nullptr ? std::string(text) : "Network error " + std::to_string(code);
}

}  // namespace socket_error

namespace {

std::string AddressText(const sockaddr* address) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address->sa_family == AF_INET)
    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
  else if (address->sa_family == AF_INET6)
    ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text,
                sizeof text);
  return text;
}

}  // namespace

PosixTransport::~PosixTransport() { CloseSocket(); }

void PosixTransport::Deliver(std::function<void()> event) { pending_.push_back(std::move(event)); }

std::optional<std::string> PosixTransport::Open(uint32_t connection, const std::string& host,
                                                uint16_t port) {
  CloseSocket();
  // Events still queued for an earlier connection are dropped so they never reach the client under
  // the new one.
  pending_.clear();
  connection_ = connection;
  addresses_.clear();
  nextAddress_ = 0;
  lastConnectError_ = 0;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) == 0) {
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
      // AF_UNSPEC lets IPv4 and IPv6 results through in resolver order; an entry too large for
      // sockaddr_storage is skipped.
      if (entry->ai_addrlen > sizeof(sockaddr_storage)) continue;
      Address address;
      std::memcpy(&address.storage, entry->ai_addr, entry->ai_addrlen);
      address.length = entry->ai_addrlen;
      address.text = AddressText(entry->ai_addr);
      addresses_.push_back(address);
    }
    ::freeaddrinfo(found);
  }
  if (addresses_.empty()) {
    // A name that does not resolve fails like a connection to no address at all.
    Deliver([this, connection] {
      if (events_) events_->OnSocketError(connection, SocketEvent::Connect,
                                          socket_error::kAddressNotAvailable);
    });
    return std::nullopt;
  }
  // A socket of the first address's family is made and closed at once only to tell whether sockets
  // can be made at all; that failure is returned as text rather than as an event.
  const int probe = ::socket(addresses_[0].storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return std::string("A network socket could not be made: ") + std::strerror(errno);
  ::close(probe);
  if (!ConnectNext()) {
    const int error = lastConnectError_;
    Deliver([this, connection, error] {
      if (events_) events_->OnSocketError(connection, SocketEvent::Connect,
                                          socket_error::FromErrno(error));
    });
  }
  return std::nullopt;
}

bool PosixTransport::ConnectNext() {
  while (nextAddress_ < addresses_.size()) {
    // nextAddress_ moves past each address before it is tried, so a later call from HandleWritable
    // continues with the next one.
    const Address& address = addresses_[nextAddress_++];
    CloseSocket();
    fd_ = ::socket(address.storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
      lastConnectError_ = errno;
      continue;
    }
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const uint32_t connection = connection_;
    const std::string text = address.text;
    // OnResolved is queued for every address tried, not only the one that connects.
    Deliver([this, connection, text] {
      if (events_) events_->OnResolved(connection, text);
    });
    // A non-blocking connect usually ends in EINPROGRESS; the outcome then comes through poll.
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address.storage), address.length) == 0 ||
        errno == EINPROGRESS)
      return true;
    lastConnectError_ = errno;
  }
  CloseSocket();
  return false;
}

void PosixTransport::Send(uint32_t connection, std::string_view bytes) {
  if (connection != connection_ || fd_ < 0) return;
  outgoing_.append(bytes);
}

void PosixTransport::Close(uint32_t connection) {
  if (connection != connection_) return;
  CloseSocket();
  pending_.clear();
  connection_ = 0;
}

void PosixTransport::CloseSocket() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  connected_ = false;
  outgoing_.clear();
}

void PosixTransport::Fail(SocketEvent event, int error) {
  const uint32_t connection = connection_;
  CloseSocket();
  if (events_) events_->OnSocketError(connection, event, socket_error::FromErrno(error));
}

void PosixTransport::HandleWritable() {
  // Before connected_ is set, writability means the connect finished; SO_ERROR tells success from
  // failure, and a failure tries the remaining addresses before reporting the last error.
  if (!connected_) {
    int error = 0;
    socklen_t length = sizeof error;
    ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length);
    if (error != 0) {
      lastConnectError_ = error;
      if (!ConnectNext()) Fail(SocketEvent::Connect, lastConnectError_);
      return;
    }
    connected_ = true;
    if (events_) events_->OnConnected(connection_);
    return;
  }
  while (!outgoing_.empty() && fd_ >= 0) {
    // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE, so EPIPE arrives as an error and maps
    // to kConnectionReset. A partial send erases only what went out; EAGAIN leaves the rest for
    // the next poll.
    const ssize_t n = ::send(fd_, outgoing_.data(), outgoing_.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n < 0) return Fail(SocketEvent::Send, errno);
    outgoing_.erase(0, static_cast<size_t>(n));
  }
}

void PosixTransport::HandleReadable() {
  // Reads 64 KiB at a time until the socket would block; the connection number is saved because
  // OnData may close or reopen the connection.
  char buffer[65536];
  const uint32_t connection = connection_;
  for (;;) {
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n < 0) return Fail(SocketEvent::Receive, errno);
    // Zero bytes means the peer closed its side.
    if (n == 0) {
      CloseSocket();
      if (events_) events_->OnClosed(connection);
      return;
    }
    if (events_) events_->OnData(connection, std::string_view(buffer, static_cast<size_t>(n)));
    // The client may have closed the connection on the data it got.
    if (connection != connection_ || fd_ < 0) return;
  }
}

void PosixTransport::RunOnce(int maxWaitMs) {
  while (!pending_.empty()) {
    std::function<void()> event = std::move(pending_.front());
    pending_.pop_front();
    event();
  }
  // With no socket and nothing queued after the drain, poll with no descriptors just sleeps
  // maxWaitMs, so RunUntil does not spin.
  if (fd_ >= 0) {
    pollfd entry{};
    entry.fd = fd_;
    // POLLOUT is asked while connecting or with bytes waiting, POLLIN only once connected.
    entry.events = static_cast<short>(!connected_ || !outgoing_.empty() ? POLLOUT : 0);
    if (connected_) entry.events |= POLLIN;
    const int ready = ::poll(&entry, 1, maxWaitMs);
    if (ready > 0) {
      if ((entry.revents & (POLLOUT | POLLERR | POLLHUP)) != 0 && (!connected_ || !outgoing_.empty()))
        HandleWritable();
      // fd_ is checked again because HandleWritable may have failed and closed the socket.
      if (fd_ >= 0 && connected_ && (entry.revents & (POLLIN | POLLHUP | POLLERR)) != 0)
        HandleReadable();
    }
  } else if (pending_.empty()) {
    ::poll(nullptr, 0, maxWaitMs);
  }
  if (events_) events_->OnTimer();
}

// done() is checked before each round, so a condition already true runs nothing.
void PosixTransport::RunUntil(const std::function<bool()>& done) {
  while (!done()) RunOnce(100);
}

}  // namespace sonarium
