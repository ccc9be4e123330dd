#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

namespace sonarium {
namespace {

TEST(SettingsStore, MissingTextsReadAsEmptyAndKindsAreKeptApart) {
  MemorySettings store;
  EXPECT_EQ(ReadSettingText(store, "LibraryMRU"), "");
  store.WriteText("ProxyHost", "proxy:8080");
  store.WriteText("ProxyHost", "cache:3128");  // the last write holds
  store.WriteBytes("Configuration", std::string("\0\1\2", 3));
  store.WriteList("LibraryMRU", {});
  EXPECT_EQ(ReadSettingText(store, "ProxyHost"), "cache:3128");
  EXPECT_EQ(store.ReadBytes("Configuration"), std::string("\0\1\2", 3));
  EXPECT_EQ(store.ReadText("Configuration"), std::nullopt);
  // An empty list that was written differs from one that never was.
  ASSERT_TRUE(store.ReadList("LibraryMRU").has_value());
  EXPECT_TRUE(store.ReadList("LibraryMRU")->empty());
  EXPECT_EQ(store.ReadList("PlaylistMRU"), std::nullopt);
}

}  // namespace
}  // namespace sonarium
