#pragma once
// The application object: an exception that escapes an event handler is written to the trace as
// "Application exception: " with its message and shown in an error box, and the program goes on.
#include <QApplication>

#include <exception>
#include <utility>

namespace sonarium {

class SonariumApplication final : public QApplication {
 public:
  SonariumApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

  // How many exceptions were reported (for tests).
  int ReportedExceptions() const { return reported_; }

  // Reports an exception as the event loop does (traced, then an error box).
  static void ReportException(const QString& message);

 private:
  void Report(const QString& message);

  int reported_ = 0;
  bool reporting_ = false;
};

// Runs a command of the window and reports what it throws right here, as the event loop would:
// an exception must not unwind through Qt's own frames, which are not written for it (what they
// hold on the stack would leak).
template <typename Command>
void RunReported(Command&& command) {
  try {
    std::forward<Command>(command)();
  } catch (const std::exception& error) {
    SonariumApplication::ReportException(QString::fromUtf8(error.what()));
  } catch (...) {
    SonariumApplication::ReportException(QStringLiteral("Unknown exception"));
  }
}

}  // namespace sonarium
