/*
 * Checks that values written by the settings store come back from its file under XDG_CONFIG_HOME.
 * TempConfigHome points that variable at a temporary folder and restores the old value when it is
 * destroyed, so a test never touches the real configuration. Each test writes through a store that
 * is destroyed at the end of an inner block and reads through a new one, so the values can only
 * have come through the file. The first test covers lists, raw bytes, texts and missing keys; the
 * second runs a whole UserConfig through the same path.
 */
#include "platform/ui/QtSettingsStore.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/config/UserConfig.h"
#include "support/TestSupport.h"

namespace sonarium {
namespace {

// Points XDG_CONFIG_HOME at a temporary folder for the test's lifetime.
class TempConfigHome {
 public:
  TempConfigHome() {
    // The previous value is kept so the destructor can put it back; when there was none, old_
    // stays empty.
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) old_ = old;
    ::setenv("XDG_CONFIG_HOME", dir_.Path().c_str(), 1);
  }
  ~TempConfigHome() {
    if (old_)
      ::setenv("XDG_CONFIG_HOME", old_->c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
  }
  const std::string& Path() const { return dir_.Path(); }

 private:
  test::TempDir dir_;
  // Empty when the variable was unset before the test, in which case the destructor removes it
  // instead of setting it.
  std::optional<std::string> old_;
};

TEST(QtSettingsStoreTest, ValuesSurviveTheFileInTheXdgConfigFolder) {
  TempConfigHome home;
  // Each path holds something a stored list could trip over: separators, commas, quotes, a leading
  // '@', non-ASCII UTF-8, backslashes, or spaces at both ends; every one must come back unchanged.
  const std::vector<std::string> paths = {
      "/music/with|bar.rlf", "/music/a, b.rlf", "/music/\"quoted\".rlf", "@at.rlf",
      "/m\xC3\xBAsica/\xE2\x99\xAA.rlf", "C:\\Music\\old.rlf", " leading and trailing "};
  // The explicit length of 8 keeps the leading NUL; building from the literal alone would stop at
  // that byte and give an empty string.
  const std::string binary("\0\x01\xFF\x80" "abc\n", 8);
  {
    QtSettingsStore store;
    // home.Path() is joined without a separator, so the expected path relies on the temporary
    // folder's path ending in a slash.
    EXPECT_EQ(store.Path().toStdString(), home.Path() + "sonarium/sonarium.conf");
    store.WriteList("LibraryMRU", paths);
    store.WriteList("PlaylistMRU", {"/one/list.snp"});
    store.WriteList("CDdServers", {});
    store.WriteBytes("Configuration", binary);
    store.WriteText("EMailAddress", "me@example.org");
    store.WriteText("ProxyHost", "");
    // Sync must report success before the scope ends, so a failed write stops the test instead of
    // showing up later as missing values.
    ASSERT_TRUE(store.Sync());
  }
  ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(home.Path() + "sonarium/sonarium.conf")));

  const QtSettingsStore store;
  EXPECT_EQ(store.ReadList("LibraryMRU"), paths);
  EXPECT_EQ(store.ReadList("PlaylistMRU"), (std::vector<std::string>{"/one/list.snp"}));
  EXPECT_EQ(store.ReadList("CDdServers"), std::vector<std::string>());
  EXPECT_EQ(store.ReadBytes("Configuration"), binary);
  EXPECT_EQ(store.ReadText("EMailAddress"), "me@example.org");
  EXPECT_EQ(store.ReadText("ProxyHost"), "");
  // A key never written reads as nullopt, which differs from the empty text and empty list written
  // above.
  EXPECT_EQ(store.ReadText("PrinterName"), std::nullopt);
  EXPECT_EQ(store.ReadList("Nothing"), std::nullopt);
  EXPECT_EQ(store.ReadBytes("Nothing"), std::nullopt);
}

TEST(QtSettingsStoreTest, TheConfigurationComesBackThroughTheFile) {
  TempConfigHome home;
  const ScreenRect area{0, 0, 1920, 1080};
  UserSettings changed = BuiltInSettings();
  // Each changed field differs from the built-in settings, so equality after reloading shows it
  // was both stored and read back.
  changed.gapTime = -5;
  changed.startingView = StartingView::MostRecent;
  changed.shownPage = ShownPage::Volumes;
  changed.Font(FontSlot::PlaylistList) = FontRecord{0, 11, "DejaVu Serif", false, true, 1};
  {
    QtSettingsStore store;
    UserConfig config(store, "1.0");
    config.LoadAtStartup(BuiltInSettings(), area);
    config.AllowSaving();
    config.Texts().libraryMru = {"/music/a|b.rlf"};
    ASSERT_TRUE(config.FlushUserConfig(changed));
  }
  QtSettingsStore store;
  UserConfig config(store, "1.0");
  // The second store reads the file left by the first; the loaded settings must be applied and
  // equal the changed ones, and saving must already be allowed.
  const UserConfig::Loaded loaded = config.LoadAtStartup(BuiltInSettings(), area);
  EXPECT_TRUE(loaded.applied);
  EXPECT_TRUE(config.SaveAllowed());
  EXPECT_EQ(loaded.settings, changed);
  EXPECT_EQ(config.Texts().libraryMru, (std::vector<std::string>{"/music/a|b.rlf"}));
}

}  // namespace
}  // namespace sonarium
