// The desktop program's command line, run as a user runs it: a relative library path, the "+"
// relaunch with the example library, and the screenshot mode. Every run has its own settings and
// state folders, on the offscreen platform.
#include <gtest/gtest.h>

#include <QFile>
#include <QAction>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <filesystem>
#include <string>

#include "app/core/LibraryFiles.h"
#include "app/support/WindowFixture.h"
#include "views/ui/ListGrid.h"

namespace sonarium::test {
namespace {

namespace fs = std::filesystem;

class CommandLineTest : public WindowTest {
 protected:
  struct Run {
    int status = -1;
    std::string errors;
  };

  // Runs program (the desktop program unless another is given) with arguments in folder.
  Run Start(const QStringList& arguments, const std::string& folder,
            const QString& program = QStringLiteral(SONARIUM_PROGRAM)) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       QString::fromStdString(dir_.File("config")));
    environment.insert(QStringLiteral("XDG_STATE_HOME"),
                       QString::fromStdString(dir_.File("state")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                       QString::fromStdString(dir_.File("runtime")));
    fs::create_directories(dir_.File("runtime"));
    fs::permissions(dir_.File("runtime"), fs::perms::owner_all);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QString::fromStdString(folder));
    process.start(program, arguments);
    Run run;
    if (!process.waitForFinished(60000)) {
      process.kill();
      process.waitForFinished();
      ADD_FAILURE() << "the program did not end";
      return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.errors = process.readAllStandardError().toStdString();
    return run;
  }

  std::string Trace() const {
    const std::string path = dir_.File("state/sonarium/trace.log");
    return fs::exists(path) ? ReadFileOrDie(path) : std::string();
  }
};

TEST_F(CommandLineTest, ARelativeLibraryPathIsTakenFromTheFolderTheProgramStartedIn) {
  const std::string library = MakeLibrary("music.RLF", {{"ABBA", "Waterloo", 170}});
  fs::create_directories(dir_.File("sub"));
  const struct {
    const char* folder;
    const char* argument;
  } cases[] = {{"", "music.RLF"}, {"sub", "../music.RLF"}};
  for (const auto& c : cases) {
    const Run run = Start({QStringLiteral("--screenshot"), QStringLiteral("shot.png"),
                           QString::fromLatin1(c.argument)},
                          dir_.File(c.folder));
    EXPECT_EQ(run.status, 0) << c.argument << ": " << run.errors;
    const std::string trace = Trace();
    // Opened, and kept as the library's path, under its full name.
    EXPECT_NE(trace.find("LoadNative: exit"), std::string::npos) << c.argument;
    EXPECT_NE(trace.find("SaveLibPath: file = " + library + "\n"), std::string::npos)
        << c.argument << "\n"
        << trace;
    // The screenshot's relative name too.
    EXPECT_TRUE(fs::exists(dir_.File(c.folder) + "/shot.png")) << c.argument;
  }
}

TEST_F(CommandLineTest, APlusStartsASecondCopyWithTheExampleLibraryAndEndsAtOnce) {
  // The second copy is the program as this one was called; here a script that notes its arguments.
  const std::string copy = dir_.File("second-copy");
  const std::string noted = dir_.File("second-copy-arguments");
  WriteFileOrDie(copy, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + noted + ".part\"\nmv \"" +
                           noted + ".part\" \"" + noted + "\"\n");
  fs::permissions(copy, fs::perms::owner_all);
  // bash's exec -a calls the program by the script's name.
  const Run run = Start({QStringLiteral("-c"), QStringLiteral("exec -a \"$0\" \"$1\" +"),
                         QString::fromStdString(copy), QStringLiteral(SONARIUM_PROGRAM)},
                        dir_.Path(), QStringLiteral("/bin/bash"));
  EXPECT_EQ(run.status, 0) << run.errors;
  // No window was made by this copy.
  const std::string trace = Trace();
  EXPECT_NE(trace.find("Trace start"), std::string::npos);
  EXPECT_EQ(trace.find("TMainForm constructor"), std::string::npos);
  // The second copy runs on its own; it is given a few seconds.
  for (int i = 0; i < 100 && !fs::exists(noted); ++i) QThread::msleep(50);
  ASSERT_TRUE(fs::exists(noted)) << "no second copy was started";
  const std::string arguments = ReadFileOrDie(noted);
  const size_t count = arguments.find('\n');
  ASSERT_NE(count, std::string::npos);
  EXPECT_EQ(arguments.substr(0, count), "1");
  const std::string example = arguments.substr(count + 1, arguments.size() - count - 2);
  EXPECT_EQ(fs::path(example).filename().string(), kExampleLibraryName);
  EXPECT_TRUE(fs::is_regular_file(example)) << example;
}

TEST_F(CommandLineTest, AScreenshotShowsTheBuiltInSettingsAndLeavesTheUsersAlone) {
  const std::string library = MakeLibrary("music.RLF", {{"ABBA", "Waterloo", 170}});
  const QStringList arguments{QStringLiteral("--screenshot"), QStringLiteral("shot.png"),
                              QString::fromStdString(library)};
  const Run first = Start(arguments, dir_.Path());
  ASSERT_EQ(first.status, 0) << first.errors;
  const QImage builtIn(QString::fromStdString(dir_.File("shot.png")), "PNG");
  EXPECT_EQ(builtIn.size(), QSize(1200, 760));
  EXPECT_TRUE(!fs::exists(dir_.File("config")) || fs::is_empty(dir_.File("config")))
      << "settings were written";

  // A user whose settings would show: grid lines, light dialog fonts.
  {
    auto window = WindowTest::Start(library);
    window->Action(MainAction::ViewLightFonts)->trigger();
    window->Grid(MainPage::Tracks).SetGridLines(true);
    Stop(window);
  }
  fs::create_directories(dir_.File("config/sonarium"));
  fs::copy_file(dir_.File("sonarium.conf"), dir_.File("config/sonarium/sonarium.conf"));
  const std::string users = ReadFileOrDie(dir_.File("config/sonarium/sonarium.conf"));
  const Run second = Start(arguments, dir_.Path());
  ASSERT_EQ(second.status, 0) << second.errors;
  EXPECT_TRUE(QImage(QString::fromStdString(dir_.File("shot.png")), "PNG") == builtIn)
      << "the user's settings showed";
  EXPECT_EQ(ReadFileOrDie(dir_.File("config/sonarium/sonarium.conf")), users);

  const Run wrong = Start({QStringLiteral("--screenshot"), QStringLiteral("x.png"),
                           QStringLiteral("--page"), QStringLiteral("cdplayer")},
                          dir_.Path());
  EXPECT_EQ(wrong.status, 2);
  EXPECT_NE(wrong.errors.find("unknown page 'cdplayer'"), std::string::npos) << wrong.errors;
  EXPECT_FALSE(fs::exists(dir_.File("x.png")));
}

}  // namespace
}  // namespace sonarium::test
