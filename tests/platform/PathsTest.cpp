/*
 * Tests the path helpers: the running program's folder, the XDG state and config folders built
 * from the environment and created on demand, recursive folder creation, and absolute path
 * cleaning. EnvScope sets each environment variable for one scope and restores it afterwards, so
 * every case sees its own HOME and XDG values and later tests see the old ones.
 */
#include "platform/Paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/TestSupport.h"

namespace sonarium::paths {
namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for the life of the object.
class EnvScope {
 public:
  EnvScope(const char* name, const char* value) : name_(name) {
    // Copy the old value now, because the pointer getenv returns may not stay valid after the
    // setenv or unsetenv below.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~EnvScope() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Kept as a pointer, not copied, so the name passed in must outlive the scope.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(Paths, ExecutableDirHoldsTheRunningProgram) {
  const std::string dir = ExecutableDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.front(), '/');
  EXPECT_EQ(dir.back(), '/');
  // fs::equivalent compares file identity, so the check holds even when the folder reached through
  // ExecutableDir is spelled differently from the /proc link target.
  EXPECT_TRUE(fs::equivalent(dir + "platform_tests", "/proc/self/exe"));
}

TEST(Paths, XdgFoldersFollowTheEnvironmentAndAreCreated) {
  test::TempDir home;
  EnvScope homeScope("HOME", home.Path().c_str());
  struct Case {
    const char* what;
    const char* stateHome;
    const char* configHome;
    std::string state;
    std::string config;
  };
  const std::string custom = home.File("custom/deep");
  const std::string customConfig = custom + "/cfg/";  // a trailing '/' is not doubled
  const Case cases[] = {
      {"defaults", nullptr, nullptr, home.File(".local/state/sonarium/"),
       home.File(".config/sonarium/")},
      {"set", custom.c_str(), customConfig.c_str(), custom + "/sonarium/",
       custom + "/cfg/sonarium/"},
      {"relative values are ignored", "relative/state", "relative", home.File(".local/state/sonarium/"),
       home.File(".config/sonarium/")},
      {"empty values are ignored", "", "", home.File(".local/state/sonarium/"),
       home.File(".config/sonarium/")},
  };
  // The folders are removed before each case, so the is_directory checks show that StateDir and
  // ConfigDir created them.
  for (const auto& c : cases) {
    fs::remove_all(home.File(".local"));
    fs::remove_all(home.File(".config"));
    fs::remove_all(home.File("custom"));
    // Declared inside the loop, these scopes restore both variables at the end of each case; a
    // null value unsets the variable.
    EnvScope state("XDG_STATE_HOME", c.stateHome);
    EnvScope config("XDG_CONFIG_HOME", c.configHome);
    EXPECT_EQ(StateDir(), c.state) << c.what;
    EXPECT_TRUE(fs::is_directory(c.state)) << c.what;
    EXPECT_EQ(ConfigDir(), c.config) << c.what;
    EXPECT_TRUE(fs::is_directory(c.config)) << c.what;
  }
}

TEST(Paths, MakeDirsCreatesParentsAndReportsFailure) {
  test::TempDir dir;
  EXPECT_TRUE(MakeDirs(dir.File("a/b/c")));
  EXPECT_TRUE(fs::is_directory(dir.File("a/b/c")));
  EXPECT_TRUE(MakeDirs(dir.File("a/b/c/")));  // already there
  test::WriteFileOrDie(dir.File("file"), "x");
  EXPECT_FALSE(MakeDirs(dir.File("file")));
  // Fails because a regular file stands where a parent folder has to be.
  EXPECT_FALSE(MakeDirs(dir.File("file/sub")));
  EXPECT_FALSE(MakeDirs(""));
}

// Relative paths gain the current folder, and "." and "name/.." are removed textually, so
// "/Music/./old/../Library.rlf" becomes "/Music/Library.rlf", while letter case stays as given.
TEST(PathsTest, LongPathNameIsAbsoluteAndCleanedButNotRespelled) {
  const std::string cwd = std::filesystem::current_path().string();
  struct Case {
    std::string path;
    std::string full;
  } cases[] = {
      {"", ""},
      {"/Music//Library.RLF", "/Music/Library.RLF"},
      {"/Music/./old/../Library.rlf", "/Music/Library.rlf"},
      {"/Music/Folder/", "/Music/Folder"},
      {"/", "/"},
      {"MyMusic.RLF", cwd + "/MyMusic.RLF"},
      {"./sub/../Mine.rlf", cwd + "/Mine.rlf"},
  };
  for (const Case& c : cases) EXPECT_EQ(LongPathName(c.path), c.full) << c.path;
}

}  // namespace
}  // namespace sonarium::paths
