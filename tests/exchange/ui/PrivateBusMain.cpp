// The main of the D-Bus adapter tests. They run on a private session bus of their own (ctest
// starts them under dbus-run-session): run directly, the program starts itself that way, so that
// no test ever talks to the user's real media player.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>

#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (std::getenv("SONARIUM_PRIVATE_BUS") == nullptr) {
    setenv("SONARIUM_PRIVATE_BUS", "1", 1);
    std::vector<char*> command{const_cast<char*>("dbus-run-session"), const_cast<char*>("--")};
    for (int i = 0; i < argc; ++i) command.push_back(argv[i]);
    command.push_back(nullptr);
    execvp(command[0], command.data());
    return 127;
  }
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
