#pragma once
// A simulated drive with a disc in it, the device over it and a clock the test moves.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>

#include "cd/CDdevice.h"
#include "cd/SimulatedCdBackend.h"
#include "platform/TickClock.h"

namespace sonarium::test {

inline CdToc MakeToc(std::string_view text, std::initializer_list<int> dataTracks = {}) {
  CdToc toc;
  if (auto error = ParseTocText(text, toc)) ADD_FAILURE() << *error;
  for (int track : dataTracks) toc.tracks.at(static_cast<size_t>(track - toc.firstTrack)).data = true;
  return toc;
}

struct CdTestDrive {
  ManualClock clock{1000};
  SimulatedCdBackend backend{clock};
  CDdevice device{backend, clock};

  CdTestDrive() = default;
  // Inserts the disc and opens the drive, as the player does when it starts.
  explicit CdTestDrive(const CdToc& toc) {
    backend.InsertDisc(toc);
    device.Open(std::string());
  }
};

}  // namespace sonarium::test
