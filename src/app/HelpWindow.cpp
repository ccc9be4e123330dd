#include "app/HelpWindow.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/core/HelpTopics.h"

namespace sonarium {

HelpWindow::HelpWindow(QString manualDir, QWidget* parent)
    : QWidget(parent, Qt::Window),
      home_(parent),
      manualDir_(std::move(manualDir)),
      browser_(new QTextBrowser(this)),
      contents_(new QToolButton(this)),
      back_(new QToolButton(this)),
      forward_(new QToolButton(this)),
      close_(new QToolButton(this)) {
  setObjectName("HelpWindow");
  setWindowTitle("Sonarium Help");
  browser_->setObjectName("HelpBrowser");
  // The manual has no links out; anything else would open inside the window.
  browser_->setOpenExternalLinks(false);
  contents_->setText("&Contents");
  back_->setText("&Back");
  forward_->setText("&Forward");
  close_->setText("C&lose");
  back_->setEnabled(false);
  forward_->setEnabled(false);
  auto* bar = new QHBoxLayout;
  bar->addWidget(contents_);
  bar->addWidget(back_);
  bar->addWidget(forward_);
  bar->addStretch();
  bar->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(browser_);
  resize(760, 640);

  // Escape and Ctrl+W close it, as they close such windows elsewhere on the desktop.
  for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
    connect(new QShortcut(key, this), &QShortcut::activated, this, &QWidget::close);
  connect(close_, &QToolButton::clicked, this, &QWidget::close);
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
  // A modal dialog blocks every window but its own: the help asked for from it becomes one of its
  // windows (never modal itself, so the dialog stays usable too), and the main window's again
  // otherwise.
  QWidget* modal = QApplication::activeModalWidget();
  QWidget* owner = modal != nullptr && modal != this ? modal : home_;
  MoveTo(owner);
  // Back to the main window when the dialog goes, which would otherwise take the help with it.
  if (owner != home_ && owner != nullptr) owner->installEventFilter(this);
  if (windowModality() != Qt::NonModal) setWindowModality(Qt::NonModal);
  show();
  if (owner != home_ && owner != nullptr) PlaceBeside(*owner);
  raise();
  activateWindow();
  return shown;
}

void HelpWindow::MoveTo(QWidget* owner) {
  if (parentWidget() == owner) return;
  const bool wasShown = isVisible();
  const QRect where = geometry();
  setParent(owner, Qt::Window);  // hides the window
  setGeometry(where);
  if (wasShown) show();
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && watched != home_ && event->type() == QEvent::Hide) {
    watched->removeEventFilter(this);
    MoveTo(home_);
  }
  return QWidget::eventFilter(watched, event);
}

void HelpWindow::PlaceBeside(const QWidget& dialog) {
  const QRect covered = dialog.frameGeometry();
  QRect help = frameGeometry();
  if (!help.intersects(covered)) return;
  const QScreen* screen = dialog.screen();
  if (screen == nullptr) return;
  const QRect room = screen->availableGeometry();
  // The side with more room; the help window keeps its size and stays on the screen.
  const int right = room.right() - covered.right();
  const int left = covered.left() - room.left();
  if (right >= left)
    help.moveLeft(std::min(covered.right() + 1, room.right() - help.width() + 1));
  else
    help.moveRight(std::max(covered.left() - 1, room.left() + help.width() - 1));
  help.moveTop(std::clamp(covered.top(), room.top(),
                          std::max(room.top(), room.bottom() - help.height() + 1)));
  move(help.topLeft());
}

QUrl HelpWindow::Source() const { return browser_->source(); }

}  // namespace sonarium
