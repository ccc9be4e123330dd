#pragma once
// A test that needs a file permission to stop the program runs as a user whom it stops.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace sonarium::test {

enum class Rerun { NotNeeded, Passed, Failed, Impossible };

// The tests may run as root, whom no file permission stops: this test then runs again, in a
// fresh copy of the test program, as an unprivileged user. (A forked copy of this process would
// lack the threads that its windows started, and could wait for them forever.)
inline Rerun RerunAsUnprivilegedUser() {
  if (::geteuid() != 0) return Rerun::NotNeeded;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string filter =
      std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  char program[] = "app_tests";
  char* const arguments[] = {program, filter.data(), nullptr};
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0)
      ::execv("/proc/self/exe", arguments);
    ::_exit(77);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
    return Rerun::Failed;
  if (WEXITSTATUS(status) == 77) return Rerun::Impossible;
  return WEXITSTATUS(status) == 0 ? Rerun::Passed : Rerun::Failed;
}

}  // namespace sonarium::test
