// The main function of the benchmarks that need widgets: the offscreen platform unless another is
// asked for, and the collation the figures were taken with.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "platform/Collation.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  sonarium::Collation::SetLocale("en_US");
  QApplication app(argc, argv);
  ::benchmark::Initialize(&argc, argv);
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();
  return 0;
}
