#pragma once
// The "Internet Settings" dialog: how the CD data client reaches the internet (the proxy taken
// from the environment, a proxy the user names, or none) and whether it speaks HTTP/1.1.
#include <QDialog>

#include "cd/NetworkEnvironment.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace sonarium {

class TProxyConfigDlg final : public QDialog {
  Q_OBJECT

 public:
  explicit TProxyConfigDlg(QWidget* parent = nullptr);

  // Shows the dialog modally over the options, after refreshing an automatic proxy from the
  // environment. OK writes the choices into options and returns true; Cancel leaves them.
  bool Execute(InetOptStruct& options, const EnvironmentLookup& environment);

  QRadioButton* AutomaticButton() const { return automatic_; }
  QRadioButton* SpecifiedButton() const { return specified_; }
  QRadioButton* NoProxyButton() const { return noProxy_; }
  QLineEdit* AddressEdit() const { return address_; }
  QLineEdit* PortEdit() const { return port_; }
  QLabel* AddressLabel() const { return addressLabel_; }
  QLabel* PortLabel() const { return portLabel_; }
  QCheckBox* Http11Box() const { return http11_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

  static constexpr int kHelpTopic = 1310;
  static constexpr int kMaxAddressChars = 63;
  static constexpr int kMaxPortChars = 5;

 signals:
  void helpRequested(int topic);

 private:
  void Show(const InetOptStruct& options);
  void ChoiceChanged();
  void Take(InetOptStruct& options);

  QGroupBox* group_;
  QRadioButton* automatic_;
  QRadioButton* specified_;
  QRadioButton* noProxy_;
  QLabel* addressLabel_;
  QLineEdit* address_;
  QLabel* portLabel_;
  QLineEdit* port_;
  QCheckBox* http11_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

}  // namespace sonarium
