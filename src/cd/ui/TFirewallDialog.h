#pragma once
// The "Enter Network Password" dialog: asks for the user name and password a proxy demands. The
// CD data client keeps what is entered in memory only, for that proxy alone.
#include <QDialog>

#include <string_view>

#include "cd/NetworkEnvironment.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace sonarium {

class TFirewallDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit TFirewallDialog(QWidget* parent = nullptr);

  // Shows the proxy and the realm it named (both as plain text, whatever the proxy sent).
  void SetProxy(std::string_view proxyHost, std::string_view realm);
  ProxyCredentials Entered() const;

  QLabel* FirewallLabel() const { return firewall_; }
  QLabel* RealmLabel() const { return realm_; }
  QLabel* NoticeLabel() const { return notice_; }
  QLineEdit* UserEdit() const { return user_; }
  QLineEdit* PasswordEdit() const { return password_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

  static constexpr int kHelpTopic = 1320;

 signals:
  void helpRequested(int topic);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* firewall_;
  QLabel* realm_;
  QLabel* notice_;
  QLineEdit* user_;
  QLineEdit* password_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

// The client's question for credentials, answered with the dialog over owner: true with what was
// entered after OK, false after Cancel. The dialog lives for this one answer.
bool AskProxyCredentialsInDialog(QWidget* owner, std::string_view proxyHost, std::string_view realm,
                                 ProxyCredentials& entered);

}  // namespace sonarium
