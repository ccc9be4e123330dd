// The main of every widget test program: one application object for the whole run (the program's
// own, which reports exceptions that reach the event loop), on the offscreen platform unless the
// environment names another (a real display under Xvfb); test discovery needs no display either.
#include <gtest/gtest.h>

#include "app/SonariumApplication.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  sonarium::SonariumApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
