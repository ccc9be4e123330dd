/*
 * Chooses the drive back end: the Linux drive unless the simulated-drive variable is set, and then
 * a simulated drive that gets the disc its named file describes.
 */
#include "cd/CdBackend.h"

#include <cstdlib>

#include "cd/LinuxCdBackend.h"
#include "cd/SimulatedCdBackend.h"
#include "platform/AtomicFile.h"
#include "platform/TraceLogger.h"

namespace sonarium {

std::unique_ptr<CdBackend> CreateCdBackend(Clock& clock) {
  const char* discFile = std::getenv(kSimulatedCdVariable);
  if (discFile == nullptr) return std::make_unique<LinuxCdBackend>();
  auto drive = std::make_unique<SimulatedCdBackend>(clock);
  if (*discFile != '\0') {
    std::string text;
    CdToc toc;
    std::optional<std::string> error = ReadWholeFile(discFile, text);
    // Parsing runs only after the file was read; either failure is traced and leaves the simulated
    // drive without a disc.
    if (!error) error = ParseSimulatedDisc(text, toc);
    if (error)
      SONARIUM_TRACE("Simulated CD drive left empty: " + *error);
    else
      drive->InsertDisc(toc);
  }
  return drive;
}

}  // namespace sonarium
