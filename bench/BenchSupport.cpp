/*
 * Measures process memory and library text sizes for benchmarks, and brings a library's sort
 * positions up to date by calling its accessors and discarding the results.
 */
#include "BenchSupport.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

#include "library/LibraryDB.h"

namespace sonarium::bench {

uint64_t ResidentBytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0;
  unsigned long size = 0, resident = 0;
  const int read = std::fscanf(f, "%lu %lu", &size, &resident);
  std::fclose(f);
  // The second statm field counts resident pages, so it is scaled by the page size; a missing file
  // or failed parse yields 0.
  return read == 2 ? static_cast<uint64_t>(resident) * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) : 0;
}

uint64_t HeapBytes() {
  const struct mallinfo2 info = mallinfo2();
  // uordblks is in-use arena bytes and hblkhd is mmapped-block bytes, so the sum covers both kinds
  // of allocation.
  return info.uordblks + info.hblkhd;
}

uint64_t UniqueTextBytes(const LibraryDB& library) {
  uint64_t bytes = 0;
  for (int p = 0; p < kPoolCount; ++p) {
    const StringList& pool = library.GetPool(static_cast<Pool>(p));
    pool.ForEachInOrder([&](TextRef ref) { bytes += pool.TextOf(ref).size(); });
  }
  return bytes;
}

void SettlePositions(LibraryDB& library) {
  // The lookup's result is discarded; it is called for its effect on positions.
  library.VolumeAt(1, 0);
  for (int p = 0; p < kPoolCount; ++p) library.GetPool(static_cast<Pool>(p)).Ranks();
}

}  // namespace sonarium::bench
