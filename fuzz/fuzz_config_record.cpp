// Fuzz target: the "Configuration" settings value. The input is the stored record. It is read as
// at start-up, its settings are applied to the column layouts as the main window applies them, and
// it is written back and read again twice; traps unless the placement is one the window may take,
// the values are within their ranges, a record that is not taken leaves the built-in settings,
// and the written record reads back to the same settings.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "app/config/UserConfig.h"
#include "platform/SettingsStore.h"
#include "views/ColumnTable.h"
#include "views/GridColumns.h"

namespace {

using namespace sonarium;
using fuzz::Check;

const ScreenRect kWorkArea{0, 0, 1280, 984};

UserConfig::Loaded Load(MemorySettings& store) {
  UserConfig config(store, "1.0");
  return config.LoadAtStartup(BuiltInSettings(), kWorkArea);
}

void Flush(MemorySettings& store, const UserSettings& settings) {
  UserConfig config(store, "1.0");
  config.LoadAtStartup(BuiltInSettings(), kWorkArea);
  Check(config.FlushUserConfig(settings));
  const std::string written = store.ReadBytes("Configuration").value_or("");
  Check(written.size() == ConfigRecord::kSize);
  Check(written[0] == 4 && written[4] == static_cast<char>(1148 & 0xFF));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemorySettings store;
  store.WriteText("SetupVersion", "1.0");
  store.WriteBytes("Configuration", std::string(reinterpret_cast<const char*>(data), size));

  const UserConfig::Loaded first = Load(store);
  Check(PlacementFits(first.placement, kWorkArea) || first.placement == DefaultPlacement(kWorkArea));
  Check(first.settings.gapTime >= -99 && first.settings.gapTime <= 99);
  if (!first.applied) Check(first.settings == BuiltInSettings());
  for (const FontRecord& font : first.settings.fonts) Check(font.IsSet());

  // What the main window does with the layouts and widths.
  ColumnTable table;
  table.RestoreWidths(first.settings.widths);
  for (size_t page = 0; page < kListPageCount; ++page) {
    GridColumns columns = GridColumns::ForPage(static_cast<ListPage>(page));
    const GridColumns before = columns;
    if (columns.Load(first.settings.layouts[page])) {
      Check(columns.count == before.count);
      Check(columns.mainCount >= 1 && columns.mainCount <= columns.count);
      for (int p = 0; p < columns.count; ++p) Check(ColumnTable::IsValidId(columns.IdAt(p)));
    }
  }

  // Written back and read again: face names are re-encoded and cut once, then stay.
  Flush(store, first.settings);
  const UserConfig::Loaded second = Load(store);
  Check(second.applied);
  Flush(store, second.settings);
  const UserConfig::Loaded third = Load(store);
  Check(third.applied);
  Check(third.settings == second.settings);
  Check(third.placement == second.placement);
  return 0;
}
