#pragma once
// The socket under the CD data client, as a port: the program uses a QTcpSocket, the command line
// plain non-blocking sockets, tests a scripted fake. Every connection carries a number the client
// gives it, so that events of a connection the client has closed are told apart and dropped.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sonarium {

// What the socket was doing when an error came.
enum class SocketEvent { Send, Receive, Connect, Disconnect, General };

// Error codes in the numbering the client's messages use (the WinSock numbers, which are the BSD
// error numbers plus 10000); transports translate their own.
namespace socket_error {
inline constexpr int kNetworkUnreachable = 10051;
inline constexpr int kAddressNotAvailable = 10049;  // also: the host name did not resolve
inline constexpr int kConnectionReset = 10054;
inline constexpr int kTimedOut = 10060;
inline constexpr int kConnectionRefused = 10061;
inline constexpr int kHostUnreachable = 10065;
// The BSD numbering of a Linux errno value; errors without a counterpart keep 10000 + errno.
int FromErrno(int error);
// The system's words for an error of this numbering ("Connection refused").
std::string ReasonText(int code);
}  // namespace socket_error

// What a transport reports. Transports never call these from inside Open, Send or Close; they
// deliver them later from their event loop, one at a time.
class CddbConnectionEvents {
 public:
  virtual ~CddbConnectionEvents() = default;
  // The host name resolved to this address (for the conversation log).
  virtual void OnResolved(uint32_t connection, std::string_view address) = 0;
  virtual void OnConnected(uint32_t connection) = 0;
  virtual void OnData(uint32_t connection, std::string_view bytes) = 0;
  // The server closed the connection (after any data it sent).
  virtual void OnClosed(uint32_t connection) = 0;
  virtual void OnSocketError(uint32_t connection, SocketEvent event, int code) = 0;
  // Called about every 100 ms while a connection is open: time-outs are checked here.
  virtual void OnTimer() = 0;
};

class CddbTransport {
 public:
  virtual ~CddbTransport() = default;
  void SetEvents(CddbConnectionEvents* events) { events_ = events; }
  // Starts resolving the host and connecting. An error text when no socket could be made at all
  // (then no events follow).
  virtual std::optional<std::string> Open(uint32_t connection, const std::string& host,
                                          uint16_t port) = 0;
  virtual void Send(uint32_t connection, std::string_view bytes) = 0;
  // Closes the connection at once; no event of it comes afterwards.
  virtual void Close(uint32_t connection) = 0;

 protected:
  CddbConnectionEvents* events_ = nullptr;
};

}  // namespace sonarium
