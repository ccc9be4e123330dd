#pragma once
// Helpers shared by the benchmarks: resident memory, and pools' text sizes.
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

// Runs fn and returns its wall time in seconds.
template <typename Fn>
double Seconds(Fn&& fn);

}  // namespace bench
}  // namespace sonarium

#include <chrono>

template <typename Fn>
double sonarium::bench::Seconds(Fn&& fn) {
  const auto start = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
