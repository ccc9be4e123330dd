// The desktop program: sonarium [LIBRARY], or sonarium --screenshot FILE [--page PAGE] [LIBRARY]
// to render the main window after start-up to a PNG without a display.
#include <QApplication>
#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QEventLoop>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "BuildInfo.h"
#include "app/ExampleLibrary.h"
#include "app/MainWindow.h"
#include "app/SonariumApplication.h"
#include "cd/CdBackend.h"
#include "cd/DigitalCdBackend.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/SettingsStore.h"
#include "platform/TraceLogger.h"
#include "platform/ui/QtText.h"

namespace {

using namespace sonarium;

// "+" as the first argument: a second copy opens the example library and this one ends; false
// when that copy could not be started.
bool IsRelaunch(int argc, char** argv) { return argc >= 2 && argv[1][0] == '+'; }

bool RelaunchWithExample(char** argv) {
  const std::string example = FindExampleLibrary();
  QStringList arguments;
  if (!example.empty()) arguments << ToQString(example);
  if (QProcess::startDetached(QString::fromLocal8Bit(argv[0]), arguments)) return true;
  SONARIUM_TRACE("The second copy could not be started");
  std::fprintf(stderr, "sonarium: cannot start %s\n", argv[0]);
  return false;
}

bool PageByName(const QString& name, MainPage& page) {
  const struct {
    const char* name;
    MainPage page;
  } pages[] = {{"tracks", MainPage::Tracks},
               {"volumes", MainPage::Volumes},
               {"contents", MainPage::VolumeContents},
               {"playlist", MainPage::Playlist},
               {"cd", MainPage::CdPlayer}};
  for (const auto& p : pages)
    if (name == QLatin1String(p.name)) {
      page = p.page;
      return true;
    }
  return false;
}

// How long the CD Player page is given to read the disc before the picture is taken.
constexpr int kCdSettleMs = 2500;

// The disc the CD Player page's picture shows when no simulated drive is set up: ten tracks.
constexpr const char* kScreenshotDisc =
    "toc 1 10 170850 150 16275 30300 48525 63450 83100 96150 113475 129075 148275\n";

int TakeScreenshot(TMainForm& window, const QString& file, MainPage page) {
  window.show();
  window.RunPendingWork();
  window.resize(1200, 760);
  // Layouts pass a change of size up one level per round of posted events (the filter panels
  // choose their arrangement by width); the picture shows them settled.
  for (int round = 0; round < 4; ++round) QApplication::processEvents();
  window.RunPendingWork();
  if (page != MainPage::Tracks) {
    window.ShowPage(page);
    window.RunPendingWork();
  }
  if (page == MainPage::CdPlayer) {
    // The player reads the disc and looks it up on its own timer.
    QEventLoop settle;
    QTimer::singleShot(kCdSettleMs, &settle, &QEventLoop::quit);
    settle.exec();
  }
  QByteArray png;
  QBuffer buffer(&png);
  if (!buffer.open(QIODevice::WriteOnly) || !window.grab().save(&buffer, "PNG")) {
    std::fprintf(stderr, "sonarium: cannot make the screenshot\n");
    return 1;
  }
  if (auto error = WriteFileAtomically(
          ToUtf8(file), std::string_view(png.constData(), static_cast<size_t>(png.size())))) {
    std::fprintf(stderr, "sonarium: %s\n", error->c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The trace is the first thing made and the last thing gone, so it records the whole run.
  auto trace = std::make_unique<TraceLogger>(paths::StateDir());
  SONARIUM_TRACE("Trace start");
  if (IsRelaunch(argc, argv)) {
    const bool started = RelaunchWithExample(argv);
    SONARIUM_TRACE("Trace stop");
    return started ? 0 : 1;
  }
  int status = 0;
  {
    SonariumApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sonarium"));
    QApplication::setApplicationVersion(QString::fromLatin1(build::kVersion));
    // Ties the windows to the installed desktop entry (its name and icon in the task bar).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.sonarium.Sonarium"));
    SONARIUM_TRACE("WinMain: Initialize complete");

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Sonarium, an organizer for a music collection."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("Render the main window to a PNG file and exit."), QStringLiteral("FILE"));
    const QCommandLineOption pageOption(
        QStringLiteral("page"),
        QStringLiteral("The page of the screenshot: tracks, volumes, contents, playlist or cd."),
        QStringLiteral("PAGE"), QStringLiteral("tracks"));
    parser.addOption(screenshot);
    parser.addOption(pageOption);
    parser.addPositionalArgument(QStringLiteral("library"),
                                 QStringLiteral("The library file to open."),
                                 QStringLiteral("[LIBRARY]"));
    parser.process(app);

    MainPage page = MainPage::Tracks;
    if (!PageByName(parser.value(pageOption), page)) {
      std::fprintf(stderr, "sonarium: unknown page '%s'\n",
                   parser.value(pageOption).toLocal8Bit().constData());
      return 2;
    }
    StartOptions options;
    options.examplePath = FindExampleLibrary();
    // Resolved against the folder the program was started in; the working folder never changes.
    if (!parser.positionalArguments().isEmpty())
      options.commandLineLibrary =
          ToUtf8(QFileInfo(parser.positionalArguments().front()).absoluteFilePath());
    const bool shooting = parser.isSet(screenshot);
    options.splash = !shooting;

    WindowPorts ports;
    StreamPrompts quietPrompts(stderr, StreamPrompts::Policy::Negative);
    // A screenshot shows the built-in settings and leaves the user's alone.
    MemorySettings screenshotSettings;
    screenshotSettings.WriteText("SetupVersion", build::kVersion);
    // A picture plays nothing: the CD player needs no sound server for it.
    screenshotSettings.WriteText(kCdPlaybackSetting, "analog");
    if (shooting) {
      ports.prompts = &quietPrompts;
      ports.settings = &screenshotSettings;
    }
    // The CD Player page's picture: the simulated drive with a disc, and a settings file of its
    // own, so that the user's drive and files are left alone.
    std::optional<QTemporaryDir> cdFolder;
    if (shooting && page == MainPage::CdPlayer) cdFolder.emplace();
    if (cdFolder && cdFolder->isValid()) {
      options.cdSettingsFile = ToUtf8(cdFolder->filePath(QStringLiteral("cdplayer.ini")));
      if (std::getenv(kSimulatedCdVariable) == nullptr) {
        const std::string disc = ToUtf8(cdFolder->filePath(QStringLiteral("disc.txt")));
        if (!WriteFileAtomically(disc, kScreenshotDisc))
          setenv(kSimulatedCdVariable, disc.c_str(), 1);
      }
    }
    TMainForm window(options, ports);
    if (shooting) {
      status = TakeScreenshot(window, parser.value(screenshot), page);
    } else {
      window.show();
      SONARIUM_TRACE("main: window shown");
      status = QApplication::exec();
    }
  }
  SONARIUM_TRACE("Trace stop");
  trace.reset();
  return status;
}
