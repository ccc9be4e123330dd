#include "app/core/SharedFiles.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace sonarium::test {
namespace {

TEST(SharedFilesTest, InstalledBesideTheExecutableElseTheSourceTreeOnlyFromTheBuildTree) {
  const SharedDirPlaces fromBuild{"/home/u/src/build/src/app/", "/home/u/src/build",
                                  "/home/u/src/share/sonarium"};
  const SharedDirPlaces installed{"/opt/so/bin/", "/home/u/src/build",
                                  "/home/u/src/share/sonarium"};
  // A folder whose name only begins like the build tree's is not inside it.
  const SharedDirPlaces besideBuild{"/home/u/src/build-2/bin", "/home/u/src/build",
                                    "/home/u/src/share/sonarium"};
  const struct {
    const SharedDirPlaces& places;
    std::set<std::string> existing;
    std::string expected;
  } cases[] = {
      {fromBuild, {"/home/u/src/share/sonarium"}, "/home/u/src/share/sonarium/"},
      // Staged into the build tree as if installed: that copy wins.
      {fromBuild,
       {"/home/u/src/build/src/share/sonarium", "/home/u/src/share/sonarium"},
       "/home/u/src/build/src/share/sonarium/"},
      {installed,
       {"/opt/so/share/sonarium", "/home/u/src/share/sonarium"},
       "/opt/so/share/sonarium/"},
      // An installation without its files does not quietly use the build machine's.
      {installed, {"/home/u/src/share/sonarium"}, ""},
      {besideBuild, {"/home/u/src/share/sonarium"}, ""},
      {fromBuild, {}, ""},
  };
  for (const auto& c : cases) {
    const std::string chosen = ChooseSharedDir(
        c.places, [&](const std::string& dir) { return c.existing.count(dir) != 0; });
    EXPECT_EQ(chosen, c.expected) << c.places.executableDir;
  }
}

TEST(SharedFilesTest, TheTestsFindTheSourceTreesFolder) {
  // The tests run from the build tree, as the program does before it is installed.
  const std::string dir = SharedDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.substr(dir.size() - 16), "/share/sonarium/");
}

}  // namespace
}  // namespace sonarium::test
