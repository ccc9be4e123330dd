#pragma once
// The system clipboard as the exchange commands use it: plain text in and out, in UTF-8.
#include <QObject>

#include <cstddef>
#include <functional>
#include <string>

namespace sonarium {

class QtClipboard {
 public:
  // The clipboard's text; empty when it holds none. With a limit, a text longer than maxBytes is
  // not converted: tooLong is set and the result is empty.
  static std::string Text();
  static std::string Text(size_t maxBytes, bool& tooLong);
  static bool HasText();
  // Replaces the clipboard's contents with the text.
  static void SetText(const std::string& text);
  // Calls back whenever the clipboard's contents change, while the receiver lives.
  static void OnChange(QObject* receiver, std::function<void()> callback);
};

}  // namespace sonarium
