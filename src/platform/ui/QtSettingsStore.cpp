#include "platform/ui/QtSettingsStore.h"

#include <QSettings>
#include <QStringList>

#include "platform/Paths.h"
#include "platform/TraceLogger.h"

namespace sonarium {
namespace {

QString Key(std::string_view name) {
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string Utf8(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace

QString QtSettingsStore::DefaultPath() {
  return QString::fromStdString(paths::ConfigDir()) + QStringLiteral("sonarium.conf");
}

QtSettingsStore::QtSettingsStore(const QString& path)
    : settings_(std::make_unique<QSettings>(path, QSettings::IniFormat)) {}

QtSettingsStore::~QtSettingsStore() { Sync(); }

std::optional<std::string> QtSettingsStore::ReadText(std::string_view name) const {
  const QString key = Key(name);
  if (!settings_->contains(key)) return std::nullopt;
  const QVariant value = settings_->value(key);
  // A list where a text was expected (a hand-edited file): its lines.
  if (value.typeId() == QMetaType::QStringList) return Utf8(value.toStringList().join('\n'));
  return Utf8(value.toString());
}

void QtSettingsStore::WriteText(std::string_view name, std::string_view value) {
  settings_->setValue(Key(name), FromUtf8(value));
}

std::optional<std::string> QtSettingsStore::ReadBytes(std::string_view name) const {
  const QString key = Key(name);
  if (!settings_->contains(key)) return std::nullopt;
  const QByteArray bytes = settings_->value(key).toByteArray();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

void QtSettingsStore::WriteBytes(std::string_view name, std::string_view bytes) {
  settings_->setValue(Key(name), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::optional<std::vector<std::string>> QtSettingsStore::ReadList(std::string_view name) const {
  const QString key = Key(name);
  if (!settings_->contains(key)) return std::nullopt;
  const QVariant value = settings_->value(key);
  std::vector<std::string> items;
  // An INI file cannot tell a one-entry list from a text, nor an empty list from an empty text.
  if (value.typeId() == QMetaType::QStringList) {
    for (const QString& item : value.toStringList()) items.push_back(Utf8(item));
  } else if (const QString text = value.toString(); !text.isEmpty()) {
    items.push_back(Utf8(text));
  }
  return items;
}

void QtSettingsStore::WriteList(std::string_view name, const std::vector<std::string>& items) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(items.size()));
  for (const std::string& item : items) list.push_back(FromUtf8(item));
  settings_->setValue(Key(name), list);
}

bool QtSettingsStore::Sync() {
  settings_->sync();
  if (settings_->status() == QSettings::NoError) return true;
  SONARIUM_TRACE("Settings could not be written: " + Utf8(settings_->fileName()));
  return false;
}

QString QtSettingsStore::Path() const { return settings_->fileName(); }

}  // namespace sonarium
