#pragma once
// The CD data client's socket for the command line: plain non-blocking sockets and poll(). Names
// are resolved with getaddrinfo (each call with its own buffers) and every address is tried in
// turn. Events are delivered only from RunOnce, never from inside Open, Send or Close.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/socket.h>

#include "cd/CddbTransport.h"

namespace sonarium {

class PosixTransport final : public CddbTransport {
 public:
  PosixTransport() = default;
  ~PosixTransport() override;
  PosixTransport(const PosixTransport&) = delete;
  PosixTransport& operator=(const PosixTransport&) = delete;

  std::optional<std::string> Open(uint32_t connection, const std::string& host,
                                  uint16_t port) override;
  void Send(uint32_t connection, std::string_view bytes) override;
  void Close(uint32_t connection) override;

  // Waits up to maxWaitMs for the socket, delivers what happened, then the timer event.
  void RunOnce(int maxWaitMs);
  // Runs until done() is true; the timer event comes about every 100 ms.
  void RunUntil(const std::function<bool()>& done);

 private:
  struct Address {
    sockaddr_storage storage{};
    socklen_t length = 0;
    std::string text;
  };
  void Deliver(std::function<void()> event);
  bool ConnectNext();
  void CloseSocket();
  void HandleWritable();
  void HandleReadable();
  void Fail(SocketEvent event, int error);

  uint32_t connection_ = 0;
  int fd_ = -1;
  bool connected_ = false;
  std::vector<Address> addresses_;
  size_t nextAddress_ = 0;
  int lastConnectError_ = 0;
  std::string outgoing_;
  std::deque<std::function<void()>> pending_;  // events waiting for RunOnce
};

}  // namespace sonarium
