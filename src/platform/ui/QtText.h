#pragma once
// Text between the program's own form (UTF-8 in std::string) and Qt's QString.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

namespace sonarium {

inline QString ToQString(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string ToUtf8(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Qt's boxes count UTF-16 units; the program's text rules count characters.
inline size_t CharsBefore(const QString& text, int units) {
  size_t chars = 0;
  for (int i = 0; i < units && i < text.size(); ++i)
    if (!text.at(i).isLowSurrogate()) ++chars;
  return chars;
}

inline int UnitsBefore(const QString& text, size_t chars) {
  int i = 0;
  for (size_t c = 0; c < chars && i < text.size(); ++c) i += text.at(i).isHighSurrogate() ? 2 : 1;
  return i < text.size() ? i : static_cast<int>(text.size());
}

}  // namespace sonarium
