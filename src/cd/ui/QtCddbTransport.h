#pragma once
// The CD data client's socket in the program: one QTcpSocket per connection, its signals mapped
// to the client's events (queued, so none arrives inside Open, Send or Close, and none of a closed
// connection reaches the client), and a 100 ms timer that lets the client check its time-outs
// while a connection is open. Qt resolves the host name without blocking the window.
#include <QAbstractSocket>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cd/CddbTransport.h"

class QTcpSocket;

namespace sonarium {

class QtCddbTransport final : public QObject, public CddbTransport {
  Q_OBJECT

 public:
  explicit QtCddbTransport(QObject* parent = nullptr);
  ~QtCddbTransport() override;

  std::optional<std::string> Open(uint32_t connection, const std::string& host,
                                  uint16_t port) override;
  void Send(uint32_t connection, std::string_view bytes) override;
  void Close(uint32_t connection) override;

  // A socket error in the numbering of the client's messages.
  static int ErrorCode(QAbstractSocket::SocketError error);

 private:
  void HandleConnected(uint32_t connection);
  void HandleReadyRead(uint32_t connection);
  void HandleClosed(uint32_t connection);
  void HandleError(uint32_t connection, QAbstractSocket::SocketError error);

  QTcpSocket* socket_ = nullptr;
  uint32_t connection_ = 0;
  bool connected_ = false;
  QTimer timer_;
};

}  // namespace sonarium
