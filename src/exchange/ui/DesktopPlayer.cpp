#include "exchange/ui/DesktopPlayer.h"

#include "exchange/ui/MprisPlayer.h"

namespace sonarium {

DesktopPlayer::DesktopPlayer(QDBusConnection bus, std::vector<std::string> audaciousCommand,
                             std::string opener, int waitMs)
    : bus_(bus),
      audacious_(bus, std::move(audaciousCommand), waitMs),
      opener_(opener),
      openerName_(opener) {}

DesktopPlayer::~DesktopPlayer() = default;

bool DesktopPlayer::TakesLists() const {
  // A player the user runs now wins over one that would have to be started.
  if (audacious_.IsRunning()) {
    chosen_ = &audacious_;
  } else if (const QString player = FilePlayer(); !player.isEmpty()) {
    if (mpris_ == nullptr || mpris_->Service() != player)
      mpris_ = std::make_unique<MprisPlayer>(bus_, player);
    chosen_ = mpris_.get();
  } else if (audacious_.Installed()) {
    chosen_ = &audacious_;
  } else {
    chosen_ = &opener_;
  }
  return chosen_->TakesLists();
}

QString DesktopPlayer::FilePlayer() const {
  // The first in name order of those that take files and can play; the names say nothing else.
  for (const QString& name : RunningMprisPlayers(bus_))
    if (PlaysFiles(bus_, name)) return name;
  return {};
}

PlayerControl& DesktopPlayer::Current() const {
  if (chosen_ == nullptr) TakesLists();
  return *chosen_;
}

std::string DesktopPlayer::Chosen() const {
  if (chosen_ == &audacious_) return "audacious";
  if (chosen_ == &opener_) return openerName_;
  if (chosen_ != nullptr && chosen_ == mpris_.get()) return mpris_->Service().toStdString();
  return {};
}

}  // namespace sonarium
