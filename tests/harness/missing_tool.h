// A test that needs an outside tool (tmux, GNU screen, xterm, Xvfb, wine,
// Chromium, qemu) and finds it missing: skipped on a developer's machine,
// failed where CI=true, since CI installs every tool first and a skip there
// would hide that the test never ran.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

namespace vx::test {

// CI=true (or CI=1) in the environment.
inline bool in_ci() {
  const char* ci = std::getenv("CI");
  return ci && (std::string_view(ci) == "true" || std::string_view(ci) == "1");
}

// Whether name is a program on PATH.
inline bool on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace vx::test

// Ends the test: a skip with the message, or a fatal failure under CI=true.
// Use it where GTEST_SKIP() would go, with the same streaming:
//   if (!on_path("tmux")) VX_SKIP_MISSING_TOOL() << "tmux is not installed";
// (Built as GTEST_SKIP() is, with the kind of result chosen at run time.)
#define VX_SKIP_MISSING_TOOL()                                                             \
  return GTEST_MESSAGE_AT_(__FILE__, __LINE__,                                             \
                           ::vx::test::in_ci() ? "CI=true, where every tool is installed " \
                                                 "first, yet a tool is missing"            \
                                               : "",                                       \
                           ::vx::test::in_ci() ? ::testing::TestPartResult::kFatalFailure  \
                                               : ::testing::TestPartResult::kSkip)
