// The proxy dialogs on the offscreen platform, driven through their windows: "Internet Settings"
// shows and takes the choices as the options hold them, and "Enter Network Password" returns what
// was typed, hides the password and shows the proxy's words as plain text.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "cd/ui/TFirewallDialog.h"
#include "cd/ui/TProxyConfigDlg.h"

namespace sonarium::test {
namespace {

// Runs script once the dialog's window is active, as the user meets it; a script that leaves
// the dialog open ends it with Escape, so a failing test cannot hang.
void WhenShown(QDialog& dialog, std::function<void()> script, bool* played) {
  QTimer::singleShot(0, &dialog, [&dialog, script, played] {
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    script();
    *played = true;
    if (dialog.isVisible()) dialog.reject();
  });
}

// Radio buttons and check boxes react only on their mark and text, which the layout may leave
// far left of their centre: they are clicked on the mark.
void Click(QDialog& dialog, const QWidget* widget) {
  const bool marked = qobject_cast<const QAbstractButton*>(widget) != nullptr &&
                      qobject_cast<const QPushButton*>(widget) == nullptr;
  const QPoint point = marked ? QPoint(6, widget->height() / 2) : widget->rect().center();
  QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, widget->mapTo(&dialog, point));
}

void Type(QDialog& dialog, const char* text) {
  for (const char* c = text; *c != '\0'; ++c) QTest::keyClick(dialog.windowHandle(), *c);
}

// Clicks into the field, selects what it holds and types over it.
void Retype(QDialog& dialog, QLineEdit* field, const char* text) {
  Click(dialog, field);
  QTest::keyClick(dialog.windowHandle(), Qt::Key_A, Qt::ControlModifier);
  Type(dialog, text);
}

EnvironmentLookup Environment(std::map<std::string, std::string> values) {
  return [values](const char* name) -> std::optional<std::string> {
    auto found = values.find(name);
    if (found == values.end()) return std::nullopt;
    return found->second;
  };
}

InetOptStruct Options(const char* host, uint32_t port, bool automatic, bool http11 = true) {
  InetOptStruct options;
  options.proxyHost = host;
  options.proxyPort = port;
  options.automatic = automatic;
  options.http11 = http11;
  return options;
}

TEST(TProxyConfigDlg, ShowsTheChoiceTheOptionsHold) {
  const struct {
    InetOptStruct options;
    std::map<std::string, std::string> environment;
    const char* checked;  // object name of the checked choice
    const char* address;
    const char* port;
  } cases[] = {
      {Options("", 0, false), {}, "rbNoProxy", "", ""},
      {Options("", 8080, false), {}, "rbNoProxy", "", "8080"},
      {Options("proxy.lan", 3128, false), {}, "rbSpecified", "proxy.lan", "3128"},
      // Automatic shows what the environment names now, not what was stored.
      {Options("old.lan", 1, true),
       {{"http_proxy", "http://cache.lan:8080/"}},
       "rbAutomatic",
       "cache.lan",
       "8080"},
      {Options("old.lan", 1, true), {}, "rbAutomatic", "", ""},
  };
  for (const auto& c : cases) {
    TProxyConfigDlg dialog;
    InetOptStruct options = c.options;
    bool played = false;
    WhenShown(
        dialog,
        [&] {
          EXPECT_EQ(dialog.windowTitle(), "Internet Settings");
          for (QRadioButton* choice :
               {dialog.AutomaticButton(), dialog.SpecifiedButton(), dialog.NoProxyButton()})
            EXPECT_EQ(choice->isChecked(), choice->objectName() == c.checked) << c.checked;
          EXPECT_EQ(dialog.AddressEdit()->text(), c.address);
          EXPECT_EQ(dialog.PortEdit()->text(), c.port);
          const bool specified = std::string(c.checked) == "rbSpecified";
          for (QWidget* field : {static_cast<QWidget*>(dialog.AddressEdit()),
                                 static_cast<QWidget*>(dialog.PortEdit()),
                                 static_cast<QWidget*>(dialog.AddressLabel()),
                                 static_cast<QWidget*>(dialog.PortLabel())})
            EXPECT_EQ(field->isEnabled(), specified) << c.checked;
          Click(dialog, dialog.CancelButton());
        },
        &played);
    EXPECT_FALSE(dialog.Execute(options, Environment(c.environment)));
    EXPECT_TRUE(played);
    EXPECT_EQ(options.proxyHost, c.options.proxyHost);  // Cancel changes nothing
    EXPECT_EQ(options.automatic, c.options.automatic);
  }
}

TEST(TProxyConfigDlg, OkTakesTheChoices) {
  // A proxy typed by the user, HTTP 1.1 switched off.
  TProxyConfigDlg dialog;
  InetOptStruct options = Options("", 0, true);
  bool played = false;
  WhenShown(
      dialog,
      [&] {
        EXPECT_TRUE(dialog.Http11Box()->isChecked());
        Click(dialog, dialog.SpecifiedButton());
        EXPECT_TRUE(dialog.AddressEdit()->isEnabled());
        Retype(dialog, dialog.AddressEdit(), "squid.example.org");
        Retype(dialog, dialog.PortEdit(), "3x1:28");  // digits only
        EXPECT_EQ(dialog.PortEdit()->text(), "3128");
        Click(dialog, dialog.Http11Box());
        Click(dialog, dialog.OkButton());
      },
      &played);
  EXPECT_TRUE(dialog.Execute(options, Environment({})));
  EXPECT_TRUE(played);
  EXPECT_EQ(options.proxyHost, "squid.example.org");
  EXPECT_EQ(options.proxyPort, 3128u);
  EXPECT_FALSE(options.automatic);
  EXPECT_FALSE(options.http11);

  // No Proxy clears the fields first.
  TProxyConfigDlg second;
  played = false;
  WhenShown(
      second,
      [&] {
        EXPECT_TRUE(second.SpecifiedButton()->isChecked());
        Click(second, second.NoProxyButton());
        EXPECT_FALSE(second.AddressEdit()->isEnabled());
        Click(second, second.OkButton());
      },
      &played);
  EXPECT_TRUE(second.Execute(options, Environment({})));
  EXPECT_TRUE(played);
  EXPECT_EQ(options.proxyHost, "");
  EXPECT_EQ(options.proxyPort, 0u);
  EXPECT_FALSE(options.automatic);
}

TEST(TProxyConfigDlg, APortBeyond65535IsNotTaken) {
  TProxyConfigDlg dialog;
  InetOptStruct options = Options("proxy.lan", 3128, false);
  bool played = false;
  WhenShown(
      dialog,
      [&] {
        Retype(dialog, dialog.PortEdit(), "99999");
        EXPECT_FALSE(dialog.OkButton()->isEnabled());
        Click(dialog, dialog.OkButton());
        EXPECT_TRUE(dialog.isVisible());
        // Not the specified proxy: the port field does not count.
        Click(dialog, dialog.NoProxyButton());
        EXPECT_TRUE(dialog.OkButton()->isEnabled());
        Click(dialog, dialog.SpecifiedButton());
        Retype(dialog, dialog.PortEdit(), "65535");
        EXPECT_TRUE(dialog.OkButton()->isEnabled());
        Click(dialog, dialog.OkButton());
      },
      &played);
  EXPECT_TRUE(dialog.Execute(options, Environment({})));
  EXPECT_TRUE(played);
  EXPECT_EQ(options.proxyPort, 65535u);
}

TEST(TFirewallDialog, ReturnsWhatWasTypedAndHidesThePassword) {
  QWidget owner;
  owner.setGeometry(100, 100, 600, 400);
  owner.show();
  ProxyCredentials entered;
  bool played = false;
  // The dialog is made inside the call: the script finds it as the active modal window.
  QTimer::singleShot(0, &owner, [&] {
    auto* dialog = qobject_cast<TFirewallDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    EXPECT_EQ(dialog->windowTitle(), "Enter Network Password");
    EXPECT_EQ(dialog->FirewallLabel()->text(), "squid.lan");
    EXPECT_EQ(dialog->RealmLabel()->text(), "<b>Staff</b>");
    EXPECT_EQ(dialog->RealmLabel()->textFormat(), Qt::PlainText);
    EXPECT_NE(dialog->NoticeLabel()->text().indexOf("unencrypted"), -1);
    EXPECT_EQ(dialog->PasswordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(dialog->UserEdit()->hasFocus());
    Type(*dialog, "ann");
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Tab);
    Type(*dialog, "s3cret");
    EXPECT_EQ(dialog->PasswordEdit()->displayText().indexOf("s3cret"), -1);
    played = true;
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
  });
  EXPECT_TRUE(AskProxyCredentialsInDialog(&owner, "squid.lan", "<b>Staff</b>", entered));
  EXPECT_TRUE(played);
  EXPECT_EQ(entered.user, "ann");
  EXPECT_EQ(entered.password, "s3cret");

  entered = {};
  QTimer::singleShot(0, &owner, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    Type(*qobject_cast<QDialog*>(dialog), "bob");
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
  });
  EXPECT_FALSE(AskProxyCredentialsInDialog(&owner, "squid.lan", "", entered));
  EXPECT_EQ(entered.user, "");
}

}  // namespace
}  // namespace sonarium::test
