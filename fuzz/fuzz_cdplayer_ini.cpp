// Fuzz target: the CD player settings file. The input is the file; the disc in the drive has the
// section "[93E00]". Reads the section into the entry, saves the entry back and traps unless the
// saved file holds exactly one section of the disc.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "cd/CDdevice.h"
#include "cd/CDinfo.h"
#include "cd/CdPlayerIni.h"
#include "cd/SimulatedCdBackend.h"
#include "cd/XmcdText.h"
#include "platform/AtomicFile.h"
#include "platform/TickClock.h"

namespace {

using namespace sonarium;
using fuzz::Check;

// Every input is written to the same file.
const std::string& SettingsPath() {
  static const std::string path = fuzz::ScratchFile("cdplayer.ini");
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string header = "[93E00]";

  std::vector<std::string> lines;
  if (!DecodeIniText(bytes, {}, lines)) {
    std::vector<std::string> section = FindIniSection(lines, header);
    IniPiecedValue(section, "EXTD");
    std::vector<std::string> rest = lines;
    RemoveIniSections(rest, header);
    for (const std::string& line : rest) Check(!IsIniHeader(line, header));
  }

  if (WriteFileAtomically(SettingsPath(), bytes)) std::abort();
  ManualClock clock;
  SimulatedCdBackend drive(clock);
  CdToc toc;
  ParseTocText("1 3 40000 150 15000 30000", toc);
  drive.InsertDisc(toc);
  CDdevice device(drive, clock);
  device.Open(std::string());
  CDinfo info(device);
  info.SetSettingsFile(SettingsPath(), SettingsFileEncoding::Legacy);
  info.ReadDisc();
  info.ReloadSection();
  info.HasEntry(true);
  info.LoadEntry();
  if (info.Artist().empty()) info.SetArtist("Artist");
  if (info.Title().empty()) info.SetTitle("Title");
  info.CheckSubmittable();
  if (info.SaveEntry(true)) return 0;  // a file the program refuses to rewrite

  std::string saved;
  if (ReadWholeFile(SettingsPath(), saved)) std::abort();
  std::vector<std::string> savedLines;
  Check(!DecodeIniText(saved, {}, savedLines));
  int sections = 0;
  for (const std::string& line : savedLines) sections += IsIniHeader(line, header) ? 1 : 0;
  Check(sections == 1);
  return 0;
}
