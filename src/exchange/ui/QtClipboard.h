#pragma once
// The system clipboard as the exchange commands use it: plain text in and out, in UTF-8.
#include <QObject>

#include <functional>
#include <string>

namespace sonarium {

class QtClipboard {
 public:
  // The clipboard's text; empty when it holds none.
  static std::string Text();
  static bool HasText();
  // Replaces the clipboard's contents with the text.
  static void SetText(const std::string& text);
  // Calls back whenever the clipboard's contents change, while the receiver lives.
  static void OnChange(QObject* receiver, std::function<void()> callback);
};

}  // namespace sonarium
