#pragma once
// The settings store as a port: the Linux stand-in for the user's registry key. The program uses
// QSettings in INI form; tests and the command line use the in-memory store.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sonarium {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual std::optional<std::string> ReadText(std::string_view name) const = 0;
  virtual void WriteText(std::string_view name, std::string_view value) = 0;
  virtual std::optional<std::string> ReadBytes(std::string_view name) const = 0;
  virtual void WriteBytes(std::string_view name, std::string_view bytes) = 0;
  virtual std::optional<std::vector<std::string>> ReadList(std::string_view name) const = 0;
  virtual void WriteList(std::string_view name, const std::vector<std::string>& items) = 0;
};

// A text value, or the empty text when the value is missing (the registry text reader's rule).
std::string ReadSettingText(const SettingsStore& store, std::string_view name);

class MemorySettings final : public SettingsStore {
 public:
  std::optional<std::string> ReadText(std::string_view name) const override;
  void WriteText(std::string_view name, std::string_view value) override;
  std::optional<std::string> ReadBytes(std::string_view name) const override;
  void WriteBytes(std::string_view name, std::string_view bytes) override;
  std::optional<std::vector<std::string>> ReadList(std::string_view name) const override;
  void WriteList(std::string_view name, const std::vector<std::string>& items) override;

 private:
  std::map<std::string, std::string, std::less<>> texts_;
  std::map<std::string, std::string, std::less<>> bytes_;
  std::map<std::string, std::vector<std::string>, std::less<>> lists_;
};

}  // namespace sonarium
