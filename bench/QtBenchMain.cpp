// The main function of the benchmarks that need widgets: the offscreen platform unless another is
// asked for, and the collation the figures were taken with.
#include <benchmark/benchmark.h>

#include "QtBenchMain.h"

#include <QApplication>

#include <vector>

#include "platform/Collation.h"

namespace {

std::vector<std::function<void()>>& Cleanups() {
  static std::vector<std::function<void()>> cleanups;
  return cleanups;
}

}  // namespace

void sonarium::bench::AtBenchmarksEnd(std::function<void()> cleanup) {
  Cleanups().push_back(std::move(cleanup));
}

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  sonarium::Collation::SetLocale("en_US");
  QApplication app(argc, argv);
  ::benchmark::Initialize(&argc, argv);
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();
  while (!Cleanups().empty()) {
    const std::function<void()> cleanup = std::move(Cleanups().back());
    Cleanups().pop_back();
    cleanup();
  }
  return 0;
}
