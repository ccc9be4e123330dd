#pragma once
// Audacious driven over its own D-Bus interface (org.atheme.audacious): files are appended to its
// playlist, and the playlist is read back with titles and lengths for the playlist import.
#include <QDBusConnection>
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "exchange/PlayerControl.h"
#include "exchange/PlayerPlaylist.h"

namespace sonarium {

class AudaciousPlayer final : public PlayerControl, public PlayerPlaylist {
 public:
  // startCommand: the program and its arguments that start the player (never through a shell);
  // waitMs: how long a start, or the player's adding of files, may take.
  explicit AudaciousPlayer(QDBusConnection bus,
                           std::vector<std::string> startCommand = {"audacious"},
                           int waitMs = 5000);

  // Whether the player could be started: its program is on the PATH.
  bool Installed() const;

  // PlayerControl
  bool TakesLists() const override { return true; }
  bool IsRunning() override;
  std::optional<std::string> Start() override;
  std::string PlayingFile() override;
  std::optional<std::string> AppendFiles(const std::vector<std::string>& paths) override;
  std::optional<std::string> OpenFile(const std::string& path) override;

  // PlayerPlaylist
  std::string Name() const override { return "Audacious"; }
  bool IsAvailable() override { return IsRunning() || Installed(); }
  bool IsPlaying() override;
  bool ReadInterruptsPlay() const override { return false; }
  std::vector<PlayerEntry> ReadPlaylist() override;
  std::string IncompleteHint() const override;

 private:
  QVariant Ask(const QString& method, const QVariantList& arguments = {}, bool* ok = nullptr);
  int Length();
  std::string FileAt(uint32_t position, bool* ok = nullptr);

  QDBusConnection bus_;
  std::vector<std::string> startCommand_;
  int waitMs_;
};

}  // namespace sonarium
