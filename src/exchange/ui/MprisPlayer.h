#pragma once
// Any running player that offers the MPRIS interface (org.mpris.MediaPlayer2.*): files are
// appended through its TrackList where it has one, otherwise the first file is opened with
// OpenUri.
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

  QDBusConnection bus_;
  QString service_;
  bool hasTrackList_ = false;
};

// The bus names of the MPRIS players that run now, in name order.
QStringList RunningMprisPlayers(const QDBusConnection& bus);

}  // namespace sonarium
