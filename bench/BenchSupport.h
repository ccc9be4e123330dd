#pragma once
// Helpers shared by the benchmarks: resident memory, pools' text sizes, and settling positions.
#include <cstdint>

namespace sonarium {

class LibraryDB;

namespace bench {

// Resident set size of this process in bytes (from /proc/self/statm).
uint64_t ResidentBytes();

// Bytes allocated on the heap and not freed (glibc's mallinfo2).
uint64_t HeapBytes();

// Bytes of all distinct texts held by the library's pools.
uint64_t UniqueTextBytes(const LibraryDB& library);

// Brings the volume table's positions and every pool's ranks up to date: the lists sort by them,
// so a library is not ready for use until they are.
void SettlePositions(LibraryDB& library);

// Runs fn and returns its wall time in seconds.
template <typename Fn>
double Seconds(Fn&& fn);

// Runs fn and returns the CPU time of the whole process in seconds (steadier than the wall clock
// on a shared machine; includes the event loop's work).
template <typename Fn>
double CpuSeconds(Fn&& fn);

}  // namespace bench
}  // namespace sonarium

#include <time.h>

#include <chrono>

template <typename Fn>
double sonarium::bench::Seconds(Fn&& fn) {
  const auto start = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <typename Fn>
double sonarium::bench::CpuSeconds(Fn&& fn) {
  timespec start{}, end{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
  fn();
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
  return static_cast<double>(end.tv_sec - start.tv_sec) + static_cast<double>(end.tv_nsec - start.tv_nsec) * 1e-9;
}
