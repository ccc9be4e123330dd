// The desktop program. For now a window that says which library it would open.
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QStringList>

#include <memory>

#include "BuildInfo.h"
#include "platform/Paths.h"
#include "platform/TraceLogger.h"

int main(int argc, char** argv) {
  // The trace is the first thing made and the last thing gone, so it records the whole run.
  auto trace = std::make_unique<sonarium::TraceLogger>(sonarium::paths::StateDir());
  SONARIUM_TRACE("Trace start");
  int status = 0;
  {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sonarium"));
    QApplication::setApplicationVersion(QString::fromLatin1(sonarium::build::kVersion));

    // A library named on the command line is resolved against the folder the program was
    // started in.
    const QStringList args = QApplication::arguments();
    const QString library = args.size() > 1 ? QFileInfo(args.at(1)).absoluteFilePath() : QString();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Sonarium"));
    auto* label = new QLabel(
        library.isEmpty() ? QStringLiteral("No library named: the most recent library would be opened.")
                          : QStringLiteral("Library to open: %1").arg(library));
    label->setAlignment(Qt::AlignCenter);
    label->setMargin(24);
    window.setCentralWidget(label);
    window.resize(640, 240);
    window.show();
    SONARIUM_TRACE("main: window shown");
    status = QApplication::exec();
  }
  SONARIUM_TRACE("Trace stop");
  trace.reset();
  return status;
}
