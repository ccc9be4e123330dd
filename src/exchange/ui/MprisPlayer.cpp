#include "exchange/ui/MprisPlayer.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QVariantMap>

#include <algorithm>

#include "exchange/ui/DbusPlayerSupport.h"

namespace sonarium {

namespace {

const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kTrackList = QStringLiteral("org.mpris.MediaPlayer2.TrackList");
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

std::string NotAnswering() { return "The media player does not answer."; }

}  // namespace

QStringList RunningMprisPlayers(const QDBusConnection& bus) {
  QStringList players;
  const QDBusConnectionInterface* names = bus.interface();
  if (names == nullptr) return players;
  for (const QString& name : names->registeredServiceNames().value()) {
    if (name.startsWith(kRoot + '.')) players << name;
  }
  std::sort(players.begin(), players.end());
  return players;
}

MprisPlayer::MprisPlayer(QDBusConnection bus, QString service)
    : bus_(std::move(bus)), service_(std::move(service)) {
  hasTrackList_ = Property(kRoot, "HasTrackList").toBool();
}

QVariant MprisPlayer::Property(const QString& interface, const QString& name) {
  return PlayerProperty(bus_, service_, kPath, interface, name);
}

bool MprisPlayer::IsRunning() { return ServiceRuns(bus_, service_); }

std::optional<std::string> MprisPlayer::Start() {
  // Only a running player is known by its bus name; there is nothing to start.
  return "The media player has ended.";
}

std::string MprisPlayer::PlayingFile() {
  if (Property(kPlayer, "PlaybackStatus").toString() != "Playing") return {};
  const QVariant metadata = Property(kPlayer, "Metadata");
  QVariantMap map;
  if (metadata.canConvert<QDBusArgument>())
    metadata.value<QDBusArgument>() >> map;
  else
    map = metadata.toMap();
  return LocalPath(map.value("xesam:url").toString());
}

QStringList MprisPlayer::Tracks() {
  const QVariant value = Property(kTrackList, "Tracks");
  QStringList tracks;
  if (value.canConvert<QDBusArgument>()) {
    QList<QDBusObjectPath> paths;
    value.value<QDBusArgument>() >> paths;
    for (const QDBusObjectPath& path : paths) tracks << path.path();
  } else {
    for (const QDBusObjectPath& path : value.value<QList<QDBusObjectPath>>()) tracks << path.path();
  }
  return tracks;
}

std::optional<std::string> MprisPlayer::AppendFiles(const std::vector<std::string>& paths) {
  if (paths.empty()) return std::nullopt;
  if (!hasTrackList_) return OpenFile(paths.front());
  bool playNow = Property(kPlayer, "PlaybackStatus").toString() != "Playing";
  QStringList tracks = Tracks();
  for (const std::string& path : paths) {
    const QDBusObjectPath after(tracks.isEmpty() ? kNoTrack : tracks.last());
    const DbusReply reply = CallPlayer(bus_, service_, kPath, kTrackList, "AddTrack",
                                       {FileUri(path), QVariant::fromValue(after), playNow});
    if (!reply.ok) return NotAnswering();
    playNow = false;
    // The new entry's id is not returned: the last of the list is the place for the next file.
    tracks = Tracks();
  }
  return std::nullopt;
}

std::optional<std::string> MprisPlayer::OpenFile(const std::string& path) {
  const DbusReply reply = CallPlayer(bus_, service_, kPath, kPlayer, "OpenUri", {FileUri(path)});
  if (!reply.ok) return NotAnswering();
  return std::nullopt;
}

}  // namespace sonarium
