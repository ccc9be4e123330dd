#pragma once
// The help window: the manual's HTML pages in a text browser, with Contents, Back and Forward.
// Windows ask for a topic by its number (app/core/HelpTopics.h).
#include <QString>
#include <QUrl>
#include <QWidget>

class QTextBrowser;
class QToolButton;

namespace sonarium {

class HelpWindow final : public QWidget {
  Q_OBJECT

 public:
  // manualDir: the folder of the manual's pages, with a trailing '/' (empty: not found).
  explicit HelpWindow(QString manualDir, QWidget* parent = nullptr);

  // Shows the window with the topic's page, above a dialog that is open (the dialog would keep
  // input from it otherwise). False when the topic or its page is missing: the window then says
  // so.
  bool ShowTopic(int topic);

  QUrl Source() const;
  QTextBrowser* Browser() const { return browser_; }

 private:
  QString manualDir_;
  QTextBrowser* browser_;
  QToolButton* contents_;
  QToolButton* back_;
  QToolButton* forward_;
};

}  // namespace sonarium
