// Transfers unwind to the loop over the program's points and leave nothing
// behind: the stack depth and the heap in use stay the same however many
// transfers fire.
#include <gtest/gtest.h>

#include <cstdint>

#include "console/transfer.h"
#include "tests/console_fixture.h"
#include "tests/support/heap_in_use.h"

namespace vx::test {
namespace {

enum : PointId { MAIN = 1, RESET, DONE };

// A field-like wait nested a few calls deep, as a real screen would be.
void wait_in_field(Console& con, int depth) {
  if (depth > 0) return wait_in_field(con, depth - 1);
  while (true) {
    con.event_point();
    if (con.poll_key()) return;
  }
}

using Transfers = ConsoleTest;

TEST_F(Transfers, HundredThousandTransfersLeaveStackAndHeapFlat) {
  constexpr int kTransfers = 100'000;
  int fired = 0;
  uintptr_t stack_at_1000 = 0;
  size_t heap_at_1000 = 0;
  uintptr_t stack_low = UINTPTR_MAX, stack_high = 0;
  size_t heap_at_end = 0;
  platform.keep_bell_screens = false;
  platform.refill = [&](ScriptedPlatform& p) {
    p.type(KeyPress::extended(scan::kF5));
    return true;
  };
  platform.on_wait = [&](const Screen&) {
    int probe = 0;
    auto here = reinterpret_cast<uintptr_t>(&probe);
    if (fired >= 1000) {
      stack_low = std::min(stack_low, here);
      stack_high = std::max(stack_high, here);
    }
    if (fired == 1000 && stack_at_1000 == 0) {
      stack_at_1000 = here;
      heap_at_1000 = heap_in_use();
    }
    if (fired >= kTransfers - 1) heap_at_end = heap_in_use();
  };

  run_points(MAIN, [&](PointId point) -> std::optional<PointId> {
    switch (point) {
      case MAIN:
        con.key_trap_on(5);
        con.set_key_trap_target(5, RESET);
        con.put_text("waiting");
        wait_in_field(con, 5);
        return MAIN;
      case RESET:
        if (++fired == kTransfers) return DONE;
        return MAIN;
      default:
        return std::nullopt;
    }
  });

  EXPECT_EQ(fired, kTransfers);
  EXPECT_NE(stack_at_1000, 0u);
  EXPECT_EQ(stack_low, stack_high) << "the wait ran at different stack depths";
  EXPECT_EQ(heap_at_end, heap_at_1000) << "heap in use grew by " << heap_at_end - heap_at_1000;
}

}  // namespace
}  // namespace vx::test
