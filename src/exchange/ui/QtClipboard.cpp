#include "exchange/ui/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace sonarium {

std::string QtClipboard::Text() { return QGuiApplication::clipboard()->text().toStdString(); }

bool QtClipboard::HasText() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data != nullptr && data->hasText();
}

void QtClipboard::SetText(const std::string& text) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

void QtClipboard::OnChange(QObject* receiver, std::function<void()> callback) {
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, receiver,
                   std::move(callback));
}

}  // namespace sonarium
