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

  // Shows the window with the topic's page. Asked for from a dialog, it belongs to that dialog
  // for the showing, so that the dialog does not block it, and stands beside it where the screen
  // has room. False when the topic or its page is missing: the window then says so.
  bool ShowTopic(int topic);

  QUrl Source() const;
  QTextBrowser* Browser() const { return browser_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Makes owner the window's parent, keeping it shown where it was.
  void MoveTo(QWidget* owner);
  // Where an open dialog allows: beside it rather than over its buttons.
  void PlaceBeside(const QWidget& dialog);

  QWidget* home_;  // the owner when no dialog is open
  QString manualDir_;
  QTextBrowser* browser_;
  QToolButton* contents_;
  QToolButton* back_;
  QToolButton* forward_;
  QToolButton* close_;
};

}  // namespace sonarium
