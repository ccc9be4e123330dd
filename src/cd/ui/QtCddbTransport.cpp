/*
 * Carries the CD data client's traffic over one QTcpSocket at a time, known by the caller's
 * connection number. Open replaces any earlier socket. Every socket signal is queued and carries
 * the number it was opened with, so each handler drops events whose number no longer matches
 * connection_. A 100 ms timer passes ticks to the events receiver while a connection is open.
 * Close detaches the socket's signals before aborting it.
 */
#include "cd/ui/QtCddbTransport.h"

#include <QHostAddress>
#include <QNetworkProxy>
#include <QTcpSocket>

namespace sonarium {

QtCddbTransport::QtCddbTransport(QObject* parent) : QObject(parent) {
  // The timer runs only between Open and Close.
  timer_.setInterval(100);
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (events_ != nullptr) events_->OnTimer();
  });
}

QtCddbTransport::~QtCddbTransport() {
  if (connection_ != 0) Close(connection_);
}

// HostNotFoundError and SocketAddressNotAvailableError both map to kAddressNotAvailable.
int QtCddbTransport::ErrorCode(QAbstractSocket::SocketError error) {
  switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return socket_error::kConnectionRefused;
    case QAbstractSocket::RemoteHostClosedError: return socket_error::kConnectionReset;
    case QAbstractSocket::HostNotFoundError: return socket_error::kAddressNotAvailable;
    case QAbstractSocket::SocketTimeoutError: return socket_error::kTimedOut;
    case QAbstractSocket::NetworkError: return socket_error::kHostUnreachable;
    case QAbstractSocket::SocketAccessError: return 10013;
    case QAbstractSocket::SocketResourceError: return 10055;
    case QAbstractSocket::DatagramTooLargeError: return 10040;
    case QAbstractSocket::AddressInUseError: return 10048;
    case QAbstractSocket::SocketAddressNotAvailableError: return socket_error::kAddressNotAvailable;
    default:
      // No counterpart: a number of its own, so that support can tell which Qt error it was.
      return 11000 + static_cast<int>(error);
  }
}

std::optional<std::string> QtCddbTransport::Open(uint32_t connection, const std::string& host,
                                                 uint16_t port) {
  // Closing the earlier socket first means no OnClosed for it arrives, because Close detaches its
  // signals.
  if (connection_ != 0) Close(connection_);
  connection_ = connection;
  connected_ = false;
  socket_ = new QTcpSocket(this);
  // The client speaks to proxies itself; Qt's application proxy must not come in between.
  socket_->setProxy(QNetworkProxy::NoProxy);
  connect(socket_, &QTcpSocket::connected, this, [this, connection] { HandleConnected(connection); },
          Qt::QueuedConnection);
  connect(socket_, &QTcpSocket::readyRead, this, [this, connection] { HandleReadyRead(connection); },
          Qt::QueuedConnection);
  connect(socket_, &QTcpSocket::disconnected, this, [this, connection] { HandleClosed(connection); },
          Qt::QueuedConnection);
  connect(socket_, &QTcpSocket::errorOccurred, this,
          [this, connection](QAbstractSocket::SocketError error) { HandleError(connection, error); },
          Qt::QueuedConnection);
  socket_->connectToHost(QString::fromStdString(host), port);
  timer_.start();
  // Never fails at once: lookup and connect failures arrive later through HandleError.
  return std::nullopt;
}

void QtCddbTransport::Send(uint32_t connection, std::string_view bytes) {
  // Bytes for a connection that is no longer current are dropped.
  if (connection != connection_ || socket_ == nullptr) return;
  socket_->write(bytes.data(), static_cast<qint64>(bytes.size()));
}

void QtCddbTransport::Close(uint32_t connection) {
  if (connection != connection_ || socket_ == nullptr) return;
  // Removes every link from the socket to this object, so the signals abort raises never reach the
  // handlers; the socket is then freed by the event loop.
  socket_->disconnect(this);
  socket_->abort();
  socket_->deleteLater();
  socket_ = nullptr;
  connection_ = 0;
  timer_.stop();
}

void QtCddbTransport::HandleConnected(uint32_t connection) {
  if (connection != connection_ || socket_ == nullptr || events_ == nullptr) return;
  connected_ = true;
  // OnResolved may close or replace the connection, so it is checked again before OnConnected.
  events_->OnResolved(connection, socket_->peerAddress().toString().toStdString());
  if (connection == connection_) events_->OnConnected(connection);
}

void QtCddbTransport::HandleReadyRead(uint32_t connection) {
  if (connection != connection_ || socket_ == nullptr || events_ == nullptr) return;
  const QByteArray bytes = socket_->readAll();
  // Empty reads are not passed on.
  if (!bytes.isEmpty())
    events_->OnData(connection, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

void QtCddbTransport::HandleClosed(uint32_t connection) {
  // Data that came with the close is delivered first.
  HandleReadyRead(connection);
  // The data just delivered may have led the client to close, so the number is checked again.
  if (connection != connection_ || events_ == nullptr) return;
  events_->OnClosed(connection);
}

void QtCddbTransport::HandleError(uint32_t connection, QAbstractSocket::SocketError error) {
  if (connection != connection_ || events_ == nullptr) return;
  // The server closing after its answer is the normal end, not an error.
  if (error == QAbstractSocket::RemoteHostClosedError) return HandleClosed(connection);
  HandleReadyRead(connection);
  // Checked again for the same reason as in HandleClosed.
  if (connection != connection_) return;
  // connected_ tells whether the failure came while connecting or after, while receiving.
  events_->OnSocketError(connection, connected_ ? SocketEvent::Receive : SocketEvent::Connect,
                         ErrorCode(error));
}

}  // namespace sonarium
