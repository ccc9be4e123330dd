/*
 * Runs UserConfig over an in-memory MemorySettings store to check which settings survive a
 * restart. LoadAtStartup reads the stored Configuration record and text values against the
 * built-in settings and the screen's work area. FlushUserConfig writes them back. Writing succeeds
 * at once when the store's SetupVersion matches the running version, and otherwise only after
 * AllowSaving. The record is checked byte by byte at its offsets with the ConfigBytes helpers.
 * PlacementFits, DefaultPlacement and InitialPage are also tested on their own.
 */
#include "app/config/UserConfig.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "app/config/ConfigBytes.h"
#include "platform/SettingsStore.h"

namespace sonarium {
namespace {

using test::BlankRecord;
using test::GetLe;
using test::PutFont;
using test::PutLe;

// Most tests use this work area; its default placement is inset by 20 on each side: 1280 - 40 =
// 1240 and 984 - 40 = 944.
const ScreenRect kWorkArea{0, 0, 1280, 984};
const ScreenRect kDefaultPlacement{20, 20, 1240, 944};

// Every setting away from its built-in value.
UserSettings ChangedSettings() {
  // Starting from the built-ins means any field not set below compares equal, so the round trip
  // can compare whole UserSettings.
  UserSettings s = BuiltInSettings();
  s.windowState = WindowState::Maximised;
  ViewOptions& o = s.options;
  o.hintPopups = false;
  o.autoHide = false;
  o.autoDetectCds = false;
  o.lightDialogFonts = true;
  o.autoConnect = true;
  o.hidePlaylistWhenEmpty = true;
  o.customEntryColour = true;
  o.gridLines = {true, false, true, true};
  o.confirmOnDelete = false;
  o.printPreview = false;
  o.splashBanner = false;
  s.internet = InternetSettings{8080, false, false, "proxy.example.org"};
  s.startingView = StartingView::MostRecent;
  s.shownPage = ShownPage::Volumes;
  s.Colour(ColourSlot::ContentsHeading) = RgbColour(1, 2, 3);
  s.Colour(ColourSlot::CustomEntryBox) = RgbColour(0, 0, 128);
  s.Font(FontSlot::TracksList) = FontRecord{RgbColour(9, 8, 7), 12, "DejaVu Sans", true, true, 0};
  s.Font(FontSlot::PrintItems) = FontRecord{0, 8, "Liberation Serif", false, true, 1};
  s.gapTime = -5;
  // Location sits at index 4 on the Tracks page. Moving it to the front shows up as kColLocation
  // at byte 4 of the stored Tracks layout, checked below.
  GridColumns tracks = GridColumns::ForPage(ListPage::Tracks);
  tracks.MoveColumn(4, 0);  // Location first
  s.layouts[0] = tracks.Store();
  s.widths[kColTrackTitle] = 140;
  return s;
}

// A store as a run of the same version left it.
MemorySettings StoreOfVersion(const char* version) {
  MemorySettings store;
  // SetupVersion is compared with the version a UserConfig is built with; when the two match,
  // saving is allowed without AllowSaving.
  store.WriteText("SetupVersion", version);
  return store;
}

TEST(UserConfigTest, EverySettingComesBackAfterARestart) {
  MemorySettings store = StoreOfVersion("1.0");
  const UserSettings changed = ChangedSettings();
  // The paths contain '|' and ", " to show that the stored list does not split an entry on those
  // characters.
  const std::vector<std::string> recent = {"/music/main.rlf", "/music/with|bar.rlf",
                                           "/music/a, b.rlf"};
  {
    UserConfig config(store, "1.0");
    config.LoadAtStartup(BuiltInSettings(), kWorkArea);
    config.Texts().libraryMru = recent;
    config.Texts().emailAddress = "me@example.org";
    config.Texts().cdPlayback = "analog";
    // This placement, not one from the settings, is written to the placement fields and returned
    // as loaded.placement after the restart.
    config.NotePlacement(ScreenRect{100, 80, 900, 700});
    // The store and the config are both at "1.0", so this write needs no AllowSaving.
    ASSERT_TRUE(config.FlushUserConfig(changed));
  }

  // The stored record, read at its offsets.
  const std::string bytes = store.ReadBytes("Configuration").value_or("");
  ASSERT_EQ(bytes.size(), 1148u);
  EXPECT_EQ(GetLe(bytes, 0, 4), 4u);
  EXPECT_EQ(GetLe(bytes, 4, 4), 1148u);
  // Maximised is stored as 2 at offset 12.
  EXPECT_EQ(GetLe(bytes, 12, 1), 2u);
  EXPECT_EQ(GetLe(bytes, test::kAtPlacementLeft, 4), 100u);
  EXPECT_EQ(GetLe(bytes, test::kAtPlacementHeight, 4), 700u);
  // 0xF8 is the complement of 0x07, the byte the built-in options produce in the next test, so
  // every bit here differs from its built-in state.
  EXPECT_EQ(GetLe(bytes, test::kAtFlagsA, 1), 0xF8u);
  EXPECT_EQ(GetLe(bytes, test::kAtFlagsB, 1), 0x9Du);
  EXPECT_EQ(GetLe(bytes, test::kAtStartingView, 1), 3u);
  EXPECT_EQ(GetLe(bytes, test::kAtShownPage, 1), 1u);
  EXPECT_EQ(GetLe(bytes, test::kAtProxyPort, 4), 8080u);
  // The first byte of the Tracks layout reads 29, the same value the record test reads back from
  // the Volume Contents layout.
  EXPECT_EQ(GetLe(bytes, test::kAtTracksLayout, 1), 29u);
  EXPECT_EQ(GetLe(bytes, test::kAtTracksLayout + 4, 1), uint64_t{kColLocation});
  EXPECT_EQ(GetLe(bytes, test::kAtWidths + kColTrackTitle, 1), 140u);
  // Colour slot 6 (CustomEntryBox) is at 268 + 24. RgbColour(0, 0, 128) is stored as 0x00800000,
  // in the same byte order as the font colour in the record test.
  EXPECT_EQ(GetLe(bytes, test::kAtColours + 4 * 6, 4), 0x00800000u);
  // Font slot 1 (TracksList) is at 296 + 60: its size is 4 bytes in, and its face is 8 bytes in,
  // ending with a NUL.
  EXPECT_EQ(GetLe(bytes, test::kAtFonts + 60 + 4, 4), 12u);
  EXPECT_EQ(bytes.substr(test::kAtFonts + 60 + 8, 12), std::string("DejaVu Sans\0", 12));
  EXPECT_EQ(GetLe(bytes, test::kAtGapTime, 2), 0xFFFBu);
  // The recent list and the proxy host are stored as values of their own, outside the record.
  EXPECT_EQ(store.ReadList("LibraryMRU"), recent);
  EXPECT_EQ(store.ReadText("ProxyHost"), "proxy.example.org");

  UserConfig next(store, "1.0");
  // A fresh UserConfig on the same store stands in for the next start of the program.
  const UserConfig::Loaded loaded = next.LoadAtStartup(BuiltInSettings(), kWorkArea);
  EXPECT_TRUE(loaded.applied);
  EXPECT_TRUE(next.SaveAllowed());
  EXPECT_EQ(loaded.settings, changed);
  EXPECT_EQ(loaded.settings.gapTime, -5);
  EXPECT_EQ(loaded.placement, (ScreenRect{100, 80, 900, 700}));
  EXPECT_EQ(next.Texts().libraryMru, recent);
  EXPECT_EQ(next.Texts().emailAddress, "me@example.org");
  EXPECT_EQ(next.Texts().cdPlayback, "analog");
  // "Most Recent" with the Volumes page shown at exit starts on the Volumes page.
  EXPECT_EQ(InitialPage(loaded.settings.startingView, loaded.settings.shownPage, false),
            StartPage::Volumes);
}

TEST(UserConfigTest, AFirstStartShowsTheDefaultsAndWritesOnlyOnceAllowed) {
  MemorySettings store;
  UserConfig config(store, "1.0");
  // An empty store has neither a record nor a SetupVersion, so nothing is applied, the version
  // counts as changed, and the placement is the default for the work area.
  const UserConfig::Loaded loaded = config.LoadAtStartup(BuiltInSettings(), kWorkArea);
  EXPECT_FALSE(loaded.applied);
  EXPECT_EQ(loaded.settings, BuiltInSettings());
  EXPECT_EQ(loaded.placement, kDefaultPlacement);
  EXPECT_TRUE(config.VersionChanged());
  EXPECT_FALSE(config.SaveAllowed());

  // Until the first start of this version is complete, nothing is written.
  EXPECT_FALSE(config.FlushUserConfig(BuiltInSettings()));
  EXPECT_EQ(store.ReadBytes("Configuration"), std::nullopt);
  config.AllowSaving();
  EXPECT_TRUE(config.FlushUserConfig(BuiltInSettings()));
  const std::string bytes = store.ReadBytes("Configuration").value_or("");
  ASSERT_EQ(bytes.size(), 1148u);
  EXPECT_EQ(GetLe(bytes, 0, 4), 4u);
  EXPECT_EQ(GetLe(bytes, 4, 4), 1148u);
  // Saving also records the running version, which is what lets the next start of "1.0" save
  // straight away.
  EXPECT_EQ(store.ReadText("SetupVersion"), "1.0");
  // The built-in options as stored: hints, Auto-Hide, CD detection; confirm, preview.
  EXPECT_EQ(GetLe(bytes, test::kAtFlagsA, 1), 0x07u);
  EXPECT_EQ(GetLe(bytes, test::kAtFlagsB, 1), 0x60u);

  // The next start of the same version reads it back and may write again.
  UserConfig next(store, "1.0");
  EXPECT_TRUE(next.LoadAtStartup(BuiltInSettings(), kWorkArea).applied);
  EXPECT_TRUE(next.SaveAllowed());
  // A newer version does not write its settings over them before its first start is complete.
  UserConfig newer(store, "1.1");
  newer.LoadAtStartup(BuiltInSettings(), kWorkArea);
  EXPECT_FALSE(newer.SaveAllowed());
  // After loading, Texts().setupVersion already holds the running version, even though nothing has
  // been written.
  EXPECT_EQ(newer.Texts().setupVersion, "1.1");
}

TEST(UserConfigTest, ANewVersionClearsTheStoredServersOfTheLevel4DatabaseAndNothingElse) {
  // The cases show that a version change clears CDsCurrentURL and CDsDefaultURL when they name
  // us.cddb.com, in any letter case and with or without a port. A gnudb value or an empty one is
  // kept. An empty installed version counts as a change, and the same version clears nothing.
  struct Case {
    const char* installed;
    const char* current;
    const char* defaultServer;
    const char* currentAfter;
    const char* defaultAfter;
  } cases[] = {
      {"1.1", "us.cddb.com", "freedb.freedb.org", "", "freedb.freedb.org"},
      {"1.1", "gnudb.gnudb.org:8880", "US.CDDB.Com", "gnudb.gnudb.org:8880", ""},
      {"1.1", "gnudb.gnudb.org", "", "gnudb.gnudb.org", ""},
      {"", "us.cddb.com:80", "us.cddb.com", "", ""},  // no installed version counts as a change
      {"1.0", "us.cddb.com", "us.cddb.com", "us.cddb.com", "us.cddb.com"},  // the same version
  };
  const std::vector<std::string> sites = {"us.cddb.com 80 /~cddb/cddb.cgi",
                                          "gnudb.gnudb.org 80 /~cddb/cddb.cgi"};
  for (const Case& c : cases) {
    const std::string what = std::string(c.installed) + " " + c.current + " " + c.defaultServer;
    // What a run of version 1.0 left, with the other server values naming the database too.
    MemorySettings store = StoreOfVersion("1.0");
    store.WriteText("CDsCurrentURL", c.current);
    store.WriteText("CDsDefaultURL", c.defaultServer);
    store.WriteList("CDdServers", sites);
    store.WriteText("SiteVersion", "us.cddb.com 1.0");
    store.WriteText("EMailAddress", "me@cddb.com");
    store.WriteText("ProxyHost", "proxy.cddb.com");

    UserConfig config(store, c.installed);
    config.LoadAtStartup(BuiltInSettings(), kWorkArea);
    EXPECT_EQ(config.Texts().cdsCurrentUrl, c.currentAfter) << what;
    EXPECT_EQ(config.Texts().cdsDefaultUrl, c.defaultAfter) << what;
    // The server list, site version, e-mail address and proxy host mention the same host but are
    // left as they were.
    EXPECT_EQ(config.Texts().cdServers, sites) << what;
    EXPECT_EQ(config.Texts().siteVersion, "us.cddb.com 1.0") << what;
    EXPECT_EQ(config.Texts().emailAddress, "me@cddb.com") << what;
    EXPECT_EQ(config.Texts().proxyHost, "proxy.cddb.com") << what;

    // Written back once the new version's first start is complete.
    config.AllowSaving();
    ASSERT_TRUE(config.FlushUserConfig(BuiltInSettings())) << what;
    // The cleared values reach the store only through this flush, once saving is allowed.
    EXPECT_EQ(store.ReadText("CDsCurrentURL"), c.currentAfter) << what;
    EXPECT_EQ(store.ReadText("CDsDefaultURL"), c.defaultAfter) << what;
    EXPECT_EQ(store.ReadList("CDdServers"), sites) << what;
  }
}

TEST(UserConfigTest, ARecordOfAnotherVersionIsNotAppliedButItsReservedFieldsAreCarried) {
  // A record with every setting away from the defaults and marks in all reserved fields.
  const auto marked = [](uint32_t version, size_t length) {
    std::string bytes = BlankRecord(version, length);
    const auto mark = [&](size_t from, size_t to, char c) {
      for (size_t i = from; i < to && i < bytes.size(); ++i) bytes[i] = c;
    };
    // 8–12 and 32–84 are reserved bytes inside the first 84; 1136–1144 lies beyond them.
    mark(8, 12, 'r');
    mark(32, 84, 's');
    mark(1136, 1144, 't');
    // Settings are written only when the record reaches the gap time at 1144; the 83- and
    // 1000-byte cases carry only marks.
    if (bytes.size() >= 1148) {
      PutLe(bytes, test::kAtPlacementLeft, 100, 4);
      PutLe(bytes, test::kAtPlacementTop, 100, 4);
      PutLe(bytes, test::kAtPlacementWidth, 800, 4);
      PutLe(bytes, test::kAtPlacementHeight, 600, 4);
      PutLe(bytes, test::kAtFlagsA, 0xFF, 1);
      PutLe(bytes, test::kAtGapTime, 7, 2);
    }
    return bytes;
  };
  // A version-3 record and a 1000-byte version-4 record are both long enough for the first 84
  // bytes, so their header is carried even though they are not applied.
  struct Case {
    const char* what;
    std::string stored;
    bool applied;
    bool headerCarried;
  } cases[] = {
      {"version 4", marked(4, 1148), true, true},
      {"version 3", marked(3, 1148), false, true},
      {"version 4, too short", marked(4, 1000), false, true},
      {"shorter than the header", marked(4, 83), false, false},
  };
  const UserSettings defaults = BuiltInSettings();
  for (const Case& c : cases) {
    MemorySettings store = StoreOfVersion("1.0");
    store.WriteBytes("Configuration", c.stored);
    UserConfig config(store, "1.0");
    const UserConfig::Loaded loaded = config.LoadAtStartup(defaults, kWorkArea);
    EXPECT_EQ(loaded.applied, c.applied) << c.what;
    // Only the full-length version-4 record is applied, giving gap time 7 and its placement. The
    // others give the built-ins and the default placement.
    if (c.applied) {
      EXPECT_EQ(loaded.settings.gapTime, 7) << c.what;
      EXPECT_EQ(loaded.placement, (ScreenRect{100, 100, 800, 600})) << c.what;
    } else {
      EXPECT_EQ(loaded.settings, defaults) << c.what;
      EXPECT_EQ(loaded.placement, kDefaultPlacement) << c.what;
    }

    // Whatever was read, a full 1148-byte version-4 record is written. The header's reserved bytes
    // come from any record of at least 84 bytes, and those at 1136 only from an applied one.
    ASSERT_TRUE(config.FlushUserConfig(loaded.settings)) << c.what;
    const std::string written = store.ReadBytes("Configuration").value_or("");
    ASSERT_EQ(written.size(), 1148u) << c.what;
    EXPECT_EQ(GetLe(written, 0, 4), 4u) << c.what;
    EXPECT_EQ(written.substr(8, 4) == "rrrr", c.headerCarried) << c.what;
    EXPECT_EQ(written.substr(32, 52) == std::string(52, 's'), c.headerCarried) << c.what;
    EXPECT_EQ(written.substr(1136, 8) == std::string(8, 't'), c.applied) << c.what;
  }
}

TEST(UserConfigTest, StoredFontsWithoutAFaceOrSizeAndOutOfRangeValuesKeepTheDefaults) {
  // A font with size 0 or an empty face keeps the built-in font of its slot. A negative size such
  // as -16 in slot 3 is kept as stored.
  std::string bytes = BlankRecord(4);
  PutFont(bytes, test::kAtFonts + 60 * 1, 0, 0, "Arial Black", true, false, 1);  // size 0
  PutFont(bytes, test::kAtFonts + 60 * 2, 0, 12, "", true, false, 1);            // no face
  PutFont(bytes, test::kAtFonts + 60 * 3, 0, -16, "DejaVu Sans", false, true, 1);
  // 500 is out of range for the gap time, so the loaded value is 99, its default.
  PutLe(bytes, test::kAtGapTime, 500, 2);
  MemorySettings store = StoreOfVersion("1.0");
  store.WriteBytes("Configuration", bytes);
  UserConfig config(store, "1.0");
  const UserSettings defaults = BuiltInSettings();
  const UserSettings s = config.LoadAtStartup(defaults, kWorkArea).settings;
  EXPECT_EQ(s.Font(FontSlot::TracksList), defaults.Font(FontSlot::TracksList));
  EXPECT_EQ(s.Font(FontSlot::VolumesList), defaults.Font(FontSlot::VolumesList));
  EXPECT_EQ(s.Font(FontSlot::ContentsList).face, "DejaVu Sans");
  EXPECT_EQ(s.Font(FontSlot::ContentsList).size, -16);
  EXPECT_EQ(s.gapTime, 99);
}

TEST(UserConfigTest, AStoredPlacementIsUsedOnlyWhenItFitsTheWorkArea) {
  // The kMax cases check that left + width and top + height are compared without wrapping round,
  // so a huge width cannot turn into a fit.
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  // The cases show the rules: the rectangle must lie wholly inside the work area, top and left
  // included. Both width and height must be over 50, so 51 fits and 50 does not.
  struct Case {
    ScreenRect stored;
    ScreenRect area;
    bool fits;
  } cases[] = {
      {{100, 100, 800, 600}, kWorkArea, true},
      {{0, 0, 1280, 984}, kWorkArea, true},
      {{600, 100, 800, 600}, kWorkArea, false},  // right edge beyond the work area
      {{100, 500, 800, 600}, kWorkArea, false},  // bottom edge beyond it
      {{-1, 0, 600, 600}, kWorkArea, false},
      {{0, 0, 51, 51}, kWorkArea, true},
      {{0, 0, 50, 600}, kWorkArea, false},
      {{0, 0, 600, 50}, kWorkArea, false},
      {{kMax - 10, 0, 100, 100}, kWorkArea, false},  // no overflow into a fit
      {{0, 0, kMax, 100}, kWorkArea, false},
      {{10, 10, 800, 600}, {0, 30, 1920, 1050}, false},  // above a work area below a panel
      {{10, 40, 800, 600}, {0, 30, 1920, 1050}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlacementFits(c.stored, c.area), c.fits)
        << c.stored.left << "," << c.stored.top << " " << c.stored.width << "x" << c.stored.height;
  }
  // The default placement insets the work area: by 20 on the 1280 by 984 area, and by 30 on the
  // 1920 by 1050 area that starts 30 down, giving {30, 60, 1860, 990}.
  EXPECT_EQ(DefaultPlacement(kWorkArea), kDefaultPlacement);
  EXPECT_EQ(DefaultPlacement(ScreenRect{0, 30, 1920, 1050}), (ScreenRect{30, 60, 1860, 990}));

  // Through the loader: a stored window beyond the right edge starts at the default placement.
  std::string bytes = BlankRecord(4);
  // 600 + 800 = 1400 is beyond 1280, so this placement fails PlacementFits and the loader falls
  // back to DefaultPlacement.
  PutLe(bytes, test::kAtPlacementLeft, 600, 4);
  PutLe(bytes, test::kAtPlacementTop, 100, 4);
  PutLe(bytes, test::kAtPlacementWidth, 800, 4);
  PutLe(bytes, test::kAtPlacementHeight, 600, 4);
  MemorySettings store = StoreOfVersion("1.0");
  store.WriteBytes("Configuration", bytes);
  UserConfig config(store, "1.0");
  EXPECT_EQ(config.LoadAtStartup(BuiltInSettings(), kWorkArea).placement, kDefaultPlacement);
}

TEST(UserConfigTest, TheStartingPageFollowsTheStartingView) {
  // The cases show the rules: CdPlayer needs a drive, otherwise the start page is Tracks.
  // MostRecent follows the page shown at exit, with the same drive rule for CdPlayer and Tracks
  // for Other. Tracks and Volumes ignore the drive.
  struct Case {
    StartingView view;
    ShownPage shown;
    bool drive;
    StartPage page;
  } cases[] = {
      {StartingView::Tracks, ShownPage::Volumes, true, StartPage::Tracks},
      {StartingView::Volumes, ShownPage::Other, false, StartPage::Volumes},
      {StartingView::CdPlayer, ShownPage::Other, true, StartPage::CdPlayer},
      {StartingView::CdPlayer, ShownPage::Other, false, StartPage::Tracks},
      {StartingView::MostRecent, ShownPage::Volumes, false, StartPage::Volumes},
      {StartingView::MostRecent, ShownPage::CdPlayer, true, StartPage::CdPlayer},
      {StartingView::MostRecent, ShownPage::CdPlayer, false, StartPage::Tracks},
      {StartingView::MostRecent, ShownPage::Other, true, StartPage::Tracks},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InitialPage(c.view, c.shown, c.drive), c.page)
        << int(c.view) << " " << int(c.shown) << " " << c.drive;
  }
}

}  // namespace
}  // namespace sonarium
