#pragma once
// Deterministic synthetic libraries for tests, benchmarks and `sonarium-cli generate`: realistic
// shapes (a few artists and categories account for most volumes, 8 to 20 tracks per volume where
// the counts allow, titles of everyday length, some notes, audio file links on a third of the
// tracks), the same library for the same seed.
#include <cstdint>
#include <functional>
#include <vector>

#include "library/LibraryRecords.h"

namespace sonarium {

class LibraryDB;

struct GeneratorOptions {
  uint32_t volumes = 40000;
  uint32_t tracks = 1000000;
  uint64_t seed = 1;
};

// Receives each volume with its tracks (the tracks' volumeId is 0: the receiver assigns it).
using GeneratedVolumeSink =
    std::function<void(const sVolumeRec& volume, const std::vector<sTrackRec>& tracks)>;

void GenerateLibrary(const GeneratorOptions& options, const GeneratedVolumeSink& sink);

// Adds the generated library to `library` through AddVolume and AddTrack, in generator order.
void FillLibrary(LibraryDB& library, const GeneratorOptions& options);

}  // namespace sonarium
