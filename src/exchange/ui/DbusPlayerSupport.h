#pragma once
// What the D-Bus player adapters share: calls with a bounded wait, and the file URIs that players
// exchange in place of paths.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariant>

#include <string>

namespace sonarium {

// How long one call may take before the player counts as hung.
inline constexpr int kPlayerCallTimeoutMs = 3000;

struct DbusReply {
  QDBusMessage message;
  bool ok = false;
  QVariant First() const {
    return ok && !message.arguments().isEmpty() ? message.arguments().first() : QVariant();
  }
};

DbusReply CallPlayer(const QDBusConnection& bus, const QString& service, const QString& path,
                     const QString& interface, const QString& method,
                     const QVariantList& arguments = {});
// A property through org.freedesktop.DBus.Properties.Get, unwrapped; invalid when not answered.
QVariant PlayerProperty(const QDBusConnection& bus, const QString& service, const QString& path,
                        const QString& interface, const QString& name);
bool ServiceRuns(const QDBusConnection& bus, const QString& service);

// "file:///music/A%20B/it's.flac" for "/music/A B/it's.flac": every byte of the path survives.
QString FileUri(const std::string& path);
// The local path of a file URI (a plain absolute path is taken as it is); empty for anything else.
std::string LocalPath(const QString& uri);

}  // namespace sonarium
