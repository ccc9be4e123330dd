/*
 * Helpers shared by the D-Bus player adapters. They make a blocking method call with a time-out
 * that reports whether a real reply came back, read a property through the standard Properties
 * interface, check that a service name is registered, and convert between local paths and file
 * URIs.
 */
#include "exchange/ui/DbusPlayerSupport.h"

#include <QDBusConnectionInterface>
#include <QDBusVariant>
#include <QUrl>

namespace sonarium {

DbusReply CallPlayer(const QDBusConnection& bus, const QString& service, const QString& path,
                     const QString& interface, const QString& method,
                     const QVariantList& arguments) {
  QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
  call.setArguments(arguments);
  DbusReply reply;
  reply.message = QDBusConnection(bus).call(call, QDBus::Block, kPlayerCallTimeoutMs);
  // An error reply, which includes a call that ran past kPlayerCallTimeoutMs, leaves ok false.
  reply.ok = reply.message.type() == QDBusMessage::ReplyMessage;
  return reply;
}

QVariant PlayerProperty(const QDBusConnection& bus, const QString& service, const QString& path,
                        const QString& interface, const QString& name) {
  const DbusReply reply =
      CallPlayer(bus, service, path, "org.freedesktop.DBus.Properties", "Get", {interface, name});
  const QVariant value = reply.First();
  if (value.canConvert<QDBusVariant>()) return value.value<QDBusVariant>().variant();
  return value;
}

bool ServiceRuns(const QDBusConnection& bus, const QString& service) {
  const QDBusConnectionInterface* names = bus.interface();
  return names != nullptr && names->isServiceRegistered(service).value();
}

QString FileUri(const std::string& path) {
  return QString::fromUtf8(QUrl::fromLocalFile(QString::fromStdString(path)).toEncoded());
}

std::string LocalPath(const QString& uri) {
  // A plain absolute path is taken as it stands; anything else must parse as a file URL, so an
  // http address gives an empty path.
  if (uri.startsWith('/')) return uri.toStdString();
  const QUrl url = QUrl::fromEncoded(uri.toUtf8());
  if (!url.isLocalFile()) return {};
  return url.toLocalFile().toStdString();
}

}  // namespace sonarium
