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
