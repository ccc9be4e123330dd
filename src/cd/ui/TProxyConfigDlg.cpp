/*
 * The Internet settings dialog, which lets the user choose automatic proxy configuration, a given
 * proxy address and port, or no proxy, plus the HTTP 1.1 switch. Execute is the entry point: it
 * refreshes a copy of the options through RefreshProxy with the environment, Show puts that copy
 * into the widgets, and only after OK does Take write the widgets back into the caller's options.
 * ChoiceChanged runs on every radio toggle and port edit. It enables the address and port only
 * under the given-proxy choice, and there it keeps OK disabled while the port is above 65535.
 */
#include "cd/ui/TProxyConfigDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QVBoxLayout>

#include "platform/ui/QtText.h"

namespace sonarium {
namespace {

// The largest TCP port number.
constexpr uint32_t kMaxPort = 65535;

// The decimal number at the start of the text; 0 when there is none.
uint32_t LeadingNumber(const QString& text) {
  // For example, "8080" gives 8080, "80x" gives 80 and "" gives 0. "70000" passes 7, 70, 700 and
  // 7000, then 70000 exceeds the limit, so 65536 comes back at once, however many digits follow.
  uint32_t value = 0;
  for (QChar c : text) {
    if (c < u'0' || c > u'9') break;
    value = value * 10 + static_cast<uint32_t>(c.unicode() - u'0');
    if (value > kMaxPort) return kMaxPort + 1;  // five digits at most; no overflow either way
  }
  return value;
}

}  // namespace

TProxyConfigDlg::TProxyConfigDlg(QWidget* parent)
    : QDialog(parent),
      group_(new QGroupBox(" Proxy Settings ", this)),
      automatic_(new QRadioButton("Automatic Configuration", group_)),
      specified_(new QRadioButton("Use Specified Proxy Server", group_)),
      noProxy_(new QRadioButton("No Proxy", group_)),
      addressLabel_(new QLabel("Address:", group_)),
      address_(new QLineEdit(group_)),
      portLabel_(new QLabel("Port:", group_)),
      port_(new QLineEdit(group_)),
      http11_(new QCheckBox("Use HTTP 1.1 protocol (recommended)", this)),
      ok_(new QPushButton("OK", this)),
      cancel_(new QPushButton("Cancel", this)) {
  setObjectName("TProxyConfigDlg");
  setWindowTitle("Internet Settings");
  automatic_->setObjectName("rbAutomatic");
  automatic_->setToolTip("Recommended setting for most users");
  // This is only the starting choice; Show sets the choice from the options.
  automatic_->setChecked(true);
  specified_->setObjectName("rbSpecified");
  noProxy_->setObjectName("rbNoProxy");
  address_->setObjectName("ebAddress");
  address_->setMaxLength(kMaxAddressChars);
  addressLabel_->setBuddy(address_);
  port_->setObjectName("ebPort");
  port_->setMaxLength(kMaxPortChars);
  // Digits only: a port is a number, and the field is read as one.
  port_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), port_));
  portLabel_->setBuddy(port_);
  http11_->setObjectName("cbHttp11");
  ok_->setObjectName("btnOK");
  ok_->setDefault(true);
  cancel_->setObjectName("btnCancel");

  auto* fields = new QGridLayout;
  fields->addWidget(addressLabel_, 0, 0);
  fields->addWidget(address_, 0, 1);
  fields->addWidget(portLabel_, 1, 0);
  fields->addWidget(port_, 1, 1);
  auto* groupLayout = new QVBoxLayout(group_);
  groupLayout->addWidget(automatic_);
  groupLayout->addWidget(specified_);
  groupLayout->addLayout(fields);
  groupLayout->addWidget(noProxy_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group_);
  layout->addWidget(http11_);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Qt sends toggled to both the button being unchecked and the one being checked, so one switch
  // runs ChoiceChanged twice; it reads only the current state, so the second run settles it.
  for (QRadioButton* choice : {automatic_, specified_, noProxy_})
    connect(choice, &QRadioButton::toggled, this, &TProxyConfigDlg::ChoiceChanged);
  // Each keystroke in the port rechecks whether OK may be pressed.
  connect(port_, &QLineEdit::textChanged, this, &TProxyConfigDlg::ChoiceChanged);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
          [this] { emit helpRequested(kHelpTopic); });
}

bool TProxyConfigDlg::Execute(InetOptStruct& options, const EnvironmentLookup& environment) {
  // The refresh works on a copy, so a cancelled dialog leaves the caller's options exactly as they
  // were.
  InetOptStruct shown = options;
  RefreshProxy(shown, environment);
  Show(shown);
  if (exec() != QDialog::Accepted) return false;
  Take(options);
  return true;
}

void TProxyConfigDlg::Show(const InetOptStruct& options) {
  // A port of 0 shows as an empty field, and Take reads an empty field back as 0.
  port_->setText(options.proxyPort == 0 ? QString() : QString::number(options.proxyPort));
  address_->setText(ToQString(options.proxyHost));
  http11_->setChecked(options.http11);
  // Automatic wins over everything else; otherwise an empty address means No Proxy and any address
  // means the given proxy.
  if (options.automatic)
    automatic_->setChecked(true);
  else if (address_->text().isEmpty())
    noProxy_->setChecked(true);
  else
    specified_->setChecked(true);
  // setChecked sends no toggled signal when the button was already checked, so the fields and OK
  // are updated here directly.
  ChoiceChanged();
}

void TProxyConfigDlg::ChoiceChanged() {
  const bool specified = specified_->isChecked();
  for (QWidget* field : {static_cast<QWidget*>(addressLabel_), static_cast<QWidget*>(address_),
                         static_cast<QWidget*>(portLabel_), static_cast<QWidget*>(port_)})
    field->setEnabled(specified);
  // A port beyond 65535 would reach the connection as another port.
  ok_->setEnabled(!specified || LeadingNumber(port_->text()) <= kMaxPort);
}

void TProxyConfigDlg::Take(InetOptStruct& options) {
  // No Proxy stores an empty host and port 0, whatever was typed before the choice was made.
  if (noProxy_->isChecked()) {
    address_->clear();
    port_->clear();
  }
  // Under Automatic the disabled fields keep their text, and it is still stored here.
  options.proxyHost = ToUtf8(address_->text());
  options.proxyPort = LeadingNumber(port_->text());
  options.automatic = automatic_->isChecked();
  options.http11 = http11_->isChecked();
}

}  // namespace sonarium
