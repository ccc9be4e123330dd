#pragma once
// What the main function of the widget benchmarks offers them: a window kept from one benchmark
// to the next must go after the last benchmark but before the application object, since a widget
// that outlives the application crashes the program at its exit.
#include <functional>

namespace sonarium::bench {

// Runs cleanup after the last benchmark, while the application object still exists (the last
// registered first).
void AtBenchmarksEnd(std::function<void()> cleanup);

}  // namespace sonarium::bench
