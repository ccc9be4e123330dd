#pragma once
// The application object: an exception that escapes an event handler is written to the trace as
// "Application exception: " with its message and shown in an error box, and the program goes on.
#include <QApplication>

namespace sonarium {

class SonariumApplication final : public QApplication {
 public:
  SonariumApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

  // How many exceptions were reported (for tests).
  int ReportedExceptions() const { return reported_; }

 private:
  void Report(const QString& message);

  int reported_ = 0;
  bool reporting_ = false;
};

}  // namespace sonarium
