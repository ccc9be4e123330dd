/*
 * Drives one MPRIS player, known by its bus name, through D-Bus calls on the single object path
 * kPath, reading properties through PlayerProperty and calling methods through CallPlayer. The
 * constructor asks once whether the player has a TrackList, and that answer decides how
 * AppendFiles works: repeated AddTrack calls followed by RemoveOlderCopies, or one OpenUri of the
 * first file. RemoveOlderCopies works from the track ids captured before the first AddTrack, so
 * entries added in this call are never candidates for removal. RunningMprisPlayers and PlaysFiles
 * let a caller pick a service before constructing a player for it.
 */
#include "exchange/ui/MprisPlayer.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QVariantMap>

#include <algorithm>
#include <set>

#include "exchange/ui/DbusPlayerSupport.h"

namespace sonarium {

namespace {

const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kTrackList = QStringLiteral("org.mpris.MediaPlayer2.TrackList");
// The AddTrack position for an empty list, which places the file at the start.
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

std::string NotAnswering() { return "The media player does not answer."; }

}  // namespace

QStringList RunningMprisPlayers(const QDBusConnection& bus) {
  QStringList players;
  const QDBusConnectionInterface* names = bus.interface();
  if (names == nullptr) return players;
  for (const QString& name : names->registeredServiceNames().value()) {
    // The added dot keeps the bare interface name itself out; only "org.mpris.MediaPlayer2.<name>"
    // services count.
    if (name.startsWith(kRoot + '.')) players << name;
  }
  // Sorted so that a caller taking the first match picks the same player each time for the same
  // set of names.
  std::sort(players.begin(), players.end());
  return players;
}

bool PlaysFiles(const QDBusConnection& bus, const QString& service) {
  // A player that does not answer yields an invalid QVariant and an empty list, so it counts as
  // not taking files; CanPlay is asked only when the "file" scheme is listed.
  const QStringList schemes =
      PlayerProperty(bus, service, kPath, kRoot, "SupportedUriSchemes").toStringList();
  return schemes.contains("file", Qt::CaseInsensitive) &&
         PlayerProperty(bus, service, kPath, kPlayer, "CanPlay").toBool();
}

namespace {

// The status says a file is loaded: paused counts, as the file the user hears again next.
bool HasFile(const QString& status) { return status == "Playing" || status == "Paused"; }

QVariantMap MapOf(const QVariant& value) {
  QVariantMap map;
  // A{sv} values may arrive still marshalled as a QDBusArgument or already demarshalled into a
  // map; both give the same map, and anything else gives an empty one.
  if (value.canConvert<QDBusArgument>())
    value.value<QDBusArgument>() >> map;
  else
    map = value.toMap();
  return map;
}

QString TrackIdOf(const QVariantMap& metadata) {
  const QVariant id = metadata.value("mpris:trackid");
  // The id is an object path, but a plain string form is taken too; a missing id gives an empty
  // text.
  if (id.canConvert<QDBusObjectPath>()) return id.value<QDBusObjectPath>().path();
  return id.toString();
}

}  // namespace

MprisPlayer::MprisPlayer(QDBusConnection bus, QString service)
    : bus_(std::move(bus)), service_(std::move(service)) {
  // Read only here, so TakesLists and AppendFiles follow what the player reported when this object
  // was made.
  hasTrackList_ = Property(kRoot, "HasTrackList").toBool();
}

QVariant MprisPlayer::Property(const QString& interface, const QString& name) {
  return PlayerProperty(bus_, service_, kPath, interface, name);
}

bool MprisPlayer::IsRunning() { return ServiceRuns(bus_, service_); }

// Never succeeds: every call returns a message.
std::optional<std::string> MprisPlayer::Start() {
  // Only a running player is known by its bus name; there is nothing to start.
  return "The media player has ended.";
}

std::string MprisPlayer::PlayingFile() {
  // A stopped player reports no file even when its Metadata still names one.
  if (!HasFile(Property(kPlayer, "PlaybackStatus").toString())) return {};
  // LocalPath gives an empty result for any non-file URL, such as a stream, so such a track also
  // counts as no file.
  return LocalPath(MapOf(Property(kPlayer, "Metadata")).value("xesam:url").toString());
}

QStringList MprisPlayer::Tracks() {
  const QVariant value = Property(kTrackList, "Tracks");
  QStringList tracks;
  // The "ao" value comes either marshalled or as a list of paths; an unanswered property gives an
  // empty list.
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
  // Without a TrackList only the first file is opened, and the others are not passed on.
  if (!hasTrackList_) return OpenFile(paths.front());
  // As with Audacious: a stopped player starts with the first new file; a paused one keeps its
  // file.
  const bool loaded = HasFile(Property(kPlayer, "PlaybackStatus").toString());
  // Only the first AddTrack of a stopped player may start playback; later ones never do.
  bool playNow = !loaded;
  // A stopped player has no current id, so none of its old entries is kept back from removal.
  const QString current = loaded ? TrackIdOf(MapOf(Property(kPlayer, "Metadata"))) : QString();
  QStringList tracks = Tracks();
  // The ids from before any append; only these may be removed later.
  const QStringList older = tracks;
  for (const std::string& path : paths) {
    // Each file goes after the last entry as it is now: with [t1, t2], the first file goes after
    // t2, the list is read again, and the next file goes after the new last entry.
    const QDBusObjectPath after(tracks.isEmpty() ? kNoTrack : tracks.last());
    const DbusReply reply = CallPlayer(bus_, service_, kPath, kTrackList, "AddTrack",
                                       {FileUri(path), QVariant::fromValue(after), playNow});
    // Files added before the failure stay in the list, and the removal step is skipped.
    if (!reply.ok) return NotAnswering();
    playNow = false;
    // The new entry's id is not returned: the last of the list is the place for the next file.
    tracks = Tracks();
  }
  RemoveOlderCopies(older, current, paths);
  return std::nullopt;
}

void MprisPlayer::RemoveOlderCopies(const QStringList& older, const QString& current,
                                    const std::vector<std::string>& paths) {
  // An empty list has no older copies, so no GetTracksMetadata call is made.
  if (older.isEmpty()) return;
  QList<QDBusObjectPath> ids;
  for (const QString& id : older) ids << QDBusObjectPath(id);
  const DbusReply reply = CallPlayer(bus_, service_, kPath, kTrackList, "GetTracksMetadata",
                                     {QVariant::fromValue(ids)});
  if (!reply.ok) return;
  QList<QVariantMap> metadata;
  const QVariant value = reply.First();
  // The reply is read as an array of maps; a reply in any other form yields no metadata, so
  // nothing is removed.
  if (value.canConvert<QDBusArgument>()) {
    const QDBusArgument list = value.value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
      QVariantMap map;
      list >> map;
      metadata << map;
    }
    list.endArray();
  }
  // Paths are matched byte for byte against the local path of each old entry's URL.
  const std::set<std::string> added(paths.begin(), paths.end());
  for (const QVariantMap& map : metadata) {
    const QString id = TrackIdOf(map);
    if (id.isEmpty() || id == current) continue;
    if (added.count(LocalPath(map.value("xesam:url").toString())) == 0) continue;
    // A player that stops answering is left as it is.
    if (!CallPlayer(bus_, service_, kPath, kTrackList, "RemoveTrack",
                    {QVariant::fromValue(QDBusObjectPath(id))})
             .ok)
      return;
  }
}

std::optional<std::string> MprisPlayer::OpenFile(const std::string& path) {
  const DbusReply reply = CallPlayer(bus_, service_, kPath, kPlayer, "OpenUri", {FileUri(path)});
  if (!reply.ok) return NotAnswering();
  return std::nullopt;
}

}  // namespace sonarium
