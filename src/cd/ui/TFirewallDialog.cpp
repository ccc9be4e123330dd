/*
 * The proxy password dialog: two plain-text labels name the proxy and realm, and two edit fields
 * take the user name and password. SetProxy fills the labels and Entered reads the fields back as
 * UTF-8. On showing, the dialog centres itself over its owner's window and puts the focus in the
 * user name field. AskProxyCredentialsInDialog ties these together for one question: it builds the
 * dialog, fills it, runs it modally and copies the answer out only on OK.
 */
#include "cd/ui/TFirewallDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "platform/ui/QtText.h"

namespace sonarium {
namespace {

// Both the firewall and realm labels come from here, so every text SetProxy puts on them is shown
// literally; the object name lets them be found by name.
QLabel* PlainLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  // A proxy's answer is not ours to render: no markup, no links.
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

TFirewallDialog::TFirewallDialog(QWidget* parent)
    : QDialog(parent),
      firewall_(PlainLabel(this, "lblFirewall")),
      realm_(PlainLabel(this, "lblRealm")),
      notice_(new QLabel(this)),
      user_(new QLineEdit(this)),
      password_(new QLineEdit(this)),
      ok_(new QPushButton("OK", this)),
      cancel_(new QPushButton("Cancel", this)) {
  setObjectName("TFirewallDialog");
  setWindowTitle("Enter Network Password");
  notice_->setObjectName("lblNotice");
  notice_->setWordWrap(true);
  notice_->setText(
      "The proxy asks with Basic authentication, which sends your user name and password "
      "unencrypted: anyone who can watch the network between this computer and the proxy can "
      "read them. They are kept only until the program ends and go to this proxy alone.");
  user_->setObjectName("ebUserName");
  password_->setObjectName("ebPassword");
  // Typed characters are masked on screen; Entered still reads the real text.
  password_->setEchoMode(QLineEdit::Password);
  ok_->setObjectName("btnOK");
  // Enter in either field presses OK and accepts the dialog.
  ok_->setDefault(true);
  cancel_->setObjectName("btnCancel");

  auto* userLabel = new QLabel("User Name:", this);
  userLabel->setBuddy(user_);
  auto* passwordLabel = new QLabel("Password:", this);
  passwordLabel->setBuddy(password_);
  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel("Firewall:", this), 0, 0);
  fields->addWidget(firewall_, 0, 1);
  fields->addWidget(new QLabel("Realm:", this), 1, 0);
  fields->addWidget(realm_, 1, 1);
  fields->addWidget(userLabel, 2, 0);
  fields->addWidget(user_, 2, 1);
  fields->addWidget(passwordLabel, 3, 0);
  fields->addWidget(password_, 3, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Please type your user name and password.", this));
  layout->addLayout(fields);
  layout->addWidget(notice_);
  layout->addLayout(buttons);
  // The dialog takes its layout's size and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  // The dialog shows no help itself; F1 only reports the topic to whoever listens to
  // helpRequested.
  connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
          [this] { emit helpRequested(kHelpTopic); });
}

void TFirewallDialog::SetProxy(std::string_view proxyHost, std::string_view realm) {
  firewall_->setText(ToQString(proxyHost));
  realm_->setText(ToQString(realm));
}

ProxyCredentials TFirewallDialog::Entered() const {
  // Empty fields give empty strings; nothing checks that either field was filled in.
  return ProxyCredentials{ToUtf8(user_->text()), ToUtf8(password_->text())};
}

void TFirewallDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // window() centres the dialog over the whole top-level window, not the child widget that owns
  // it; for example, with the owner frame centred at (500, 400) and a 300 by 200 dialog,
  // rect().center() is (149, 99) and the dialog moves to (351, 301).
  if (parentWidget() != nullptr) {
    const QWidget* owner = parentWidget()->window();
    move(owner->frameGeometry().center() - rect().center());
  }
  // This runs after the base show so the focus lands on a visible field.
  user_->setFocus();
}

bool AskProxyCredentialsInDialog(QWidget* owner, std::string_view proxyHost, std::string_view realm,
                                 ProxyCredentials& entered) {
  TFirewallDialog dialog(owner);
  dialog.SetProxy(proxyHost, realm);
  // exec() blocks until the dialog closes; on Cancel, Escape or closing the window, entered keeps
  // whatever it held before.
  if (dialog.exec() != QDialog::Accepted) return false;
  entered = dialog.Entered();
  return true;
}

}  // namespace sonarium
