// A key and then a function key typed so close together that the program
// reads them in one go, as on a loaded machine or behind a terminal that
// sends in bursts: the key still does what it would alone, and the function
// key's trap takes control after it. The whole calculator on the scripted
// keyboard, at the wait after a result, with the function key coming at
// every moment from together with the key to the next field's wait.
#include <gtest/gtest.h>

#include <vector>

#include "calc/flow.h"
#include "console/console.h"
#include "tests/support/key_names.h"
#include "tests/support/scripted_platform.h"

namespace vx::test {
namespace {

bool shows_result(const Screen& s) {
  return s.row_bytes(20, 29, 23) == "HIT ANY KEY TO CONTINUE";
}
bool shows_help(const Screen& s) {
  return s.row_bytes(23, 25, 34) == "Press any key to return to program";
}

struct Outcome {
  bool moment_came = false;
  std::vector<Screen> waits_after_result;
  CalcState state;
};

// A result, then `key` to leave it and `fkey` with it (moment 0: read in the
// same go) or at the moment-th event point after it was read.
Outcome run_after_result(KeyPress key, KeyPress fkey, int moment) {
  ScriptedPlatform p;
  Console con(p);
  Outcome run;
  p.key_gap_ms = 1;
  p.type_text("3.23\r2500\r0\r29\r\r");
  bool at_result = false;
  int looks = -1;  // counting from the look after the key's read
  p.on_wait = [&](const Screen& s) {
    if (at_result) run.waits_after_result.push_back(s);
    at_result = at_result || shows_result(s);
  };
  p.refill = [&](ScriptedPlatform& q) {
    if (!at_result || looks >= 0) return false;
    q.type(key, q.now_ms() + 1);
    if (moment == 0) q.type(fkey, q.now_ms() + 1);
    looks = 0;
    return true;
  };
  p.on_look = [&](ScriptedPlatform& q) {
    if (moment == 0 || looks < 0 || run.moment_came) return;
    if (++looks == moment) {
      run.moment_came = true;
      q.type_now(fkey);
    }
  };
  try {
    run_calculator(con, run.state);
  } catch (const ScriptExhausted&) {
  }
  run.moment_came = run.moment_came || moment == 0;
  return run;
}

TEST(TypedTogether, AKeyThenAFunctionKeyAfterAResultEachDoWhatTheyWouldAlone) {
  const KeyPress leaving[] = {ch('x'),     ch(kEnter),       ch(' '),           ch('7'),
                              ch(kEscape), ext(scan::kLeft), ext(scan::kF1 + 1)};
  for (KeyPress key : leaving) {
    int moments = 0;
    for (int moment = 0;; ++moment) {
      SCOPED_TRACE(::testing::PrintToString(key) + ", the function key at moment " +
                   std::to_string(moment));
      // F1: the key leaves the result, and the help screen comes and waits
      // (the key is not spent on it).
      Outcome help = run_after_result(key, ext(scan::kF1), moment);
      // F5: the key leaves the result, and the reset brings a fresh first
      // field (the key is not typed into it).
      Outcome reset = run_after_result(key, ext(scan::kF5), moment);
      if (!help.moment_came || !reset.moment_came) break;
      ++moments;
      ASSERT_FALSE(help.waits_after_result.empty());
      EXPECT_TRUE(shows_help(help.waits_after_result.back()));
      ASSERT_FALSE(reset.waits_after_result.empty());
      const Screen& fresh = reset.waits_after_result.back();
      EXPECT_EQ(reset.state.axle_ratio, 0.0);
      EXPECT_EQ(fresh.row_bytes(10, 55, 9), " 0       ");
      EXPECT_EQ(int{fresh.at(10, 55).fg}, 23) << "the cursor cell on the field's first place";
    }
    // Every event point from the key's read to the main screen's next wait.
    EXPECT_GT(moments, 100) << ::testing::PrintToString(key);
  }
}

}  // namespace
}  // namespace vx::test
