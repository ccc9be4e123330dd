#pragma once
// The audio player of the desktop, chosen at each play: Audacious when it runs, else another
// running MPRIS player that takes file URIs and can play, else Audacious started when it is
// installed, else the desktop's default handler (xdg-open). The playlist import reads Audacious
// only, and never starts it.
#include <QDBusConnection>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "exchange/DesktopOpener.h"
#include "exchange/PlayerControl.h"
#include "exchange/ui/AudaciousPlayer.h"

namespace sonarium {

class MprisPlayer;

class DesktopPlayer final : public PlayerControl {
 public:
  explicit DesktopPlayer(QDBusConnection bus,
                         std::vector<std::string> audaciousCommand = {"audacious"},
                         std::string opener = "xdg-open", int waitMs = 5000);
  ~DesktopPlayer() override;

  // Audacious, whose playlist the import reads.
  AudaciousPlayer& Audacious() const { return audacious_; }
  // The player the last TakesLists chose (for tests): "audacious", the MPRIS bus name, or the
  // opener's program.
  std::string Chosen() const;

  // PlayerControl: TakesLists chooses the player; the play commands ask it first.
  bool TakesLists() const override;
  bool IsRunning() override { return Current().IsRunning(); }
  std::optional<std::string> Start() override { return Current().Start(); }
  std::string PlayingFile() override { return Current().PlayingFile(); }
  std::optional<std::string> AppendFiles(const std::vector<std::string>& paths) override {
    return Current().AppendFiles(paths);
  }
  std::optional<std::string> OpenFile(const std::string& path) override {
    return Current().OpenFile(path);
  }

 private:
  PlayerControl& Current() const;
  // The running MPRIS player that takes files and can play; empty for none.
  QString FilePlayer() const;

  QDBusConnection bus_;
  mutable AudaciousPlayer audacious_;
  mutable DesktopOpener opener_;
  std::string openerName_;
  mutable std::unique_ptr<MprisPlayer> mpris_;
  mutable PlayerControl* chosen_ = nullptr;
};

}  // namespace sonarium
