/*
 * Stores the program's settings through one QSettings object in INI form, owned by settings_.
 * Texts, byte values and lists each map to a QVariant type on write, and reads convert back to
 * UTF-8 std::string. Reads return nullopt only when the key is absent, so an empty value stays
 * distinct from a missing one. Changes reach the file through Sync, which the destructor also
 * calls.
 */
#include "platform/ui/QtSettingsStore.h"

#include <QSettings>
#include <QStringList>

#include "platform/Paths.h"
#include "platform/TraceLogger.h"
#include "platform/ui/QtText.h"

namespace sonarium {

QString QtSettingsStore::DefaultPath() {
  return ToQString(paths::ConfigDir()) + QStringLiteral("sonarium.conf");
}

QtSettingsStore::QtSettingsStore(const QString& path)
    : settings_(std::make_unique<QSettings>(path, QSettings::IniFormat)) {}

// The result is dropped here; a failed write is still recorded in the trace by Sync.
QtSettingsStore::~QtSettingsStore() { Sync(); }

std::optional<std::string> QtSettingsStore::ReadText(std::string_view name) const {
  const QString key = ToQString(name);
  if (!settings_->contains(key)) return std::nullopt;
  const QVariant value = settings_->value(key);
  // A list where a text was expected (a hand-edited file): its lines.
  if (value.typeId() == QMetaType::QStringList) return ToUtf8(value.toStringList().join('\n'));
  // Any other stored type goes through QVariant's string conversion.
  return ToUtf8(value.toString());
}

void QtSettingsStore::WriteText(std::string_view name, std::string_view value) {
  settings_->setValue(ToQString(name), ToQString(value));
}

std::optional<std::string> QtSettingsStore::ReadBytes(std::string_view name) const {
  const QString key = ToQString(name);
  if (!settings_->contains(key)) return std::nullopt;
  // Converts whatever the QVariant holds to a QByteArray; bytes are copied as they are, embedded
  // zeros included.
  const QByteArray bytes = settings_->value(key).toByteArray();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

void QtSettingsStore::WriteBytes(std::string_view name, std::string_view bytes) {
  settings_->setValue(ToQString(name),
                      QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::optional<std::vector<std::string>> QtSettingsStore::ReadList(std::string_view name) const {
  const QString key = ToQString(name);
  if (!settings_->contains(key)) return std::nullopt;
  const QVariant value = settings_->value(key);
  std::vector<std::string> items;
  // An INI file cannot tell a one-entry list from a text, nor an empty list from an empty text.
  if (value.typeId() == QMetaType::QStringList) {
    for (const QString& item : value.toStringList()) items.push_back(ToUtf8(item));
  } else if (const QString text = value.toString(); !text.isEmpty()) {
    items.push_back(ToUtf8(text));
  }
  return items;
}

void QtSettingsStore::WriteList(std::string_view name, const std::vector<std::string>& items) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(items.size()));
  for (const std::string& item : items) list.push_back(ToQString(item));
  settings_->setValue(ToQString(name), list);
}

bool QtSettingsStore::Sync() {
  settings_->sync();
  // status() reports the outcome of this sync, e.g. AccessError when the file cannot be written.
  if (settings_->status() == QSettings::NoError) return true;
  SONARIUM_TRACE("Settings could not be written: " + ToUtf8(settings_->fileName()));
  return false;
}

QString QtSettingsStore::Path() const { return settings_->fileName(); }

}  // namespace sonarium
