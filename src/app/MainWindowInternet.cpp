// TMainForm: the Internet settings: the proxy dialog and the proxy values the user configuration
// keeps.
#include "app/MainWindow.h"
#include "app/core/HelpTopics.h"
#include "cd/NetworkEnvironment.h"
#include "cd/ui/TFirewallDialog.h"
#include "cd/ui/TCDreader.h"
#include "cd/ui/TProxyConfigDlg.h"

namespace sonarium {

// These tie the dialogs' help topics to the help topic table, so a mismatch stops the build.
static_assert(TProxyConfigDlg::kHelpTopic == help::kInternetSettings);
static_assert(TFirewallDialog::kHelpTopic == help::kProxyPassword);

namespace {

// ToOptions and ToSettings copy the same four fields in opposite directions; a field added to one
// must be added to both, or it is lost on the round trip.
InetOptStruct ToOptions(const InternetSettings& settings) {
  InetOptStruct options;
  options.proxyHost = settings.proxyHost;
  options.proxyPort = settings.proxyPort;
  options.automatic = settings.proxyAutomatic;
  options.http11 = settings.http11;
  return options;
}

InternetSettings ToSettings(const InetOptStruct& options) {
  InternetSettings settings;
  settings.proxyHost = options.proxyHost;
  settings.proxyPort = options.proxyPort;
  settings.proxyAutomatic = options.automatic;
  settings.http11 = options.http11;
  return settings;
}

}  // namespace

void TMainForm::InternetSettingsCommand() {
  InetOptStruct options = ToOptions(internet_);
  TProxyConfigDlg dialog(this);
  connect(&dialog, &TProxyConfigDlg::helpRequested, this, &TMainForm::ShowHelp);
  // The settings are replaced only when the dialog is confirmed. The CD player receives the
  // current settings either way.
  if (dialog.Execute(options, ProcessEnvironment())) internet_ = ToSettings(options);
  ApplyInternetToCdPlayer();
}

void TMainForm::ApplyInternetToCdPlayer() {
  // Without a CD reader there is nothing to update.
  if (cdReader_ != nullptr) cdReader_->SetInternetOptions(ToOptions(internet_));
}

InternetSettings TMainForm::CapturedInternetSettings() const {
  // An automatic setting is stored with the proxy the environment names now.
  InetOptStruct options = ToOptions(internet_);
  // internet_ itself stays unchanged; only the returned copy carries the refreshed proxy.
  RefreshProxy(options, ProcessEnvironment());
  return ToSettings(options);
}

}  // namespace sonarium
