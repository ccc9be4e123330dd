#pragma once
// Any running player that offers the MPRIS interface (org.mpris.MediaPlayer2.*): files are
// appended through its TrackList where it has one, otherwise the first file is opened with
// OpenUri. As with Audacious, a paused file counts as the one that plays, and older copies of the
// added files leave the list.
#include <QDBusConnection>
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "exchange/PlayerControl.h"

namespace sonarium {

class MprisPlayer final : public PlayerControl {
 public:
  // service: the player's bus name, e.g. "org.mpris.MediaPlayer2.vlc".
  MprisPlayer(QDBusConnection bus, QString service);

  const QString& Service() const { return service_; }

  bool TakesLists() const override { return hasTrackList_; }
  bool IsRunning() override;
  std::optional<std::string> Start() override;
  std::string PlayingFile() override;
  std::optional<std::string> AppendFiles(const std::vector<std::string>& paths) override;
  std::optional<std::string> OpenFile(const std::string& path) override;

 private:
  QVariant Property(const QString& interface, const QString& name);
  QStringList Tracks();
  // Takes out the entries of the list as it was (ids in older) that hold one of the paths, all
  // but the one that plays (current).
  void RemoveOlderCopies(const QStringList& older, const QString& current,
                         const std::vector<std::string>& paths);

  QDBusConnection bus_;
  QString service_;
  bool hasTrackList_ = false;
};

// The bus names of the MPRIS players that run now, in name order.
QStringList RunningMprisPlayers(const QDBusConnection& bus);
// Whether the player takes file URIs and can play now: a browser on the bus is no player for
// audio files.
bool PlaysFiles(const QDBusConnection& bus, const QString& service);

}  // namespace sonarium
