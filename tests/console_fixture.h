// A console on a scripted keyboard and virtual clock, for unit tests.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "console/console.h"
#include "tests/support/scripted_platform.h"

namespace vx {
inline void PrintTo(const Cell& cell, std::ostream* os) {
  *os << describe(cell);
}
}  // namespace vx

namespace vx::test {

// Runs f, which must end in a transfer to target: neither a return nor a
// transfer elsewhere.
template <typename F>
::testing::AssertionResult transfers_to(PointId target, F&& f) {
  try {
    f();
  } catch (const Transfer& t) {
    if (t.target == target) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "transferred to " << t.target << ", not " << target;
  } catch (const ScriptExhausted&) {
    return ::testing::AssertionFailure() << "waited for more keys instead of transferring";
  }
  return ::testing::AssertionFailure() << "returned instead of transferring to " << target;
}

class ConsoleTest : public ::testing::Test {
 protected:
  ScriptedPlatform platform;
  Console con{platform};

  const Screen& screen() const { return con.screen(); }
  const Cell& cell(int r, int c) const { return con.screen().at(r, c); }
  std::string row_text(int r, int c = 1, int n = kCols) const {
    return con.screen().row_bytes(r, c, n);
  }
};

}  // namespace vx::test
