/*
 * Gives the application's clipboard as UTF-8 text through QGuiApplication, can refuse texts over a
 * byte limit, and forwards the clipboard's change signal to a callback.
 */
#include "exchange/ui/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace sonarium {

std::string QtClipboard::Text() { return QGuiApplication::clipboard()->text().toStdString(); }

std::string QtClipboard::Text(size_t maxBytes, bool& tooLong) {
  const QString text = QGuiApplication::clipboard()->text();
  // Every UTF-16 unit is at least one byte of UTF-8.
  tooLong = static_cast<size_t>(text.size()) > maxBytes;
  if (tooLong) return {};
  // Only texts that pass the cheap UTF-16 length check are converted.
  QByteArray bytes = text.toUtf8();
  // Checked again because UTF-8 can be longer than the UTF-16 count: a unit can take up to three
  // bytes, so 4 units can make 12 bytes.
  tooLong = static_cast<size_t>(bytes.size()) > maxBytes;
  if (tooLong) return {};
  return bytes.toStdString();
}

bool QtClipboard::HasText() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data != nullptr && data->hasText();
}

void QtClipboard::SetText(const std::string& text) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

// With receiver as the context, the callback runs in the receiver's thread.
void QtClipboard::OnChange(QObject* receiver, std::function<void()> callback) {
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, receiver,
                   std::move(callback));
}

}  // namespace sonarium
