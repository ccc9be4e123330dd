// A stand-in media player on the session bus for the adapter tests: it answers as Audacious's
// own interface or as an MPRIS player, keeps a playlist, and writes every call it receives to a
// log file, one line per call, its arguments separated by tabs.
//
//   fake_player_service --kind audacious|mpris --log FILE [--name BUSNAME]
//       [--entry URI|TITLE|ARTIST|TAGTITLE|MILLISECONDS]... [--position N]
//       [--status playing|paused|stopped] [--no-tracklist] [--add-delay-ms N] [--refuse METHOD]
//       [--length N] [--schemes SCHEME,...] [--cannot-play]
//
// --length makes Audacious claim a playlist length of its own; --schemes (default "file") and
// --cannot-play are what an MPRIS player says of itself.
//
// An entry's milliseconds may be empty: the length is not known yet. Calls of a refused method
// are logged and answered with an error, as from a player that stopped answering.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

namespace {

// One playlist entry, from --entry or added by a call. Every field is text, milliseconds included,
// so an empty value can stand for a length not known yet. id holds the object path that the MPRIS
// calls use to name the track.
struct Entry {
  QString uri, title, artist, tagTitle, milliseconds;
  QString id;
};

// Answers every message sent to the one object path it is registered under, so there is no method
// table: handleMessage dispatches on the member name. main sets the public fields before
// registration.
class FakePlayer final : public QDBusVirtualObject {
 public:
  // "audacious" sends calls to Audacious(); any other value, the empty default included, sends
  // them to Mpris().
  QString kind;
  QFile log;
  QList<Entry> entries;
  // Index of the current entry in entries. It may lie past the end, which Play and Metadata check
  // for.
  int position = 0;
  // Free text from --status. Playing treats anything but "stopped" as playing, and PlaybackStatus
  // turns any value other than "playing" or "paused" into "Stopped".
  QString status = "stopped";
  bool trackList = true;
  int addDelayMs = 0;
  // Shared by main's --entry parsing and Append, so ids stay unique in the order entries were
  // made: two --entry options give /org/fake/track/1 and /2, and the next added track gets /3.
  int nextId = 1;
  // Bare member names; the interface is not compared.
  QStringList refused;
  // -1 means Length reports the real number of entries.
  int claimedLength = -1;
  QStringList schemes{"file"};
  bool canPlay = true;

  // No introspection data is offered, so clients must call the methods without introspecting
  // first.
  QString introspect(const QString&) const override { return {}; }

  // Logging comes first, so refused and unknown calls appear in the log too. The refused check
  // comes before Quit, so a refused Quit leaves the service running. Returning false sends no
  // reply here and leaves the message to Qt's D-Bus layer.
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    Log(message);
    const QVariantList args = message.arguments();
    const QString member = message.member();
    QVariantList out;
    if (refused.contains(member)) {
      connection.send(message.createErrorReply(QDBusError::Failed, "refused"));
      return true;
    }
    // Quitting is queued on the event loop, so the empty reply at the end is sent before the loop
    // stops.
    if (member == "Quit") {
      QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    } else if (kind == "audacious") {
      if (!Audacious(member, args, out)) return false;
    } else if (!Mpris(message.interface(), member, args, out)) {
      return false;
    }
    connection.send(message.createReply(out));
    return true;
  }

 private:
  void Log(const QDBusMessage& message) {
    QStringList fields{message.member()};
    for (const QVariant& arg : message.arguments()) {
      if (arg.canConvert<QDBusObjectPath>() && arg.userType() == qMetaTypeId<QDBusObjectPath>())
        fields << arg.value<QDBusObjectPath>().path();
      else if (arg.userType() == QMetaType::QStringList)
        fields << arg.toStringList();
      else
        fields << arg.toString();
    }
    // Flushing after each line lets a test read the log while the service keeps running.
    log.write((fields.join('\t') + '\n').toUtf8());
    log.flush();
  }

  // Tracks added by a call get only a URI, empty titles and a known length of 1000 ms.
  void Append(const QString& uri) {
    Entry entry;
    entry.uri = uri;
    entry.milliseconds = "1000";
    entry.id = QString("/org/fake/track/%1").arg(nextId++);
    entries.append(entry);
  }

  // An index outside the list gives an empty Entry, so the Song calls answer empty text instead of
  // failing. A missing or non-numeric argument reads as 0 and so names the first entry.
  Entry At(const QVariant& index) const {
    const int i = index.toInt();
    return i >= 0 && i < entries.size() ? entries[i] : Entry{};
  }

  // Matches on the member name alone, whatever the interface; an unknown member returns false.
  bool Audacious(const QString& member, const QVariantList& args, QVariantList& out) {
    if (member == "Length") {
      // --length 5 with two entries answers 5, so a test can make the count disagree with the
      // entries.
      out << (claimedLength >= 0 ? claimedLength : static_cast<int>(entries.size()));
    } else if (member == "Position") {
      out << static_cast<uint>(position);
    } else if (member == "Playing") {
      // Paused counts as playing here.
      out << (status != "stopped");
    } else if (member == "Status") {
      out << status;
    } else if (member == "SongFilename") {
      out << At(args.value(0)).uri;
    } else if (member == "SongTitle") {
      out << At(args.value(0)).title;
    } else if (member == "SongTuple") {
      // Only "artist", "title" and "length" give values, and the title comes from tagTitle rather
      // than title. Any other field, or a length whose milliseconds are empty, answers an empty
      // string in the variant instead of an integer.
      const Entry entry = At(args.value(0));
      const QString field = args.value(1).toString();
      QVariant value = QString();
      if (field == "artist") value = entry.artist;
      if (field == "title") value = entry.tagTitle;
      if (field == "length" && !entry.milliseconds.isEmpty()) value = entry.milliseconds.toInt();
      out << QVariant::fromValue(QDBusVariant(value));
    } else if (member == "AddList" || member == "Add") {
      const QStringList uris = args.value(0).toStringList();
      QTimer::singleShot(addDelayMs, [this, uris] {
        for (const QString& uri : uris) Append(uri);
      });
    } else if (member == "Jump") {
      // Like the player, a position beyond the list is ignored.
      if (args.value(0).toInt() < entries.size()) position = args.value(0).toInt();
    } else if (member == "Play") {
      // Play on an empty list, or with the position past its end, keeps the status.
      if (position < entries.size()) status = "playing";
    } else if (member == "Delete") {
      // Removing an entry before the current one shifts position down to keep the same track.
      // Removing the current one leaves the index, which then names the next entry.
      const int i = args.value(0).toInt();
      if (i >= 0 && i < entries.size()) entries.removeAt(i);
      if (position > i) --position;
    } else {
      return false;
    }
    return true;
  }

  // Property reads take the name from the second argument and ignore the interface named in the
  // first; only the names below are answered. The track list methods fall through to false when
  // --no-tracklist was given, and all other members match on their name whatever the interface.
  bool Mpris(const QString& interface, const QString& member, const QVariantList& args,
             QVariantList& out) {
    if (interface == "org.freedesktop.DBus.Properties" && member == "Get") {
      const QString name = args.value(1).toString();
      QVariant value;
      if (name == "HasTrackList") value = trackList;
      if (name == "SupportedUriSchemes") value = schemes;
      if (name == "CanPlay") value = canPlay;
      if (name == "PlaybackStatus")
        value = status == "playing" ? "Playing" : status == "paused" ? "Paused" : "Stopped";
      // With no current entry the metadata map is sent empty rather than left out.
      if (name == "Metadata") {
        QVariantMap metadata;
        if (position < entries.size()) {
          metadata["mpris:trackid"] = QVariant::fromValue(QDBusObjectPath(entries[position].id));
          metadata["xesam:url"] = entries[position].uri;
        }
        value = metadata;
      }
      // Object paths in playlist order.
      if (name == "Tracks") {
        QList<QDBusObjectPath> ids;
        for (const Entry& entry : entries) ids << QDBusObjectPath(entry.id);
        value = QVariant::fromValue(ids);
      }
      // Unknown property names go unanswered by this handler.
      if (!value.isValid()) return false;
      out << QVariant::fromValue(QDBusVariant(value));
    } else if (member == "OpenUri") {
      Append(args.value(0).toString());
      position = entries.size() - 1;
      status = "playing";
    } else if (member == "GetTracksMetadata" && trackList) {
      QList<QDBusObjectPath> ids;
      if (args.value(0).canConvert<QDBusArgument>())
        args.value(0).value<QDBusArgument>() >> ids;
      else
        ids = args.value(0).value<QList<QDBusObjectPath>>();
      // Built by hand as an array of maps so that it goes out as an array of a{sv} dictionaries.
      QDBusArgument list;
      list.beginArray(QMetaType::fromType<QVariantMap>());
      for (const QDBusObjectPath& id : ids) {
        for (const Entry& entry : entries) {
          if (entry.id != id.path()) continue;
          QVariantMap metadata;
          metadata["mpris:trackid"] = QVariant::fromValue(QDBusObjectPath(entry.id));
          metadata["xesam:url"] = entry.uri;
          list << metadata;
        }
      }
      list.endArray();
      out << QVariant::fromValue(list);
    } else if (member == "RemoveTrack" && trackList) {
      // Only the first entry with that id is removed; an unknown id changes nothing.
      const QString id = args.value(0).value<QDBusObjectPath>().path();
      for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].id != id) continue;
        entries.removeAt(i);
        if (position > i) --position;
        break;
      }
    } else if (member == "AddTrack" && trackList) {
      // The new track goes right after the entry named by the second argument, and a path that
      // names no entry puts it first. It is appended with a new id, then moved from the end to its
      // place. A true third argument makes it current and playing.
      const QString after = args.value(1).value<QDBusObjectPath>().path();
      int at = 0;
      for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].id == after) at = i + 1;
      }
      Append(args.value(0).toString());
      entries.move(entries.size() - 1, at);
      if (args.value(2).toBool()) {
        position = at;
        status = "playing";
      }
    } else {
      return false;
    }
    return true;
  }
};

}  // namespace

// The two flags are checked first. Every other option consumes the next argument, so an unknown
// option is skipped together with its value, and an option with no value left stops the parsing.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  FakePlayer player;
  QString name;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    const QString& option = args[i];
    if (option == "--no-tracklist") {
      player.trackList = false;
      continue;
    }
    if (option == "--cannot-play") {
      player.canPlay = false;
      continue;
    }
    if (i + 1 >= args.size()) break;
    const QString value = args[++i];
    if (option == "--kind") player.kind = value;
    if (option == "--name") name = value;
    if (option == "--log") player.log.setFileName(value);
    if (option == "--position") player.position = value.toInt();
    if (option == "--status") player.status = value;
    if (option == "--add-delay-ms") player.addDelayMs = value.toInt();
    if (option == "--refuse") player.refused << value;
    if (option == "--length") player.claimedLength = value.toInt();
    if (option == "--schemes") player.schemes = value.split(',');
    if (option == "--entry") {
      const QStringList parts = value.split('|');
      Entry entry{parts.value(0), parts.value(1),
                  parts.value(2), parts.value(3),
                  parts.value(4), QString("/org/fake/track/%1").arg(player.nextId++)};
      player.entries.append(entry);
    }
  }
  // The log opens only after every option is read, since --log names it, and before registration,
  // so no call can arrive before it is ready. Exit codes 2, 3 and 4 tell which setup step failed.
  if (!player.log.open(QIODevice::WriteOnly | QIODevice::Append)) return 2;
  const bool audacious = player.kind == "audacious";
  // Without --name the bus name follows the kind.
  if (name.isEmpty()) name = audacious ? "org.atheme.audacious" : "org.mpris.MediaPlayer2.fake";
  const QString path = audacious ? "/org/atheme/audacious" : "/org/mpris/MediaPlayer2";
  QDBusConnection bus = QDBusConnection::sessionBus();
  // The object is registered before the name is claimed, so a client that sees the name appear
  // finds the object already there.
  if (!bus.registerVirtualObject(path, &player)) return 3;
  if (!bus.registerService(name)) return 4;
  // Ends with the test's private bus, or after a minute at the latest.
  QTimer::singleShot(60000, &app, &QCoreApplication::quit);
  // Polls every 100 ms and quits once the bus connection is gone.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, &app, [&app, &bus] {
    if (!bus.isConnected()) app.quit();
  });
  watch.start(100);
  return app.exec();
}
