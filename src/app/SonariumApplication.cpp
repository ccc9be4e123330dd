/*
 * Keeps exceptions out of Qt's event delivery: notify catches what a handler throws, and Report
 * traces it, counts it and shows an error box. ReportException routes calls made outside notify
 * through the running instance.
 */
#include "app/SonariumApplication.h"

#include <QMessageBox>

#include <exception>

#include "platform/TraceLogger.h"
#include "platform/ui/QtText.h"

namespace sonarium {

SonariumApplication::SonariumApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool SonariumApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    Report(ToQString(error.what()));
  } catch (...) {
    Report(QStringLiteral("Unknown exception"));
  }
  // A caught exception counts as an event not handled.
  return false;
}

void SonariumApplication::ReportException(const QString& message) {
  // Without a SonariumApplication there is no counter or guard, so the message is traced and shown
  // directly.
  if (auto* app = dynamic_cast<SonariumApplication*>(QCoreApplication::instance())) {
    app->Report(message);
    return;
  }
  SONARIUM_TRACE("Application exception: " + message.toStdString());
  QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(), message);
}

void SonariumApplication::Report(const QString& message) {
  ++reported_;
  SONARIUM_TRACE("Application exception: " + ToUtf8(message));
  if (reporting_) return;  // one box at a time; a second failure is only traced
  reporting_ = true;
  QMessageBox::critical(activeWindow(), applicationName(), message);
  reporting_ = false;
}

}  // namespace sonarium
