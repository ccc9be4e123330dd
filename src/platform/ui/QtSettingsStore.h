#pragma once
// The settings store of the desktop program: QSettings in INI form, by default "sonarium.conf" in
// the XDG config folder. Texts are strings, binary values byte arrays, lists string lists.
#include <QString>

#include <memory>

#include "platform/SettingsStore.h"

class QSettings;

namespace sonarium {

class QtSettingsStore final : public SettingsStore {
 public:
  // $XDG_CONFIG_HOME/sonarium/sonarium.conf (~/.config/sonarium/sonarium.conf by default).
  static QString DefaultPath();

  explicit QtSettingsStore(const QString& path = DefaultPath());
  // Writes what is pending.
  ~QtSettingsStore() override;

  std::optional<std::string> ReadText(std::string_view name) const override;
  void WriteText(std::string_view name, std::string_view value) override;
  std::optional<std::string> ReadBytes(std::string_view name) const override;
  void WriteBytes(std::string_view name, std::string_view bytes) override;
  std::optional<std::vector<std::string>> ReadList(std::string_view name) const override;
  void WriteList(std::string_view name, const std::vector<std::string>& items) override;

  // Writes pending changes to the file (QSettings replaces it as a whole); false when that failed.
  bool Sync();
  QString Path() const;

 private:
  std::unique_ptr<QSettings> settings_;
};

}  // namespace sonarium
