#include "app/HelpWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QShortcut>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/core/HelpTopics.h"

namespace sonarium {

HelpWindow::HelpWindow(QString manualDir, QWidget* parent)
    : QWidget(parent, Qt::Window),
      manualDir_(std::move(manualDir)),
      browser_(new QTextBrowser(this)),
      contents_(new QToolButton(this)),
      back_(new QToolButton(this)),
      forward_(new QToolButton(this)) {
  setObjectName("HelpWindow");
  setWindowTitle("Sonarium Help");
  browser_->setObjectName("HelpBrowser");
  // The manual has no links out; anything else would open inside the window.
  browser_->setOpenExternalLinks(false);
  contents_->setText("&Contents");
  back_->setText("&Back");
  forward_->setText("&Forward");
  back_->setEnabled(false);
  forward_->setEnabled(false);
  auto* bar = new QHBoxLayout;
  bar->addWidget(contents_);
  bar->addWidget(back_);
  bar->addWidget(forward_);
  bar->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(browser_);
  resize(760, 640);

  // Escape and Ctrl+W close it, as they close such windows elsewhere on the desktop.
  for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
    connect(new QShortcut(key, this), &QShortcut::activated, this, &QWidget::close);
  connect(contents_, &QToolButton::clicked, this, [this] { ShowTopic(help::kContents); });
  connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);
}

bool HelpWindow::ShowTopic(int topic) {
  const help::Topic* found = help::FindTopic(topic);
  bool shown = false;
  if (found != nullptr && !manualDir_.isEmpty()) {
    const QString page =
        QString::fromUtf8(found->page.data(), static_cast<qsizetype>(found->page.size()));
    const qsizetype hash = page.indexOf('#');
    QUrl url = QUrl::fromLocalFile(manualDir_ + page.left(hash));
    if (hash >= 0) url.setFragment(page.mid(hash + 1));
    if (QFileInfo::exists(url.toLocalFile())) {
      browser_->setSource(url);
      shown = true;
    }
  }
  if (!shown) {
    browser_->setHtml(QStringLiteral("<h1>Sonarium Help</h1><p>The manual's page for this topic "
                                     "(number %1) is not there. The manual belongs in %2.</p>")
                          .arg(topic)
                          .arg(manualDir_.isEmpty() ? QStringLiteral("share/sonarium/manual")
                                                    : manualDir_.toHtmlEscaped()));
  }
  // A dialog that is open keeps input from every other window: the help then opens modal above
  // it, and as an ordinary window otherwise.
  QWidget* modal = QApplication::activeModalWidget();
  const Qt::WindowModality wanted =
      modal != nullptr && modal != this ? Qt::ApplicationModal : Qt::NonModal;
  if (windowModality() != wanted) {
    hide();
    setWindowModality(wanted);
  }
  show();
  raise();
  activateWindow();
  return shown;
}

QUrl HelpWindow::Source() const { return browser_->source(); }

}  // namespace sonarium
